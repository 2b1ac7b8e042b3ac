#include "platform/ui/AnimatedImage.hpp"

#include <gif_lib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Settings.hpp"
#include "platform/ui/ImageView.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// One frame of a test GIF: a rectangle of the canvas filled with one palette entry (or left
// see-through, when that entry is the frame's transparent one).
struct FrameSpec {
  int left, top, width, height;
  int colour;
  int delayCentiseconds;
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
};

int writeToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Writes a GIF with libgif: palette 0 black, 1 red, 2 green, 3 blue; loops `repeats` times more
// after the first showing (0: for ever), or has no looping extension when repeats is negative.
std::vector<std::uint8_t> makeGif(int width,
                                  int height,
                                  const std::vector<FrameSpec>& frames,
                                  int repeats = 0) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeToVector, &error);
  EXPECT_TRUE(gif);
  const GifColorType palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* colours = GifMakeMapObject(4, palette);
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 2, 0, colours), GIF_OK);
  if (repeats >= 0) {
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    const std::uint8_t loop[3] = {1, static_cast<std::uint8_t>(repeats & 0xff),
                                  static_cast<std::uint8_t>(repeats >> 8)};
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const auto& frame : frames) {
    GraphicsControlBlock control{frame.disposal, false, frame.delayCentiseconds, frame.transparent};
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    EXPECT_EQ(
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr),
        GIF_OK);
    std::vector<GifPixelType> row(frame.width, static_cast<GifPixelType>(frame.colour));
    for (int y = 0; y < frame.height; ++y)
      EXPECT_EQ(EGifPutLine(gif, row.data(), frame.width), GIF_OK);
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(colours);
  return out;
}

const kit::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kClear{0, 0, 0, 0};

class AnimatedImageTest : public support::TestEnvironment {
 protected:
  // Red, then green, then blue over the whole canvas, for 0.1, 0.2 and 0.3 seconds.
  std::vector<std::uint8_t> trafficLights(int repeats = 0) {
    return makeGif(8, 6, {{0, 0, 8, 6, 1, 10}, {0, 0, 8, 6, 2, 20}, {0, 0, 8, 6, 3, 30}}, repeats);
  }
};

TEST_F(AnimatedImageTest, AnImageViewPlaysTheFramesInOrderOnTheVirtualClock) {
  auto animation = kit::AnimatedImage::decodeGIF(trafficLights());
  ASSERT_TRUE(animation);
  ASSERT_EQ(animation->frames().size(), 3u);
  EXPECT_DOUBLE_EQ(animation->duration(), 0.6);
  EXPECT_EQ(animation->loopCount(), 0);
  EXPECT_EQ(animation->size(), (kit::Size{8, 6}));

  auto view = std::make_shared<kit::ImageView>();
  view->setAnimatedImage(animation);
  EXPECT_TRUE(view->isAnimating());
  // Half-way through each 0.1 s slot across two loops, the frame on screen follows the delays.
  const kit::Color expected[] = {kRed, kGreen, kGreen, kBlue, kBlue, kBlue};
  EXPECT_EQ(view->image()->pixel(3, 3), kRed);
  clock().advance(0.05);
  for (int slot = 0; slot < 12; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixel(3, 3), expected[slot % 6]);
    clock().advance(0.1);
  }

  // Setting a still image stops the animation and leaves nothing scheduled.
  auto still = kit::Image::filled({2, 2}, kBlue);
  view->setImage(still);
  EXPECT_FALSE(view->isAnimating());
  clock().advance(1.0);
  EXPECT_EQ(view->image(), still);
  EXPECT_EQ(queue().pendingTaskCount(), 0u);

  // A view that goes while animating leaves nothing behind either.
  auto other = std::make_shared<kit::ImageView>();
  other->setAnimatedImage(animation);
  other.reset();
  clock().advance(1.0);
  EXPECT_EQ(queue().pendingTaskCount(), 0u);
}

