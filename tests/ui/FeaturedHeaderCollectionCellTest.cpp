#include "src/ui/FeaturedHeaderCollectionCell.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>


#include "platform/ui/VideoDecoder.hpp"
#include "src/app/AppAssets.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/model/PostImageTag.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/VideoStartMute.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using tavlin::FeaturedHeaderCollectionCell;

class FeaturedHeaderCollectionCellTest : public support::ScreenTestEnvironment<> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::registerAppAssets();
  }

  void TearDown() override {
    cells.clear();
    ScreenTestEnvironment::TearDown();
    EXPECT_TRUE(support::eventually([] { return kit::VideoDecoder::runningWorkers() == 0; }))
        << "a video player's thread did not end";
  }

  // A laid-out page of 300 x 400; a video page plays from an address that never answers, so its
  // player stays "playing" until it is paused.
  std::shared_ptr<FeaturedHeaderCollectionCell> headerCellMake(bool video) {
    auto cell = std::make_shared<FeaturedHeaderCollectionCell>();
    cell->setFrame({0, 100, 300, 400});
    home()->view()->addSubview(cell);
    if (video) {
      server().reply("/clip.mkv", support::LoopbackServer::Reply::hang());
      cell->mediaMode = FeaturedHeaderCollectionCell::MediaMode::video;
      cell->itemVideoURL = server().url("/clip.mkv");
      cell->applyMediaMode();
    }
    cell->layoutIfNeeded();
    cells.push_back(cell);
    return cell;
  }

  std::vector<std::shared_ptr<FeaturedHeaderCollectionCell>> cells;
};

TEST_F(FeaturedHeaderCollectionCellTest, VideosStartWithSoundUntilOneIsMuted) {
  ASSERT_FALSE(tavlin::shouldStartPlayingVideoMuted());
  auto first = headerCellMake(true);
  EXPECT_TRUE(first->videoContainer()->isPlaying()) << "the first layout starts the video";
  EXPECT_FALSE(first->videoContainer()->isMuted());
  EXPECT_EQ(first->volumeIconName(), FeaturedHeaderCollectionCell::kAudioIconName);
  const auto soundIcon = first->volumeButton()->image(kit::ControlState::normal);
  EXPECT_TRUE(soundIcon) << "the volume button shows a picture";

  // A tap on the video mutes it and keeps the choice for every later video.
  screen().tap(*first->videoThumbView());
  settle();
  EXPECT_TRUE(first->videoContainer()->isMuted());
  EXPECT_EQ(first->volumeIconName(), FeaturedHeaderCollectionCell::kNoAudioIconName);
  const auto mutedIcon = first->volumeButton()->image(kit::ControlState::normal);
  EXPECT_TRUE(mutedIcon);
  EXPECT_NE(mutedIcon, soundIcon);
  EXPECT_TRUE(tavlin::shouldStartPlayingVideoMuted());

  auto second = headerCellMake(true);
  EXPECT_TRUE(second->videoContainer()->isPlaying());
  EXPECT_TRUE(second->videoContainer()->isMuted());
  EXPECT_EQ(second->volumeIconName(), FeaturedHeaderCollectionCell::kNoAudioIconName);
}

// The sound mark says whether the video plays with sound: for a few seconds once it starts, and
// again after every tap that turns the sound on or off, not only the first.
TEST_F(FeaturedHeaderCollectionCellTest, TheSoundMarkShowsForAFewSecondsAtTheStartAndEveryTap) {
  auto page = headerCellMake(true);
  ASSERT_TRUE(page->videoContainer()->isPlaying());
  const auto shown = [&] {
    for (auto view = std::static_pointer_cast<kit::View>(page->volumeButton()); view;
         view = view->superview())
      if (view->isHidden() || view->alpha() < 0.01)
        return false;
    return page->volumeButton()->window() != nullptr;
  };
  // Checks the mark at moments after the event, then that it has gone after `seconds`.
  const auto showsFor = [&](double seconds, const char* picture) {
    double waited = 0;
    for (double at : {0.15, 0.65, 2.0}) {
      screen().wait(at - waited);
      waited = at;
      EXPECT_TRUE(shown()) << at << " s after";
      EXPECT_EQ(page->volumeButton()->image(kit::ControlState::normal),
                kit::Image::named(picture))
          << at << " s after";
    }
    screen().wait(seconds + 1 - waited);
    EXPECT_FALSE(shown()) << "gone after a few seconds";
  };
  {
    SCOPED_TRACE("start");
    showsFor(FeaturedHeaderCollectionCell::kVolumeShownOnStart,
             FeaturedHeaderCollectionCell::kAudioIconName);
  }
  for (int tap = 1; tap <= 3; ++tap) {
    SCOPED_TRACE(tap);
    const bool wasMuted = tavlin::shouldStartPlayingVideoMuted();
    screen().tap(*page->videoThumbView());
    ASSERT_NE(tavlin::shouldStartPlayingVideoMuted(), wasMuted);
    showsFor(FeaturedHeaderCollectionCell::kVolumeShownOnToggle,
             wasMuted ? FeaturedHeaderCollectionCell::kAudioIconName
                      : FeaturedHeaderCollectionCell::kNoAudioIconName);
  }
}

