#include "platform/render/ImageSurfaces.hpp"

#include <algorithm>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/render/Surface.hpp"

namespace kit {

namespace {

// A placement asked for and, from its second request on, the image resampled for it.
struct Rendition {
  ImageSurfaces::Placement placement;
  cairo_surface_t* surface = nullptr;
};

std::size_t bytesOf(const Rendition& r) {
  return r.surface ? static_cast<std::size_t>(cairo_image_surface_get_stride(r.surface)) *
                         static_cast<std::size_t>(r.placement.height)
                   : 0;
}

// Images are immutable, so their pixels' id names a picture for good: a new picture, even one
// whose buffer takes the place of a freed one, gets a new id and is converted anew. A picture
// decoded in the renderer's layout is wrapped, not copied; its bytes still count, as the entry
// keeps them alive.
struct Entry {
  std::uint64_t pixelsId;
  int width;
  int height;
  std::unique_ptr<Surface> surface;
  std::vector<Rendition> renditions;  // most recently used first

  Entry(std::uint64_t id, int w, int h, std::unique_ptr<Surface> surf)
      : pixelsId(id), width(w), height(h), surface(std::move(surf)) {}
  ~Entry() {
    for (const Rendition& r : renditions)
      cairo_surface_destroy(r.surface);  // null is ignored
  }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  std::size_t bytes() const {
    std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    for (const Rendition& r : renditions)
      total += bytesOf(r);
    return total;
  }
};

constexpr std::size_t kCapacityBytes = 64u << 20;

struct Cache {
  std::list<Entry> order;  // most recently used first
  std::unordered_map<std::uint64_t, std::list<Entry>::iterator> index;
  std::size_t bytes = 0;
  std::size_t renditionsMade = 0;

  void erase(std::list<Entry>::iterator it) {
    bytes -= it->bytes();
    index.erase(it->pixelsId);
    order.erase(it);
  }
  // Drops the least recently used images (never the one in front, which is being drawn).
  void trim() {
    while (bytes > kCapacityBytes && order.size() > 1)
      erase(std::prev(order.end()));
  }
};

Cache& cache() {
  static Cache* c = new Cache();
  return *c;
}

// The entry of `image`, made when missing or stale, moved to the front.
Entry& entryOf(const Image& image) {
  Cache& c = cache();
  const std::uint64_t key = image.pixelsId();
  if (auto it = c.index.find(key); it != c.index.end()) {
    c.order.splice(c.order.begin(), c.order, it->second);
    return *it->second;
  }
  auto surface = std::make_unique<Surface>(Surface::sharing(image));
  c.order.emplace_front(key, image.pixelWidth(), image.pixelHeight(), std::move(surface));
  c.index[key] = c.order.begin();
  c.bytes += c.order.front().bytes();
  c.trim();
  return c.order.front();
}

}  // namespace

cairo_surface_t* ImageSurfaces::surfaceOf(const Image& image) {
  return entryOf(image).surface->cairo();
}

cairo_surface_t* ImageSurfaces::renditionOf(const Image& image,
                                            const Placement& placement,
                                            const std::function<void(cairo_t*)>& draw) {
  if (placement.width <= 0 || placement.height <= 0 ||
      static_cast<long>(placement.width) * placement.height > kMaxRenditionPixels) {
    return nullptr;
  }
  Cache& c = cache();
  Entry& e = entryOf(image);
  auto& renditions = e.renditions;
  auto it = std::find_if(renditions.begin(), renditions.end(),
                         [&](const Rendition& r) { return r.placement == placement; });
  if (it == renditions.end()) {
    // First time here: remember the placement, in place of the least recently used one.
    if (renditions.size() >= kRenditionsPerImage) {
      c.bytes -= bytesOf(renditions.back());
      cairo_surface_destroy(renditions.back().surface);
      renditions.pop_back();
    }
    renditions.insert(renditions.begin(), Rendition{placement, nullptr});
    return nullptr;
  }
  std::rotate(renditions.begin(), it, it + 1);
  Rendition& r = renditions.front();
  if (!r.surface) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, placement.width, placement.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    r.surface = surface;
    c.bytes += bytesOf(r);
    ++c.renditionsMade;
    cairo_surface_t* made = r.surface;
    c.trim();
    return made;
  }
  return r.surface;
}

std::size_t ImageSurfaces::renditionsMade() {
  return cache().renditionsMade;
}

std::size_t ImageSurfaces::bytes() {
  return cache().bytes;
}

void ImageSurfaces::clear() {
  cache().index.clear();
  cache().order.clear();
  cache().bytes = 0;
}

}  // namespace kit
