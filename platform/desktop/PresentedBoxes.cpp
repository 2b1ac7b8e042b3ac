/*
 * Copies rectangles of window pixels into packed buffers and copies them back, keeping them in a
 * list ordered most recently used first. keep() copies a box row by row, dropping any older entry
 * with the same key and evicting from the back until the budget fits. restore() looks a box up by
 * its whole key and copies it back into the caller's pixels. held_ is the sum of all kept buffer
 * sizes.
 */
#include "platform/desktop/PresentedBoxes.hpp"

#include <algorithm>
#include <cstring>

namespace kit {

bool PresentedBoxes::restore(const Key& key, unsigned char* pixels, int pitch, int bytes) {
  const auto found =
      std::find_if(boxes_.begin(), boxes_.end(), [&](const Box& box) { return box.key == key; });
  const std::size_t row = static_cast<std::size_t>(key.w) * static_cast<std::size_t>(bytes);
  // A buffer whose size is not w * h * bytes was kept at another pixel size and is not restored; a
  // 10 by 4 box at 4 bytes needs 160.
  if (found == boxes_.end() || found->rows.size() != row * static_cast<std::size_t>(key.h))
    return false;
  // splice moves the node to the front without invalidating `found`, marking it most recently
  // used.
  boxes_.splice(boxes_.begin(), boxes_, found);
  const unsigned char* from = found->rows.data();
  for (int y = 0; y < key.h; ++y, from += row)
    std::memcpy(pixels + static_cast<std::ptrdiff_t>(key.y + y) * pitch +
                    static_cast<std::ptrdiff_t>(key.x) * bytes,
                from, row);
  return true;
}

void PresentedBoxes::keep(const Key& key, const unsigned char* pixels, int pitch, int bytes) {
  if (key.w <= 0 || key.h <= 0 || bytes <= 0)
    return;
  const std::size_t row = static_cast<std::size_t>(key.w) * static_cast<std::size_t>(bytes);
  const std::size_t size = row * static_cast<std::size_t>(key.h);
  if (size > budget_)
    return;
  const auto same =
      std::find_if(boxes_.begin(), boxes_.end(), [&](const Box& box) { return box.key == key; });
  if (same != boxes_.end()) {
    // A replaced box's bytes leave held_ first, so the new copy is counted only once.
    held_ -= same->rows.size();
    boxes_.erase(same);
  }
  // With a budget of 100, 80 held and 30 new, boxes go from the back until at most 70 remain.
  while (!boxes_.empty() && held_ + size > budget_) {
    held_ -= boxes_.back().rows.size();
    boxes_.pop_back();
  }
  Box box{key, std::vector<unsigned char>(size)};
  unsigned char* to = box.rows.data();
  for (int y = 0; y < key.h; ++y, to += row)
    std::memcpy(to,
                pixels + static_cast<std::ptrdiff_t>(key.y + y) * pitch +
                    static_cast<std::ptrdiff_t>(key.x) * bytes,
                row);
  boxes_.push_front(std::move(box));
  held_ += size;
}

void PresentedBoxes::clear() {
  boxes_.clear();
  held_ = 0;
}

}  // namespace kit
