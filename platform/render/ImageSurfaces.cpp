#include "platform/render/ImageSurfaces.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/WorkerPool.hpp"
#include "platform/render/CairoHandles.hpp"
#include "platform/render/RasterMemory.hpp"
#include "platform/render/Surface.hpp"

namespace kit {

namespace {

// `surface`, just made, once `draw` painted it; none when it could not be made.
CairoSurfacePtr drawnInto(CairoSurfacePtr surface, const std::function<void(cairo_t*)>& draw) {
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  draw(contextOn(surface.get()).get());
  cairo_surface_flush(surface.get());
  return surface;
}

// A placement asked for and, from its second request on, the image resampled for it.
struct Rendition {
  ImageSurfaces::Placement placement;
  CairoSurfacePtr surface;
};

// The image averaged over blocks of `factorX` x `factorY` of its pixels.
struct Shrunk {
  int factorX = 1;
  int factorY = 1;
  CairoSurfacePtr surface;
};

std::size_t bytesOf(const Shrunk& s) {
  return static_cast<std::size_t>(cairo_image_surface_get_stride(s.surface.get())) *
         static_cast<std::size_t>(cairo_image_surface_get_height(s.surface.get()));
}

// A sum of `count` bytes divided by `count`, rounded to the nearest: for counts up to 4096 as a
// multiplication by 2^48 / count rounded up (the sum is below 2^20, so the product is off by less
// than 2^-28, too little to reach the next whole number), else by a division.
class RoundedQuotient {
 public:
  explicit RoundedQuotient(std::uint32_t count)
      : count_(std::max<std::uint32_t>(count, 1)),
        multiplier_(count_ <= 4096 ? ((std::uint64_t{1} << 48) + count_ - 1) / count_ : 0) {}
  unsigned char operator()(std::uint32_t sum) const {
    const std::uint32_t n = sum + count_ / 2;
    return static_cast<unsigned char>(multiplier_ ? (n * multiplier_) >> 48 : n / count_);
  }

 private:
  std::uint32_t count_;
  std::uint64_t multiplier_;
};

// Averages each block of 4-byte pixels (premultiplied, so each byte alike) of `source` into one
// pixel of `target`, whose size is the source's divided by the factors, rounded up. Each band of
// `factorY` rows is first summed down its columns (a loop over whole rows, vectorized), then
// across each block; `Sum` holds a column's sum.
template <typename Sum>
void averageBlocksIn(cairo_surface_t* source, cairo_surface_t* target, int factorX, int factorY) {
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  const int sourceStride = cairo_image_surface_get_stride(source);
  const int targetStride = cairo_image_surface_get_stride(target);
  const unsigned char* in = cairo_image_surface_get_data(source);
  unsigned char* out = cairo_image_surface_get_data(target);
  const int outWidth = cairo_image_surface_get_width(target);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<Sum> columns(rowBytes);
  for (int top = 0; top < height; top += factorY) {
    const int rows = std::min(factorY, height - top);
    Sum* __restrict sums = columns.data();
    const unsigned char* __restrict first = in + static_cast<std::ptrdiff_t>(top) * sourceStride;
    for (std::size_t i = 0; i < rowBytes; ++i)
      sums[i] = first[i];
    for (int y = top + 1; y < top + rows; ++y) {
      const unsigned char* __restrict p = in + static_cast<std::ptrdiff_t>(y) * sourceStride;
      for (std::size_t i = 0; i < rowBytes; ++i)
        sums[i] = static_cast<Sum>(sums[i] + p[i]);
    }
    unsigned char* o = out + static_cast<std::ptrdiff_t>(top / factorY) * targetStride;
    RoundedQuotient full(static_cast<std::uint32_t>(rows * factorX));
    RoundedQuotient edge(static_cast<std::uint32_t>(rows * (width - (outWidth - 1) * factorX)));
    for (int x = 0; x < outWidth; ++x) {
      const int left = x * factorX;
      const int blockColumns = std::min(factorX, width - left);
      std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      const Sum* column = sums + static_cast<std::size_t>(left) * 4;
      for (int i = 0; i < blockColumns; ++i, column += 4) {
        s0 += column[0];
        s1 += column[1];
        s2 += column[2];
        s3 += column[3];
      }
      const RoundedQuotient& q = blockColumns == factorX ? full : edge;
      o[4 * x] = q(s0);
      o[4 * x + 1] = q(s1);
      o[4 * x + 2] = q(s2);
      o[4 * x + 3] = q(s3);
    }
  }
}

void averageBlocks(cairo_surface_t* source, cairo_surface_t* target, int factorX, int factorY) {
  // A column of up to 257 bytes sums within 16 bits.
  if (factorY <= 257)
    averageBlocksIn<std::uint16_t>(source, target, factorX, factorY);
  else
    averageBlocksIn<std::uint32_t>(source, target, factorX, factorY);
}

std::size_t bytesOf(const Rendition& r) {
  return r.surface ? static_cast<std::size_t>(cairo_image_surface_get_stride(r.surface.get())) *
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
  std::vector<Shrunk> shrunk;

  Entry(std::uint64_t id, int w, int h, std::unique_ptr<Surface> surf)
      : pixelsId(id), width(w), height(h), surface(std::move(surf)) {}
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  std::size_t bytes() const {
    std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    for (const Rendition& r : renditions)
      total += bytesOf(r);
    for (const Shrunk& s : shrunk)
      total += bytesOf(s);
    return total;
  }
};

constexpr std::size_t kCapacityBytes = 64u << 20;

struct Cache {
  std::list<Entry> order;  // most recently used first
  std::unordered_map<std::uint64_t, std::list<Entry>::iterator> index;
  std::size_t bytes = 0;
  std::size_t renditionsMade = 0;
  std::size_t shrunkMade = 0;

