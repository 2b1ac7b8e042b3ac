/*
 * Finds the part of a frame that differs from the last one. Each frame is flattened into
 * depth-first Seen entries, each holding the end of its subtree. changedSince either records the
 * whole tree or compares it against the kept entries, gathering changed ink into one box. It then
 * swaps the new list in for the next call.
 */
#include "platform/render/FrameDamage.hpp"

#include "platform/render/PaintGeometry.hpp"

namespace kit {

Rect FrameDamage::changedSince(View& root) {
  next_.clear();
  changed_ = Rect();
  // Another root than last time shares nothing with what was shown.
  everywhere_ = seen_.empty() || seen_.front().view != &root;
  if (everywhere_)
    record(root, AffineTransform::identity());
  else
    compare(root, 0, AffineTransform::identity());
  // Swapping then clearing keeps both vectors' capacity for the next frame.
  seen_.swap(next_);
  next_.clear();
  return everywhere_ ? root.bounds() : changed_;
}

AffineTransform FrameDamage::toSuperview(const View& child) {
  // As the renderer places a view: about its centre, through its transform.
  const ViewPresentation v = shown(child);
  const Rect b = v.bounds;
  const Point c = v.center;
  // Example: bounds (0,0,100,50), centre (200,100), identity transform: the corner (0,0) goes to
  // (-50,-25), then to (150,75).
  return AffineTransform::translation(-b.minX() - b.width() / 2, -b.minY() - b.height() / 2)
      .concatenating(v.transform)
      .concatenating(AffineTransform::translation(c.x, c.y));
}

bool FrameDamage::samePlace(const Seen& before, const Seen& now) {
  return before.view == now.view && before.shown == now.shown && before.center == now.center &&
         before.transform == now.transform && before.alpha == now.alpha;
}

FrameDamage::Seen FrameDamage::describe(View& view, const AffineTransform& toRoot) {
  Seen seen;
  seen.view = &view;
  const ViewPresentation v = shown(view);
  seen.shown = showsAtAll(view);
  seen.center = v.center;
  seen.transform = v.transform;
  seen.alpha = v.alpha;
  seen.subviews = view.subviews().size();
  if (!seen.shown) {
    seen.ink = Rect();
    return seen;
  }
  seen.subtree = facts_.fingerprintOf(view);
  seen.own = facts_.ownFingerprintOf(view);
  auto ink = facts_.inkOf(view);
  // A kind painted every frame (a spinner on the clock) is still cut at its bounds.
  if (!ink && view.subviews().empty() && !view.paintsBeyondBounds() && !hasShadow(view) &&
      !facts_.drawsItself(view))
    ink = v.bounds;
  if (ink)
    seen.ink = toRoot.apply(*ink);
  return seen;
}

void FrameDamage::record(View& view, const AffineTransform& toRoot) {
  const std::size_t at = next_.size();
  next_.push_back(describe(view, toRoot));
  // A hidden view's subviews get no entries, so its end is at + 1.
  if (next_[at].shown) {
    for (const auto& child : view.subviews())
      record(*child, toSuperview(*child).concatenating(toRoot));
  }
  next_[at].end = next_.size();
}

void FrameDamage::add(const std::optional<Rect>& ink) {
  if (!ink) {
    everywhere_ = true;
  } else if (!ink->isEmpty()) {
    // An empty box is replaced rather than united, so an empty box at the origin cannot widen the
    // union.
    changed_ = changed_.isEmpty() ? *ink : changed_.unionWith(*ink);
  }
}

void FrameDamage::compare(View& view, std::size_t index, const AffineTransform& toRoot) {
  const Seen& before = seen_[index];
  const bool showing = showsAtAll(view);
  // Hidden before and now: nothing of it was painted, nor is.
  if (!showing && !before.shown) {
    next_.push_back(describe(view, toRoot));
    next_.back().end = next_.size();
    return;
  }
  const auto subtree = showing ? facts_.fingerprintOf(view) : std::nullopt;
  if (subtree && before.subtree == subtree && before.shown) {
    // Painted as before, at the same place: its entries stay, moved to where they now fall.
    const std::size_t at = next_.size();
    for (std::size_t i = index; i < before.end; ++i) {
      next_.push_back(seen_[i]);
      // Ends are rebased to the new position. Example: a subtree kept at 3 with end 7, now
      // appended at 10, gets end 14; a child at 4 with end 5 gets 12.
      next_.back().end = seen_[i].end - index + at;
    }
    return;
  }
  const std::size_t at = next_.size();
  next_.push_back(describe(view, toRoot));
  const auto& subviews = view.subviews();
  // Any of these means the old and new subtree cannot be matched entry by entry, so both boxes
  // change. pop_back lets record append the entry again at `at`.
  if (!showing || !before.shown || !next_[at].own || next_[at].own != before.own ||
      subviews.size() != before.subviews) {
    add(before.ink);
    next_.pop_back();
    record(view, toRoot);
    add(next_[at].ink);
    return;
  }
  // Subview counts match here, so stepping by each old child's end visits the kept children in
  // order.
  std::size_t kept = index + 1;
  for (const auto& child : subviews) {
    const Seen& old = seen_[kept];
    const AffineTransform childToRoot = toSuperview(*child).concatenating(toRoot);
    Seen now;
    now.view = child.get();
    const ViewPresentation v = shown(*child);
    now.shown = showsAtAll(*child);
    now.center = v.center;
    now.transform = v.transform;
    now.alpha = v.alpha;
    // samePlace also compares the view pointers, so reordered or replaced subviews take the else
    // branch.
    if (samePlace(old, now)) {
      compare(*child, kept, childToRoot);
    } else {
      add(old.ink);
      const std::size_t childAt = next_.size();
      record(*child, childToRoot);
      add(next_[childAt].ink);
    }
    kept = old.end;
  }
  next_[at].end = next_.size();
}

}  // namespace kit
