/*
 * Keeps each view's geometry as a center plus bounds, with the transform held by its layer, so the
 * frame is always computed rather than stored. Edits to the tree run the will/did hooks in a fixed
 * order; when the window changes, they also force any focused view below to resign and notify
 * every view in the subtree. setNeedsLayout marks the path up to the root and asks the window for
 * a pass. layoutIfNeeded then walks down only the marked branches, running owner hooks,
 * layoutSubviews and then constraint rules. Geometry setters call noteAnimatedChange while the old
 * values are still in place.
 */
#include "platform/ui/View.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/ui/Animation.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

// Views more transparent than this take no touches, as on the phone.
constexpr double kMinimumHitAlpha = 0.01;

// Visits the view before its children, depth first. The child list is copied after fn has run on
// the view, so changes fn makes to that view's own children are seen, and later edits by a
// descendant's hook do not disturb the loop.
void forSubtree(View& view, const std::function<void(View&)>& fn) {
  fn(view);
  const auto children = view.subviews();  // a hook may change the list
  for (const auto& child : children)
    forSubtree(*child, fn);
}

// Takes `view` out of `subviews` and hands it back; none when it is not among them.
std::shared_ptr<View> takeOut(std::vector<std::shared_ptr<View>>& subviews, const View& view) {
  // Matches by address, so callers can pass a plain reference; the shared pointer is copied before
  // erasing so the view is not destroyed by leaving the list.
  auto it = std::find_if(subviews.begin(), subviews.end(),
                         [&](const auto& v) { return v.get() == &view; });
  if (it == subviews.end())
    return nullptr;
  auto keep = *it;
  subviews.erase(it);
  return keep;
}

}  // namespace

// The layer keeps a back reference to this view, which its setters use to report changes through
// noteAnimatedChange.
View::View() : layer_(*this) {}

// Goes through setFrame, which turns the rectangle into a center and a bounds size; the bounds
// origin keeps its default.
View::View(const Rect& frame) : layer_(*this) {
  setFrame(frame);
}

// Children may outlive this view through other owners, so their back pointers are cleared to keep
// them from reaching a destroyed parent; recognizers are detached for the same reason.
View::~View() {
  for (const auto& child : subviews_)
    child->superview_ = nullptr;
  for (const auto& recognizer : recognizers_)
    recognizer->attach(nullptr);
}

// --- Geometry ---

Rect View::frame() const {
  // The bounds size is centred on the origin, passed through the transform (giving its bounding
  // box when rotated or scaled), then moved to center_. Example: size 100×40 at center (60,30)
  // with no transform gives (10,10,100,40).
  const Size size = bounds_.size;
  const Rect local(-size.width / 2, -size.height / 2, size.width, size.height);
  const AffineTransform t = transform();
  const Rect box = t.isIdentity() ? local : t.apply(local);
  return box.offsetBy(center_.x, center_.y);
}

// Only the center and size are taken, and the bounds origin is left alone. Example: (10,10,100,40)
// gives center (60,30). A pure move skips layout, while a resize marks layout and lets
// autoresizing children adapt from the old size.
void View::setFrame(const Rect& frame) {
  const Rect f = frame.standardized();
  const Point newCenter = f.center();
  const bool resized = f.size != bounds_.size;
  if (!resized && newCenter == center_)
    return;
  noteAnimatedChange();
  center_ = newCenter;
  if (resized) {
    const Size oldSize = bounds_.size;
    bounds_.size = f.size;
    setNeedsLayout();
    resizeSubviews(oldSize);
  }
}

// Unlike setFrame, a change to the bounds origin alone still marks layout, but subviews are
// resized only when the size itself changes.
void View::setBounds(const Rect& bounds) {
  const Rect b = bounds.standardized();
  if (b == bounds_)
    return;
  noteAnimatedChange();
  const Size oldSize = bounds_.size;
  bounds_ = b;
  setNeedsLayout();
  if (oldSize != b.size)
    resizeSubviews(oldSize);
}

void View::setCenter(Point center) {
  if (center == center_)
    return;
  noteAnimatedChange();
  center_ = center;
}

// Stored in the layer as a 3D transform, so the view and the layer read one shared value.
void View::setTransform(const AffineTransform& transform) {
  layer_.setTransform(Transform3D::fromAffine(transform));
}

