/*
 * Drives PostTableCell, the row that shows one post, inside a test window with a loopback server.
 * showRow configures a row with config, sizes it to a 375-point width and lays it out in the home
 * screen's view. A PostCellRecorder acts as its delegate and keeps the name of each reported tap.
 * Tests read the row's labels, buttons and pictures after config, tap through the screen driver,
 * and wait on like replies. Where a colour or a placement must be checked, they render the window
 * to pixels. The last test calls the static wordAround directly, without a row.
 */
#include "src/posts/PostTableCell.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/CustomAlertView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/EditTagAlertView.hpp"
#include "src/posts/PostsAssets.hpp"
#include "src/posts/PostsScreens.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"
#include "src/ui/ImageViewZoom.hpp"
#include "src/ui/VideoStartMute.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/lookbooks/GarmentPicture.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using json = nlohmann::json;
using tavlin::Post;
using tavlin::PostTableCell;
using tavlin::PostType;

// Records what rows report.
class PostCellRecorder : public tavlin::PostTableCellDelegate {
 public:
  // Each handler appends a fixed name, so taps can be compared as an ordered list of strings.
  void postTableCellDidTapMore(PostTableCell&, kit::Button&) override { taps.push_back("more"); }
  // A heart tap also calls favoritePost with the opposite of the post's stored state, so tapping
  // the heart goes on to the like request; the other handlers only record.
  void postTableCellDidTapLike(PostTableCell& cell, kit::Button&) override {
    taps.push_back("like");
    cell.favoritePost(!cell.post()->isFavorited);
  }
  void postTableCellDidTapShare(PostTableCell&, kit::Button&) override { taps.push_back("share"); }
  void postTableCellDidTapComment(PostTableCell&, kit::Button&) override {
    taps.push_back("comment");
  }
  void postTableCellDidTapSubmitToContest(PostTableCell&, kit::Button&) override {
    taps.push_back("submit");
  }
  // Records the tag text itself instead of a fixed name.
  void postTableCellDidTapHashtag(PostTableCell&, const std::string& tag) override {
    taps.push_back(tag);
  }
  std::vector<std::string> taps;
};

// The caption carries two hashtags and the count is 5, so a like reads as "6 likes".
std::shared_ptr<Post> postCellSample(const std::string& id) {
  auto post = std::make_shared<Post>(id);
  post->byUsername = "mira";
  post->caption = "Linen day #summer #style";
  post->likeCount = 5;
  return post;
}

class PostTableCellTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // A row on screen in the home screen's view, configured for `post`.
  std::shared_ptr<PostTableCell> showRow(const std::shared_ptr<Post>& post,
                                         bool submit = false,
                                         double y = 0) {
    auto cell = std::make_shared<PostTableCell>();
    cell->delegate = recorder;
    cell->config(post, submit);
    // A height of 0 asks for the height the row needs at a width of 375.
    const kit::Size size = cell->sizeThatFits({375, 0});
    // y lets two rows stand apart in one view; a row at 900 lies below the first.
    cell->setFrame({0, y, 375, size.height});
    // Added to the home screen's view so the row sits in the window where taps and renders reach
    // it. layoutIfNeeded then gives the subviews their frames before tests read them.
    home()->view()->addSubview(cell);
    cell->layoutIfNeeded();
    return cell;
  }
  std::shared_ptr<PostCellRecorder> recorder = std::make_shared<PostCellRecorder>();
};

TEST_F(PostTableCellTest, ShowsTheHeaderCaptionLikesAndComments) {
  auto post = postCellSample("p1");
  post->location = "";
  // Two hours before now, 7200 seconds, reads as "2 hours ago"; the empty location hides its
  // label.
  post->timestamp = kit::Date::now() - 7200;
  for (const char* text : {"first", "second", "third"}) {
    auto comment = std::make_shared<tavlin::Comment>(text);
    comment->caption = text;
    post->comments.push_back(comment);
  }
  auto cell = showRow(post);
  EXPECT_EQ(cell->usernameLabel()->text(), "mira");
  EXPECT_TRUE(cell->locationLabel()->isHidden());
  EXPECT_EQ(cell->timestampLabel()->text(), "2 hours ago");
  EXPECT_EQ(cell->likeLabel()->text(), "5 likes");
  // Of the three comments, only the last two show, oldest first.
  EXPECT_EQ(cell->commentOneLabel()->text(), "second");
  EXPECT_EQ(cell->commentTwoLabel()->text(), "third");
  EXPECT_EQ(cell->commentSectionHeight(), 0);
  ASSERT_EQ(cell->hashtagRangeAndValueList().size(), 2u);
  EXPECT_EQ(cell->hashtagRangeAndValueList()[0].hashtag, "#summer");
  // The submit button is nearly transparent because showRow was called with submit false.
  EXPECT_TRUE(cell->voteSectionContainer()->isHidden());
  EXPECT_LT(cell->submitToContestButton()->alpha(), 0.01);
}