  void erase(std::list<Entry>::iterator it) {
    const std::size_t entryBytes = it->bytes();
    bytes -= entryBytes;
    index.erase(it->pixelsId);
    if (entryBytes < kRasterFreedInBackground) {
      order.erase(it);
      return;
    }
    // A big picture's memory is given back on the background queue: unmapping it costs
    // milliseconds, and a cache trimmed in the middle of a frame would pay them there.
    auto dropped = std::make_shared<std::list<Entry>>();
    dropped->splice(dropped->begin(), order, it);
    BackgroundQueue::shared().release(std::move(dropped));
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

int keptPaintings = 0;
bool layerPaintedAgain = false;  // by the innermost KeptPainting
int shownAgain = 0;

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

ImageSurfaces::KeptPainting::KeptPainting(bool again) : outerAgain_(layerPaintedAgain) {
  ++keptPaintings;
  layerPaintedAgain = again;
}

ImageSurfaces::KeptPainting::~KeptPainting() {
  --keptPaintings;
  layerPaintedAgain = outerAgain_;
}

ImageSurfaces::ShownAgain::ShownAgain() {
  ++shownAgain;
}

ImageSurfaces::ShownAgain::~ShownAgain() {
  --shownAgain;
}

bool ImageSurfaces::paintingLayerAgain() {
  return keptPaintings > 0 && layerPaintedAgain;
}

bool ImageSurfaces::hasRendition(const Image& image, const Placement& placement) {
  const auto it = cache().index.find(image.pixelsId());
  return it != cache().index.end() &&
         std::any_of(it->second->renditions.begin(), it->second->renditions.end(),
                     [&](const Rendition& r) { return r.surface && r.placement == placement; });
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
      renditions.pop_back();
    }
    renditions.insert(renditions.begin(), Rendition{placement, nullptr});
    if (shownAgain == 0)
      return nullptr;
    it = renditions.begin();
  }
  std::rotate(renditions.begin(), it, it + 1);
  Rendition& r = renditions.front();
  if (!r.surface) {
    if (keptPaintings > 0 && !(layerPaintedAgain && placement.whole))
      return nullptr;
    CairoSurfacePtr surface =
        drawnInto(CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, placement.width,
                                                             placement.height)),
                  draw);
    if (!surface)
      return nullptr;
    r.surface = std::move(surface);
    c.bytes += bytesOf(r);
    ++c.renditionsMade;
    cairo_surface_t* made = r.surface.get();
    c.trim();
    return made;
  }
  return r.surface.get();
}

CairoSurfacePtr ImageSurfaces::shrunkCopy(cairo_surface_t* source, int factorX, int factorY) {
  const cairo_format_t format = cairo_image_surface_get_format(source);
  if (factorX < 1 || factorY < 1 || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24))
    return nullptr;
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  CairoSurfacePtr surface(cairo_image_surface_create(format, (width + factorX - 1) / factorX,
                                                     (height + factorY - 1) / factorY));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  cairo_surface_flush(source);
  cairo_surface_flush(surface.get());
  averageBlocks(source, surface.get(), factorX, factorY);
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