// An equal transform returns early, so no animation is noted for a change that does nothing.
void Layer::setTransform(const Transform3D& transform) {
  if (transform == transform_)
    return;
  view_->noteAnimatedChange();
  transform_ = transform;
}

// Both the layer and the view work on the view's animation list, so clearing the layer's
// animations stops the view's.
void Layer::removeAllAnimations() {
  view_->cancelAnimations();
}

// --- Appearance ---

void View::setAlpha(double alpha) {
  // Clamped before the equality check, so setting 1.5 on a fully opaque view does nothing and
  // notes no change.
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (alpha == alpha_)
    return;
  noteAnimatedChange();
  alpha_ = alpha;
}

// Unlike the other appearance setters, this one does not report to an animation.
void View::setHidden(bool hidden) {
  hidden_ = hidden;
}

void View::setBackgroundColor(std::optional<Color> color) {
  if (color == backgroundColor_)
    return;
  noteAnimatedChange();
  backgroundColor_ = color;
}

// Walks from this view up to the first view with a tint of its own; when no view on the path has
// one, system blue is used.
Color View::tintColor() const {
  for (const View* v = this; v; v = v->superview_) {
    if (v->tintColor_)
      return *v->tintColor_;
  }
  return Color::systemBlue();
}

void View::setTintColor(std::optional<Color> color) {
  if (color == tintColor_)
    return;
  tintColor_ = color;
  propagateTintChange();
}

// Notifies this view, then recurses only into children without their own tint, since a child with
// one keeps it; that child's whole subtree is skipped as well.
void View::propagateTintChange() {
  tintColorDidChange();
  for (const auto& child : subviews_) {
    if (!child->tintColor_)
      child->propagateTintChange();
  }
}

void View::setContentMode(ContentMode mode) {
  contentMode_ = mode;
}

namespace {
// Set by the base draw(), so that a probe tells the kinds that draw for themselves.
thread_local bool viewBaseDrawRan = false;
}  // namespace

// The base implementation only raises the flag, so an override that never calls it leaves the flag
// down.
void View::draw(GraphicsContext&, const Rect&) {
  viewBaseDrawRan = true;
}

bool View::addDrawnState(DrawingFingerprint&) const {
  return false;
}

// Draws once into a probe context with an empty rectangle. If the flag stays down, a subclass drew
// without reaching View::draw. The flag is lowered again afterwards so later draws on this thread
// start clean. A subclass that calls the base draw counts as not overriding.
bool View::overridesDraw(GraphicsContext& probe) {
  viewBaseDrawRan = false;
  draw(probe, Rect());
  const bool overridden = !viewBaseDrawRan;
  viewBaseDrawRan = false;
  return overridden;
}

// --- Touches ---

std::shared_ptr<View> View::hitTest(Point point) {
  // A hidden, non-interactive or almost transparent view keeps its whole subtree from touches.
  if (hidden_ || !userInteractionEnabled_ || alpha_ < kMinimumHitAlpha)
    return nullptr;
  // Points outside the bounds are rejected before any child is tried, so a subview that sticks out
  // past its parent takes no touches there.
  if (!pointInside(point))
    return nullptr;
  // Goes front to back, because the last subview is on top, converting the point into each child's
  // coordinates. The first hit wins, and this view answers only when no child does.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    const auto child = *it;  // the list may change under a hook
    if (auto hit = child->hitTest(child->fromSuperview(point)))
      return hit;
  }
  return sharedAs<View>();
}

bool View::pointInside(Point point) const {
  return bounds_.contains(point);
}

bool View::wheelTurned(Point, Point) {
  return false;
}

// Applies the same test as hitTest to every ancestor, so a view inside a hidden container reports
// false.
bool View::takesTouches() const {
  for (const View* v = this; v; v = v->superview_) {
    if (v->hidden_ || !v->userInteractionEnabled_ || v->alpha_ < kMinimumHitAlpha)
      return false;
  }
  return true;
}

// --- Hierarchy ---

std::shared_ptr<View> View::superview() const {
  return superview_ ? superview_->sharedAs<View>() : nullptr;
}

// Walks to the root; the view has a window only when that root is a Window.
Window* View::windowPointer() const {
  const View* top = this;
  while (top->superview_)
    top = top->superview_;
  return dynamic_cast<Window*>(const_cast<View*>(top));
}

