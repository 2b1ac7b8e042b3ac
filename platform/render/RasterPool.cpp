/*
 * RasterPool keeps the memory of rasters let go so later rasters can reuse it. take looks for the
 * smallest pooled block that serves the size, then asks allocateRaster, and falls back to a plain
 * cairo surface; it blanks what must be blanked and wraps the block with rasterOn. rasterOn hangs
 * a PooledRasterMemory on the surface as user data, so the memory lives and dies with the surface.
 * giveBack claims that memory only when the caller holds the last reference, marking it taken back
 * and appending it with the current frame. trim then frees from the front, the oldest blocks,
 * while the pool is over its byte limit or a block is too old.
 */
#include "platform/render/RasterPool.hpp"

#include <cstring>
#include <memory>
#include <utility>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/Check.hpp"

namespace kit {

namespace {

// The memory under a raster a pool made. The surface frees it when it goes, unless the pool took
// it back.
struct PooledRasterMemory {
  RasterBlock block;
  // Set by giveBack before it drops the surface, so the destroy callback leaves the block to the
  // pool.
  bool takenBack = false;
};
// Only the key's address matters to cairo; its contents are never read.
const cairo_user_data_key_t kPooledRasterMemoryKey{};

// Runs when cairo drops the user data, normally as the surface is destroyed.
void forgetPooledRasterMemory(void* pointer) {
  auto* memory = static_cast<PooledRasterMemory*>(pointer);
  if (!memory->takenBack)
    freeRasterBlock(memory->block);
  delete memory;
}

// Clears the pixels of a `width` x `height` ARGB32 raster at `data` that lie outside `written`.
void blankOutside(unsigned char* data,
                  int stride,
                  int width,
                  int height,
                  const cairo_region_t* written) {
  const cairo_rectangle_int_t whole{0, 0, width, height};
  const CairoRegionPtr blank(cairo_region_create_rectangle(&whole));
  // What is left is every pixel the caller will not write itself.
  cairo_region_subtract(blank.get(), written);
  for (int i = 0; i < cairo_region_num_rectangles(blank.get()); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(blank.get(), i, &r);
    for (int y = r.y; y < r.y + r.height; ++y) {
      // Each row starts at y * stride, and each ARGB32 pixel is 4 bytes. With stride 400, y 3 and
      // r.x 10, the row is cleared from byte 1240 on; a width of 10 clears 40 bytes.
      std::memset(
          data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(r.x) * 4, 0,
          static_cast<std::size_t>(r.width) * 4);
    }
  }
}

CairoSurfacePtr plainRaster(int width, int height) {
  return CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

}  // namespace

RasterPool::~RasterPool() {
  for (const PooledBlock& pooled : pool_)
    freeRasterBlock(pooled.block);
}

CairoSurfacePtr RasterPool::rasterOn(const RasterBlock& block, int width, int height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  KIT_CHECK(stride > 0 && height > 0 &&
                block.bytes >= static_cast<std::size_t>(stride) * static_cast<std::size_t>(height),
            "a raster's memory holds all its rows");
  CairoSurfacePtr surface(
      cairo_image_surface_create_for_data(block.data, CAIRO_FORMAT_ARGB32, width, height, stride));
  // If the status or user-data step fails, the unique_ptr deletes this wrapper and the block is
  // still the caller's.
  auto memory = std::make_unique<PooledRasterMemory>(PooledRasterMemory{block});
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface.get(), &kPooledRasterMemoryKey, memory.get(),
                                  forgetPooledRasterMemory) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  // From here on, cairo calls forgetPooledRasterMemory to delete it.
  memory.release();  // the surface's now
  KIT_CHECK(cairo_image_surface_get_width(surface.get()) == width &&
                cairo_image_surface_get_height(surface.get()) == height &&
                cairo_image_surface_get_stride(surface.get()) == stride,
            "a raster has the size it was asked for");
  return surface;
}

CairoSurfacePtr RasterPool::take(int width, int height, bool blank, const cairo_region_t* written) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  // Rasters made this way carry no pooled memory, so giveBack never pools them.
  if (stride <= 0 || height <= 0 || !pooling_)
    return plainRaster(width, height);
  // For example, width 100 gives stride 400; with height 50 that is 20000 bytes, and a pooled
  // block of 20000 to 40000 bytes serves it.
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // The smallest block that fits, if it wastes no more than the raster needs.
  const auto fit = smallestServing(pool_.begin(), pool_.end(), bytes,
                                   [](const PooledBlock& p) { return p.block.bytes; });
  RasterBlock block;
  const bool reused = fit != pool_.end();
  if (reused) {
    block = fit->block;
    bytes_ -= block.bytes;
    pool_.erase(fit);
  } else if (auto fresh = allocateRaster(bytes)) {
    block = *fresh;
  } else {
    return plainRaster(width, height);
  }
  // A block mapped afresh is blank. One used before, or from malloc, is blanked where nothing
  // is painted over whatever is there.
  if (blank && (reused || !block.mapping)) {
    if (written)
      blankOutside(block.data, stride, width, height, written);
    else
      std::memset(block.data, 0, bytes);
  }
  CairoSurfacePtr surface = rasterOn(block, width, height);
  if (!surface) {
    // rasterOn left the block with us, so it is freed here.
    freeRasterBlock(block);
    return plainRaster(width, height);
  }
  return surface;
}

void RasterPool::giveBack(CairoSurfacePtr surface) {
  if (!surface)
    return;
  auto* memory = static_cast<PooledRasterMemory*>(
      cairo_surface_get_user_data(surface.get(), &kPooledRasterMemoryKey));
  const unsigned references = cairo_surface_get_reference_count(surface.get());
  // Only when this handle is the last reference; otherwise another holder still draws on the
  // memory.
  if (memory && references == 1) {
    memory->takenBack = true;
    const PooledBlock pooled{memory->block, frame_};
    surface.reset();
    // A block larger than the whole pool limit could never be kept.
    if (pooled.block.bytes > kBytes) {
      freeInBackground(pooled.block);
      return;
    }
    pool_.push_back(pooled);
    bytes_ += pooled.block.bytes;
    // An oldest frame of 0 spares every block by age, so only the byte limit applies.
    trim(kBytes, 0);
    return;
  }
  const std::size_t bytes =
      static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())) *
      static_cast<std::size_t>(cairo_image_surface_get_height(surface.get()));
  // Still held elsewhere, or small, it goes here; the last reference of a big one goes on the
  // background queue.
  if (bytes >= kRasterFreedInBackground && references == 1)
    BackgroundQueue::shared().release(std::move(surface));
}

void RasterPool::freeStale() {
  // The guard keeps frame_ - kFrames from wrapping around. At frame 700, blocks let go before
  // frame 100 are freed.
  if (frame_ > kFrames)
    trim(kBytes, frame_ - kFrames);
}

void RasterPool::trim(std::size_t bytes, std::uint64_t oldestFrame) {
  std::size_t freed = 0;
  // The pool is oldest first, so the loop stops at the first block that is recent enough once the
  // bytes are under the limit.
  while (freed < pool_.size() && (bytes_ > bytes || pool_[freed].frame < oldestFrame)) {
    freeInBackground(pool_[freed].block);
    bytes_ -= pool_[freed].block.bytes;
    ++freed;
  }
  pool_.erase(pool_.begin(), pool_.begin() + static_cast<std::ptrdiff_t>(freed));
}

}  // namespace kit