cairo_surface_t* ImageSurfaces::shrunkOf(const Image& image, int factorX, int factorY) {
  if (factorX < 1 || factorY < 1)
    return nullptr;
  Cache& c = cache();
  Entry& e = entryOf(image);
  auto found = std::find_if(e.shrunk.begin(), e.shrunk.end(), [&](const Shrunk& s) {
    return s.factorX == factorX && s.factorY == factorY;
  });
  if (found != e.shrunk.end()) {
    std::rotate(e.shrunk.begin(), found, found + 1);
    return e.shrunk.front().surface.get();
  }
  CairoSurfacePtr surface = shrunkCopy(e.surface->cairo(), factorX, factorY);
  if (!surface)
    return nullptr;
  if (e.shrunk.size() >= kRenditionsPerImage) {
    c.bytes -= bytesOf(e.shrunk.back());
    e.shrunk.pop_back();
  }
  cairo_surface_t* made = surface.get();
  e.shrunk.insert(e.shrunk.begin(), Shrunk{factorX, factorY, std::move(surface)});
  ++c.shrunkMade;
  c.bytes += bytesOf(e.shrunk.front());
  c.trim();
  return made;
}

namespace {

std::atomic<std::size_t> piecesDrawnSoFar{0};
std::atomic<std::size_t> pixelsDrawnSoFar{0};

// Whether pixel (x, y) of `piece` (in its own raster) is among those shown.
bool pieceShowsPixel(const ImageSurfaces::Piece& piece, int x, int y) {
  for (int i = 0; i < piece.shownCount; ++i) {
    const cairo_rectangle_int_t& r = piece.shown[static_cast<std::size_t>(i)];
    const int left = r.x - piece.left;
    const int top = r.y - piece.top;
    if (x >= left && x < left + r.width && y >= top && y < top + r.height)
      return true;
  }
  return false;
}

// Clips `cr`, on the raster of `piece`, to what shows of it when only parts do. Cairo resamples
// through a transform in fixed point that it anchors at the middle of what the drawing covers;
// so that each pixel is the one drawing the whole piece gives, the clip still spans it all: its
// first and last pixels are drawn too.
void clipToShown(cairo_t* cr, const ImageSurfaces::Piece& piece) {
  if (piece.shownCount == 0)
    return;
  for (int i = 0; i < piece.shownCount; ++i) {
    const cairo_rectangle_int_t& r = piece.shown[static_cast<std::size_t>(i)];
    cairo_rectangle(cr, r.x - piece.left, r.y - piece.top, r.width, r.height);
  }
  if (!pieceShowsPixel(piece, 0, 0))
    cairo_rectangle(cr, 0, 0, 1, 1);
  if (!pieceShowsPixel(piece, piece.width - 1, piece.height - 1))
    cairo_rectangle(cr, piece.width - 1, piece.height - 1, 1, 1);
  cairo_clip(cr);
}

std::size_t shownPixels(const ImageSurfaces::Piece& piece) {
  if (piece.shownCount == 0)
    return static_cast<std::size_t>(piece.width) * static_cast<std::size_t>(piece.height);
  std::size_t pixels = 0;
  for (int i = 0; i < piece.shownCount; ++i) {
    const cairo_rectangle_int_t& r = piece.shown[static_cast<std::size_t>(i)];
    pixels += static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
  }
  return pixels;
}

// Draws `piece` into `data` (its rows packed) with `draw`, which writes every pixel (of one drawn
// only where it shows, every pixel shown); none when no surface could be made of it. Any thread.
CairoSurfacePtr drawPiece(const ImageSurfaces::Piece& piece,
                          unsigned char* data,
                          const std::function<void(cairo_t*)>& draw) {
  piecesDrawnSoFar.fetch_add(1, std::memory_order_relaxed);
  pixelsDrawnSoFar.fetch_add(shownPixels(piece), std::memory_order_relaxed);
  return drawnInto(CairoSurfacePtr(cairo_image_surface_create_for_data(
                       data, CAIRO_FORMAT_ARGB32, piece.width, piece.height, piece.width * 4)),
                   [&](cairo_t* cr) {
                     clipToShown(cr, piece);
                     draw(cr);
                   });
}

// A piece of a picture to be resampled into `data` by a worker of the pool, or by the main thread
// when it reaches the picture before any worker has started on it. Whoever draws it, it is drawn
// the same way, so a frame's pixels never depend on which thread got there first.
class PreparedPicture {
 public:
  PreparedPicture(std::uint64_t pixelsId,
                  const ImageSurfaces::Piece& piece,
                  unsigned char* data,
                  std::function<void(cairo_t*)> draw)
      : pixelsId(pixelsId), piece(piece), data_(data), draw_(std::move(draw)) {}
  PreparedPicture(const PreparedPicture&) = delete;
  PreparedPicture& operator=(const PreparedPicture&) = delete;