std::shared_ptr<Window> View::window() const {
  Window* w = windowPointer();
  return w ? w->sharedAs<Window>() : nullptr;
}

void View::addSubview(std::shared_ptr<View> view) {
  attachSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
  attachSubview(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View& sibling) {
  insertNextTo(std::move(view), sibling, 1);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View& sibling) {
  insertNextTo(std::move(view), sibling, 0);
}

// An offset of 1 puts the view after the sibling and 0 puts it before. A view already here is
// erased first so the sibling's index is looked up in the shorter list. When the sibling is
// missing, "above" means the end and "below" the start. A view that is only moved is reinserted
// without hooks.
void View::insertNextTo(std::shared_ptr<View> view, const View& sibling, std::size_t offset) {
  if (!view || view.get() == &sibling)
    return;
  const bool moving = view->superview_ == this;
  if (moving)
    std::erase(subviews_, view);
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [&](const auto& v) { return v.get() == &sibling; });
  const std::size_t index = it == subviews_.end()
                                ? (offset ? subviews_.size() : 0)
                                : static_cast<std::size_t>(it - subviews_.begin()) + offset;
  if (moving) {
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
  } else {
    attachSubview(std::move(view), index);
  }
}

void View::moveToWindow(Window* newWindow) {
  forSubtree(*this, [newWindow](View& v) {
    if (v.isFirstResponder()) {
      // Leaving the window ends editing whatever the delegate says.
      Window* w = v.windowPointer();
      // Inside a ForcedResign on the window, the view is asked to resign and then cleared
      // regardless of its answer, so focus never stays in a view leaving its window.
      Window::ForcedResign forced(*w);
      v.resignFirstResponder();
      w->clearFirstResponderIf(v);
    }
    v.willMoveToWindow(newWindow);
  });
}

// Rejects null, this view and any ancestor of it, which would make a cycle. A view already here is
// only reordered, without hooks. Otherwise the order is willMoveToSuperview, window hooks, removal
// from the old parent, insertion, tint, didMoveToWindow across the subtree, didMoveToSuperview,
// didAddSubview, and layout marks.
void View::attachSubview(std::shared_ptr<View> view, std::size_t index) {
  if (!view || view.get() == this || isDescendantOf(*view))
    return;
  if (view->superview_ == this) {
    std::erase(subviews_, view);
    // Clamped to the shorter list, so any index past the end means last.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    return;
  }
  // The old window and tint are read before anything changes, so the comparisons after the move
  // are made against the earlier values.
  Window* oldWindow = view->windowPointer();
  Window* newWindow = windowPointer();
  const Color oldTint = view->tintColor();
  view->willMoveToSuperview(this);
  if (oldWindow != newWindow)
    view->moveToWindow(newWindow);
  // The old parent gets willRemoveSubview and a layout mark; it is not sent didMoveToSuperview
  // itself.
  if (View* old = view->superview_) {
    old->willRemoveSubview(*view);
    std::erase(old->subviews_, view);
    old->setNeedsLayout();
  }
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  view->superview_ = this;
  // A view without a tint of its own takes its new superview's, as if that had just been set.
  if (!view->tintColor_ && view->tintColor() != oldTint)
    view->propagateTintChange();
  if (oldWindow != newWindow)
    forSubtree(*view, [](View& v) { v.didMoveToWindow(); });
  view->didMoveToSuperview();
  didAddSubview(*view);
  view->setNeedsLayout();
  setNeedsLayout();
}

void View::removeFromSuperview() {
  if (!superview_)
    return;
  // Holds a reference while hooks run and while the parent's list drops its pointer, which may be
  // the last owner. For a view not owned by a shared_ptr, the lock gives null.
  const auto keepAlive = weak_from_this().lock();
  Window* oldWindow = windowPointer();
  willMoveToSuperview(nullptr);
  if (oldWindow)
    moveToWindow(nullptr);
  // Read only after the hooks have run, because they can change where the view sits.
  View* parent = superview_;
  if (!parent)
    return;  // a hook already removed it
  parent->willRemoveSubview(*this);
  std::erase_if(parent->subviews_, [this](const auto& v) { return v.get() == this; });
  parent->setNeedsLayout();
  superview_ = nullptr;
  if (oldWindow)
    forSubtree(*this, [](View& v) { v.didMoveToWindow(); });
  didMoveToSuperview();
}