TEST_F(PostTableCellTest, ACommentLineLeadsWithItsAuthorsNameInBold) {
  auto post = postCellSample("p1");
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"", "first"}, {"", "plain words"}, {"Zoë", "linen again"}}) {
    auto comment = std::make_shared<tavlin::Comment>(text);
    comment->caption = text;
    if (!name.empty())
      comment->byUsername = name;
    post->comments.push_back(comment);
  }
  // Only the last two comments show: the unnamed one and the named one.
  auto cell = showRow(post);
  // A comment without a user name shows its text unstyled.
  EXPECT_EQ(cell->commentOneLabel()->text(), "plain words");
  EXPECT_FALSE(cell->commentOneLabel()->attributedText());
  // Otherwise the name, a space and the text; only the name is bold black.
  const auto& line = cell->commentTwoLabel()->attributedText();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->string(), "Zoë linen again");
  const auto bold =
      kit::Font::namedOrSystem("AvenirNext-Bold", cell->commentOneLabel()->font().size);
  kit::TextRange name;
  EXPECT_EQ(line->attribute<kit::Font>(kit::TextAttribute::font, 0), bold);
  line->attributes(0, &name);
  // The bold run from index 0 spans 3 UTF-16 units, the three letters of the name, though its last
  // letter takes two bytes in UTF-8.
  EXPECT_EQ(name, (kit::TextRange{0, 3})) << "the name's UTF-16 length";
  EXPECT_EQ(line->attribute<kit::Color>(kit::TextAttribute::foregroundColor, 0),
            kit::Color::black());
  // Index 4 is the first letter after the name and the space, and it has the label's own font
  // again.
  EXPECT_EQ(line->attribute<kit::Font>(kit::TextAttribute::font, 4),
            cell->commentTwoLabel()->font());

  // Two taps on the media area are taken there and report nothing.
  const auto& recognizers = cell->postContentContainer()->gestureRecognizers();
  // The double-tap recognizer is found among the media area's recognizers by its required tap
  // count of 2.
  EXPECT_TRUE(std::any_of(recognizers.begin(), recognizers.end(), [](const auto& recognizer) {
    auto tap = std::dynamic_pointer_cast<kit::TapGestureRecognizer>(recognizer);
    return tap && tap->numberOfTapsRequired == 2;
  }));
  screen().doubleTap(*cell->postContentContainer());
  EXPECT_TRUE(recorder->taps.empty());
}

TEST_F(PostTableCellTest, AFullPhotoWithoutAPhotoListZoomsUnderTwoFingers) {
  auto post = postCellSample("p1");
  // A single image and no imagesInfo list, so the row shows the image in postImageView.
  post->image = kit::Image::filled({300, 300}, kit::Color::gray());
  auto cell = showRow(post);
  ASSERT_EQ(cell->postImageView()->image(), post->image);
  // A pinch by a factor of 2. Once lifted, the image view runs an animation whose duration is the
  // zoom's snap-back constant.
  screen().pinch(*cell->postImageView(), 2);
  // Lifted, the zoomed picture springs back to its size.
  const auto& animations = cell->postImageView()->runningAnimations();
  ASSERT_FALSE(animations.empty());
  EXPECT_DOUBLE_EQ(animations.front()->duration(), tavlin::ImageViewZoom::kSnapBackDuration);
}