  // On a worker: draws it unless someone has started on it.
  void draw() {
    {
      std::lock_guard lock(mutex_);
      if (state_ != State::waiting)
        return;
      state_ = State::drawing;
    }
    CairoSurfacePtr surface = drawPiece(piece, data_, draw_);
    std::lock_guard lock(mutex_);
    surface_ = std::move(surface);
    state_ = State::done;
    doneSignal_.notify_all();
  }
  // On the main thread: the pixels, drawn here when no worker has started on them; `drawing`
  // is set (and null given) while a worker is drawing them.
  cairo_surface_t* take(bool& drawing) {
    std::unique_lock lock(mutex_);
    drawing = state_ == State::drawing;
    if (state_ == State::done)
      return surface_.get();
    if (drawing)
      return nullptr;
    state_ = State::drawing;
    lock.unlock();
    CairoSurfacePtr surface = drawPiece(piece, data_, draw_);
    lock.lock();
    surface_ = std::move(surface);
    state_ = State::done;
    return surface_.get();
  }
  // A copy of the pixels drawn into `data`, while a worker draws them: the same pixels, without
  // waiting for it.
  CairoSurfacePtr drawCopy(unsigned char* data) const { return drawPiece(piece, data, draw_); }
  // Waits for the worker drawing the pixels; they are done after.
  cairo_surface_t* wait() {
    std::unique_lock lock(mutex_);
    doneSignal_.wait(lock, [this] { return state_ == State::done; });
    return surface_.get();
  }
  // Ends it: one no worker has started never is; one a worker is drawing is waited for. Its
  // memory is free after.
  void end() {
    std::unique_lock lock(mutex_);
    if (state_ == State::waiting)
      state_ = State::done;
    doneSignal_.wait(lock, [this] { return state_ == State::done; });
  }

  const std::uint64_t pixelsId;
  const ImageSurfaces::Piece piece;

 private:
  enum class State { waiting, drawing, done };
  unsigned char* const data_;
  // Called on a worker and, for a copy, on the main thread at the same time: it only reads what
  // it holds.
  const std::function<void(cairo_t*)> draw_;
  std::mutex mutex_;
  std::condition_variable doneSignal_;
  State state_ = State::waiting;
  CairoSurfacePtr surface_;
};

struct PreparedPictures {
  std::optional<RasterBlock> memory;  // kept for good once there
  std::size_t used = 0;
  std::vector<std::shared_ptr<PreparedPicture>> pictures;
  std::size_t started = 0;  // those of them handed to the pool
  // Copies the main thread drew while a worker drew the same piece, until the frame ends.
  std::vector<CairoSurfacePtr> copies;
  std::size_t copied = 0;
  // The memory being made ready on the background queue, and once it is.
  std::mutex readying;
  std::condition_variable made;
  bool memoryAsked = false;
  bool memoryMade = false;
  std::optional<RasterBlock> memoryReady;
};

PreparedPictures& preparedPictures() {
  static PreparedPictures* p = new PreparedPictures();
  return *p;
}

// Pieces drawn at the same scale and phase: those found by walking the view tree and those the
// paint asks for take different arithmetic to one place, and may differ in the last bits.
bool sameResampling(const ImageSurfaces::Piece& a, const ImageSurfaces::Piece& b) {
  constexpr double kScaleSlack = 1e-12;
  constexpr double kPhaseSlack = 1e-9;
  return std::abs(a.scaleX - b.scaleX) <= kScaleSlack * std::abs(a.scaleX) &&
         std::abs(a.scaleY - b.scaleY) <= kScaleSlack * std::abs(a.scaleY) &&
         std::abs(a.phaseX - b.phaseX) <= kPhaseSlack &&
         std::abs(a.phaseY - b.phaseY) <= kPhaseSlack;
}

// The memory a piece takes; each starts on a cache line of its own.
std::size_t preparedBytes(const ImageSurfaces::Piece& piece) {
  return (static_cast<std::size_t>(piece.width) * 4 * piece.height + 63) & ~std::size_t{63};
}

bool holds(const ImageSurfaces::Piece& outer, const ImageSurfaces::Piece& inner) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

}  // namespace

