/*
 * Implements the comparisons the header declares. compareInto holds the edge-tolerant rule: each
 * pixel is the same, explained by explainedAround in both directions, or unexplained and counted
 * in its block. compare, updateGolden and compareWithGolden all go through it, and
 * compareWithGolden also has it fill a difference picture. compareEveryPixel backs compareWithin
 * with one fixed tolerance, while compareWithReference lets the tolerance grow with the contrast
 * around each pixel through referenceTolerance. Pictures kept on failure go under golden-failures
 * in the current working directory, and the environment variables read by compareWithGolden switch
 * it from comparing to updating goldens.
 */
#include "tests/platform/render/ImageComparison.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/samples/SnapshotCatalog.hpp"

namespace rendertest {

namespace {

// The folder is created on every call; an error creating it is held in `ec` and not reported.
std::filesystem::path failureDir() {
  std::filesystem::path dir = std::filesystem::current_path() / "golden-failures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// With the ARGB layout used here, shifts 0, 8, 16 and 24 give blue, green, red and alpha.
int channel(std::uint32_t p, int shift) {
  return static_cast<int>((p >> shift) & 0xff);
}

// The largest difference between two pixels over their four channels.
int distance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16, 24})
    worst = std::max(worst, std::abs(channel(a, shift) - channel(b, shift)));
  return worst;
}

// Whether `colour` lies, within the tolerance, on the line through colours `p` and `q`: a blend
// of the two in some proportion.
bool onLine(std::uint32_t colour, std::uint32_t p, std::uint32_t q) {
  double along = 0;
  double length = 0;
  for (int shift : {0, 8, 16, 24}) {
    const int d = channel(p, shift) - channel(q, shift);
    along += static_cast<double>(channel(colour, shift) - channel(q, shift)) * d;
    length += static_cast<double>(d) * d;
  }
  // Projects `colour` onto the line: t is 0 at q and 1 at p, and it is not clamped, so a colour
  // past either end still counts. The only caller passes p and q at least kEdgeContrast apart, so
  // `length` is never zero. Example: with p opaque white, q opaque black and colour opaque grey
  // 128, along = 3·128·255 = 97920 and length = 3·255² = 195075. That gives t ≈ 0.502, each blend
  // is about 128, and the colour is on the line.
  const double t = along / length;
  for (int shift : {0, 8, 16, 24}) {
    const double blend = channel(q, shift) + t * (channel(p, shift) - channel(q, shift));
    if (std::abs(channel(colour, shift) - blend) > kChannelTolerance)
      return false;
  }
  return true;
}

// Whether `colour` is explained by the pixels of `picture` in the 3x3 square around (x, y): it
// is one of them, or a blend of two of them that differ as the two sides of an edge do.
bool explainedAround(const kit::Surface& picture, int x, int y, std::uint32_t colour) {
  // Up to nine distinct neighbour colours, fewer at the picture's border or where colours repeat;
  // duplicates are dropped so the pair loop below tries each pair once.
  std::uint32_t around[9];
  int count = 0;
  for (int ny = std::max(0, y - 1); ny <= std::min(picture.pixelHeight() - 1, y + 1); ++ny) {
    const std::uint32_t* row = picture.row(ny);
    for (int nx = std::max(0, x - 1); nx <= std::min(picture.pixelWidth() - 1, x + 1); ++nx) {
      // A neighbour within tolerance explains the colour at once, before any pair is tried.
      if (distance(row[nx], colour) <= kChannelTolerance)
        return true;
      if (std::find(around, around + count, row[nx]) == around + count)
        around[count++] = row[nx];
    }
  }
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      // Only pairs as far apart as the two sides of an edge count, so a pixel in a plain or nearly
      // plain area is not excused as a blend.
      if (distance(around[i], around[j]) >= kEdgeContrast && onLine(colour, around[i], around[j]))
        return true;
    }
  }
  return false;
}

std::uint32_t grey(int v) {
  const auto g = static_cast<std::uint32_t>(v);
  return 0xff000000u | (g << 16) | (g << 8) | g;
}

// A faded grey copy of `p`, the background of a difference picture.
std::uint32_t faded(std::uint32_t p) {
  // Example: opaque black averages 0 and becomes grey 255 − 255/4 = 192, while white stays 255, so
  // the golden shows faintly behind the marks.
  const int average = (channel(p, 16) + channel(p, 8) + channel(p, 0)) / 3;
  return grey(255 - (255 - average) / 4);
}

// A pixel of a difference picture where two pictures differ by `delta` and `tolerance` is
// allowed: red beyond it, pink within it, white where they agree.
std::uint32_t differenceMark(int delta, int tolerance) {
  return delta > tolerance ? 0xffff0000u : delta > 0 ? 0xffffc0c0u : 0xffffffffu;
}

