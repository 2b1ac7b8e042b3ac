#include "platform/render/ImageSurfaces.hpp"

#include <cstdint>
#include <list>
#include <unordered_map>

#include "platform/render/Surface.hpp"

namespace kit {

namespace {

// Images are immutable, so the pixel buffer's address, the size and a sample of the bytes identify
// a picture; a buffer freed and reused for another picture fails the sample and is converted anew.
struct Entry {
  const void* pixels;
  int width;
  int height;
  std::uint64_t sample;
  std::unique_ptr<Surface> surface;
};

constexpr std::size_t kCapacityBytes = 64u << 20;

std::uint64_t sampleOf(const Image& image) {
  const auto& rgba = image.rgba();
  std::uint64_t h = 1469598103934665603ull;
  const std::size_t step = std::max<std::size_t>(1, rgba.size() / 61);
  for (std::size_t i = 0; i < rgba.size(); i += step)
    h = (h ^ rgba[i]) * 1099511628211ull;
  return h;
}

struct Cache {
  std::list<Entry> order;  // most recently used first
  std::unordered_map<const void*, std::list<Entry>::iterator> index;
  std::size_t bytes = 0;
};

Cache& cache() {
  static Cache* c = new Cache();
  return *c;
}

}  // namespace

cairo_surface_t* ImageSurfaces::surfaceOf(const Image& image) {
  Cache& c = cache();
  const void* key = image.rgba().data();
  const std::uint64_t sample = sampleOf(image);
  if (auto it = c.index.find(key); it != c.index.end()) {
    Entry& e = *it->second;
    if (e.width == image.pixelWidth() && e.height == image.pixelHeight() && e.sample == sample) {
      c.order.splice(c.order.begin(), c.order, it->second);
      return e.surface->cairo();
    }
    c.bytes -= static_cast<std::size_t>(e.width) * e.height * 4;
    c.order.erase(it->second);
    c.index.erase(it);
  }
  auto surface = std::make_unique<Surface>(Surface::fromImage(image));
  c.order.push_front(
      Entry{key, image.pixelWidth(), image.pixelHeight(), sample, std::move(surface)});
  c.index[key] = c.order.begin();
  c.bytes += static_cast<std::size_t>(image.pixelWidth()) * image.pixelHeight() * 4;
  while (c.bytes > kCapacityBytes && c.order.size() > 1) {
    const Entry& last = c.order.back();
    c.bytes -= static_cast<std::size_t>(last.width) * last.height * 4;
    c.index.erase(last.pixels);
    c.order.pop_back();
  }
  return c.order.front().surface->cairo();
}

void ImageSurfaces::clear() {
  cache().index.clear();
  cache().order.clear();
  cache().bytes = 0;
}

}  // namespace kit
