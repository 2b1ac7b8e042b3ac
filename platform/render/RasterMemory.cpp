#include "platform/render/RasterMemory.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/foundation/BackgroundQueue.hpp"

namespace kit {

namespace {

constexpr std::size_t kHugePage = 2u << 20;
// Big blocks are given back this much at a time (see freeRasterBlock).
constexpr std::size_t kMapPiece = kHugePage;
// `blockBytes` (whole huge pages) of memory mapped on its own, blank, asked to lie on huge pages
// where the system offers them: writing a raster of a few megabytes on fresh small pages costs a
// page fault every 4 kB, about 10 ms for a screen-sized one here, and on huge pages a twentieth
// of that.
std::optional<RasterBlock> mapRasterBlock(std::size_t blockBytes) {
  RasterBlock block;
  block.bytes = blockBytes;
  block.mappingBytes = block.bytes + kHugePage;
  void* mapping =
      mmap(nullptr, block.mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED)
    return std::nullopt;
  block.mapping = mapping;
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  block.data = reinterpret_cast<unsigned char*>((start + kHugePage - 1) & ~(kHugePage - 1));
  madvise(block.data, block.bytes, MADV_HUGEPAGE);
  return block;  // fresh pages are blank
}

// Has the system back every page of `block` now, blank, rather than when a frame writes it, by
// writing to each page. A page fault locks only the mapping it falls in, so the painting thread
// mapping or growing memory of its own meanwhile goes on; asking the system to populate the range
// (madvise) held the process's whole memory map for as long as that took, a huge page's
// compaction included, and the painting thread waited for it: up to 10 ms in a frame.
void faultIn(const RasterBlock& block) {
  volatile unsigned char* data = block.data;
  for (std::size_t page = 0; page < block.bytes; page += 4096)
    data[page] = 0;
}

// Blocks for big rasters, made ready on the background queue. Fresh memory still costs the
// system's blanking of each page the first time it is written, and at start-up nothing is
// there to reuse: the main screen's first frame after the splash spent a third of its time in
// page faults. Each time a raster finds no block of its size ready, one is made ready for the
// next time, faulted in and blank, and each block taken is replaced; a window asks ahead for the
// blocks of its own size. Up to kReserveBytes are kept,
// the sizes least recently asked for going first. Any thread.
class RasterReserve {
 public:
  static constexpr std::size_t kReserveBytes = 20u << 20;

  static RasterReserve& shared() {
    static RasterReserve* const reserve = new RasterReserve();  // asked for up to the end
    return *reserve;
  }

  // A ready block of `blockBytes`, if there is one, else the smallest ready one up to twice
  // that; either way another of `blockBytes` is made ready, and one of the size taken.
  std::optional<RasterBlock> take(std::size_t blockBytes) {
    std::optional<RasterBlock> taken;
    {
      std::lock_guard lock(mutex_);
      const auto found = smallestServing(ready_.begin(), ready_.end(), blockBytes,
                                         [](const RasterBlock& b) { return b.bytes; });
      if (found != ready_.end()) {
        taken = *found;
        readyBytes_ -= found->bytes;
        ready_.erase(found);
      }
    }
    prepare(blockBytes);
    if (taken && taken->bytes != blockBytes)
      prepare(taken->bytes);
    return taken;
  }

  // Makes blocks of `blockBytes` ready until `count` are ready or on their way.
  void prepareAhead(std::size_t blockBytes, int count) {
    for (int i = 0; i < count; ++i) {
      {
        std::lock_guard lock(mutex_);
        const auto ofSize = [&](std::size_t b) { return b == blockBytes; };
        const auto there = std::count_if(ready_.begin(), ready_.end(),
                                         [&](const RasterBlock& b) { return ofSize(b.bytes); }) +
                           std::count_if(pending_.begin(), pending_.end(), ofSize);
        if (there >= count)
          return;
      }
      prepare(blockBytes);
    }
  }

 private:
  void prepare(std::size_t blockBytes) {
    if (blockBytes == 0 || blockBytes > kReserveBytes)
      return;
    std::vector<RasterBlock> dropped;
    {
      std::lock_guard lock(mutex_);
      while (!ready_.empty() && readyBytes_ + pendingBytes_ + blockBytes > kReserveBytes) {
        dropped.push_back(ready_.front());
        readyBytes_ -= ready_.front().bytes;
        ready_.erase(ready_.begin());
      }
      if (readyBytes_ + pendingBytes_ + blockBytes > kReserveBytes)
        return;  // the room is promised to blocks on their way
      pendingBytes_ += blockBytes;
      pending_.push_back(blockBytes);
    }
    BackgroundQueue::shared().async([this, blockBytes, dropped] {
      for (const RasterBlock& block : dropped)
        freeRasterBlock(block);
      std::optional<RasterBlock> block = mapRasterBlock(blockBytes);
      if (block)
        faultIn(*block);
      std::lock_guard lock(mutex_);
      pendingBytes_ -= blockBytes;
      pending_.erase(std::find(pending_.begin(), pending_.end(), blockBytes));
      if (block) {
        ready_.push_back(*block);
        readyBytes_ += block->bytes;
      }
    });
  }

  std::mutex mutex_;
  std::vector<RasterBlock> ready_;    // the least recently asked for first
  std::vector<std::size_t> pending_;  // the sizes of the blocks on their way
  std::size_t readyBytes_ = 0;
  std::size_t pendingBytes_ = 0;
};

}  // namespace

void freeRasterBlock(const RasterBlock& block) {
  if (!block.mapping) {
    std::free(block.data);
    return;
  }
  // A piece at a time: unmapping holds the process's memory map, and the painting thread mapping a
  // raster of its own meanwhile waits for no more than one piece.
  auto* base = static_cast<unsigned char*>(block.mapping);
  for (std::size_t offset = 0; offset < block.mappingBytes; offset += kMapPiece)
    munmap(base + offset, std::min(kMapPiece, block.mappingBytes - offset));
}

void freeInBackground(const RasterBlock& block) {
  if (block.bytes < kRasterFreedInBackground)
    freeRasterBlock(block);
  else
    BackgroundQueue::shared().async([block] { freeRasterBlock(block); });
}

// Rasters this big or bigger are mapped on their own, in whole huge pages.
std::size_t mappedBytesFor(std::size_t bytes) {
  return bytes >= kHugePage / 2 ? (bytes + kHugePage - 1) / kHugePage * kHugePage : 0;
}

// Memory for a raster: a big one from the reserve or mapped on its own, blank; a small one from
// malloc, as malloc leaves it.
std::optional<RasterBlock> allocateRaster(std::size_t bytes) {
  if (const std::size_t blockBytes = mappedBytesFor(bytes)) {
    if (auto ready = RasterReserve::shared().take(blockBytes))
      return ready;
    if (auto block = mapRasterBlock(blockBytes))
      return block;
  }
  void* memory = std::malloc(bytes);
  if (!memory)
    return std::nullopt;
  return RasterBlock{static_cast<unsigned char*>(memory), bytes, nullptr, 0};
}

std::optional<RasterBlock> mapRasterMemory(std::size_t bytes, bool faultedIn) {
  auto block = mapRasterBlock((bytes + kHugePage - 1) / kHugePage * kHugePage);
  if (block && faultedIn)
    faultIn(*block);
  return block;
}

void prepareRasterBlocks(std::size_t blockBytes, int count) {
  RasterReserve::shared().prepareAhead(blockBytes, count);
}

}  // namespace kit