TEST_F(PostTableCellTest, TapsReachTheHostAndTheSubmitButtonOnlyWhenShown) {
  auto cell = showRow(postCellSample("p1"), /*submit=*/false);
  screen().tap(*cell->moreButton());
  screen().tap(*cell->shareButton());
  screen().tap(*cell->commentButton());
  // The submit button was configured hidden, so this tap reports nothing and the list holds only
  // the three taps before it.
  screen().tap(*cell->submitToContestButton());
  EXPECT_EQ(recorder->taps, (std::vector<std::string>{"more", "share", "comment"}));

  // Configuring the same post again with the button shown is enough for the tap to reach the
  // delegate.
  cell->config(cell->post(), /*showSubmitToContest=*/true);
  screen().tap(*cell->submitToContestButton());
  EXPECT_EQ(recorder->taps.back(), "submit");
}

TEST_F(PostTableCellTest, CommentAndShareShowTheirRegisteredPicturesAndNoText) {
  tavlin::registerPostsAssets();
  auto cell = showRow(postCellSample("p1"));
  for (const auto& [button, name] :
       {std::pair{cell->commentButton(), PostTableCell::kCommentIconName},
        std::pair{cell->shareButton(), PostTableCell::kShareIconName}}) {
    ASSERT_TRUE(kit::Image::isRegistered(name)) << name;
    EXPECT_EQ(button->currentImage(), kit::Image::named(name)) << name;
    // value_or("") treats a button with no title the same as one with an empty title.
    EXPECT_EQ(button->title(kit::ControlState::normal).value_or(""), "") << name;
  }
}

// The heart is a picture of the comment and share marks' size, on their line, filled once liked;
// the badge and the sound mark are pictures too, with no text beside them.
TEST_F(PostTableCellTest, TheHeartBadgeAndSoundMarkArePicturesWithoutGlyphs) {
  tavlin::registerPostsAssets();
  // The badge is the app's, drawn by another folder.
  kit::Image::registerNamed(PostTableCell::kVerifiedIconName,
                            kit::Image::filled({16, 16}, kit::Color::systemBlue()));
  signIn();
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Post added"}});
  auto post = postCellSample("p1");
  post->isVerified = true;
  auto cell = showRow(post);
  const auto heart = [&] { return cell->likeButton()->currentImage(); };
  // The heart picture must exist, match the comment picture's size and share its vertical centre.
  ASSERT_TRUE(heart());
  EXPECT_EQ(heart(), kit::Image::named(PostTableCell::kLikeIconName));
  EXPECT_EQ(heart()->size(), kit::Image::named(PostTableCell::kCommentIconName)->size());
  EXPECT_EQ(cell->likeButton()->frame().midY(), cell->commentButton()->frame().midY());
  // The recorder's like handler calls favoritePost, and the filled heart is expected right after
  // the tap, before any wait for the reply.
  screen().tap(*cell->likeButton());
  EXPECT_EQ(heart(), kit::Image::named(PostTableCell::kLikedIconName));
  EXPECT_EQ(cell->verifiedButton()->currentImage(),
            kit::Image::named(PostTableCell::kVerifiedIconName));

  auto video = std::make_shared<Post>("v1");
  video->postType = PostType::video;
  video->videoUrlString = "http://127.0.0.1:9/clip.mp4";
  cell->config(video, false);
  cell->layoutIfNeeded();
  // This tap brings up the sound mark, so the audio button's title is read while it is shown.
  screen().tap(*cell->videoContainer());
  for (const auto& button : {cell->likeButton(), cell->verifiedButton(), cell->audioButton()})
    EXPECT_EQ(button->title(kit::ControlState::normal).value_or(""), "")
        << button->accessibilityIdentifier;
}

