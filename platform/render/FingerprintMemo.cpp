/*
 * Memoizes an optional fingerprint per view in an open-addressed table with linear probing. A slot
 * counts as taken only while its generation equals the memo's, so clear() empties the table by
 * bumping the generation. insert keeps the table at most half full and grows it by doubling, and
 * forget marks a slot rather than emptying it, so probe chains stay unbroken.
 */
#include "platform/render/FingerprintMemo.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kit {

const std::optional<std::uint64_t>* FingerprintMemo::find(const View* view) const {
  if (slots_.empty())
    return nullptr;
  // The probe ends at the first slot of another generation; the table is never more than half
  // full, so such a slot is always reached.
  for (std::size_t i = indexOf(view);; i = (i + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[i];
    if (slot.generation != generation_)
      return nullptr;
    if (slot.view == view)
      return slot.forgotten ? nullptr : &slot.print;
  }
}

void FingerprintMemo::forget(const View* view) {
  if (slots_.empty())
    return;
  for (std::size_t i = indexOf(view);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[i];
    if (slot.generation != generation_)
      return;
    if (slot.view == view) {
      slot.forgotten = true;
      return;
    }
  }
}

void FingerprintMemo::insert(const View* view, std::optional<std::uint64_t> print) {
  // At most half full, so that a search soon meets an empty slot.
  if (2 * (size_ + 1) > slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    // Sizes stay powers of two (64, 128, ...) so that masking with size - 1 wraps the index;
    // re-inserting then fits without growing again.
    slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
    size_ = 0;
    for (const Slot& slot : old) {
      if (slot.generation == generation_)
        insert(slot.view, slot.print);
    }
  }
  std::size_t i = indexOf(view);
  while (slots_[i].generation == generation_ && slots_[i].view != view)
    i = (i + 1) & (slots_.size() - 1);
  if (slots_[i].generation != generation_)
    ++size_;
  // A fresh Slot clears `forgotten`, so inserting after forget() makes the view findable again.
  slots_[i] = Slot{view, generation_, print};
}

void FingerprintMemo::clear() {
  size_ = 0;
  // Wrapping to zero would match slots left at generation 0, and old slots could match a reused
  // generation, so all slots are reset first.
  if (++generation_ == 0) {
    // Once in four billion frames, slots still marked with the generation coming back go.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    generation_ = 1;
  }
}

std::size_t FingerprintMemo::indexOf(const View* view) const {
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(view));
  // The odd multiplier carries the pointer's bits upward, and the shift takes bits from 32 up, so
  // aligned pointers whose low bits agree still spread. With 64 slots the index is bits 32 to 37
  // of the product.
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

}  // namespace kit
