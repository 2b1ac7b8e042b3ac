#pragma once
// The memory of a renderer's rasters (layers, the keyboard's, frames). A raster let go is not
// given back to the system at once: its memory is kept, up to kBytes and for kFrames frames, for
// the next rasters. Memory just taken from the system costs a page fault per page written, and
// giving it back costs unmapping, both on the main thread in the middle of a frame.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/RasterMemory.hpp"

namespace kit {

class RasterPool {
 public:
  static constexpr std::size_t kBytes = 32u << 20;
  static constexpr std::uint64_t kFrames = 600;

  // Without `pooling`, every raster is a plain image surface and none is kept (the reference
  // way of painting).
  explicit RasterPool(bool pooling = true) : pooling_(pooling) {}
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // An ARGB32 raster, its memory taken from the pool where it holds a fitting block. It is blank
  // unless `blank` is false, for a caller that writes every pixel before reading any; with
  // `written`, the pixels the caller writes whole before reading any, it is blank elsewhere.
  CairoSurfacePtr take(int width,
                       int height,
                       bool blank = true,
                       const cairo_region_t* written = nullptr);
  // Lets go of a raster: its memory comes back to the pool when nothing else holds it; a big one
  // the pool does not keep is freed on the background queue.
  void giveBack(CairoSurfacePtr surface);

  // The frame being painted: memory let go is marked with it.
  void setFrame(std::uint64_t frame) { frame_ = frame; }
  // Frees the memory let go more than kFrames frames ago.
  void freeStale();

  // How many blocks the pool keeps, and their bytes.
  std::size_t blockCount() const { return pool_.size(); }
  std::size_t bytes() const { return bytes_; }

  // An ARGB32 raster of `width` x `height` over `block`'s memory, which the raster frees when it
  // goes unless a pool takes the memory back. Null where cairo cannot make one; the block is then
  // still the caller's.
  static CairoSurfacePtr rasterOn(const RasterBlock& block, int width, int height);

 private:
  struct PooledBlock {
    RasterBlock block;
    std::uint64_t frame;  // when it was let go
  };
  // Frees the oldest blocks until the pool holds no more than `bytes` and none let go before
  // `oldestFrame`.
  void trim(std::size_t bytes, std::uint64_t oldestFrame);

  bool pooling_;
  std::vector<PooledBlock> pool_;  // oldest first
  std::size_t bytes_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace kit
