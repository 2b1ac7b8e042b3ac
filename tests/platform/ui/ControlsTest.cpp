/*
 * Tests for standard controls: switches and page controls send value-changed only for taps, not
 * for setters; an activity indicator hides while stopped; a web view stores loaded HTML and
 * requests and reports completion to its delegate; and buttons lay out their title and picture.
 * The fixture gives each test a fresh window, and `countChanges` hands out event counters that
 * live as long as the fixture.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Rect;

class ControlsTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
  }
  // Counts value-changed events of `control`.
  int& countChanges(kit::Control& control) {
    // Each counter sits behind its own unique_ptr, so its address survives vector growth; the
    // returned reference and the pointer the action captures stay valid until the fixture is
    // destroyed.
    counters.push_back(std::make_unique<int>(0));
    int* counter = counters.back().get();
    control.addAction(kit::ControlEvent::valueChanged, [counter](kit::Control&) { ++*counter; });
    return *counter;
  }
  std::shared_ptr<kit::Window> window;
  std::vector<std::unique_ptr<int>> counters;
};

TEST_F(ControlsTest, UserChangesSendValueChangedAndCodeChangesDoNot) {
  auto toggle = std::make_shared<kit::Switch>(Rect(10, 10, 0, 0));
  auto pages = std::make_shared<kit::PageControl>(Rect(0, 100, 200, 26));
  window->addSubview(toggle);
  window->addSubview(pages);
  int& toggles = countChanges(*toggle);
  int& pageChanges = countChanges(*pages);

  // Setters called from code send nothing; the page index 7 is clamped because three pages only
  // have indices 0 to 2.
  toggle->setOn(true);
  pages->setNumberOfPages(3);
  pages->setCurrentPage(7);
  EXPECT_EQ(pages->currentPage(), 2);  // clamped
  EXPECT_EQ(toggles + pageChanges, 0);

  support::ScreenDriver driver(window);
  // The switch was turned on above, so a tap turns it off and sends exactly one event.
  driver.tap(*toggle);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(toggles, 1);

  // The page control spans x 0 to 200 and y 100 to 126, so x 50 is in its left half and moves page
  // 2 to page 1.
  driver.tapAt({50, 110});  // left half: previous page
  EXPECT_EQ(pages->currentPage(), 1);
  // The first right-half tap moves page 1 to 2; the second finds the last page and sends nothing,
  // leaving two page changes (2→1, 1→2).
  driver.tapAt({150, 110});
  driver.tapAt({150, 110});  // already on the last page: nothing
  EXPECT_EQ(pages->currentPage(), 2);
  EXPECT_EQ(pageChanges, 2);
}

TEST_F(ControlsTest, SpinnerHidesWhileStopped) {
  kit::ActivityIndicatorView spinner;
  // A new, stopped indicator starts hidden, so hiding while stopped is on by default.
  EXPECT_TRUE(spinner.isHidden());
  spinner.startAnimating();
  EXPECT_FALSE(spinner.isHidden());
  spinner.stopAnimating();
  EXPECT_TRUE(spinner.isHidden());
  // Turning the rule off while stopped shows the indicator at once.
  spinner.setHidesWhenStopped(false);
  EXPECT_FALSE(spinner.isHidden());
}

// Records delegate callbacks in order as strings, with the error text after "fail".
class LoadRecorder : public kit::WebViewNavigationDelegate {
 public:
  void webViewDidFinish(kit::WebView&) override { events.push_back("finish"); }
  void webViewDidFail(kit::WebView&, const std::string& e) override {
    events.push_back("fail " + e);
  }
  std::vector<std::string> events;
};

TEST_F(ControlsTest, WebViewRecordsWhatItWasGivenAndRunsNothing) {
  auto web = std::make_shared<kit::WebView>(Rect(0, 0, 375, 600));
  auto recorder = std::make_shared<LoadRecorder>();
  web->setNavigationDelegate(recorder);
  EXPECT_FALSE(web->isJavaScriptEnabled());

  web->loadHTMLString("<p>Terms</p><script>alert(1)</script>");
  // Loading stays true until the queue runs, because completion is delivered through the queue.
  EXPECT_TRUE(web->isLoading());
  queue().runUntilIdle();
  EXPECT_EQ(recorder->events, std::vector<std::string>{"finish"});
  // The markup is kept exactly as given, script included.
  EXPECT_EQ(web->html(), "<p>Terms</p><script>alert(1)</script>");

  // The server never answers, so this request never completes.
  server().reply("/rules", support::LoopbackServer::Reply::hang());
  web->load({server().url("/rules"),
             kit::WebView::CachePolicy::reloadIgnoringLocalAndRemoteCacheData, 10});
  queue().runUntilIdle();
  EXPECT_TRUE(web->isLoading());  // until the server answers
  // No HTML string is stored for a URL load.
  EXPECT_FALSE(web->html().has_value());
  EXPECT_EQ(web->request()->timeoutInterval, 10);
  // Stopping records no "fail" event; the event list still holds only the first "finish".
  web->stopLoading();
  EXPECT_FALSE(web->isLoading());

  // A newer load supersedes HTML that has not finished yet.
  web->loadHTMLString("old");
  // Replacing the unfinished "old" string means no second "finish" is ever recorded.
  web->load({server().url("/rules")});
  queue().runUntilIdle();
  EXPECT_TRUE(web->isLoading());
  EXPECT_EQ(recorder->events.size(), 1u);
}

TEST_F(ControlsTest, ButtonShowsThePresentStatesTitleFallingBackOnNormal) {
  auto button = std::make_shared<kit::Button>(Rect(0, 0, 100, 40));
  button->setTitle("FOLLOW", kit::ControlState::normal);
  button->setTitle("FOLLOWING", kit::ControlState::selected);
  button->setTitleColor(kit::Color::gray(), kit::ControlState::normal);
  button->setTitleColor(kit::Color::black(), kit::ControlState::selected);
  struct Case {
    bool selected, enabled;
    const char* title;
    kit::Color colour;
  };
  // No title or colour is set for the disabled state, so in these cases the title and colour
  // depend only on the selected flag.
  for (const Case& c : {Case{false, true, "FOLLOW", kit::Color::gray()},
                        Case{true, true, "FOLLOWING", kit::Color::black()},
                        Case{false, false, "FOLLOW", kit::Color::gray()},
                        Case{true, false, "FOLLOWING", kit::Color::black()}}) {
    button->setSelected(c.selected);
    button->setEnabled(c.enabled);
    EXPECT_EQ(button->currentTitle(), c.title);
    EXPECT_EQ(button->titleLabel()->text(), c.title);
    EXPECT_EQ(button->titleLabel()->textColor(), c.colour);
  }
  // The title label is the button's own part: tests find the button by its title.
  button->setEnabled(true);
  window->addSubview(button);
  // The search matches the title label's text but returns the button itself.
  EXPECT_EQ(support::ScreenDriver(window).find(support::By::text("FOLLOWING")), button);
}

TEST_F(ControlsTest, EdgeInsetsMoveAButtonsImageAndTitleWithoutStretchingThem) {
  // The tab bar's way of putting the image above the title.
  auto button = std::make_shared<kit::Button>(Rect(0, 0, 75, 40));
  button->setImage(kit::Image::filled({24, 24}, kit::Color::black()), kit::ControlState::normal);
  button->setTitle("Shop", kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::systemFont(10));
  button->layoutIfNeeded();
  const kit::Size image = button->imageView()->frame().size;
  const kit::Size title = button->titleLabel()->frame().size;
  // Stack height: image height, plus title height, plus a 2-point gap.
  const double total = image.height + title.height + 2;
  // A top inset of -(title height + 2) lifts the image, and a right inset of -title.width cancels
  // the title's share of the width, centring the image at 37.5, half the 75-point width.
  button->setImageEdgeInsets({-(total - image.height), 0, 0, -title.width});
  // The left inset of -24 cancels the image's width to centre the title; the bottom inset of -(24
  // + 2) drops it below the image.
  button->setTitleEdgeInsets({0, -image.width, -(total - title.height), 0});
  // The content inset makes room at the bottom for the stacked title.
  button->setContentEdgeInsets({0, 0, title.height, 0});
  button->layoutIfNeeded();

  const Rect imageFrame = button->imageView()->frame();
  const Rect titleFrame = button->titleLabel()->frame();
  EXPECT_EQ(imageFrame.size, image) << "the image keeps its size";
  EXPECT_EQ(titleFrame.size, title) << "the title keeps its size";
  EXPECT_DOUBLE_EQ(imageFrame.midX(), 37.5);
  EXPECT_DOUBLE_EQ(titleFrame.midX(), 37.5);
  EXPECT_DOUBLE_EQ(titleFrame.minY() - imageFrame.maxY(), 2) << "the gap the insets leave";
}

// A button smaller than its picture (down to no width at all, as a collapsed row's) shows the
// picture smaller, its shape kept, and neither the picture nor the title past its bounds, whatever
// its insets say.
TEST_F(ControlsTest, AButtonsPictureAndTitleStayWithinItsBounds) {
  // The picture is 40x20 (2:1). Narrower than 40 it shrinks and keeps its shape: 10 wide gives
  // 10x5, and 8 high gives 16x8. With room to spare (80x44) it stays 40x20 and is not enlarged.
  const struct {
    const char* name;
    Rect frame;
    const char* title;
    kit::EdgeInsets imageInsets;
    kit::Size shownImage;
  } cases[] = {
      {"no width", Rect(300, 0, 0, 44), nullptr, {}, {0, 0}},
      {"narrower than the picture", Rect(0, 0, 10, 44), nullptr, {}, {10, 5}},
      {"lower than the picture", Rect(0, 0, 80, 8), nullptr, {}, {16, 8}},
      {"roomy", Rect(0, 0, 80, 44), nullptr, {}, {40, 20}},
      {"a title beside it", Rect(0, 0, 30, 44), "Title", {}, {30, 15}},
      {"insets pushing it out", Rect(0, 0, 50, 44), nullptr, {0, -200, 0, 0}, {40, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = std::make_shared<kit::Button>(c.frame);
    button->setImage(kit::Image::filled({40, 20}, kit::Color::black()), kit::ControlState::normal);
    if (c.title)
      button->setTitle(c.title, kit::ControlState::normal);
    button->setImageEdgeInsets(c.imageInsets);
    button->layoutIfNeeded();
    const Rect bounds = button->bounds();
    const Rect image = button->imageView()->frame();
    EXPECT_EQ(image.size, c.shownImage);
    // On failure, prints the picture's origin and size.
    EXPECT_TRUE(bounds.contains(image)) << image.minX() << "," << image.minY() << " " << image.width()
                                        << "x" << image.height();
    EXPECT_TRUE(bounds.contains(button->titleLabel()->frame()));
  }
}

}  // namespace
