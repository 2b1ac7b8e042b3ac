#pragma once
// What the renderer paints for one kind of view beyond its layer (its background, border and
// shadow), and what that painting reads: `ControlPainter` finds a view's painter in the list of
// `KindPainters` and asks it for the state it paints from (the view's fingerprint), where its
// content reaches, its content (over the background, below the subviews) and its overlay (above
// the subviews). A painter is written against its view's class through `PainterOf<V>`.

#include <cairo.h>

#include <optional>
#include <string_view>

#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class KindPainter {
 public:
  virtual ~KindPainter() = default;

  // The kind's name (tests name their cases after it).
  virtual std::string_view name() const = 0;
  // Whether `view` is of the kind (its class or a subclass of it).
  virtual bool accepts(View& view) const = 0;
  // Kinds whose picture follows more than their state (the clock, a data source) are painted
  // every frame, and give no state.
  virtual bool paintsEveryFrame() const { return false; }

  // What paintContentOf and paintOverlayOf read, added to `f`: whatever they read must be added,
  // or a layer kept of the view goes on showing the old picture.
  virtual void addStateOf(View& view, DrawingFingerprint& f) const = 0;
  // Where the content reaches when nothing cuts it, in the view's coordinates; none where it may
  // reach anywhere. Content reaching past the bounds is cut at them unless the view paints
  // beyond them.
  virtual std::optional<Rect> reachOf(View& view) const = 0;
  // Where content and overlay may paint, the bounds included, for a view that paints beyond its
  // bounds (one that does not paints within them).
  virtual std::optional<Rect> inkBeyondBoundsOf(View& view, double scale) const = 0;
  virtual void paintContentOf(cairo_t* cr, View& view, double scale) const = 0;
  virtual void paintOverlayOf(cairo_t* cr, View& view, double scale) const = 0;
};

// A painter of the views of class `V` and its subclasses: it overrides what its kind has of the
// functions below, each given the view as a `V`.
template <typename V>
class PainterOf : public KindPainter {
 protected:
  virtual void addState(V&, DrawingFingerprint&) const {}
  virtual std::optional<Rect> reach(V& view) const { return view.bounds(); }
  virtual std::optional<Rect> inkBeyondBounds(V& view, double) const { return view.bounds(); }
  virtual void paintContent(cairo_t*, V&, double) const {}
  virtual void paintOverlay(cairo_t*, V&, double) const {}

 private:
  bool accepts(View& view) const final { return dynamic_cast<V*>(&view) != nullptr; }
  void addStateOf(View& view, DrawingFingerprint& f) const final {
    addState(static_cast<V&>(view), f);
  }
  std::optional<Rect> reachOf(View& view) const final { return reach(static_cast<V&>(view)); }
  std::optional<Rect> inkBeyondBoundsOf(View& view, double scale) const final {
    return inkBeyondBounds(static_cast<V&>(view), scale);
  }
  void paintContentOf(cairo_t* cr, View& view, double scale) const final {
    paintContent(cr, static_cast<V&>(view), scale);
  }
  void paintOverlayOf(cairo_t* cr, View& view, double scale) const final {
    paintOverlay(cr, static_cast<V&>(view), scale);
  }
};

}  // namespace kit
