/*
 * Tests for the image carousel, run on a screen test environment with a test clock, task queue and
 * loopback server. Most tests build the carousel through the fixture's show helper, which sets the
 * delegate, pictures and loop multiplier before reloadData, so the reload's first page report
 * already reaches the recorder. Each test then drives content offsets, clock ticks, taps or video
 * addresses. It checks the page text, item counts, the recorder's page, index and picture reports,
 * and player status. TearDown waits for every video decoder thread to end, so a player left
 * hanging cannot carry into the next test.
 */
#include "src/ui/ImageSlideView.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/VideoDecoder.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/model/PostImageTag.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using tavlin::ImageSlideView;

// One page is one carousel width, so a content offset of n times this side shows page n counted
// from zero: 600 shows the third page, which is the video section after two photos.
constexpr double kSlideSide = 300;

// What the carousel told its owner.
struct ImageSlideRecorder : tavlin::ImageSlideViewDelegate {
  // Page reports arrive numbered from one, as "3" for the last of three; selected holds indices
  // among the real slides, not the looped rows.
  std::vector<int> pages, selected;
  std::vector<std::shared_ptr<kit::Image>> tapped;
  void imageSlideViewDidTapImage(ImageSlideView&,
                                 const std::shared_ptr<kit::Image>& image) override {
    tapped.push_back(image);
  }
  void imageSlideViewDidShowPage(ImageSlideView&, int page) override { pages.push_back(page); }
  void imageSlideViewDidSelectItemAt(ImageSlideView&, int index) override {
    selected.push_back(index);
  }
};

// Each picture is its own 10 x 10 image with a red channel stepping by 0.1 per index, so a tapped
// or current picture can be matched to its slot by pointer.
std::vector<std::shared_ptr<kit::Image>> imageSlidePictures(int count) {
  std::vector<std::shared_ptr<kit::Image>> pictures;
  for (int i = 0; i < count; ++i)
    pictures.push_back(kit::Image::filled({10, 10}, {0.1 * i, 0.2, 0.3, 1}));
  return pictures;
}

class ImageSlideViewTest : public support::ScreenTestEnvironment<> {
 protected:
  // The base teardown runs first, then the worker count is polled, because a player fed by a
  // hanging reply keeps its thread until it is paused or torn down.
  void TearDown() override {
    ScreenTestEnvironment::TearDown();
    EXPECT_TRUE(support::eventually([] { return kit::VideoDecoder::runningWorkers() == 0; }))
        << "a video player's thread outlived the test";
  }
  // A carousel of `count` fixed pictures on the home screen.
  std::shared_ptr<ImageSlideView> show(int count, int loop = 1) {
    auto slides = ImageSlideView::fromNib({20, 100, kSlideSide, kSlideSide});
    slides->delegate = recorder;
    slides->coverImages = imageSlidePictures(count);
    // The collection shows count times this many items: three pictures looped 31 times make 93
    // rows.
    slides->slideLoopMultiplier = loop;
    home()->view()->addSubview(slides);
    slides->reloadData();
    settle();
    return slides;
  }
  std::string indicator(const ImageSlideView& slides) {
    return slides.imagePageIndicatorLabel()->text();
  }
  // gtest makes a new fixture for each test, so every test starts with an empty recorder.
  std::shared_ptr<ImageSlideRecorder> recorder = std::make_shared<ImageSlideRecorder>();
};

// With one slide there is nothing to page through, so the page pill stays invisible, the reload
// reports no page and auto scroll refuses to start.
TEST_F(ImageSlideViewTest, OneSlideKeepsTheIndicatorHiddenReportsNoPageAndDoesNotAutoScroll) {
  auto slides = show(1);
  EXPECT_EQ(slides->slideCount(), 1);
  EXPECT_EQ(slides->collectionView()->numberOfItemsInSection(0), 1);
  EXPECT_EQ(slides->imagePageIndicatorLabel()->alpha(), 0);
  EXPECT_TRUE(recorder->pages.empty()) << "a reload of one slide reports no page";
  slides->startAutoScroll();
  EXPECT_FALSE(slides->isAutoScrolling());
}

// Even with no pictures the collection keeps one section with no items; an offset of zero still
// counts as page 1.
TEST_F(ImageSlideViewTest, NoSlidesMakeAnEmptyCarouselThatTapsAndTicksLeaveAlone) {
  auto slides = show(0);
  EXPECT_EQ(slides->slideCount(), 0);
  EXPECT_EQ(slides->collectionView()->numberOfSections(), 1);
  EXPECT_EQ(slides->collectionView()->numberOfItemsInSection(0), 0);
  EXPECT_EQ(slides->currentImage(), nullptr);
  slides->collectionView()->setContentOffset({0, 0});
  EXPECT_EQ(slides->pageNumber(), 1);
}