TEST_F(FeaturedHeaderCollectionCellTest, APausedVideoResumesOnlyForThePageThatStartedLast) {
  auto page = headerCellMake(true);
  auto other = headerCellMake(true);
  page->pauseVideo();
  EXPECT_EQ(page->videoContainer()->status(), kit::VideoPlayerView::Status::paused);
  // Another page started a video after this one: playing again starts over.
  page->playVideo();
  EXPECT_TRUE(page->videoContainer()->isPlaying());
  EXPECT_EQ(tavlin::lastVideoPlayerHash, reinterpret_cast<std::uintptr_t>(page.get()));
  // Now this page was last: a pause and a play resume where it was.
  page->pauseVideo();
  page->playVideo();
  EXPECT_TRUE(page->videoContainer()->isPlaying());
  EXPECT_EQ(tavlin::lastVideoPlayerHash, reinterpret_cast<std::uintptr_t>(page.get()));
  (void)other;
}

TEST_F(FeaturedHeaderCollectionCellTest, AnImagePageHasNoVideoToPlay) {
  auto page = headerCellMake(false);
  page->configure(std::optional<std::string>("not an address"));
  page->playVideo();
  EXPECT_EQ(page->videoContainer()->status(), kit::VideoPlayerView::Status::idle);
  EXPECT_EQ(page->videoContainer()->alpha(), 0);
  EXPECT_EQ(page->imageView()->image(), nullptr);
  EXPECT_FALSE(tavlin::lastVideoPlayerHash);
}

TEST_F(FeaturedHeaderCollectionCellTest, TagsSitAtTheirFractionsAndKeepTheirNewPlaceAfterADrag) {
  auto page = headerCellMake(false);
  auto info = std::make_shared<tavlin::PostImageInfo>();
  auto tag = std::make_shared<tavlin::PostImageTag>("Hat", 0.5, 0.5);
  auto same = std::make_shared<tavlin::PostImageTag>("Hat", 0.25, 0.25);
  info->tags = {tag, same};
  page->configure(info, true, false);
  ASSERT_EQ(page->tagLabels().size(), 2u);
  const auto& label = page->tagLabels()[0];
  EXPECT_DOUBLE_EQ(label->center().x, 150);
  EXPECT_DOUBLE_EQ(label->center().y, 200);
  EXPECT_DOUBLE_EQ(label->frame().height(), FeaturedHeaderCollectionCell::kTagHeight);
  EXPECT_GE(label->frame().width(), FeaturedHeaderCollectionCell::kTagMinimumWidth);

  screen().drag(*label, {30, -40});
  settle();
  EXPECT_NEAR(tag->xPosition, 180.0 / 300, 0.01);
  EXPECT_NEAR(tag->yPosition, 160.0 / 400, 0.01);
  EXPECT_DOUBLE_EQ(same->xPosition, 0.25) << "only the dragged tag moves";

  // Shown again (the view style): the labels are made anew and cannot be dragged.
  page->configure(info, false, false);
  EXPECT_EQ(page->tagLabels().size(), 2u);
  screen().drag(*page->tagLabels()[0], {30, -40});
  settle();
  EXPECT_DOUBLE_EQ(page->tagLabels()[0]->center().x, tag->xPosition * 300);
}