// Does nothing when the view is not a subview; no hooks run and no layout is marked.
void View::bringSubviewToFront(const View& view) {
  if (auto keep = takeOut(subviews_, view))
    subviews_.push_back(std::move(keep));
}

void View::sendSubviewToBack(const View& view) {
  if (auto keep = takeOut(subviews_, view))
    subviews_.insert(subviews_.begin(), std::move(keep));
}

// The loop starts at the view itself, so a view counts as its own descendant. attachSubview uses
// this to refuse an ancestor.
bool View::isDescendantOf(const View& view) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == &view)
      return true;
  }
  return false;
}

// Depth first, this view before its children in order; the first match wins, so later or deeper
// views with the same tag are not returned.
std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag)
    return sharedAs<View>();
  for (const auto& child : subviews_) {
    if (auto found = child->viewWithTag(tag))
      return found;
  }
  return nullptr;
}

void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View&) {}
void View::willRemoveSubview(View&) {}

// --- Layout ---

void View::setNeedsLayout() {
  // Marks this view, then sets layoutBelow_ on ancestors until one already has it, since that
  // one's ancestors were marked when it was. The window is asked for a pass only when the view is
  // attached.
  needsLayout_ = true;
  layoutBelow_ = true;
  for (View* above = superview_; above && !above->layoutBelow_; above = above->superview_)
    above->layoutBelow_ = true;
  if (Window* w = windowPointer())
    w->scheduleLayout();
}

// Descends only into branches marked layoutBelow_. Both flags are cleared before the hooks run, so
// a setNeedsLayout made during layout marks them again and is not lost. Constraint rules run after
// layoutSubviews and override frames it set for children with rules.
void View::layoutIfNeeded() {
  if (!layoutBelow_)
    return;
  layoutBelow_ = false;
  if (needsLayout_) {
    needsLayout_ = false;
    // The owner may go while it lays out (a screen closed from its own layout hook).
    const auto owner = std::dynamic_pointer_cast<ViewController>(owner_.lock());
    if (owner)
      owner->viewWillLayoutSubviews();
    layoutSubviews();
    applyConstraints();
    if (owner)
      owner->viewDidLayoutSubviews();
  }
  const auto children = subviews_;
  for (const auto& child : children)
    child->layoutIfNeeded();
}

void View::layoutSubviews() {}

LayoutAnchor View::anchor(LayoutAttribute attribute) {
  // The anchor holds a strong pointer to this view, which is null for a view not owned by a
  // shared_ptr.
  return LayoutAnchor(std::static_pointer_cast<View>(weak_from_this().lock()), attribute);
}

namespace {

// Shares `delta` among the flexible lengths in proportion to their sizes (equally when all are
// zero) and returns what each gets.
std::array<double, 3> share(double delta,
                            const std::array<double, 3>& lengths,
                            const std::array<bool, 3>& flexible) {
  // Negative lengths count as zero. Example: delta 30 with left 10, width 50 and right 40, and
  // only width and right flexible, gives total 90, so width gets 16.67 and right 13.33.
  double total = 0;
  int count = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (flexible[i]) {
      total += std::max(0.0, lengths[i]);
      ++count;
    }
  }
  std::array<double, 3> out{0, 0, 0};
  if (count == 0)
    return out;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!flexible[i])
      continue;
    // When every flexible length is zero, the change is split equally: 30 between two parts gives
    // 15 each.
    out[i] = total > 0 ? delta * std::max(0.0, lengths[i]) / total : delta / count;
  }
  return out;
}

}  // namespace

// Works from each child's frame and the old parent size. Only the left or top share and the length
// share are applied; the far-margin share is absorbed. Example: parent 200 to 260 wide with a
// child at x 20, width 100, and flexible width only, gives width 160. Lengths stop at zero.
void View::resizeSubviews(Size oldSize) {
  if (!autoresizesSubviews_)
    return;
  const Size newSize = bounds_.size;
  using M = AutoresizingMask;
  for (const auto& child : subviews_) {
    const M mask = child->autoresizingMask_;
    if (mask == M::none)
      continue;
    const Rect f = child->frame();
    const double dw = newSize.width - oldSize.width;
    const double dh = newSize.height - oldSize.height;
    // The right margin is the old width minus the child's maxX, so it is measured before the
    // resize.
    const auto x = share(dw, {f.minX(), f.width(), oldSize.width - f.maxX()},
                         {contains(mask, M::flexibleLeftMargin), contains(mask, M::flexibleWidth),
                          contains(mask, M::flexibleRightMargin)});
    const auto y = share(dh, {f.minY(), f.height(), oldSize.height - f.maxY()},
                         {contains(mask, M::flexibleTopMargin), contains(mask, M::flexibleHeight),
                          contains(mask, M::flexibleBottomMargin)});
    child->setFrame(Rect(f.minX() + x[0], f.minY() + y[0], std::max(0.0, f.width() + x[1]),
                         std::max(0.0, f.height() + y[1])));
  }
}

