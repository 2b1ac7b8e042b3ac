#pragma once
// The fingerprints found in one frame, by view, so that a subtree's is worked out once however
// often it is asked for: open addressing over slots kept from frame to frame, emptied by starting
// a new generation rather than by freeing entries one by one. A frame of motion keeps the last
// frame's and forgets only those of the moving views and their ancestors.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kit {

class View;

class FingerprintMemo {
 public:
  // What was found for `view` (none found: the subtree cannot be kept), or null when nothing was.
  const std::optional<std::uint64_t>* find(const View* view) const;
  void insert(const View* view, std::optional<std::uint64_t> print);
  // Forgets every entry.
  void clear();
  // Forgets the entry of `view`, if any.
  void forget(const View* view);

 private:
  struct Slot {
    const View* view = nullptr;
    std::uint32_t generation = 0;  // the slot is empty unless this is the memo's
    std::optional<std::uint64_t> print;
    // Forgotten alone: the slot stays taken (a search goes on past it) but holds nothing.
    bool forgotten = false;
  };
  std::size_t indexOf(const View* view) const;
  std::vector<Slot> slots_;  // a power of two of them, or none
  std::uint32_t generation_ = 1;
  std::size_t size_ = 0;
};

}  // namespace kit
