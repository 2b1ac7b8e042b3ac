#pragma once
// Boxes of the window's pixels as a zoomed present left them, kept by what the frame showed: an
// animated picture cycles through a few frames, and resampling its box for the window is most of
// what each frame costs. A box presented again for a frame with the same fingerprint, at the same
// window size, is copied back as it was instead of resampled. The least recently used go first
// past a byte budget that holds the boxes of a screen-sized animation's cycle. Main thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace kit {

class PresentedBoxes {
 public:
  struct Key {
    std::uint64_t frame = 0;  // the frame's fingerprint (Renderer::frameFingerprint)
    int windowWidth = 0;
    int windowHeight = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the box, in window pixels
    bool operator==(const Key&) const = default;
  };

  explicit PresentedBoxes(std::size_t budget = kBytes) : budget_(budget) {}

  // Copies the box kept for `key` into `pixels` (the window's, `pitch` bytes a row, `bytes` a
  // pixel); false when none is kept.
  bool restore(const Key& key, unsigned char* pixels, int pitch, int bytes);
  // Keeps the box `key` names as `pixels` hold it now. A box over the budget is not kept.
  void keep(const Key& key, const unsigned char* pixels, int pitch, int bytes);
  void clear();

  std::size_t heldBytes() const { return held_; }
  static constexpr std::size_t kBytes = 24u << 20;

 private:
  struct Box {
    Key key;
    std::vector<unsigned char> rows;  // packed, w * bytes a row
  };
  std::list<Box> boxes_;  // most recently used first
  std::size_t budget_;
  std::size_t held_ = 0;
};

}  // namespace kit