// A liked post's heart is painted in the accent, the colour of every other liked heart.
TEST_F(PostTableCellTest, TheLikedHeartTakesTheAccent) {
  tavlin::registerPostsAssets();
  const kit::Color accent{0.2, 0.45, 0.8, 1};
  // All three tint globals take one colour, so the sampled pixel must be the accent whichever tint
  // the heart is drawn with.
  tavlin::accentColor = tavlin::favoritedTintColor = tavlin::unfavoritedTintColor = accent;
  signIn();
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Post added"}});
  auto cell = showRow(postCellSample("p1"));
  screen().tap(*cell->likeButton());
  ASSERT_EQ(cell->likeButton()->currentImage(), kit::Image::named(PostTableCell::kLikedIconName));
  cell->layoutIfNeeded();
  // At scale 2, a point at (x, y) is the pixel at (2x, 2y), hence the doubled coordinates below.
  kit::Renderer renderer(2);
  const kit::Surface surface = renderer.render(window());
  // Inside the heart, below the notch where its lobes meet.
  const kit::Rect heart = support::ScreenDriver::frameInWindow(*cell->likeButton()->imageView());
  // Sampled two points below the centre of the heart picture, in pixels; each channel may differ
  // from the accent by 0.05.
  const kit::Color painted = surface.pixel(static_cast<int>(heart.midX() * 2),
                                           static_cast<int>((heart.midY() + 2) * 2));
  EXPECT_NEAR(painted.red, accent.red, 0.05);
  EXPECT_NEAR(painted.green, accent.green, 0.05);
  EXPECT_NEAR(painted.blue, accent.blue, 0.05);
}

TEST_F(PostTableCellTest, ALikeChangesTheCountOnceInEveryRowShowingThePost) {
  signIn();
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Post added"}});
  auto post = postCellSample("p1");
  auto twin = postCellSample("p1");  // the same post as another list parsed it
  auto first = showRow(post);
  // A second row for the same object, placed 900 points down.
  auto second = showRow(post, false, 900);
  // Never added to a view, and configured with a separate object that has the same id.
  auto third = std::make_shared<PostTableCell>();  // a row waiting in a reuse pool
  third->config(twin, false);

  screen().tap(*first->likeButton());
  // The tapped row reads 6 at once; the second row is waited for because it changes only when the
  // reply's notification arrives.
  EXPECT_EQ(first->likeLabel()->text(), "6 likes");
  waitFor([&] { return second->likeLabel()->text() == "6 likes"; });
  EXPECT_EQ(post->likeCount, 6);
  EXPECT_EQ(twin->likeCount, 6);
  // Each row reads 6, not 7, though the first two share one object, and every heart is selected.
  for (const auto& row : {first, second, third}) {
    EXPECT_EQ(row->likeLabel()->text(), "6 likes");
    EXPECT_TRUE(row->likeButton()->isSelected());
  }
}

TEST_F(PostTableCellTest, VoteSharesAndBarsFollowTheCounts) {
  struct Case {
    std::int64_t pass, dazzo;
    tavlin::ReviewStatus status;
    std::string passText, dazzoText;
    double passBarHeight;
  };
  // 1 of 4 is 25%, a bar of 375 × 0.25 = 93.75. 1 of 8 is 12.5%, shown as 13% but drawn at the
  // exact 375 × 0.125 = 46.875. A total of 0 or an undetermined status shows no texts and no bars.
  const std::vector<Case> cases{
      {1, 3, tavlin::ReviewStatus::pass, "25% ", "75% ", 375 * 0.25},
      {1, 7, tavlin::ReviewStatus::dazzo, "13% ", "87% ", 375 * 0.125},
      {0, 0, tavlin::ReviewStatus::pass, "", "", 0},
      {4, 4, tavlin::ReviewStatus::undetermined, "", "", 0},
  };
  // One cell, never in a window, is configured case after case, so each case also checks that
  // config clears what the previous case drew.
  auto cell = std::make_shared<PostTableCell>();
  for (const auto& c : cases) {
    auto post = postCellSample("v");
    post->passCount = c.pass;
    post->dazzoCount = c.dazzo;
    post->reviewStatus = c.status;
    cell->config(post, false);
    SCOPED_TRACE(std::to_string(c.pass) + "/" + std::to_string(c.dazzo));
    EXPECT_EQ(cell->passStatsLabel()->text(), c.passText);
    EXPECT_EQ(cell->dazzoStatsLabel()->text(), c.dazzoText);
    if (c.passText.empty()) {
      // With no shares, the pass arrow keeps its full width and the bars and indicators are
      // hidden.
      EXPECT_EQ(cell->passArrowWidth(), PostTableCell::kArrowWidth);
      EXPECT_TRUE(!cell->passBar() || cell->passBar()->alpha() == 0);
      EXPECT_EQ(cell->passIndicatorButton()->alpha(), 0);
      EXPECT_EQ(cell->dazzoIndicatorButton()->alpha(), 0);
    } else {
      EXPECT_EQ(cell->passArrowWidth(), 0);
      EXPECT_DOUBLE_EQ(cell->passBar()->frame().size.height, c.passBarHeight);
      // Both bars end at the bottom of the 375-point square, within half a percent of it.
      EXPECT_NEAR(cell->passBar()->frame().maxY(), 375, 375 * 0.005);  // the rounded share
      EXPECT_NEAR(cell->dazzoBar()->frame().maxY(), 375, 375 * 0.005);
      // The pass indicator shows only when the post's status is pass.
      EXPECT_EQ(cell->passIndicatorButton()->alpha(),
                c.status == tavlin::ReviewStatus::pass ? 1 : 0);
    }
  }
}

