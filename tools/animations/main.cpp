// Draws the app's animations as GIF files into the folder given, so that no binary picture is
// kept in the repository: `draw-animations <folder>`. The build runs it into the resource folder.
//
// Slow-Animation-DarkGray: the swipe decks' style toggle calling for a tap: its grid (four tiles)
// and the stack of cards it switches between, each held, then blending into the other, once every
// 1.6 seconds, for ever. Drawn at three pixels a point over the bar's white, which covers the
// toggle's own picture beneath.

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kScale = 3;
constexpr int kSide = 44 * kScale;
constexpr int kFrames = 16;
constexpr int kFrameCentiseconds = 10;
// The ink of the bars' icons and the stroke of their outlines, in points.
constexpr int kInk = 0x1a;
constexpr double kStroke = 1.6;
constexpr int kGreys = 256;

// Distance in points from (x, y) to the outline of a rounded rectangle.
double roundedRectDistance(double x, double y, double left, double top, double w, double h,
                           double r) {
  const double cx = left + w / 2, cy = top + h / 2;
  const double qx = std::abs(x - cx) - (w / 2 - r), qy = std::abs(y - cy) - (h / 2 - r);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return std::abs(outside + std::min(std::max(qx, qy), 0.0) - r);
}

// Distance in points from (x, y) to the segment from (ax, ay) to (bx, by).
double segmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// The toggle's two pictures as the bars' 24-point icons draw them, centred in 44 points: whether
// the point (x, y) lies on their strokes.
bool onGrid(double x, double y) {
  x -= 10, y -= 10;
  double d = 1e9;
  for (const double left : {4.0, 13.0})
    for (const double top : {4.0, 13.0})
      d = std::min(d, roundedRectDistance(x, y, left, top, 7, 7, 1.5));
  return d <= kStroke / 2;
}

bool onStack(double x, double y) {
  x -= 10, y -= 10;
  const double d = std::min({roundedRectDistance(x, y, 5, 9, 14, 12, 2),
                             segmentDistance(x, y, 7, 6, 17, 6), segmentDistance(x, y, 9, 3, 15, 3)});
  return d <= kStroke / 2;
}

// How much of the pixel (px, py) a picture covers, from 4 x 4 samples.
double coverage(bool (*on)(double, double), int px, int py) {
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx)
      hits += on((px + (sx + 0.5) / 4) / kScale, (py + (sy + 0.5) / 4) / kScale);
  return hits / 16.0;
}

// How much of the stack shows in `frame`: the grid held, blending into the stack, the stack held,
// blending back.
double stackShare(int frame) {
  constexpr double kShares[kFrames] = {0, 0, 0, 0, 0, 0, 1.0 / 3, 2.0 / 3,
                                       1, 1, 1, 1, 1, 1, 2.0 / 3, 1.0 / 3};
  return kShares[frame];
}

// Palette: index i is the grey between white (0) and the ink (255) i / 255 of the way.
std::vector<GifColorType> palette() {
  std::vector<GifColorType> colours(kGreys);
  for (int i = 0; i < kGreys; ++i) {
    const auto v = static_cast<GifByteType>(std::lround(255 - (255 - kInk) * i / 255.0));
    colours[i] = {v, v, v};
  }
  return colours;
}

std::vector<GifPixelType> drawFrame(int frame) {
  std::vector<GifPixelType> pixels(kSide * kSide, 0);
  const double stack = stackShare(frame);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double ink = (1 - stack) * (stack < 1 ? coverage(onGrid, x, y) : 0) +
                         stack * (stack > 0 ? coverage(onStack, x, y) : 0);
      pixels[y * kSide + x] = static_cast<GifPixelType>(std::lround(ink * 255));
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
  const auto greys = palette();
  ColorMapObject* colours = GifMakeMapObject(kGreys, greys.data());
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, kSide, kSide, 8, 0, colours) == GIF_OK;
  // Loops for ever.
  const GifByteType loop[3] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  for (int frame = 0; ok && frame < kFrames; ++frame) {
    // Each frame is opaque and replaces the whole picture.
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, kFrameCentiseconds, NO_TRANSPARENT_COLOR};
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
  const auto path = folder / "Slow-Animation-DarkGray@3x.gif";
  if (!drawSlowAnimation(path)) {
    std::fprintf(stderr, "draw-animations: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
