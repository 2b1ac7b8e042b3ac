#pragma once
// Where a frame differs from the frame painted before it. What each view showed in the last frame
// is kept (its fingerprints, its place, the box its subtree may paint in), and the next frame is
// compared with it from the root down: a view whose subtree's fingerprint is the same, at the same
// place, paints what it painted; one whose own part changed, or whose subviews are others than
// before, changes the box it painted in before and the one it paints in now; a subview that moved,
// turned, faded, showed or hid does the same; and a view whose own part is the same passes the
// comparison on to its subviews. A view whose picture cannot be told from its fingerprint (a
// spinner on the clock) changes its box every frame. The boxes are what inkOf gives, taken
// through every transform to the root as upright boxes around them: more may be painted again
// than changed, never less.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/SubtreeFacts.hpp"
#include "platform/ui/AffineTransform.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class FrameDamage {
 public:
  explicit FrameDamage(SubtreeFacts& facts) : facts_(facts) {}

  // The box of `root`'s coordinates (it painted as a frame's root) in which what it shows now
  // differs from what it showed at the last call, and remembers what it shows now. Empty when
  // nothing changed; root's bounds when the last frame is unknown (the first call, or after
  // forget()) or a box could not be told.
  Rect changedSince(View& root);
  // What was shown is unknown from now on: the next frame changes everywhere.
  void forget() { seen_.clear(); }

 private:
  struct Seen {
    const View* view = nullptr;
    bool shown = false;
    std::optional<std::uint64_t> subtree;
    std::optional<std::uint64_t> own;
    Point center;
    AffineTransform transform;
    double alpha = 1;
    std::size_t subviews = 0;
    // Where the subtree may paint, in the root's coordinates; none where that is unknown.
    std::optional<Rect> ink;
    // One past the last entry of its subtree (entries are in depth-first order).
    std::size_t end = 0;
  };

  Seen describe(View& view, const AffineTransform& toRoot);
  // Appends `view`'s subtree as it is now, unrelated to what was shown.
  void record(View& view, const AffineTransform& toRoot);
  // Compares `view`'s subtree with the one kept at `index` (the same view, at the same place)
  // and appends it as it is now.
  void compare(View& view, std::size_t index, const AffineTransform& toRoot);
  void add(const std::optional<Rect>& ink);
  static AffineTransform toSuperview(const View& child);
  static bool samePlace(const Seen& before, const Seen& now);

  SubtreeFacts& facts_;
  std::vector<Seen> seen_;
  std::vector<Seen> next_;
  Rect changed_;
  bool everywhere_ = false;
};

}  // namespace kit