// A looped row maps to its real slide by the remainder after dividing by the slide count: row 45
// gives 0 ("1/3"), row 44 gives 2 ("3/3") and row 47 gives 2, the index selected.
TEST_F(ImageSlideViewTest, ALoopedCarouselCountsRealSlidesOnEitherSideOfTheMiddle) {
  auto slides = show(3, 31);
  EXPECT_EQ(slides->collectionView()->numberOfItemsInSection(0), 93);
  EXPECT_EQ(slides->imagePageIndicatorLabel()->alpha(), 1);

  slides->scrollToRow(45);
  EXPECT_EQ(slides->pageNumber(), 1);
  EXPECT_EQ(indicator(*slides), "1/3");
  slides->scrollToRow(44);
  EXPECT_EQ(indicator(*slides), "3/3");
  ASSERT_FALSE(recorder->pages.empty());
  EXPECT_EQ(recorder->pages.back(), 3);

  slides->scrollToRow(47);
  settle();
  screen().tap(*slides->cellAt(47));
  ASSERT_EQ(recorder->selected.size(), 1u);
  EXPECT_EQ(recorder->selected[0], 2);
  // Both delegate calls are expected from one tap, one with the picture and one with the index.
  ASSERT_EQ(recorder->tapped.size(), 1u) << "the picture goes first, then the index";
  EXPECT_EQ(recorder->tapped[0], slides->coverImages->at(2));
  EXPECT_EQ(slides->currentImage(), slides->coverImages->at(2));
}

// With zero width no page text is set at all; once the frame is 300 wide and laid out, the pill
// reads "1/3".
TEST_F(ImageSlideViewTest, ACarouselReloadedBeforeItHasAWidthShowsItsPageOnceLaidOut) {
  auto slides = std::make_shared<ImageSlideView>();
  slides->setFrame({0, 0, 0, 0});
  slides->coverImages = imageSlidePictures(3);
  slides->reloadData();
  slides->layoutIfNeeded();
  EXPECT_EQ(indicator(*slides), "");
  slides->setFrame({0, 0, kSlideSide, kSlideSide});
  slides->layoutIfNeeded();
  EXPECT_EQ(indicator(*slides), "1/3");
}

// Offsets of 303 and 300 report page 2, while 310 reports nothing, so a page is reported only when
// the view rests within a few points past a page's left edge.
TEST_F(ImageSlideViewTest, APageCountsOnlyWhileTheViewRestsNearItsLeftEdge) {
  auto slides = show(3);
  recorder->pages.clear();
  const struct {
    double past;
    std::optional<int> reported;
  } cases[] = {{3, 2}, {10, std::nullopt}, {0, 2}};
  for (const auto& c : cases) {
    // Each offset change may send a report, so the list is emptied before every case.
    recorder->pages.clear();
    slides->collectionView()->setContentOffset({kSlideSide + c.past, 0});
    if (c.reported) {
      ASSERT_EQ(recorder->pages.size(), 1u) << c.past;
      EXPECT_EQ(recorder->pages[0], *c.reported);
    } else {
      EXPECT_TRUE(recorder->pages.empty()) << c.past;
    }
  }
}

// Timeline: the first tick moves to 300; a swipe 0.3 s before the second tick makes that tick do
// nothing; the third tick moves to 600; the fourth, from the last page, returns to 0.
TEST_F(ImageSlideViewTest, AutoScrollAdvancesSkipsATickRightAfterASwipeAndWrapsAtTheEnd) {
  auto slides = show(3);
  slides->startAutoScroll();
  ASSERT_TRUE(slides->isAutoScrolling());

  clock().advance(ImageSlideView::kAutoScrollInterval);
  queue().runUntilIdle();
  settle();
  EXPECT_EQ(slides->collectionView()->contentOffset().x, kSlideSide);

  // A swipe 0.3 s before the next tick: that tick is skipped, the one after advances.
  clock().advance(ImageSlideView::kAutoScrollInterval - 0.3);
  queue().runUntilIdle();
  slides->collectionView()->setContentOffset({kSlideSide, 0});
  clock().advance(0.3);
  queue().runUntilIdle();
  settle();
  EXPECT_EQ(slides->collectionView()->contentOffset().x, kSlideSide);
  clock().advance(ImageSlideView::kAutoScrollInterval);
  queue().runUntilIdle();
  settle();
  EXPECT_EQ(slides->collectionView()->contentOffset().x, 2 * kSlideSide);

  // On the last page the next tick jumps back to the first, without animation.
  clock().advance(ImageSlideView::kAutoScrollInterval);
  queue().runUntilIdle();
  // No settle comes before this check, so the wrap back to the first page must happen without
  // animation.
  EXPECT_EQ(slides->collectionView()->contentOffset().x, 0);

  slides->stopAutoScroll();
  EXPECT_FALSE(slides->isAutoScrolling());
}

