/*
 * Finds out, per view, a fingerprint of what its subtree paints and the rectangle that subtree may
 * paint in, and keeps both until told to forget them. fingerprintOf joins addOwnState with one
 * addSubviewState per subview, and each subview's part calls fingerprintOf on that child, so the
 * recursion reuses what is already kept. inkOf keeps findInkOf's answer in inks_ the same way.
 * Both keep a "none" answer too, so an unknown subtree is not walked again.
 * forgetFingerprintsAbove drops both along the superview chain, so the next ask recomputes only
 * what a change touched.
 */
#include "platform/render/SubtreeFacts.hpp"

#include <cstdint>

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/CairoHandles.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/ui/DrawingFingerprint.hpp"

namespace kit {

// The answer depends only on the dynamic type, so one probe serves every instance of a class. The
// 1x1 surface exists only so that overridesDraw has a graphics context to be called with.
bool SubtreeFacts::drawsItself(View& view) {
  const std::type_info* type = &typeid(view);
  if (const auto it = drawsItself_.find(type); it != drawsItself_.end())
    return it->second;
  const CairoSurfacePtr probeSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  const CairoContextPtr probeCr = contextOn(probeSurface.get());
  bool overrides = true;
  {
    CairoGraphicsContext probe(probeCr.get());
    overrides = view.overridesDraw(probe);
  }
  drawsItself_.emplace(type, overrides);
  return overrides;
}

bool SubtreeFacts::addOwnState(View& view, DrawingFingerprint& f) {
  // The class, by its type_info object (the same one for a view's whole life).
  f.add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&typeid(view))));
  const ViewPresentation v = shown(view);
  f.add(v.bounds);
  f.add(v.backgroundColor);
  const Layer& layer = view.layer();
  f.add(layer.cornerRadius);
  f.add(view.clipsToBounds());
  f.add(view.paintsBeyondBounds());
  f.add(layer.borderWidth);
  f.add(layer.borderColor);
  // The shadow's fields are added only behind a flag that says a shadow shows, so shadow settings
  // that do not show do not split fingerprints.
  f.add(hasShadow(view));
  if (hasShadow(view)) {
    f.add(layer.shadowColor);
    f.add(layer.shadowOpacity);
    f.add(layer.shadowOffset.width);
    f.add(layer.shadowOffset.height);
    f.add(layer.shadowRadius);
  }
  // A class that overrides draw must also declare what it draws. Where addDrawnState gives false,
  // the whole fingerprint is unknown.
  bool known = ControlPainter::addContentState(view, f);
  if (known && drawsItself(view))
    known = view.addDrawnState(f);
  return known;
}

bool SubtreeFacts::addSubviewState(View& child, DrawingFingerprint& f) {
  const ViewPresentation v = shown(child);
  // A hidden or nearly transparent child adds only this flag. Changes inside it leave its
  // superview's fingerprint as it was, and its subtree is not fingerprinted at all.
  const bool showing = !child.isHidden() && v.alpha > kInvisibleAlpha;
  f.add(showing);
  if (!showing)
    return true;
  const auto inner = fingerprintOf(child);
  if (!inner)
    return false;
  f.add(*inner);
  f.add(v.center.x);
  f.add(v.center.y);
  f.add(v.transform);
  f.add(v.alpha);
  return true;
}

std::optional<std::uint64_t> SubtreeFacts::fingerprintOf(View& view) {
  if (const auto* known = fingerprints_.find(&view))
    return *known;
  std::optional<std::uint64_t> result;
  DrawingFingerprint f;
  bool known = addOwnState(view, f);
  // The loop stops at the first part that cannot be told.
  for (std::size_t i = 0; known && i < view.subviews().size(); ++i)
    known = addSubviewState(*view.subviews()[i], f);
  if (known)
    result = f.value();
  fingerprints_.insert(&view, result);
  return result;
}

// `superview` holds the next ancestor while `at` points into it. The walk stops at `root`. If
// `root` is not on the chain, it clears up to the topmost view.
void SubtreeFacts::forgetFingerprintsAbove(View& view, const View& root) {
  std::shared_ptr<View> superview;
  for (View* at = &view; at; at = superview.get()) {
    fingerprints_.forget(at);
    inks_.erase(at);
    if (at == &root)
      return;
    superview = at->superview();
  }
}

// Built afresh on each call and not kept, though the child parts reuse the kept subtree
// fingerprints.
std::optional<std::uint64_t> SubtreeFacts::ownFingerprintOf(View& view) {
  DrawingFingerprint f;
  if (!addOwnState(view, f))
    return std::nullopt;
  return f.value();
}

std::optional<std::uint64_t> SubtreeFacts::subviewFingerprintOf(View& child) {
  DrawingFingerprint f;
  if (!addSubviewState(child, f))
    return std::nullopt;
  return f.value();
}

std::optional<Rect> SubtreeFacts::inkOf(View& view) {
  if (const auto it = inks_.find(&view); it != inks_.end())
    return it->second;
  const std::optional<Rect> ink = findInkOf(view);
  inks_.emplace(&view, ink);
  return ink;
}

std::optional<Rect> SubtreeFacts::findInkOf(View& view) {
  // A shadowed view's ink is its shadow's reach alone, and its subviews are not visited.
  const Rect b = shown(view).bounds;
  if (hasShadow(view)) {
    // Everything a shadowed view paints is cut to the shadow's reach (see ShadowPainter).
    return shadowReach(view);
  }
  std::optional<Rect> content = ControlPainter::contentInk(view, scale_);
  // A kind that draws itself and gives its state draws within its bounds.
  if (!content || (drawsItself(view) && !fingerprintOf(view)))
    return std::nullopt;
  // Ink starts as the content's ink joined with the bounds. Each showing child's ink is mapped
  // into this view's coordinates, and one unknown child makes the whole ink unknown.
  Rect ink = content->unionWith(b);
  for (const auto& child : view.subviews()) {
    if (!showsAtAll(*child))
      continue;
    const auto inner = inkOf(*child);
    if (!inner)
      return std::nullopt;
    ink = ink.unionWith(inSuperview(*child, *inner));
  }
  // A clipping view's ink is cut to its bounds. Where nothing overlaps, an empty rectangle at the
  // bounds' origin marks no ink, which differs from none (unknown).
  if (view.clipsToBounds())
    return ink.intersection(b).value_or(Rect(b.origin, {0, 0}));
  return ink;
}

}  // namespace kit