// Writes the two pictures of a failed comparison and their difference into the failure folder;
// the end of the failure's message, naming where they are.
std::string keptPictures(const std::string& name,
                         const kit::Surface& first,
                         const char* firstLabel,
                         const kit::Surface& second,
                         const char* secondLabel,
                         kit::Surface& diff) {
  // The rows of `diff` were written through mutableRow, and it is marked dirty before being
  // written, as the tests do after changing a picture.
  diff.markDirty();
  const auto dir = failureDir();
  first.writePng(dir / (name + "." + firstLabel + ".png"));
  second.writePng(dir / (name + "." + secondLabel + ".png"));
  diff.writePng(dir / (name + ".diff.png"));
  return "pictures in " + (dir / name).string() + ".{" + firstLabel + "," + secondLabel +
         ",diff}.png";
}

std::string sizeMismatch(const kit::Surface& actual,
                         const kit::Surface& expected,
                         const std::string& name) {
  // An empty string means the sizes agree; callers test the message's emptiness.
  if (actual.pixelWidth() == expected.pixelWidth() &&
      actual.pixelHeight() == expected.pixelHeight())
    return {};
  return name + ": size " + std::to_string(actual.pixelWidth()) + "x" +
         std::to_string(actual.pixelHeight()) + ", expected " +
         std::to_string(expected.pixelWidth()) + "x" + std::to_string(expected.pixelHeight());
}

// The rule of the header. With `diff` (of the pictures' size), marks the pixels in it.
Comparison compareInto(const kit::Surface& actual,
                       const kit::Surface& expected,
                       const std::string& name,
                       kit::Surface* diff) {
  Comparison result;
  // On a size mismatch the result returns unmatched before any pixel is read, so `diff` is left
  // untouched.
  result.message = sizeMismatch(actual, expected, name);
  if (!result.message.empty())
    return result;
  const int width = actual.pixelWidth();
  const int height = actual.pixelHeight();
  // Block counts round up so that a partial block at the right or bottom edge still counts.
  // Example: width 750 with kBlockSize 16 gives 47 blocks across, and pixel (100, 40) falls in
  // block row 2, column 6, which is index 2·47 + 6 = 100.
  const int blocksAcross = (width + kBlockSize - 1) / kBlockSize;
  std::vector<int> blocks(static_cast<std::size_t>(blocksAcross) *
                          ((height + kBlockSize - 1) / kBlockSize));
  std::size_t unexplained = 0;
  std::size_t edges = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* a = actual.row(y);
    const std::uint32_t* e = expected.row(y);
    std::uint32_t* d = diff ? diff->mutableRow(y) : nullptr;
    for (int x = 0; x < width; ++x) {
      std::uint32_t mark = 0;
      // The exact-equality test skips the channel loop for the common case of identical pixels.
      if (a[x] == e[x] || distance(a[x], e[x]) <= kChannelTolerance) {
        mark = d ? faded(e[x]) : 0;
      } else if (explainedAround(expected, x, y, a[x]) && explainedAround(actual, x, y, e[x])) {
        ++edges;
        mark = 0xffffa000u;
      } else {
        ++unexplained;
        ++blocks[static_cast<std::size_t>(y / kBlockSize) * blocksAcross + x / kBlockSize];
        mark = 0xffff0000u;
      }
      if (d)
        d[x] = mark;
    }
  }
  if (diff)
    diff->markDirty();
  const auto worst = std::max_element(blocks.begin(), blocks.end());
  const double total = static_cast<double>(width) * height;
  // Both limits must hold. Example: 750x1500 pixels is 1125000, so at most 1125 unexplained pixels
  // in all and at most 12 in any one block, where a fully unexplained 16x16 block counts 256.
  if (*worst <= kBlockAllowance && unexplained <= kPixelFraction * total) {
    result.matches = true;
    return result;
  }
  // The message names the worst block by its top-left pixel: index 100 with 47 blocks across gives
  // (100 % 47 · 16, 100 / 47 · 16) = (96, 32).
  const auto block = static_cast<int>(worst - blocks.begin());
  result.message = name + ": " + std::to_string(unexplained) + " of " +
                   std::to_string(static_cast<long long>(total)) + " pixels differ (at most " +
                   std::to_string(static_cast<long long>(kPixelFraction * total)) +
                   " may), the most in one block " + std::to_string(*worst) + " (at most " +
                   std::to_string(kBlockAllowance) + " may) in the " + std::to_string(kBlockSize) +
                   "x" + std::to_string(kBlockSize) + " block at (" +
                   std::to_string(block % blocksAcross * kBlockSize) + ", " +
                   std::to_string(block / blocksAcross * kBlockSize) + "); " +
                   std::to_string(edges) + " more differ only as edges drawn differently";
  return result;
}

