// Draws the app's animations as GIF files into the folder given, so that no binary picture is
// kept in the repository: `draw-animations <folder>`. The build runs it into the resource folder.
//
// Slow-Animation-DarkGray: eight dark-grey dots on a ring, one after another brightest, going
// round once every 1.6 seconds, over a transparent background, for ever.

#include <gif_lib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 44;
constexpr int kDots = 8;
constexpr double kRingRadius = 14.5;
constexpr double kDotRadius = 4.0;
constexpr int kFrameCentiseconds = 20;

// Palette: 0 see-through, then the dots' greys from darkest (the leading dot) to the faintest.
constexpr GifColorType kPalette[8] = {{0, 0, 0},          {0x3a, 0x3a, 0x3a}, {0x55, 0x55, 0x55},
                                      {0x70, 0x70, 0x70}, {0x8c, 0x8c, 0x8c}, {0xa8, 0xa8, 0xa8},
                                      {0xc0, 0xc0, 0xc0}, {0xd4, 0xd4, 0xd4}};

// The colour index of each pixel when dot `lead` is the darkest.
std::vector<GifPixelType> drawFrame(int lead) {
  std::vector<GifPixelType> pixels(kSide * kSide, 0);
  const double centre = kSide / 2.0;
  for (int dot = 0; dot < kDots; ++dot) {
    const double angle = 2 * std::numbers::pi * dot / kDots - std::numbers::pi / 2;
    const double cx = centre + kRingRadius * std::cos(angle);
    const double cy = centre + kRingRadius * std::sin(angle);
    // Dots behind the leading one fade, the last few to the faintest grey.
    const int behind = (lead - dot + kDots) % kDots;
    const auto shade = static_cast<GifPixelType>(std::min(1 + behind, 7));
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        if (dx * dx + dy * dy <= kDotRadius * kDotRadius)
          pixels[y * kSide + x] = shade;
      }
    }
  }
  return pixels;
}

int writeFile(GifFileType* gif, const GifByteType* data, int length) {
  return static_cast<int>(std::fwrite(data, 1, length, static_cast<std::FILE*>(gif->UserData)));
}

bool drawSlowAnimation(const std::filesystem::path& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out)
    return false;
  int error = 0;
  GifFileType* gif = EGifOpen(out, writeFile, &error);
  if (!gif) {
    std::fclose(out);
    return false;
  }
  ColorMapObject* colours = GifMakeMapObject(8, kPalette);
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, kSide, kSide, 3, 0, colours) == GIF_OK;
  // Loops for ever.
  const GifByteType loop[3] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  for (int frame = 0; ok && frame < kDots; ++frame) {
    // Each frame replaces the whole picture, so the one before is cleared first.
    GraphicsControlBlock control{DISPOSE_BACKGROUND, false, kFrameCentiseconds, 0};
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    auto pixels = drawFrame(frame);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
             GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, kSide, kSide, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < kSide; ++y)
      ok = EGifPutLine(gif, pixels.data() + y * kSide, kSide) == GIF_OK;
  }
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(colours);
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw-animations <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const auto path = folder / "Slow-Animation-DarkGray.gif";
  if (!drawSlowAnimation(path)) {
    std::fprintf(stderr, "draw-animations: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
