#pragma once
// What the renderer paints for each kind of view beyond its layer, and the on-screen keyboard.
// Each kind of view (pictures, labels, text fields and text views, switches, page dots, spinners,
// pickers, table cells, buttons, bars) has one painter in painters/, listed in
// painters/KindPainters.cpp; the functions below find a view's painter and ask it.

#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/View.hpp"

namespace kit {

// One key of the on-screen keyboard area: what it types (a character, or one of the named keys).
struct KeyboardKey {
  enum class Kind { character, shift, backspace, numbers, space, returnKey };
  Rect frame;
  std::string title;
  Kind kind = Kind::character;
};

class ControlPainter {
 public:
  // The kind's content, over the background and below the subviews, cut at the view's bounds
  // unless the view paints beyond them.
  static void paintContent(cairo_t* cr, View& view, double scale);
  // What the kind paints above its subviews (a cell's separator, a pressed button's veil).
  static void paintOverlay(cairo_t* cr, View& view, double scale);
  static void paintKeyboard(cairo_t* cr, const Rect& frame);

  // What paintContent and paintOverlay paint from, for kinds whose picture follows their state
  // alone: adds it to `fingerprint` and returns true. Switches, and kinds that paint from the
  // clock or from a data source (spinners, pickers), return false: they are painted every frame.
  // Text fields and text views give their state while edited too, as the caret does not blink.
  // Each kind's state is added in its painter, next to the functions that paint it: whatever
  // they read must be added there, or a layer kept of the view goes on showing the old picture.
  static bool addContentState(View& view, DrawingFingerprint& fingerprint);
  // Whether the kind paints nothing of its own (beyond its layer's background and border).
  static bool paintsNoContent(View& view);
  // Where paintContent and paintOverlay may paint, in the view's coordinates (the background's
  // bounds included), for the kinds addContentState accepts.
  static std::optional<Rect> contentInk(View& view, double scale);
  // The keys of the keyboard area in `frame`, as painted (the desktop window types them when
  // clicked).
  static std::vector<KeyboardKey> keyboardKeys(const Rect& frame);

  // Where an image of `imageSize` goes in `bounds` under `mode`.
  static Rect imageRect(ContentMode mode, Size imageSize, const Rect& bounds);
};

}  // namespace kit
