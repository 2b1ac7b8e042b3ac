/*
 * Checks the horizontal strip of live streams and the title prompt it opens, on a screen test
 * environment backed by the test API. The fixture builds a strip from a list of entries, puts it
 * on the home screen, lays it out, reloads its collection view and sets a recorder as its
 * delegate. Each test can then read items back by index, or tap them and compare what the recorder
 * collected. The prompt tests create prompts directly and drive them through the screen by
 * accessibility identifier or visible text, then check what the completions received and that each
 * closed prompt is let go.
 */
#include <memory>
#include <string>
#include <vector>

#include "src/api/LiveStreamService.hpp"
#include "src/model/Factory.hpp"
#include "src/model/User.hpp"
#include "src/posts/EditTitleAlertView.hpp"
#include "src/posts/LiveStreamCollectionCell.hpp"
#include "src/posts/LiveStreamTableCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;
using tavlin::EditTitleAlertView;
using tavlin::LiveStream;
using tavlin::LiveStreamCollectionCell;
using tavlin::LiveStreamTableCell;

// Keeps delegate calls in the order they arrive: played gets the id of each stream handed over,
// and titles gets each title that goLive receives. A test compares whole vectors, which checks
// both what was called and how often.
class LiveStripRecorder : public tavlin::LiveStreamTableCellDelegate {
 public:
  void playLiveStream(const LiveStream& stream) override { played.push_back(stream.id); }
  void goLive(const std::string& title) override { titles.push_back(title); }
  std::vector<std::string> played;
  std::vector<std::string> titles;
};

// Fills the fields the strip reads and derives the rest from the id: for "s-3" the userStreamId is
// "us-s-3" and the title "Title of s-3". The first test registers a user under "us-s-3", and only
// the entry for "s-3" is expected to pick up that user's picture.
LiveStream liveStripEntry(const std::string& id,
                          const std::string& username,
                          LiveStream::Status status) {
  LiveStream stream;
  stream.id = id;
  stream.userStreamId = "us-" + id;
  stream.username = username;
  stream.title = "Title of " + id;
  stream.status = status;
  return stream;
}

class LiveStreamTableCellTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Sets the frame and list before the strip joins the view. It then lays out the strip, reloads
  // and lays out its collection view, and lets the queue settle, so item() finds a configured cell
  // at each index. The frame is 375 wide and 90 high, and the first test expects each item to be
  // as tall as the collection view's bounds.
  std::shared_ptr<LiveStreamTableCell> showStrip(std::vector<LiveStream> entries) {
    auto strip = std::make_shared<LiveStreamTableCell>();
    strip->setFrame({0, 100, 375, 90});
    strip->liveStreamList = std::move(entries);
    strip->delegate = recorder_;
    home()->view()->addSubview(strip);
    strip->layoutIfNeeded();
    strip->collectionView()->reloadData();
    strip->collectionView()->layoutIfNeeded();
    settle();
    return strip;
  }
  // Yields null when section 0 has no cell at the index, or the cell is not a
  // LiveStreamCollectionCell, so callers assert the result before using it.
  std::shared_ptr<LiveStreamCollectionCell> item(LiveStreamTableCell& strip, int index) {
    return std::dynamic_pointer_cast<LiveStreamCollectionCell>(
        strip.collectionView()->cellForItem(kit::IndexPath{0, index}));
  }

  // Held by the fixture for the whole test, so its vectors stay readable after a test drops the
  // strip's delegate.
  std::shared_ptr<LiveStripRecorder> recorder_ = std::make_shared<LiveStripRecorder>();
};