// Pictures that must agree to within `tolerance` in every channel of every pixel.
Comparison compareEveryPixel(const kit::Surface& actual,
                             const kit::Surface& expected,
                             const std::string& name,
                             int tolerance,
                             const char* actualLabel,
                             const char* expectedLabel) {
  Comparison result;
  result.message = sizeMismatch(actual, expected, name);
  if (!result.message.empty())
    return result;
  // A scale-1 picture of the compared size; the loop sets every one of its pixels, so it needs no
  // clearing.
  kit::Surface diff(actual.pixelWidth(), actual.pixelHeight(), 1);
  std::size_t different = 0;
  int worst = 0;
  int worstX = 0;
  int worstY = 0;
  for (int y = 0; y < actual.pixelHeight(); ++y) {
    const std::uint32_t* a = actual.row(y);
    const std::uint32_t* e = expected.row(y);
    std::uint32_t* d = diff.mutableRow(y);
    for (int x = 0; x < actual.pixelWidth(); ++x) {
      const int delta = distance(a[x], e[x]);
      d[x] = differenceMark(delta, tolerance);
      if (delta > tolerance)
        ++different;
      // Strictly greater, so the first pixel that reaches the largest difference is the one
      // reported.
      if (delta > worst) {
        worst = delta;
        worstX = x;
        worstY = y;
      }
    }
  }
  if (different == 0) {
    result.matches = true;
    return result;
  }
  result.message = name + ": " + std::to_string(different) + " pixels differ by more than " +
                   std::to_string(tolerance) + ", the most by " + std::to_string(worst) + " at (" +
                   std::to_string(worstX) + ", " + std::to_string(worstY) + "); " +
                   keptPictures(name, actual, actualLabel, expected, expectedLabel, diff);
  return result;
}

bool updatingGoldens() {
  const char* value = std::getenv("TAVLIN_UPDATE_GOLDENS");
  // Only the exact value 1 switches to updating; any other value, or none, compares.
  return value != nullptr && std::string(value) == "1";
}

}  // namespace

std::filesystem::path goldenPath(const std::string& name) {
  return std::filesystem::path(TAVLIN_RENDER_GOLDENS) / (name + ".png");
}

Comparison compare(const kit::Surface& actual,
                   const kit::Surface& expected,
                   const std::string& name) {
  return compareInto(actual, expected, name, nullptr);
}

Comparison compareWithin(const kit::Surface& actual,
                         const kit::Surface& expected,
                         const std::string& name,
                         int channelTolerance) {
  return compareEveryPixel(actual, expected, name, channelTolerance, "actual", "expected");
}

GoldenUpdate updateGolden(const kit::Surface& actual, const std::filesystem::path& path) {
  // A golden that is missing or cannot be read falls through to writing. The stem is passed as the
  // name only for a message that is discarded here.
  if (const auto golden = kit::Surface::readPng(path);
      golden && compareInto(actual, *golden, path.stem().string(), nullptr).matches)
    return GoldenUpdate::kept;
  return actual.writePng(path) ? GoldenUpdate::written : GoldenUpdate::failed;
}

Comparison compareWithGolden(const kit::Surface& actual, const std::string& name) {
  Comparison result;
  if (updatingGoldens()) {
    // In update mode a kept or written golden counts as a match, so the test passes while goldens
    // are rewritten; only a failed write fails it.
    result.matches = updateGolden(actual, goldenPath(name)) != GoldenUpdate::failed;
    // The path is appended to the seen file only after a kept or written golden, and only when the
    // variable names a non-empty path; lines are appended, so paths from many calls accumulate.
    if (!result.matches)
      result.message = name + ": cannot write " + goldenPath(name).string();
    else if (const char* seen = std::getenv("TAVLIN_GOLDENS_SEEN"); seen && *seen)
      std::ofstream(seen, std::ios::app) << goldenPath(name).string() << "\n";
    return result;
  }
  const auto golden = kit::Surface::readPng(goldenPath(name));
  if (!golden) {
    result.message = name + ": no golden at " + goldenPath(name).string() +
                     " (make it with scripts/snapshot --update-goldens, and look at it before "
                     "committing)";
    return result;
  }
  // Sized to `actual`; compareInto fills it only when the sizes agree.
  kit::Surface diff(actual.pixelWidth(), actual.pixelHeight(), 1);
  result = compareInto(actual, *golden, name, &diff);
  if (result.matches)
    return result;
  const auto dir = failureDir();
  const auto actualPath = dir / (name + ".actual.png");
  actual.writePng(actualPath);
  result.message += "; actual in " + actualPath.string();
  // With differing sizes the diff was never filled, so only the actual picture is kept.
  if (golden->pixelWidth() == actual.pixelWidth() &&
      golden->pixelHeight() == actual.pixelHeight()) {
    const auto diffPath = dir / (name + ".diff.png");
    diff.writePng(diffPath);
    result.message += ", difference in " + diffPath.string();
  }
  return result;
}

