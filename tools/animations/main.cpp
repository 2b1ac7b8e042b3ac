// Draws the app's animations as GIF files into the folder given, so that no binary picture is
// kept in the repository: `draw-animations <folder>`. The build runs it into the resource folder.
//
// Slow-Animation-DarkGray: the swipe decks' style toggle calling for a tap: its grid (four tiles)
// and the stack of cards it switches between, each held, then blending into the other, once every
// 1.6 seconds, for ever. Drawn at three pixels a point over the bar's white, which covers the
// toggle's own picture beneath.
//
// quorbel_animation: the landing screen's picture, a fanned deck of three item cards on white
// whose front card, a dress on it, sways left and right as if about to be swiped while the heart
// in its corner beats, once round every 1.92 seconds, for ever.

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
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
double
roundedRectDistance(double x, double y, double left, double top, double w, double h, double r) {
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
  const double d =
      std::min({roundedRectDistance(x, y, 5, 9, 14, 12, 2), segmentDistance(x, y, 7, 6, 17, 6),
                segmentDistance(x, y, 9, 3, 15, 3)});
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

// Writes `frames` opaque frames of width x height pixels, each shown for `centiseconds` and
// replacing the whole picture, coloured through `colours` (256 entries), looping for ever.
bool writeGif(const std::filesystem::path& path,
              int width,
              int height,
              std::vector<GifColorType> colours,
              int frames,
              int centiseconds,
              const std::function<std::vector<GifPixelType>(int frame)>& drawFrameAt) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out)
    return false;
  int error = 0;
  GifFileType* gif = EGifOpen(out, writeFile, &error);
  if (!gif) {
    std::fclose(out);
    return false;
  }
  colours.resize(256, GifColorType{255, 255, 255});
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  // Loops for ever.
  const GifByteType loop[3] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  for (int frame = 0; ok && frame < frames; ++frame) {
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, centiseconds, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    const auto pixels = drawFrameAt(frame);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
             GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
      ok = EGifPutLine(gif, const_cast<GifPixelType*>(pixels.data()) + y * width, width) == GIF_OK;
  }
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

bool drawSlowAnimation(const std::filesystem::path& path) {
  return writeGif(path, kSide, kSide, palette(), kFrames, kFrameCentiseconds, drawFrame);
}

// --- The landing screen's deck ---

constexpr int kDeckWidth = 600;
constexpr int kDeckHeight = 440;
constexpr int kDeckFrames = 24;
constexpr int kDeckFrameCentiseconds = 8;
constexpr double kPi = std::numbers::pi;

struct Rgb {
  double r, g, b;
};

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kDeckInk{0x2b / 255.0, 0x2b / 255.0, 0x2b / 255.0};
constexpr Rgb kShadow{0xe4 / 255.0, 0xe0 / 255.0, 0xdc / 255.0};
constexpr Rgb kDress{0xcf / 255.0, 0xc8 / 255.0, 0xc1 / 255.0};
constexpr Rgb kBar{0xd9 / 255.0, 0xd9 / 255.0, 0xd9 / 255.0};
constexpr Rgb kHeart{0xc8 / 255.0, 0x32 / 255.0, 0x5a / 255.0};

Rgb mix(const Rgb& under, const Rgb& over, double amount) {
  return {under.r + (over.r - under.r) * amount, under.g + (over.g - under.g) * amount,
          under.b + (over.b - under.b) * amount};
}

