#include "tests/platform/render/ImageComparison.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/render/SnapshotCatalog.hpp"

namespace rendertest {

namespace {

std::filesystem::path failureDir() {
  std::filesystem::path dir = std::filesystem::current_path() / "golden-failures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

int channel(std::uint32_t p, int shift) {
  return static_cast<int>((p >> shift) & 0xff);
}

}  // namespace

std::filesystem::path goldenPath(const std::string& name) {
  return std::filesystem::path(TAVLIN_RENDER_GOLDENS) / (name + ".png");
}

Comparison compare(const kit::Surface& actual,
                   const kit::Surface& expected,
                   const std::string& name,
                   int channelTolerance,
                   double pixelFraction) {
  Comparison result;
  const auto keepActual = [&] {
    const auto path = failureDir() / (name + ".actual.png");
    actual.writePng(path);
    return path.string();
  };
  if (actual.pixelWidth() != expected.pixelWidth() ||
      actual.pixelHeight() != expected.pixelHeight()) {
    result.message = name + ": size " + std::to_string(actual.pixelWidth()) + "x" +
                     std::to_string(actual.pixelHeight()) + ", expected " +
                     std::to_string(expected.pixelWidth()) + "x" +
                     std::to_string(expected.pixelHeight()) + "; actual in " + keepActual();
    return result;
  }
  kit::Surface diff(actual.pixelWidth(), actual.pixelHeight(), 1);
  std::size_t different = 0;
  for (int y = 0; y < actual.pixelHeight(); ++y) {
    const std::uint32_t* a = actual.row(y);
    const std::uint32_t* e = expected.row(y);
    std::uint32_t* d = diff.mutableRow(y);
    for (int x = 0; x < actual.pixelWidth(); ++x) {
      int worst = 0;
      for (int shift : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(channel(a[x], shift) - channel(e[x], shift)));
      if (worst > channelTolerance) {
        ++different;
        d[x] = 0xffff0000u;
      } else {
        // A faded grey copy of the expected picture shows where the changes are.
        const int grey = (channel(e[x], 16) + channel(e[x], 8) + channel(e[x], 0)) / 3;
        const auto v = static_cast<std::uint32_t>(255 - (255 - grey) / 4);
        d[x] = 0xff000000u | (v << 16) | (v << 8) | v;
      }
    }
  }
  diff.markDirty();
  const double total = static_cast<double>(actual.pixelWidth()) * actual.pixelHeight();
  if (different <= pixelFraction * total) {
    result.matches = true;
    return result;
  }
  const auto diffPath = failureDir() / (name + ".diff.png");
  diff.writePng(diffPath);
  result.message = name + ": " + std::to_string(different) + " of " +
                   std::to_string(static_cast<long long>(total)) + " pixels differ; actual in " +
                   keepActual() + ", difference in " + diffPath.string();
  return result;
}

Comparison compareWithGolden(const kit::Surface& actual, const std::string& name) {
  const auto golden = kit::Surface::readPng(goldenPath(name));
  if (!golden) {
    Comparison result;
    result.message = name + ": no golden at " + goldenPath(name).string() +
                     " (make them with scripts/snapshot --update-goldens)";
    return result;
  }
  return compare(actual, *golden, name);
}

Comparison compareSampleWithGolden(const std::string& name, int scale) {
  const auto* sample = kit::SnapshotCatalog::find(name);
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
    for (int v = std::max(0, y - 1); v <= std::min(picture.pixelHeight() - 1, y + 1); ++v) {
      const std::uint32_t* row = picture.row(v);
      for (int u = std::max(0, x - 1); u <= std::min(picture.pixelWidth() - 1, x + 1); ++u) {
        low = std::min(low, channel(row[u], shift));
        high = std::max(high, channel(row[u], shift));
      }
    }
    contrast = std::max(contrast, high - low);
  }
  return contrast;
}

}  // namespace

int referenceTolerance(const kit::Surface& reference, int x, int y) {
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
      int delta = 0;
      for (int shift : {0, 8, 16, 24})
        delta = std::max(delta, std::abs(channel(a[x], shift) - channel(e[x], shift)));
      const int tolerance =
          delta > kReferenceRounding ? referenceTolerance(reference, x, y) : kReferenceRounding;
      d[x] = delta > tolerance ? 0xffff0000u : delta > 0 ? 0xffffc0c0u : 0xffffffffu;
      if (delta <= tolerance)
        continue;
      ++different;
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
  diff.markDirty();
  const auto dir = failureDir();
  normal.writePng(dir / (name + ".normal.png"));
  reference.writePng(dir / (name + ".reference.png"));
  diff.writePng(dir / (name + ".diff.png"));
  result.message = name + ": " + std::to_string(different) +
                   " pixels differ by more than they may, the furthest by " +
                   std::to_string(worst) + " where " + std::to_string(worstTolerance) +
                   " is allowed, at (" + std::to_string(worstX) + ", " + std::to_string(worstY) +
                   "); pictures in " + (dir / name).string() + ".{normal,reference,diff}.png";
  return result;
}

}  // namespace rendertest