Comparison compareSampleWithGolden(const std::string& name, int scale) {
  const auto* sample = kit::SnapshotCatalog::find(name);
  // An unknown sample name fails with a message, and `matches` stays false from its default.
  if (sample == nullptr) {
    Comparison result;
    result.message = name + ": no such sample (scripts/snapshot --list names them)";
    return result;
  }
  return compareWithGolden(kit::SnapshotCatalog::snapshot(*sample, scale), name);
}

namespace {

// The widest spread of a channel among the pixel (x, y) and its neighbours: the contrast across
// an edge that crosses it, none inside a plain colour.
int contrastAround(const kit::Surface& picture, int x, int y) {
  int contrast = 0;
  for (int shift : {0, 8, 16, 24}) {
    int low = 255;
    int high = 0;
    // The 3x3 square is clipped at the picture's border, as in explainedAround.
    for (int v = std::max(0, y - 1); v <= std::min(picture.pixelHeight() - 1, y + 1); ++v) {
      const std::uint32_t* row = picture.row(v);
      for (int u = std::max(0, x - 1); u <= std::min(picture.pixelWidth() - 1, x + 1); ++u) {
        low = std::min(low, channel(row[u], shift));
        high = std::max(high, channel(row[u], shift));
      }
    }
    // Alpha counts as a channel too, and the widest of the four spreads is the contrast.
    contrast = std::max(contrast, high - low);
  }
  return contrast;
}

}  // namespace

int largestChannelDifference(const kit::Surface& a, const kit::Surface& b) {
  if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
    return 256;
  int worst = 0;
  for (int y = 0; y < a.pixelHeight(); ++y) {
    const std::uint32_t* ra = a.row(y);
    const std::uint32_t* rb = b.row(y);
    for (int x = 0; x < a.pixelWidth(); ++x)
      worst = std::max(worst, distance(ra[x], rb[x]));
  }
  return worst;
}

int referenceTolerance(const kit::Surface& reference, int x, int y) {
  // Example: a pixel beside an opaque black-white edge has contrast 255, so it may differ by 2 +
  // 255/8 = 33; inside a plain colour the contrast is 0 and the allowance is only 2.
  return kReferenceRounding + contrastAround(reference, x, y) / kEdgeShare;
}

Comparison compareWithReference(const kit::Surface& normal,
                                const kit::Surface& reference,
                                const std::string& name) {
  Comparison result;
  if (normal.pixelWidth() != reference.pixelWidth() ||
      normal.pixelHeight() != reference.pixelHeight()) {
    result.message = name + ": the frames differ in size";
    return result;
  }
  kit::Surface diff(normal.pixelWidth(), normal.pixelHeight(), 1);
  std::size_t different = 0;
  int worst = 0;
  int worstX = 0;
  int worstY = 0;
  int worstTolerance = 0;
  for (int y = 0; y < normal.pixelHeight(); ++y) {
    const std::uint32_t* a = normal.row(y);
    const std::uint32_t* e = reference.row(y);
    std::uint32_t* d = diff.mutableRow(y);
    for (int x = 0; x < normal.pixelWidth(); ++x) {
      const int delta = distance(a[x], e[x]);
      // The neighbourhood scan runs only when the difference exceeds the rounding allowance. Below
      // that the outcome is the same either way, since referenceTolerance is never less than
      // kReferenceRounding.
      const int tolerance =
          delta > kReferenceRounding ? referenceTolerance(reference, x, y) : kReferenceRounding;
      d[x] = differenceMark(delta, tolerance);
      if (delta <= tolerance)
        continue;
      ++different;
      // The pixel reported is the one furthest beyond its own allowance, not the one with the
      // largest raw difference. A difference of 10 where 2 is allowed (8 over) outranks 40 where
      // 33 is allowed (7 over). The first failing pixel seeds the search.
      if (different == 1 || delta - tolerance > worst - worstTolerance) {
        worst = delta;
        worstTolerance = tolerance;
        worstX = x;
        worstY = y;
      }
    }
  }
  if (different == 0) {
    result.matches = true;
    return result;
  }
  result.message = name + ": " + std::to_string(different) +
                   " pixels differ by more than they may, the furthest by " +
                   std::to_string(worst) + " where " + std::to_string(worstTolerance) +
                   " is allowed, at (" + std::to_string(worstX) + ", " + std::to_string(worstY) +
                   "); " + keptPictures(name, normal, "normal", reference, "reference", diff);
  return result;
}

}  // namespace rendertest