namespace {

// The value of `attribute` of `item` in the coordinates of `container` (item's superview or the
// container itself).
std::optional<double> attributeValue(const View& container,
                                     const View& item,
                                     LayoutAttribute attribute) {
  // The item's bounds are converted into the container's coordinates, except when the item is the
  // container itself, whose own bounds are used directly.
  const Rect r =
      &item == &container ? container.bounds() : container.convertRectFrom(item.bounds(), &item);
  switch (attribute) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading:
      return r.minX();
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
      return r.maxX();
    case LayoutAttribute::top:
      return r.minY();
    case LayoutAttribute::bottom:
      return r.maxY();
    case LayoutAttribute::width:
      return r.width();
    case LayoutAttribute::height:
      return r.height();
    case LayoutAttribute::centerX:
      return r.midX();
    case LayoutAttribute::centerY:
      return r.midY();
    case LayoutAttribute::notAnAttribute:
      break;
  }
  return std::nullopt;
}

// One axis of a frame from what the rules fixed: any two of start, end, centre and length.
void solveAxis(std::optional<double> start,
               std::optional<double> end,
               std::optional<double> centre,
               std::optional<double> length,
               double& origin,
               double& size) {
  // Length takes precedence; otherwise it comes from start and end, centre and start, or centre
  // and end. With only one position known, the current size stays. The origin prefers start, then
  // end, then centre. Example: centre 100 and length 40 give origin 80.
  if (length)
    size = *length;
  else if (start && end)
    size = *end - *start;
  else if (centre && start)
    size = 2 * (*centre - *start);
  else if (centre && end)
    size = 2 * (*end - *centre);
  size = std::max(0.0, size);
  if (start)
    origin = *start;
  else if (end)
    origin = *end - size;
  else if (centre)
    origin = *centre - size / 2;
}

}  // namespace

// Returns at once when no child has rules. Each rule's value is its constant plus multiplier times
// the second item's attribute, and for a given attribute the last rule in the list wins.
void View::applyConstraints() {
  bool any = false;
  for (const auto& child : subviews_)
    any = any || !child->constraints_.empty();
  if (!any)
    return;
  // Two passes, so that a rule tied to a later sibling sees where that sibling went.
  for (int pass = 0; pass < 2; ++pass) {
    const auto children = subviews_;
    for (const auto& child : children) {
      if (child->constraints_.empty())
        continue;
      std::optional<double> left, right, centerX, width, top, bottom, centerY, height;
      for (const auto& c : child->constraints_) {
        double value = c->constant();
        if (c->secondAttribute() != LayoutAttribute::notAnAttribute) {
          const auto other = c->secondItem();
          // The second item has to be this view or inside it, because attributeValue measures in
          // this view's coordinates; any other rule is skipped.
          if (!other || (other.get() != this && !other->isDescendantOf(*this)))
            continue;
          const auto base = attributeValue(*this, *other, c->secondAttribute());
          if (!base)
            continue;
          // Example: width equal to 0.5 times a superview width of 300, plus 10, gives 160.
          value += c->multiplier() * *base;
        }
        switch (c->firstAttribute()) {
          case LayoutAttribute::left:
          case LayoutAttribute::leading:
            left = value;
            break;
          case LayoutAttribute::right:
          case LayoutAttribute::trailing:
            right = value;
            break;
          case LayoutAttribute::centerX:
            centerX = value;
            break;
          case LayoutAttribute::width:
            width = value;
            break;
          case LayoutAttribute::top:
            top = value;
            break;
          case LayoutAttribute::bottom:
            bottom = value;
            break;
          case LayoutAttribute::centerY:
            centerY = value;
            break;
          case LayoutAttribute::height:
            height = value;
            break;
          case LayoutAttribute::notAnAttribute:
            break;
        }
      }
      // Starts from the current frame, so an axis with no rules keeps its values.
      Rect f = child->frame();
      solveAxis(left, right, centerX, width, f.origin.x, f.size.width);
      solveAxis(top, bottom, centerY, height, f.origin.y, f.size.height);
      child->setFrame(f);
    }
  }
}