// The palette: ramps from white to each colour the deck uses, so that edges smoothed over a
// pixel find a close entry.
std::vector<GifColorType> deckPalette() {
  std::vector<GifColorType> palette;
  const auto ramp = [&palette](const Rgb& to, int steps) {
    for (int i = 0; i < steps; ++i) {
      const Rgb c = mix(kWhite, to, static_cast<double>(i) / (steps - 1));
      palette.push_back({static_cast<GifByteType>(std::lround(c.r * 255)),
                         static_cast<GifByteType>(std::lround(c.g * 255)),
                         static_cast<GifByteType>(std::lround(c.b * 255))});
    }
  };
  ramp(kDeckInk, 96);
  ramp(kHeart, 64);
  ramp(kDress, 32);
  ramp(kShadow, 16);
  ramp(kBar, 16);
  // The heart's edge over the dress's and the card's lines.
  for (int i = 0; i < 32; ++i) {
    const Rgb c = mix(kHeart, kDeckInk, i / 31.0);
    palette.push_back({static_cast<GifByteType>(std::lround(c.r * 255)),
                       static_cast<GifByteType>(std::lround(c.g * 255)),
                       static_cast<GifByteType>(std::lround(c.b * 255))});
  }
  return palette;
}

double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// Signed distance to a rectangle of half sizes (hx, hy) with rounded corners of radius `r`,
// centred on the origin.
double roundedBox(double x, double y, double hx, double hy, double r) {
  const double qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

double dot2(double x, double y) {
  return x * x + y * y;
}

// Signed distance to a heart one unit tall whose tip is at the origin, pointing down (y up).
double heart(double x, double y) {
  x = std::abs(x);
  if (y + x > 1.0)
    return std::sqrt(dot2(x - 0.25, y - 0.75)) - std::sqrt(2.0) / 4.0;
  const double m = 0.5 * std::max(x + y, 0.0);
  return std::sqrt(std::min(dot2(x, y - 1.0), dot2(x - m, y - m))) * (x - y > 0 ? 1 : -1);
}

// Whether a point lies inside the dress: a fitted top over a flared skirt, in card units
// (origin at the card's centre, y down).
bool insideDress(double x, double y) {
  constexpr double kTop = -95, kWaist = -30, kHem = 70;
  if (y < kTop || y > kHem)
    return false;
  if (y < kWaist) {
    // Shoulder straps, then the bodice narrowing to the waist.
    if (y < kTop + 18)
      return std::abs(std::abs(x) - 24) < 5;
    const double t = (y - kTop - 18) / (kWaist - kTop - 18);
    return std::abs(x) < 32 - 10 * t;
  }
  const double t = (y - kWaist) / (kHem - kWaist);
  return std::abs(x) < 22 + 48 * std::pow(t, 0.8);
}

// Card coordinates of a canvas point for a card turned by `angle` about the deck's pivot.
struct CardPoint {
  double x, y;
};

constexpr double kCardHalfWidth = 112;
constexpr double kCardHalfHeight = 152;
constexpr double kCardRadius = 22;
constexpr double kPivotX = kDeckWidth / 2.0;
constexpr double kPivotY = 420;
constexpr double kCardCentreAbovePivot = 192;

CardPoint toCard(double x, double y, double angle, double shift) {
  // The cards behind (shifted sideways) also sit a little lower.
  const double dx = x - kPivotX - shift, dy = y - kPivotY - std::abs(shift) / 2.5;
  const double c = std::cos(angle), s = std::sin(angle);
  return {c * dx + s * dy, -s * dx + c * dy + kCardCentreAbovePivot};
}

// Paints one card over `pixel`: a soft shadow, the white face, its dark outline and, on the
// front card, the dress, two title bars and the heart at `heartScale`.
Rgb paintCard(Rgb pixel,
              double x,
              double y,
              double angle,
              double shift,
              bool front,
              double heartScale) {
  constexpr double kOutline = 4;
  const CardPoint shadow = toCard(x - 5, y - 8, angle, shift);
  const double shadowDistance =
      roundedBox(shadow.x, shadow.y, kCardHalfWidth, kCardHalfHeight, kCardRadius);
  pixel = mix(pixel, kShadow, clamp01(0.5 - shadowDistance / 6));
  const CardPoint p = toCard(x, y, angle, shift);
  const double d = roundedBox(p.x, p.y, kCardHalfWidth, kCardHalfHeight, kCardRadius);
  if (d > 1)
    return pixel;
  pixel = mix(pixel, kWhite, clamp01(0.5 - d));
  if (front) {
    // The dress, smoothed by sampling each pixel four times four.
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx) {
        const CardPoint q =
            toCard(x + (sx + 0.5) / 4 - 0.5, y + (sy + 0.5) / 4 - 0.5, angle, shift);
        inside += insideDress(q.x, q.y) ? 1 : 0;
      }
    pixel = mix(pixel, kDress, inside / 16.0);
    for (const double bar : {100.0, 122.0}) {
      const double half = bar == 100.0 ? 62 : 40;
      const double b = roundedBox(p.x + (62 - half), p.y - bar, half, 5, 5);
      pixel = mix(pixel, kBar, clamp01(0.5 - b));
    }
    // Heart in the top right corner, its tip down.
    const double size = 34 * heartScale;
    const double hx = (p.x - 74) / size, hy = -(p.y + 104 - size / 2) / size;
    const double h = heart(hx, hy) * size;
    pixel = mix(pixel, kHeart, clamp01(0.5 - h));
  }
  const double edge = std::abs(d + kOutline / 2) - kOutline / 2;
  return mix(pixel, kDeckInk, clamp01(0.5 - edge));
}