TEST_F(PostTableCellTest, TheTagButtonFollowsTheShownPhotosTags) {
  auto post = postCellSample("p1");
  for (int index = 0; index < 2; ++index) {
    auto info = std::make_shared<tavlin::PostImageInfo>();
    info->image = kit::Image::filled({600, 600}, kit::Color::gray());
    // Only the second photo has a tag, so the button is hidden on page 0 and shown after scrolling
    // to page 1.
    if (index == 1)
      info->tags.push_back(std::make_shared<tavlin::PostImageTag>("Linen shirt", 0.5, 0.5));
    post->imagesInfo.push_back(info);
  }
  auto cell = showRow(post);
  ASSERT_TRUE(cell->imageSlideView());
  EXPECT_EQ(cell->tagButton()->alpha(), 0);
  cell->imageSlideView()->scrollToRow(1);
  settle();
  EXPECT_EQ(cell->tagButton()->alpha(), 1);
  auto page = cell->imageSlideView()->cellAt(1);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->tagLabels().size(), 1u);
  EXPECT_EQ(page->tagLabels()[0]->text(), "Linen shirt");

  // A tap on the button hides the page's tag labels.
  screen().tap(*cell->tagButton());
  settle();
  EXPECT_EQ(page->tagLabels()[0]->alpha(), 0);
}

// The TAGS button stands wholly on the photo shown, in its lower left corner, never half on the
// white band that a photo fitted in leaves beside it (or above and below it), and follows the
// photo from page to page.
TEST_F(PostTableCellTest, TheTagButtonStandsInTheCornerOfThePhotoShown) {
  const kit::Color dark{0.2, 0.2, 0.2, 1};
  auto post = postCellSample("p1");
  // A portrait photo and a landscape photo, each fitted into the square row, leave bands at the
  // sides or above and below.
  for (const kit::Size size : {kit::Size{300, 400}, kit::Size{400, 300}}) {
    auto info = std::make_shared<tavlin::PostImageInfo>();
    info->image = kit::Image::filled(size, dark);
    info->tags.push_back(std::make_shared<tavlin::PostImageTag>("Linen shirt", 0.5, 0.5));
    post->imagesInfo.push_back(info);
  }
  auto cell = showRow(post);
  const auto carousel = cell->imageSlideView();
  ASSERT_TRUE(carousel);
  for (const int page : {0, 1}) {
    SCOPED_TRACE(page);
    if (page == 1) {
      carousel->scrollToRow(1);
      settle();
    }
    window().layoutIfNeeded();
    ASSERT_EQ(cell->tagButton()->alpha(), 1);
    // The shown photo's rect in window coordinates, converted with no target view.
    const kit::Rect photo = carousel->convertRectTo(carousel->shownPictureRect(), nullptr);
    // At 3:4 in a 375-point square, the short side is 375 × 3 / 4 = 281.25, under 300; a photo
    // filling the square would fail here.
    ASSERT_LT(std::min(photo.width(), photo.height()), 300) << "the photo fills the square";
    const kit::Rect button = support::ScreenDriver::frameInWindow(*cell->tagButton());
    ASSERT_TRUE(photo.contains(button)) << "the TAGS button reaches off the photo";
    // The gap from the photo's left edge to the button equals the gap from the button to the
    // photo's bottom edge, within half a point.
    EXPECT_NEAR(button.minX() - photo.minX(), photo.maxY() - button.maxY(), 0.5)
        << "the button stands off the photo's corner";
    // What lies under it, a point round: the photo and nothing else.
    cell->tagButton()->setHidden(true);
    // At scale 1, point coordinates are pixel coordinates. The scan runs from one point outside
    // the button's rect on each side and counts pixels whose red differs from the photo's dark
    // grey by more than 0.05.
    kit::Renderer renderer(1);
    const auto painted = renderer.render(window());
    cell->tagButton()->setHidden(false);
    int offPhoto = 0;
    for (int y = static_cast<int>(button.minY()) - 1; y <= static_cast<int>(button.maxY()); ++y)
      for (int x = static_cast<int>(button.minX()) - 1; x <= static_cast<int>(button.maxX()); ++x)
        offPhoto += std::abs(painted.pixel(x, y).red - dark.red) > 0.05 ? 1 : 0;
    ASSERT_EQ(offPhoto, 0) << "the TAGS button lies partly on the band beside the photo";
  }
}