Size View::sizeThatFits(Size) const {
  // Keeps the current size, so sizeToFit changes nothing unless a subclass overrides this.
  return bounds_.size;
}

void View::sizeToFit() {
  const Size size = sizeThatFits(bounds_.size);
  const Rect f = frame();
  // Keeps the frame's origin and applies only the new size.
  setFrame(Rect(f.origin, size));
}

// --- Coordinates ---

EdgeInsets View::safeAreaInsets() const {
  const Window* w = windowPointer();
  if (!w)
    return {};
  // The screen's insets define a safe rectangle inside the window. Each result is how far this
  // view reaches past it on that side, clamped between zero and the view's own extent. Example:
  // with a top inset of 44 and the view at window y 20, the top is 24.
  const EdgeInsets screen = Screen::main().safeAreaInsets();
  const Rect area = w->bounds().inset(screen);
  const Rect own = convertRectTo(bounds(), nullptr);
  const auto part = [](double overlap, double extent) { return std::clamp(overlap, 0.0, extent); };
  return {part(area.minY() - own.minY(), own.height()), part(area.minX() - own.minX(), own.width()),
          part(own.maxY() - area.maxY(), own.height()),
          part(own.maxX() - area.maxX(), own.width())};
}

// Measures the point from the bounds centre, transforms it, then adds center_. Example: bounds
// (0,0,100,40) at center (60,30) with no transform maps (0,0) to (10,10).
Point View::toSuperview(Point p) const {
  const Point boundsCenter{bounds_.origin.x + bounds_.size.width / 2,
                           bounds_.origin.y + bounds_.size.height / 2};
  return center_ + transform().apply(p - boundsCenter);
}

Point View::fromSuperview(Point p) const {
  const Point boundsCenter{bounds_.origin.x + bounds_.size.width / 2,
                           bounds_.origin.y + bounds_.size.height / 2};
  const AffineTransform t = transform();
  if (t.isIdentity())
    return boundsCenter + (p - center_);
  const auto inverse = t.inverted();
  // A transform with no inverse, such as a zero scale, sends every point to the bounds centre.
  if (!inverse)
    return boundsCenter;
  return boundsCenter + inverse->apply(p - center_);
}

Point View::convertPointTo(Point point, const View* view) const {
  Point p = point;
  // Lifts the point up to the root, then down into the target view; a null target means the root's
  // coordinates.
  for (const View* v = this; v->superview_; v = v->superview_)
    p = v->toSuperview(p);
  if (!view)
    return p;
  return view->convertPointFrom(p, nullptr);
}

Point View::convertPointFrom(Point point, const View* view) const {
  Point p = view ? view->convertPointTo(point, nullptr) : point;
  // From the top of the tree down to this view.
  std::vector<const View*> chain;
  // The root is left out, matching convertPointTo, which never applies the root's own center or
  // transform.
  for (const View* v = this; v->superview_; v = v->superview_)
    chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    p = (*it)->fromSuperview(p);
  return p;
}

Rect View::convertRectTo(const Rect& rect, const View* view) const {
  // Converts all four corners and takes their bounding box, so a rotated rectangle gives the
  // enclosing upright one.
  const Point a = convertPointTo({rect.minX(), rect.minY()}, view);
  const Point b = convertPointTo({rect.maxX(), rect.minY()}, view);
  const Point c = convertPointTo({rect.minX(), rect.maxY()}, view);
  const Point d = convertPointTo({rect.maxX(), rect.maxY()}, view);
  const double x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  const double y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const {
  const Point a = convertPointFrom({rect.minX(), rect.minY()}, view);
  const Point b = convertPointFrom({rect.maxX(), rect.minY()}, view);
  const Point c = convertPointFrom({rect.minX(), rect.maxY()}, view);
  const Point d = convertPointFrom({rect.maxX(), rect.maxY()}, view);
  const double x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  const double y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// --- Gestures ---

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  // Adding a recognizer again to the same view does nothing; one on another view is removed there
  // first, so it belongs to one view at a time.
  if (!recognizer || recognizer->view_ == this)
    return;
  if (recognizer->view_)
    recognizer->view_->removeGestureRecognizer(*recognizer);
  recognizer->attach(this);
  recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                         [&](const auto& r) { return r.get() == &recognizer; });
  if (it == recognizers_.end())
    return;
  (*it)->attach(nullptr);
  recognizers_.erase(it);
}

