// A playing video in a subtree the renderer keeps as a layer: each new frame is painted, never
// the one the layer was made with.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/render/Renderer.hpp"
#include "platform/ui/VideoDecoder.hpp"
#include "platform/ui/VideoPlayerView.hpp"
#include "tests/platform/ui/VideoClip.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// Releases the view tree before waiting for decoder workers to stop, so no worker outlives the
// test.
class VideoPlayerLayerTest : public support::TestEnvironment {
 protected:
  void TearDown() override {
    root.reset();
    waitFor([] { return kit::VideoDecoder::runningWorkers() == 0; });
    TestEnvironment::TearDown();
  }
  std::shared_ptr<kit::View> root;
};

// The palette index nearest to the colour at the middle of `frame`.
int videoLayerShownIndex(const kit::Surface& frame) {
  // Reads a rendered Surface rather than the player's Image and sums absolute channel differences.
  // The lowest index wins ties.
  const kit::Color c = frame.pixel(frame.pixelWidth() / 2, frame.pixelHeight() / 2);
  int best = -1;
  // Larger than the maximum distance of 3, so the first entry always replaces it.
  double bestDistance = 1e9;
  for (int i = 0; i < support::VideoClip::kPaletteSize; ++i) {
    const kit::Color p = support::VideoClip::palette(i);
    const double d =
        std::abs(p.red - c.red) + std::abs(p.green - c.green) + std::abs(p.blue - c.blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

TEST_F(VideoPlayerLayerTest, EachNewFrameIsPaintedThroughTheKeptLayer) {
  const auto path = tempDir() / "clip.mkv";
  // The default clip has 10 frames of 32 by 32 pixels at 25 frames a second.
  ASSERT_EQ(support::VideoClip{}.write(path), "");
  root = std::make_shared<kit::View>(kit::Rect(0, 0, 100, 100));
  auto card = std::make_shared<kit::View>(kit::Rect(10, 10, 80, 80));
  card->setBackgroundColor(kit::Color::white());
  auto player = std::make_shared<kit::VideoPlayerView>(kit::Rect(0, 0, 80, 80));
  card->addSubview(player);
  root->addSubview(card);
  player->play(path.string());
  // The first frame must be decoded before any render.
  waitFor([&] { return support::VideoClip::indexOf(player->currentFrame().get()) == 0; });

  kit::Renderer renderer(2);
  // Repeated renders of an unchanged tree, after which the renderer is expected to have composited
  // a kept layer.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(videoLayerShownIndex(renderer.render(*root)), 0);
  EXPECT_GT(renderer.layersComposited(), 0u) << "the still picture is kept as a layer";
  for (int frame = 1; frame < 5; ++frame) {
    // One frame of the 25 fps clip.
    clock().advance(1.0 / 25);
    waitFor([&] { return support::VideoClip::indexOf(player->currentFrame().get()) == frame; });
    // Each render must show the new frame, not the picture the layer was made with.
    EXPECT_EQ(videoLayerShownIndex(renderer.render(*root)), frame);
  }
}

}  // namespace