TEST_F(LiveStreamTableCellTest, EntriesShowTheirNameLiveMarkAndPlaceSideBySide) {
  auto known = tavlin::User::make("us-s-3", "theo");
  tavlin::Factory::shared().add(known);
  auto strip = showStrip({tavlin::LiveStreamService::goLiveRow(),
                          liveStripEntry("s-1", "mira.k", LiveStream::Status::started),
                          liveStripEntry("s-2", "", LiveStream::Status::starting),
                          liveStripEntry("s-3", "theo", LiveStream::Status::stopped),
                          liveStripEntry("s-4", "ola", LiveStream::Status::unknown)});
  struct Expected {
    const char* text;
    bool live;
  };
  // The entry with an empty username shows its title instead. Only started and starting streams
  // carry the live mark, and only the first item, the go-live row, shows the action icon.
  const Expected expected[] = {{"Go Live", false},
                               {"mira.k", true},
                               {"Title of s-2", true},
                               {"theo", false},
                               {"ola", false}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto cell = item(*strip, i);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->liveTitleLabel()->text(), expected[i].text);
    EXPECT_EQ(cell->liveIcon()->isHidden(), !expected[i].live);
    EXPECT_EQ(cell->actionIcon()->isHidden(), i != 0);
    // Items start 8 in and step by a width of 70 plus a gap of 8, so index 3 sits at 8 + 3 × 78 =
    // 242.
    EXPECT_DOUBLE_EQ(cell->frame().origin.x, 8 + i * (70 + 8));
    EXPECT_DOUBLE_EQ(cell->frame().size.width, 70);
    EXPECT_DOUBLE_EQ(cell->frame().size.height, strip->collectionView()->bounds().size.height);
  }
  // The go-live row has neither a picture address nor an image before any user picture is known.
  EXPECT_FALSE(item(*strip, 0)->thumbUrlString());
  EXPECT_FALSE(item(*strip, 0)->thumbnailImageView()->image());
  // Without a picture address the item wants the profile picture of the user it knows.
  known->profileImageURL = "http://127.0.0.1:9/theo.jpg";
  // Reloading makes the items read the known user again, now with a picture address.
  strip->collectionView()->reloadData();
  strip->collectionView()->layoutIfNeeded();
  EXPECT_EQ(item(*strip, 3)->thumbUrlString(), "http://127.0.0.1:9/theo.jpg");
  // No user was registered for the "ola" entry, so that item stays without an address.
  EXPECT_FALSE(item(*strip, 4)->thumbUrlString());
}

TEST_F(LiveStreamTableCellTest, AStreamIsHandedToTheDelegateAndGoLiveAsksForATitle) {
  auto strip = showStrip({tavlin::LiveStreamService::goLiveRow(),
                          liveStripEntry("s-1", "mira.k", LiveStream::Status::stopped)});
  // The tapped stream is stopped, yet its id reaches the delegate: the strip passes a stream on
  // whatever its status.
  driver().tapItem(*strip->collectionView(), kit::IndexPath{0, 1});
  settle();
  EXPECT_EQ(recorder_->played, std::vector<std::string>{"s-1"});

  driver().tapItem(*strip->collectionView(), kit::IndexPath{0, 0});
  settle();
  ASSERT_TRUE(screen().exists(By::identifier(EditTitleAlertView::kAlertIdentifier)));
  EXPECT_TRUE(screen().exists(By::text("Live Video Title")));
  EXPECT_TRUE(screen().exists(By::text("Cancel")));
  // The leading spaces and the trailing space and newline are dropped before the title reaches
  // goLive.
  screen().type(By::identifier(EditTitleAlertView::kTextFieldIdentifier), "  Thrift haul \n");
  screen().tap(By::identifier(EditTitleAlertView::kSaveIdentifier));
  settle();
  EXPECT_EQ(recorder_->titles, std::vector<std::string>{"Thrift haul"});
  EXPECT_FALSE(screen().exists(By::identifier(EditTitleAlertView::kAlertIdentifier)));

  // Without a delegate a tap does nothing.
  strip->delegate.reset();
  driver().tapItem(*strip->collectionView(), kit::IndexPath{0, 0});
  driver().tapItem(*strip->collectionView(), kit::IndexPath{0, 1});
  settle();
  EXPECT_FALSE(screen().exists(By::identifier(EditTitleAlertView::kAlertIdentifier)));
  // Still only the one tap made while the recorder was the delegate.
  EXPECT_EQ(recorder_->played.size(), 1u);
}

