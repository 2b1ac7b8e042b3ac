/*
 * Checks that, after the app's assets are registered, the featured header cell's volume button
 * shows one picture while a video plays and a different one once a tap on the thumbnail mutes it.
 * The server never answers the clip request, so the player stays in its playing state. TearDown
 * releases the cell before the base teardown, then waits for every video decoder worker to stop so
 * no player thread outlives the test.
 */
#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/VideoDecoder.hpp"
#include "src/app/AppAssets.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;
using tavlin::FeaturedHeaderCollectionCell;

class AppAssetsTest : public support::ScreenTestEnvironment<> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::registerAppAssets();
  }
  void TearDown() override {
    page.reset();
    ScreenTestEnvironment::TearDown();
    EXPECT_TRUE(support::eventually([] { return kit::VideoDecoder::runningWorkers() == 0; }))
        << "a video player's thread outlived the test";
  }
  std::shared_ptr<FeaturedHeaderCollectionCell> page;
};

TEST_F(AppAssetsTest, AVideosVolumeMarkIsAPictureWithSoundAndMuted) {
  // An address that never answers: the video stays playing.
  server().reply("/clip.mkv", support::LoopbackServer::Reply::hang());
  page = std::make_shared<FeaturedHeaderCollectionCell>();
  page->setFrame({0, 100, 300, 400});
  home()->view()->addSubview(page);
  page->mediaMode = FeaturedHeaderCollectionCell::MediaMode::video;
  page->itemVideoURL = server().url("/clip.mkv");
  page->applyMediaMode();
  page->layoutIfNeeded();
  // Found with includingHidden because the button is looked up whether or not it is currently
  // visible.
  auto volume = std::static_pointer_cast<kit::Button>(screen().find(
      By::identifier(FeaturedHeaderCollectionCell::kVolumeButtonIdentifier).includingHidden()));
  const auto withSound = volume->image(kit::ControlState::normal);
  EXPECT_TRUE(withSound) << "the mark of a video with sound";

  screen().tap(*page->videoThumbView());
  settle();
  const auto muted = volume->image(kit::ControlState::normal);
  EXPECT_TRUE(muted) << "the mark of a muted video";
  EXPECT_NE(muted, withSound);
}

}  // namespace
