#pragma once
// Memory for big pixel buffers. Memory just taken from the system costs a page fault for every
// page first written (about 10 ms for a screen-sized raster on small pages), and giving it back
// costs unmapping: buffers of 1 MB and more are mapped on their own, on huge pages where the
// system offers them, taken where possible from blocks made ready on the background queue, and
// given back on that queue.

#include <cstddef>
#include <optional>

namespace kit {

// `bytes` from `data`, within a mapping of its own for a big one (else from malloc).
struct RasterBlock {
  unsigned char* data = nullptr;
  std::size_t bytes = 0;
  void* mapping = nullptr;
  std::size_t mappingBytes = 0;
};

// Whether a block of `blockBytes` serves a raster of `bytes`: big enough, and wasting no more
// than the raster takes.
inline bool servesRaster(std::size_t blockBytes, std::size_t bytes) {
  return blockBytes >= bytes && blockBytes <= 2 * bytes;
}

// The smallest of the blocks in [first, last) that serves a raster of `bytes` (`bytesOf` gives
// an element's block size), or `last`.
template <typename Iterator, typename BytesOf>
Iterator smallestServing(Iterator first, Iterator last, std::size_t bytes, BytesOf bytesOf) {
  Iterator found = last;
  for (Iterator it = first; it != last; ++it) {
    if (servesRaster(bytesOf(*it), bytes) && (found == last || bytesOf(*it) < bytesOf(*found)))
      found = it;
  }
  return found;
}

// Rasters at least this big that are not kept are let go on the background queue.
inline constexpr std::size_t kRasterFreedInBackground = 256 * 1024;

void freeRasterBlock(const RasterBlock& block);
void freeInBackground(const RasterBlock& block);
// The bytes of the mapping a buffer of `bytes` gets (whole huge pages), or 0 for one under 1 MB,
// which comes from malloc.
std::size_t mappedBytesFor(std::size_t bytes);
// Memory for a raster of `bytes`: a big one from the blocks made ready or mapped on its own, and
// blank; one under 1 MB from malloc, as malloc leaves it (a mapping of its own tells them apart).
// Any thread.
std::optional<RasterBlock> allocateRaster(std::size_t bytes);
// A block of at least `bytes` (whole huge pages) mapped on its own, outside the reserve, for
// memory kept for good; with `faultedIn`, every page of it is backed before it returns (for a
// thread other than the main one).
std::optional<RasterBlock> mapRasterMemory(std::size_t bytes, bool faultedIn);
// Has up to `count` blocks of `blockBytes` made ready on the background queue.
void prepareRasterBlocks(std::size_t blockBytes, int count);

}  // namespace kit