TEST_F(LiveStreamTableCellTest, TheTitlePromptTrimsClosesAndKeepsItsDefaults) {
  auto defaults = EditTitleAlertView::fromNib(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(defaults->alertTitleLabel()->text(), "Go Live Title");
  EXPECT_EQ(defaults->cancelButton()->title(kit::ControlState::normal), "Cancel");
  EXPECT_EQ(defaults->saveButton()->title(kit::ControlState::normal), "Save");

  struct Case {
    const char* typed;
    const char* saved;
  };
  // Whitespace alone and nothing at all both reach saveCompletion as an empty string, so the
  // prompt itself does not refuse an empty title.
  for (const Case& c : {Case{"  \n ", ""}, Case{"", ""}, Case{" My title ", "My title"}}) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> saved;
    // The weak pointer outlives the block that held the test's only strong pointer. After the tap
    // it tells whether closing let the prompt go. Meanwhile the prompt stays on screen, as the
    // lookups below need.
    std::weak_ptr<EditTitleAlertView> weak;
    {
      auto prompt = EditTitleAlertView::fromNib("Live Video Title", "Cancel", "Go Live");
      prompt->saveCompletion = [&](const std::string& title) { saved.push_back(title); };
      prompt->show();
      weak = prompt;
    }
    settle();
    // The empty case types nothing, leaving the field as the prompt made it.
    if (*c.typed)
      screen().paste(*screen().find(By::identifier(EditTitleAlertView::kTextFieldIdentifier)),
                     c.typed);
    EXPECT_DOUBLE_EQ(screen()
                         .find(By::identifier(EditTitleAlertView::kTitleIdentifier))
                         ->superview()
                         ->frame()
                         .size.width,
                     EditTitleAlertView::kContentWidth);
    // The save button carries the third argument given to fromNib, so it is found by that text.
    screen().tap(By::text("Go Live"));
    settle();
    EXPECT_EQ(saved, std::vector<std::string>{c.saved});
    EXPECT_TRUE(released(weak));
  }
  // Three cases, so three prompts created and closed.
  EXPECT_EQ(logged("EditTitleAlertView", "dispose"), 3) << "each closed prompt is released";
}

TEST_F(LiveStreamTableCellTest, CancelABackgroundTapAndEscapeCloseThePrompt) {
  int cancels = 0;
  int saves = 0;
  for (const std::string how : {"cancel", "background", "escape"}) {
    SCOPED_TRACE(how);
    auto prompt = EditTitleAlertView::fromNib(std::nullopt, std::nullopt, std::nullopt);
    prompt->saveCompletion = [&](const std::string&) { ++saves; };
    prompt->cancelCompletion = [&] { ++cancels; };
    prompt->show();
    settle();
    EXPECT_TRUE(prompt->isShown());
    if (how == "background")
      screen().tapAt({20, 780});
    else if (how == "escape")
      screen().pressKey(kit::Key::escape);
    else
      screen().tap(By::text("Cancel"));
    settle();
    EXPECT_FALSE(prompt->isShown());
    EXPECT_FALSE(screen().exists(By::identifier(EditTitleAlertView::kAlertIdentifier)));
  }
  EXPECT_EQ(cancels, 1) << "a background tap and escape call neither completion";
  EXPECT_EQ(saves, 0);

  auto prompt = EditTitleAlertView::fromNib(std::nullopt, std::nullopt, std::nullopt);
  prompt->show();
  settle();
  auto& field = *screen().find(By::identifier(EditTitleAlertView::kTextFieldIdentifier));
  screen().type(field, "ab");
  // Return leaves the field without saving, so the prompt stays open with its text. Cancel then
  // closes it so it does not outlive the test.
  screen().pressReturn(field);
  EXPECT_FALSE(field.isFirstResponder());
  EXPECT_EQ(prompt->titleTextField()->text(), "ab");
  screen().tap(By::text("Cancel"));
  settle();
}

}  // namespace