TEST_F(PostTableCellTest, ATagOnAPostRowShowsItsDetailsWithNothingToChangeOrDelete) {
  tavlin::registerPostsScreens();
  signIn();
  auto post = postCellSample("p1");
  auto info = std::make_shared<tavlin::PostImageInfo>();
  info->image = kit::Image::filled({600, 600}, kit::Color::gray());
  auto tag = std::make_shared<tavlin::PostImageTag>("Linen shirt", 0.5, 0.5);
  tag->url = "shop.example/shirt";
  tag->price = "40";
  info->tags.push_back(tag);
  post->imagesInfo.push_back(info);
  auto cell = showRow(post);
  auto page = cell->imageSlideView()->cellAt(0);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->tagLabels().size(), 1u);

  // Tapping the tag label on a post row opens a detail alert with GO but with neither delete nor
  // save, checked by text and by identifier. The tag list and the tag's title stay as they were.
  screen().tap(*page->tagLabels()[0]);
  settle();
  ASSERT_TRUE(kit::CustomAlertView::current());
  EXPECT_TRUE(screen().exists(support::By::text("TAG DETAILS")));
  EXPECT_TRUE(screen().exists(support::By::text("GO")));
  EXPECT_FALSE(screen().exists(support::By::text("DELETE")));
  EXPECT_FALSE(screen().exists(support::By::text("SAVE")));
  EXPECT_FALSE(screen().exists(support::By::identifier(tavlin::EditTagAlertView::kSaveIdentifier)));
  EXPECT_FALSE(
      screen().exists(support::By::identifier(tavlin::EditTagAlertView::kDeleteIdentifier)));
  EXPECT_EQ(info->tags.size(), 1u);
  EXPECT_EQ(tag->title, "Linen shirt");
}

// A tap on a video turns its sound on or off, and the sound mark says which for a few seconds,
// at every tap, not only the first.
TEST_F(PostTableCellTest, ATapOnAVideoShowsTheSoundMarkForAFewSecondsEveryTime) {
  tavlin::registerPostsAssets();
  auto video = std::make_shared<Post>("v-3");
  video->postType = PostType::video;
  video->videoUrlString = "http://127.0.0.1:9/clip.mp4";
  auto cell = showRow(video);
  // Visible means the audio button and every superview are unhidden with an alpha of at least
  // 0.01, and the button is in a window.
  const auto shown = [&] {
    for (auto view = std::static_pointer_cast<kit::View>(cell->audioButton()); view;
         view = view->superview())
      if (view->isHidden() || view->alpha() < 0.01)
        return false;
    return cell->audioButton()->window() != nullptr;
  };
  EXPECT_FALSE(shown());
  for (int tap = 1; tap <= 3; ++tap) {
    SCOPED_TRACE(tap);
    // Each tap flips the shared muted setting, so the taps alternate between the sound-on and
    // sound-off pictures.
    const bool wasMuted = tavlin::shouldStartPlayingVideoMuted();
    screen().tap(*cell->videoContainer());
    ASSERT_NE(tavlin::shouldStartPlayingVideoMuted(), wasMuted);
    // If the video was muted, the tap turns the sound on and shows "icon_audio"; otherwise it
    // shows "icon_no_audio".
    const auto picture = kit::Image::named(wasMuted ? "icon_audio" : "icon_no_audio");
    double waited = 0;
    // Each wait is the difference between successive times, so the checks fall 0.15, 0.65 and 2
    // seconds after the tap.
    for (double at : {0.15, 0.65, 2.0}) {
      screen().wait(at - waited);
      waited = at;
      EXPECT_TRUE(shown()) << at << " s after the tap";
      EXPECT_EQ(cell->audioButton()->currentImage(), picture) << at << " s after the tap";
    }
    // This wait brings the time since the tap to kAudioFadeDuration plus one second.
    screen().wait(PostTableCell::kAudioFadeDuration + 1 - waited);
    EXPECT_FALSE(shown()) << "gone after a few seconds";
  }
}