std::uint8_t nearest(const std::vector<GifColorType>& palette, const Rgb& c) {
  int best = 0;
  double bestDistance = 1e9;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const double dr = palette[i].Red - c.r * 255, dg = palette[i].Green - c.g * 255,
                 db = palette[i].Blue - c.b * 255;
    const double distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return static_cast<std::uint8_t>(best);
}

std::vector<GifPixelType> drawDeckFrame(int frame, const std::vector<GifColorType>& palette) {
  const double t = static_cast<double>(frame) / kDeckFrames;
  const double sway = 9 * kPi / 180 * std::sin(2 * kPi * t);
  const double beat = 1 + 0.18 * std::max(0.0, std::sin(4 * kPi * t));
  // Colours are matched to the palette once for each 5-bit cell of the colour cube.
  std::array<std::int16_t, 32 * 32 * 32> cache;
  cache.fill(-1);
  std::vector<GifPixelType> pixels(kDeckWidth * kDeckHeight, 0);
  for (int y = 0; y < kDeckHeight; ++y) {
    for (int x = 0; x < kDeckWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      Rgb c = kWhite;
      // The cards behind lean out to either side, their tops apart.
      c = paintCard(c, px, py, -10 * kPi / 180, -46, false, 1);
      c = paintCard(c, px, py, 10 * kPi / 180, 46, false, 1);
      c = paintCard(c, px, py, sway, 0, true, beat);
      const int cell = (static_cast<int>(c.r * 31.999) << 10) |
                       (static_cast<int>(c.g * 31.999) << 5) | static_cast<int>(c.b * 31.999);
      if (cache[cell] < 0)
        cache[cell] = nearest(palette, c);
      pixels[y * kDeckWidth + x] = static_cast<GifPixelType>(cache[cell]);
    }
  }
  return pixels;
}

bool drawLandingAnimation(const std::filesystem::path& path) {
  auto palette = deckPalette();
  palette.resize(256, GifColorType{255, 255, 255});
  return writeGif(path, kDeckWidth, kDeckHeight, palette, kDeckFrames, kDeckFrameCentiseconds,
                  [&](int frame) { return drawDeckFrame(frame, palette); });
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
  const auto slow = folder / "Slow-Animation-DarkGray@3x.gif";
  if (!drawSlowAnimation(slow)) {
    std::fprintf(stderr, "draw-animations: cannot write %s\n", slow.c_str());
    return 1;
  }
  const auto landing = folder / "quorbel_animation.gif";
  if (!drawLandingAnimation(landing)) {
    std::fprintf(stderr, "draw-animations: cannot write %s\n", landing.c_str());
    return 1;
  }
  return 0;
}