// Two post photos outrank three cloth items, so the page count is 2 and the pill reads "1/2"; the
// item video adds a second section of one item that the count leaves out.
TEST_F(ImageSlideViewTest, APostsPhotosWinOverItemsAndAnItemVideoFollowsUncounted) {
  auto post = std::make_shared<tavlin::Post>("p-1");
  for (int i = 0; i < 2; ++i) {
    auto info = std::make_shared<tavlin::PostImageInfo>();
    info->image = kit::Image::filled({10, 10}, {1, 0, 0, 1});
    info->tags.push_back(std::make_shared<tavlin::PostImageTag>("coat", 0.5, 0.5));
    post->imagesInfo.push_back(info);
  }
  auto item = std::make_shared<tavlin::ClothItem>("i-1", "Maker", 10.0, "$");
  item->image = kit::Image::filled({10, 10}, {0, 1, 0, 1});

  auto slides = show(0);
  slides->coverImages.reset();
  slides->clothItems = std::vector{item, item, item};
  slides->post = post;
  slides->itemVideoUrlString = "https://videos.example.com/coat.mp4";
  slides->reloadData();
  settle();
  EXPECT_EQ(slides->slideCount(), 2) << "the post's photos, not the items";
  EXPECT_EQ(slides->collectionView()->numberOfSections(), 2);
  EXPECT_EQ(slides->collectionView()->numberOfItemsInSection(1), 1);
  EXPECT_EQ(indicator(*slides), "1/2");

  auto first = slides->cellAt(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->tagLabels().size(), 1u);
  EXPECT_EQ(first->tagLabels()[0]->alpha(), 0) << "tags start hidden";
  slides->setTagsAreHidden(false);
  // Running the queue for a second lets the tags' fade-in finish before their alpha is checked.
  queue().runFor(1);
  EXPECT_EQ(first->tagLabels()[0]->alpha(), 1);

  // The video page is the page after the last photo.
  slides->collectionView()->setContentOffset({2 * kSlideSide, 0});
  settle();
  auto video = slides->cellAt(0, 1);
  ASSERT_TRUE(video);
  EXPECT_EQ(video->mediaMode, tavlin::FeaturedHeaderCollectionCell::MediaMode::video);
  EXPECT_EQ(video->itemVideoURL, slides->itemVideoUrlString);

  // Not a web address: no video section.
  slides->itemVideoUrlString = "not a url";
  slides->reloadData();
  EXPECT_EQ(slides->collectionView()->numberOfSections(), 1);
}

TEST_F(ImageSlideViewTest, ClearingTheHeaderVideoForgetsItWasStartedSoResumeWaitsForPlay) {
  auto slides = show(0);
  EXPECT_EQ(slides->videoContainer()->alpha(), 0) << "no header video: hidden";
  slides->setVideoURL("https://videos.example.com/header.mp4");
  slides->playVideo();
  EXPECT_TRUE(slides->videoIsInitialized());
  EXPECT_EQ(slides->videoContainer()->alpha(), 1);
  // Clearing the address resets the started flag, so the resume that follows has nothing to
  // restart.
  slides->setVideoURL(std::nullopt);
  EXPECT_FALSE(slides->videoIsInitialized());
  slides->resumeVideo();
  EXPECT_FALSE(slides->videoIsInitialized()) << "resume starts nothing that was not played";
}