// A tag whose point lies near the photo's edge keeps its label whole inside the photo shown, on
// a page the photo fills and on one where it is fitted in whole between bands; so too renamed or
// dragged out.
TEST_F(FeaturedHeaderCollectionCellTest, ATagNearTheEdgeKeepsItsLabelWholeInsideThePhoto) {
  struct Case {
    const char* name;
    int pictureSide;  // 0: no picture yet, the photo is the page
    kit::Rect photo;  // in the 300 x 400 page
  };
  for (const Case c : {Case{"the page", 0, {0, 0, 300, 400}},
                       Case{"a square photo fitted in", 90, {0, 50, 300, 300}}}) {
    SCOPED_TRACE(c.name);
    auto page = headerCellMake(false);
    page->imageView()->setContentMode(kit::ContentMode::scaleAspectFit);
    auto info = std::make_shared<tavlin::PostImageInfo>();
    if (c.pictureSide > 0) {
      std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.pictureSide * c.pictureSide * 4),
                                     200);
      info->image = std::make_shared<kit::Image>(c.pictureSide, c.pictureSide, std::move(rgba));
    }
    const std::vector<std::pair<double, double>> points{
        {0.02, 0.5}, {0.99, 0.3}, {0.5, 0.0}, {0.97, 1.0}, {0.0, 0.0}};
    for (const auto& [x, y] : points)
      info->tags.push_back(std::make_shared<tavlin::PostImageTag>("Scarlet Corduroy Blazer", x, y));
    info->tags.push_back(std::make_shared<tavlin::PostImageTag>("Hat", 0.5, 0.5));
    page->configure(info, true, false);
    ASSERT_EQ(page->tagLabels().size(), points.size() + 1);
    for (std::size_t i = 0; i < page->tagLabels().size(); ++i) {
      SCOPED_TRACE(i);
      const auto& label = *page->tagLabels()[i];
      EXPECT_TRUE(c.photo.contains(label.frame())) << "a label runs off the photo";
      EXPECT_FALSE(label.textLayout().isTruncated());
    }
    // Away from the edges a label still stands on its point.
    EXPECT_DOUBLE_EQ(page->tagLabels().back()->center().x, 150);
    EXPECT_DOUBLE_EQ(page->tagLabels().back()->center().y, 200);

    // Dragged beyond the edge, it stops at it, and the tag keeps the place it shows.
    const auto dragged = page->tagLabels().back();
    screen().drag(*dragged, {200, 0});
    settle();
    EXPECT_TRUE(c.photo.contains(dragged->frame()));
    EXPECT_DOUBLE_EQ(dragged->frame().maxX(), c.photo.maxX());
    EXPECT_NEAR(info->tags.back()->xPosition, dragged->center().x / 300, 0.001);
  }
}

TEST_F(FeaturedHeaderCollectionCellTest, ATappedTagOpensItsPromptToViewOrEditIt) {
  struct Shown {
    std::shared_ptr<tavlin::PostImageTag> tag;
    bool editable = false;
    std::function<void()> deleted, saved;
  };
  std::vector<Shown> shown;
  tavlin::Screens::shared().showImageTagPrompt = [&](std::shared_ptr<tavlin::PostImageTag> tag,
                                                     bool editable, std::function<void()> deleted,
                                                     std::function<void()> saved) {
    shown.push_back({std::move(tag), editable, std::move(deleted), std::move(saved)});
  };
  auto page = headerCellMake(false);
  auto info = std::make_shared<tavlin::PostImageInfo>();
  auto first = std::make_shared<tavlin::PostImageTag>("Hat", 0.25, 0.25);
  auto second = std::make_shared<tavlin::PostImageTag>("Hat", 0.75, 0.75);
  info->tags = {first, second};

  // Where tags are only shown, the prompt shows the tag's details and changes nothing.
  page->configure(info, false, false);
  screen().tap(*page->tagLabels()[1]);
  settle();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].tag, second);
  EXPECT_FALSE(shown[0].editable);
  EXPECT_FALSE(shown[0].deleted || shown[0].saved);

  // Where they are editable, a delete takes that very tag off, not its namesake; a save renames
  // its label.
  page->configure(info, true, false);
  screen().tap(*page->tagLabels()[1]);
  settle();
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_TRUE(shown[1].editable && shown[1].deleted && shown[1].saved);
  second->title = "Felt hat";
  shown[1].saved();
  EXPECT_EQ(page->tagLabels()[1]->text(), "Felt hat");
  shown[1].deleted();
  EXPECT_EQ(info->tags, std::vector<std::shared_ptr<tavlin::PostImageTag>>{first});
  ASSERT_EQ(page->tagLabels().size(), 1u);
  EXPECT_EQ(page->tagLabels()[0]->text(), "Hat");
}

}  // namespace