bool ImageSurfaces::prepare(const Image& image,
                            const Piece& piece,
                            std::function<void(cairo_t*)> draw) {
  if (piece.width <= 0 || piece.height <= 0 ||
      static_cast<long>(piece.width) * piece.height > kMaxRenditionPixels) {
    return false;
  }
  PreparedPictures& p = preparedPictures();
  // One drawn whole that holds it serves for it.
  for (const auto& picture : p.pictures) {
    if (picture->pixelsId == image.pixelsId() && picture->piece.shownCount == 0 &&
        sameResampling(picture->piece, piece) && holds(picture->piece, piece)) {
      return true;
    }
  }
  const std::size_t bytes = preparedBytes(piece);
  if (p.used + bytes > kPreparedBytes)
    return false;
  if (!p.memory) {
    // Memory asked for ahead is waited for, so that whether a frame's pictures are resampled
    // ahead never depends on how soon the background queue got to it (a window asks as it
    // opens, long before its first frame with pictures).
    std::unique_lock lock(p.readying);
    if (p.memoryAsked) {
      p.made.wait(lock, [&p] { return p.memoryMade; });
      p.memory = std::exchange(p.memoryReady, std::nullopt);
    } else {
      p.memory = mapRasterMemory(kPreparedBytes, false);
      p.memoryAsked = true;
      p.memoryMade = true;
    }
    if (!p.memory)
      return false;
  }
  auto picture = std::make_shared<PreparedPicture>(image.pixelsId(), piece, p.memory->data + p.used,
                                                   std::move(draw));
  p.used += bytes;
  p.pictures.push_back(std::move(picture));
  return true;
}

void ImageSurfaces::startPrepared() {
  PreparedPictures& p = preparedPictures();
  std::vector<WorkerPool::Task> tasks;
  tasks.reserve(p.pictures.size() - p.started);
  for (; p.started < p.pictures.size(); ++p.started)
    tasks.push_back([picture = p.pictures[p.started]] { picture->draw(); });
  if (!tasks.empty())
    WorkerPool::shared().async(std::move(tasks));
}

cairo_surface_t* ImageSurfaces::prepared(const Image& image,
                                         const Piece& needed,
                                         Piece& found,
                                         const std::function<bool(const Piece&)>& accepts) {
  PreparedPictures& p = preparedPictures();
  for (const auto& picture : p.pictures) {
    if (picture->pixelsId != image.pixelsId() || !sameResampling(picture->piece, needed) ||
        !holds(picture->piece, needed) ||
        (picture->piece.shownCount > 0 && !(accepts && accepts(picture->piece)))) {
      continue;
    }
    found = picture->piece;
    bool drawing = false;
    cairo_surface_t* pixels = picture->take(drawing);
    if (drawing) {
      // A worker is on it: the same pixels are drawn here, in memory the frame has left,
      // rather than waited for (a worker on a busy machine can take many times as long).
      const std::size_t bytes = preparedBytes(picture->piece);
      if (p.used + bytes <= kPreparedBytes) {
        CairoSurfacePtr copy = picture->drawCopy(p.memory->data + p.used);
        pixels = copy.get();
        if (copy) {
          p.used += bytes;
          p.copies.push_back(std::move(copy));
        }
      } else {
        pixels = picture->wait();
      }
    }
    p.copied += pixels != nullptr;
    return pixels;
  }
  return nullptr;
}

void ImageSurfaces::finishPrepared() {
  PreparedPictures& p = preparedPictures();
  // Whether or not a worker got to a piece, nothing of what follows depends on it: the pixels are
  // the same, and the next frame has all the memory.
  for (const auto& picture : p.pictures)
    picture->end();
  p.pictures.clear();
  p.started = 0;
  p.copies.clear();
  p.used = 0;
}

void ImageSurfaces::prepareMemory() {
  WorkerPool::shared();  // its threads start now rather than in the first frame with pictures
  PreparedPictures& p = preparedPictures();
  {
    std::lock_guard lock(p.readying);
    if (p.memoryAsked)
      return;
    p.memoryAsked = true;
  }
  BackgroundQueue::shared().async([&p] {
    auto memory = mapRasterMemory(kPreparedBytes, true);
    std::lock_guard lock(p.readying);
    p.memoryReady = std::move(memory);
    p.memoryMade = true;
    p.made.notify_all();
  });
}

std::size_t ImageSurfaces::piecesCopied() {
  return preparedPictures().copied;
}

std::size_t ImageSurfaces::piecesDrawn() {
  return piecesDrawnSoFar.load(std::memory_order_relaxed);
}

std::size_t ImageSurfaces::pixelsDrawn() {
  return pixelsDrawnSoFar.load(std::memory_order_relaxed);
}

std::size_t ImageSurfaces::renditionsMade() {
  return cache().renditionsMade;
}

std::size_t ImageSurfaces::shrunkMade() {
  return cache().shrunkMade;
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