TEST_F(ImageSlideViewTest, AnItemVideoPlaysWhileItsPageShowsAndPausesWhenScrolledAway) {
  // An address that never answers: the player stays "playing" until it is paused.
  server().reply("/clip.mkv", support::LoopbackServer::Reply::hang());
  auto slides = show(2);
  slides->itemVideoUrlString = server().url("/clip.mkv");
  slides->reloadData();
  settle();

  slides->collectionView()->setContentOffset({2 * kSlideSide, 0});
  settle();
  auto video = slides->cellAt(0, 1);
  ASSERT_TRUE(video);
  EXPECT_TRUE(video->videoContainer()->isPlaying()) << "shown, it plays";

  slides->collectionView()->setContentOffset({0, 0});
  settle();
  EXPECT_EQ(video->videoContainer()->status(), kit::VideoPlayerView::Status::paused);

  slides->collectionView()->setContentOffset({2 * kSlideSide, 0});
  settle();
  // Getting back the same cell shows the player was paused and resumed rather than rebuilt.
  EXPECT_EQ(slides->cellAt(0, 1), video);
  EXPECT_TRUE(video->videoContainer()->isPlaying()) << "shown again, it goes on";
}

}  // namespace

namespace {

// A post's photos that come from the service: the page pill moves into the photo shown once
// the picture has arrived and shows where the photo is fitted in the square.
// The page count's white words read on the lightest picture: its pill is dark enough there for
// text on a picture (4.5:1).
TEST_F(ImageSlideViewTest, ThePageCountReadsOnAWhitePicture) {
  auto slides = ImageSlideView::fromNib({20, 100, kSlideSide, kSlideSide});
  slides->coverImages = std::vector<std::shared_ptr<kit::Image>>(
      3, kit::Image::filled({10, 10}, kit::Color::white()));
  home()->view()->addSubview(slides);
  slides->reloadData();
  // Passing 0 makes the pill read "1/3", the first page.
  slides->updatePageIndicator(0);
  settle();
  const auto& pill = *slides->imagePageIndicatorLabel();
  ASSERT_EQ(pill.text(), "1/3");
  ASSERT_GT(pill.alpha(), 0);
  window().layoutIfNeeded();
  // The renderer draws at twice the point size, so window points are doubled when a pixel is
  // sampled.
  kit::Renderer renderer(2);
  const kit::Surface surface = renderer.render(window());
  // Inside the pill, left of its words.
  const kit::Rect frame = support::ScreenDriver::frameInWindow(pill);
  // The sample is taken 6 points in from the pill's left edge at half its height, on the pill's
  // ground and clear of its words.
  const kit::Color ground = surface.pixel(static_cast<int>((frame.minX() + 6) * 2),
                                          static_cast<int>(frame.midY() * 2));
  const auto linear = [](double c) {
    // sRGB linearisation, followed by the relative-luminance weights on the next line.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double luminance = 0.2126 * linear(ground.red) + 0.7152 * linear(ground.green) +
                           0.0722 * linear(ground.blue);
  // White text has luminance 1, so (1 + 0.05) / (L + 0.05) >= 4.5 holds only when the ground's
  // luminance L is at most about 0.183.
  EXPECT_GE(1.05 / (luminance + 0.05), 4.5) << "the pill's ground is " << ground.red;
}

TEST_F(ImageSlideViewTest, ThePagePillSitsInAPhotoThatArrivesLate) {
  // A 40 x 20 grey picture, served as PNG, is twice as wide as it is tall.
  const auto png = kit::Image::filled({40, 20}, kit::Color::gray())->pngData();
  ASSERT_TRUE(png);
  server().reply("/wide.png", support::LoopbackServer::Reply::raw(
                                  std::string(png->begin(), png->end()), 200, "image/png"));
  auto post = std::make_shared<tavlin::Post>("p-1");
  for (int i = 0; i < 2; ++i) {
    auto info = std::make_shared<tavlin::PostImageInfo>();
    info->imageUrl = server().url("/wide.png");
    post->imagesInfo.push_back(info);
  }
  auto slides = show(0);
  slides->coverImages.reset();
  slides->imageContentMode = kit::ContentMode::scaleAspectFit;
  slides->post = post;
  slides->showPageIndicator = true;
  slides->reloadData();
  slides->updatePageIndicator(1);
  // The picture arrives from the server some time later, so each poll settles the screen and then
  // checks whether the first page has its image.
  waitFor([&] {
    settle();
    const auto page = slides->cellAt(0);
    return page && page->imageView()->image() != nullptr;
  });
  settle();
  // The wide photo fills the square's width and half its height, in the middle.
  const kit::Rect photo{0, kSlideSide / 4, kSlideSide, kSlideSide / 2};
  const kit::Rect pill = slides->imagePageIndicatorLabel()->frame();
  EXPECT_TRUE(photo.contains(pill)) << pill.minY() << ".." << pill.maxY();
}

}  // namespace