TEST_F(AnimatedImageTest, LoopsEndOnTheLastFrame) {
  auto once = kit::AnimatedImage::decodeGIF(trafficLights(/*no looping extension*/ -1));
  auto twice = kit::AnimatedImage::decodeGIF(trafficLights(1));
  ASSERT_TRUE(once && twice);
  EXPECT_EQ(once->loopCount(), 1);
  EXPECT_EQ(twice->loopCount(), 2);
  struct Case {
    std::shared_ptr<kit::AnimatedImage> animation;
    double at;
    std::size_t frame;
  };
  for (const Case& c : {Case{once, 0.55, 2}, Case{once, 0.65, 2}, Case{once, 10, 2},
                        Case{twice, 0.65, 0}, Case{twice, 1.15, 2}, Case{twice, 10, 2}}) {
    EXPECT_EQ(c.animation->frameIndexAt(c.at), c.frame) << c.at;
  }
  auto view = std::make_shared<kit::ImageView>();
  view->setAnimatedImage(once);
  clock().advance(0.7);
  EXPECT_FALSE(view->isAnimating());
  EXPECT_EQ(view->image()->pixel(0, 0), kBlue);
}

TEST_F(AnimatedImageTest, FramesAreComposedAsTheDisposalRulesSay) {
  // A red background; a green square (see-through border) that is then cleared to the
  // background; a blue dot drawn over what the frame before it left, which is restored after.
  const auto bytes = makeGif(6, 6,
                             {{0, 0, 6, 6, 1, 10},
                              {1, 1, 2, 2, 2, 10, DISPOSE_BACKGROUND},
                              {4, 4, 1, 1, 3, 10, DISPOSE_PREVIOUS},
                              {0, 0, 1, 1, 0, 10, DISPOSAL_UNSPECIFIED, 0}});
  auto animation = kit::AnimatedImage::decodeGIF(bytes);
  ASSERT_TRUE(animation);
  ASSERT_EQ(animation->frames().size(), 4u);
  const auto& f = animation->frames();
  EXPECT_EQ(f[1].image->pixel(1, 1), kGreen);
  EXPECT_EQ(f[1].image->pixel(0, 0), kRed);
  EXPECT_EQ(f[2].image->pixel(1, 1), kClear);  // the green square was cleared
  EXPECT_EQ(f[2].image->pixel(4, 4), kBlue);
  EXPECT_EQ(f[3].image->pixel(4, 4), kRed);  // the blue dot's frame was undone
  EXPECT_EQ(f[3].image->pixel(0, 0), kRed);  // a transparent pixel leaves what was there
}

// A frame that shows what the frame before it showed is no frame of its own: its delay adds to
// that frame's, so a still spell wakes the view nothing and paints nothing.
TEST_F(AnimatedImageTest, FramesShowingTheSameAsTheOneBeforeAreOne) {
  // Red, red, green, a green square over the green, red: 0.1, 0.2, 0.3, 0.4, 0.5 seconds.
  const auto bytes = makeGif(8, 6,
                             {{0, 0, 8, 6, 1, 10},
                              {0, 0, 8, 6, 1, 20},
                              {0, 0, 8, 6, 2, 30},
                              {2, 2, 2, 2, 2, 40},
                              {0, 0, 8, 6, 1, 50}});
  auto animation = kit::AnimatedImage::decodeGIF(bytes);
  ASSERT_TRUE(animation);
  const auto& f = animation->frames();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].image->pixel(0, 0), kRed);
  EXPECT_EQ(f[1].image->pixel(0, 0), kGreen);
  EXPECT_EQ(f[2].image->pixel(0, 0), kRed);
  EXPECT_NEAR(f[0].delay, 0.3, 1e-9);
  EXPECT_NEAR(f[1].delay, 0.7, 1e-9);
  EXPECT_NEAR(f[2].delay, 0.5, 1e-9);
  EXPECT_NEAR(animation->duration(), 1.5, 1e-9);
  EXPECT_EQ(animation->frameIndexAt(0.25), 0u);
  EXPECT_EQ(animation->frameIndexAt(0.95), 1u);
  EXPECT_EQ(animation->frameIndexAt(1.05), 2u);
}

TEST_F(AnimatedImageTest, BadBytesAndPicturesOverTheBudgetGiveNothing) {
  const auto good = trafficLights();
  std::vector<std::uint8_t> cutShort(good.begin(), good.end() - 10);  // inside the last frame
  std::vector<std::uint8_t> header(good.begin(), good.begin() + 20);
  const std::vector<std::uint8_t> garbage{'G', 'I', 'F', '8', '9', 'a', 0xff, 0xff, 0xff};
  EXPECT_FALSE(kit::AnimatedImage::decodeGIF(garbage));
  EXPECT_FALSE(kit::AnimatedImage::decodeGIF(header));
  EXPECT_FALSE(kit::AnimatedImage::decodeGIF({}));
  // Cut short after a frame: the frames that arrived whole are kept.
  auto partial = kit::AnimatedImage::decodeGIF(cutShort);
  ASSERT_TRUE(partial);
  EXPECT_LT(partial->frames().size(), 3u);

  // 8 x 6 = 48 pixels a frame: two frames fit in 100, three do not.
  kit::Settings::shared().set(kit::Image::kMaxPixelsSetting, "100");
  EXPECT_FALSE(kit::AnimatedImage::decodeGIF(good));
  kit::Settings::shared().set(kit::Image::kMaxPixelsSetting, "150");
  EXPECT_TRUE(kit::AnimatedImage::decodeGIF(good));
}