TEST_F(PostTableCellTest, ALookbookPostWithoutItemsShowsTheMessageAndAVideoKeepsItsPlayer) {
  auto folio = std::make_shared<Post>("f1");
  folio->postType = PostType::folio;
  folio->folio = std::make_shared<tavlin::FolioItem>(
      "", "Empty", std::vector<std::shared_ptr<tavlin::ClothItem>>{});
  auto cell = std::make_shared<PostTableCell>();
  cell->config(folio, false);
  // A lookbook without items shows the message label at full alpha.
  EXPECT_EQ(cell->messageLabel()->alpha(), 1);

  auto video = std::make_shared<Post>("v1");
  video->postType = PostType::video;
  video->videoUrlString = "http://127.0.0.1:9/clip.mp4";
  cell->config(video, false);
  const auto player = cell->videoPlayer();
  ASSERT_TRUE(player);
  cell->config(video, false);
  // Configuring with the same video again keeps the player object; configuring a lookbook post
  // afterwards leaves no video URL.
  EXPECT_EQ(cell->videoPlayer(), player) << "the same video keeps its player";
  cell->config(folio, false);
  EXPECT_FALSE(cell->videoUrl());
}

// A lookbook post's carousel shows each garment whole, as the lookbook's own carousels do: a
// portrait picture keeps its collar and its hem in the square row.
TEST_F(PostTableCellTest, ALookbookPostsCarouselShowsEachGarmentWhole) {
  std::vector<std::shared_ptr<tavlin::ClothItem>> items;
  for (const char* id : {"i-31", "i-47"}) {
    // Each garment is parsed from an item id alone and given the picture that showsCollarAndHem
    // later looks for in the render.
    auto item = tavlin::ClothItem::parse(json{{"item_id", id}});
    item->image = support::collarToHemPicture();
    items.push_back(item);
  }
  auto folio = postCellSample("f-5");
  folio->postType = PostType::folio;
  folio->folio = std::make_shared<tavlin::FolioItem>("lb-9", "Suits", std::move(items));
  auto cell = showRow(folio);
  ASSERT_TRUE(cell->folioItemView());
  window().layoutIfNeeded();
  kit::Renderer renderer(1);
  // The render at scale 1 is searched inside the carousel's frame, in window coordinates.
  EXPECT_TRUE(support::showsCollarAndHem(
      renderer.render(window()), support::ScreenDriver::frameInWindow(*cell->folioItemView())));
}

// A tap on the caption looks up the word around the tapped character; blanks, punctuation and
// pictographs of any script end it, and letters of any script belong to it.
TEST(PostTableCellWordTest, TheTappedWordEndsAtBlanksOfEveryScript) {
  // Each case is a caption, an index into it and the expected word. In these cases the "#" is
  // never part of the word, while letters of any script, combining marks, digits and the
  // underscore are. An ideographic or no-break space, an emoji or "!" ends the word. On the blank
  // right after a word, that word is taken, and blanks alone or an empty caption give an empty
  // word.
  const std::vector<std::tuple<std::string, std::size_t, std::string>> cases{
      {"#linen\u3000wool", 1, "linen"},
      {"#linen\u00A0", 3, "linen"},
      {"#linen\U0001F600", 2, "linen"},
      {"#\u590F summer", 1, "\u590F"},
      {"#\u00E9t\u00E9 ok", 2, "\u00E9t\u00E9"},
      {"#cafe\u0301!", 4, "cafe\u0301"},
      {"#tag_2024!", 5, "tag_2024"},
      {"ab cd", 2, "ab"},  // on the blank after a word: that word
      {"\u3000\u3000", 1, ""},
      {"", 0, ""},
  };
  for (const auto& [text, index, word] : cases)
    EXPECT_EQ(PostTableCell::wordAround(text, index), word) << text << " at " << index;
}

}  // namespace