bool View::gestureRecognizerShouldBegin(GestureRecognizer&) {
  return true;
}

bool View::overridesAncestorGesture(const GestureRecognizer&) const {
  return false;
}

// --- Focus ---

bool View::becomeFirstResponder() {
  // Fails without a window or when the view declines, and succeeds without change if it already
  // has focus. The current responder resigns inside a FocusMove; if it refuses, focus stays where
  // it was.
  Window* w = windowPointer();
  if (!w || !canBecomeFirstResponder())
    return false;
  if (isFirstResponder())
    return true;
  if (auto current = w->firstResponder()) {
    Window::FocusMove move(*w);
    if (!current->resignFirstResponder())
      return false;
  }
  w->setFirstResponder(std::static_pointer_cast<Responder>(shared_from_this()));
  return true;
}

bool View::resignFirstResponder() {
  // A view without focus succeeds at once; a view that declines through canResignFirstResponder
  // keeps focus.
  if (!isFirstResponder())
    return true;
  if (!canResignFirstResponder())
    return false;
  windowPointer()->clearFirstResponderIf(*this);
  return true;
}

bool View::isFirstResponder() const {
  Window* w = windowPointer();
  return w && w->firstResponder().get() == this;
}

bool View::endEditing(bool force) {
  Window* w = windowPointer();
  if (!w)
    return true;
  // Acts only when the focused view lies in this subtree. With force, it resigns and is cleared
  // whatever it answers; otherwise its own answer is returned.
  auto current = std::dynamic_pointer_cast<View>(w->firstResponder());
  if (!current || !current->isDescendantOf(*this))
    return true;
  if (force) {
    Window::ForcedResign forced(*w);
    current->resignFirstResponder();
    w->clearFirstResponderIf(*current);
    return true;
  }
  return current->resignFirstResponder();
}

std::shared_ptr<Responder> View::nextResponder() const {
  // The owner comes before the superview in the responder chain.
  if (auto owner = owner_.lock())
    return owner;
  return superview();
}

// --- Animation ---

void View::animate(double duration,
                   double delay,
                   AnimationOptions options,
                   std::function<void()> animations,
                   std::function<void(bool)> completion) {
  Animation::run(duration, delay, options, false, animations, std::move(completion));
}

void View::animate(double duration,
                   std::function<void()> animations,
                   std::function<void(bool)> completion) {
  Animation::run(duration, 0, AnimationOptions::none, false, animations, std::move(completion));
}

// The two unnamed parameters are not read; only the true passed to Animation::run sets this apart
// from animate.
void View::animateWithSpring(double duration,
                             double delay,
                             double,
                             double,
                             AnimationOptions options,
                             std::function<void()> animations,
                             std::function<void(bool)> completion) {
  Animation::run(duration, delay, options, true, animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
  Animation::runWithoutAnimation(changes);
}

std::vector<std::shared_ptr<Animation>> View::runningAnimations() const {
  return animations_;
}

ViewPresentation View::ownValues() const {
  return {bounds_, center_, transform(), alpha_, backgroundColor_};
}

ViewPresentation View::presentation(double time) const {
  // Starts from the model values. Each animation in turn adjusts the shown values while reading
  // the unchanged model copy.
  ViewPresentation shown = ownValues();
  if (animations_.empty())
    return shown;
  const ViewPresentation model = shown;
  for (const auto& animation : animations_)
    animation->present(*this, time, model, shown);
  return shown;
}

bool View::presentationMoves(double time) const {
  return std::any_of(animations_.begin(), animations_.end(),
                     [&](const auto& animation) { return animation->moves(*this, time); });
}

void View::noteAnimatedChange() {
  if (Animation* animation = Animation::current())
    animation->noteChanged(*this);
}

void View::cancelAnimations() {
  // Iterates a copy, so a stop() that edits animations_ does not disturb the loop.
  const auto running = animations_;
  for (const auto& animation : running)
    animation->stop();
}

}  // namespace kit