TEST_F(AnimatedImageTest, NamedAnimationsComeFromTheResourceFolderOnly) {
  const auto folder = tempDir() / "resources";
  std::filesystem::create_directories(folder);
  const auto bytes = trafficLights();
  std::FILE* out = std::fopen((folder / "Loading.gif").c_str(), "wb");
  ASSERT_TRUE(out);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  kit::Settings::shared().set(kit::AnimatedImage::kResourceDirectorySetting, folder.string());

  auto byName = kit::AnimatedImage::named("Loading");
  auto byFileName = kit::AnimatedImage::named("Loading.gif");
  ASSERT_TRUE(byName && byFileName);
  EXPECT_EQ(byName->frames().size(), 3u);
  EXPECT_FALSE(kit::AnimatedImage::named("Missing"));
  EXPECT_FALSE(kit::AnimatedImage::named("../resources/Loading"));
  EXPECT_FALSE(kit::AnimatedImage::named(""));
}

TEST_F(AnimatedImageTest, TheAppsLoadingAnimationIsDrawnAtBuildTime) {
  kit::Settings::shared().set(kit::AnimatedImage::kResourceDirectorySetting, TAVLIN_RESOURCE_DIR);
  auto animation = kit::AnimatedImage::named("Slow-Animation-DarkGray");
  ASSERT_TRUE(animation);
  // Sixteen frames of a tenth of a second; those showing what the one before showed are one.
  ASSERT_EQ(animation->frames().size(), 6u);
  const double delays[] = {0.6, 0.1, 0.1, 0.6, 0.1, 0.1};
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(animation->frames()[i].delay, delays[i], 1e-9) << i;
  EXPECT_EQ(animation->loopCount(), 0);
  EXPECT_NEAR(animation->duration(), 1.6, 1e-9);
  // 44 points, sharp on a screen of up to three pixels a point.
  EXPECT_EQ(animation->size(), (kit::Size{44, 44}));
  EXPECT_DOUBLE_EQ(animation->frames()[0].image->scale(), 3);
  // The toggle's grid, then its stack of cards, over the bar's white; a pixel on the grid's top
  // left tile and one on the stack's top edge.
  const auto& frames = animation->frames();
  const auto ink = [&](int frame, int x, int y) { return frames[frame].image->pixel(x, y).red; };
  EXPECT_LT(ink(0, 42, 52), 0.3);
  EXPECT_GT(ink(0, 66, 39), 0.9);
  EXPECT_GT(ink(3, 42, 52), 0.9);
  EXPECT_LT(ink(3, 66, 39), 0.3);
  EXPECT_EQ(frames[3].image->pixel(0, 0), (kit::Color{1, 1, 1, 1}));
}

TEST_F(AnimatedImageTest, TheLandingScreensAnimationIsDrawnAtBuildTime) {
  kit::Settings::shared().set(kit::AnimatedImage::kResourceDirectorySetting, TAVLIN_RESOURCE_DIR);
  auto animation = kit::AnimatedImage::named("quorbel_animation");
  ASSERT_TRUE(animation);
  EXPECT_EQ(animation->frames().size(), 24u);
  EXPECT_EQ(animation->loopCount(), 0);
  EXPECT_NEAR(animation->duration(), 1.92, 1e-9);
  EXPECT_EQ(animation->size(), (kit::Size{600, 440}));
  // White around the deck, the front card's outline dark, and the front card sways: the frames
  // a quarter of a turn apart differ where its edge passes.
  const auto& frames = animation->frames();
  EXPECT_GT(frames[0].image->pixel(4, 4).red, 0.99);
  EXPECT_LT(frames[0].image->pixel(300, 78).red, 0.3) << "the front card's top edge";
  EXPECT_NE(frames[0].image->pixel(190, 300), frames[6].image->pixel(190, 300));
}

}  // namespace
