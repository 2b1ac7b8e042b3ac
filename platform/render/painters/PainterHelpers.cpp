/*
 * Shared helpers for the painters of kinds of view. The fingerprint helpers feed a font, an
 * attributed string or editing state into a DrawingFingerprint value by value, writing counts and
 * a variant's index before the contents they describe so that differently shaped inputs add
 * different sequences. The bar helpers draw the hairline that parts a bar from the content and
 * give the rectangle that hairline may reach.
 */
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/render/PaintGeometry.hpp"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

namespace kit {

namespace {

constexpr Color kBarEdgeColor{0, 0, 0, 0.3};

// The count goes in first, then for each attribute its key, the index of the variant's alternative
// and its value. The visit picks by type: a font by name and size, a paragraph style by alignment,
// line break mode and line spacing, a string as a view, and any other alternative straight through
// f.add.
void addTextAttributes(DrawingFingerprint& f, const TextAttributes& attributes) {
  f.add(static_cast<std::uint64_t>(attributes.size()));
  for (const auto& [key, value] : attributes) {
    f.add(static_cast<int>(key));
    f.add(static_cast<std::uint64_t>(value.index()));
    std::visit(
        [&f](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, Font>) {
            f.add(std::string_view(v.name));
            f.add(v.size);
          } else if constexpr (std::is_same_v<T, ParagraphStyle>) {
            f.add(static_cast<int>(v.alignment));
            f.add(static_cast<int>(v.lineBreakMode));
            f.add(v.lineSpacing);
          } else if constexpr (std::is_same_v<T, std::string>) {
            f.add(std::string_view(v));
          } else {
            f.add(v);
          }
        },
        value);
  }
}

}  // namespace

void addFontState(DrawingFingerprint& f, const Font& font) {
  f.add(std::string_view(font.name));
  f.add(font.size);
}

void addAttributedStringState(DrawingFingerprint& f, const AttributedString& text) {
  f.add(std::string_view(text.string()));
  f.add(static_cast<std::uint64_t>(text.runs().size()));
  for (const auto& run : text.runs()) {
    f.add(static_cast<std::uint64_t>(run.range.location));
    f.add(static_cast<std::uint64_t>(run.range.length));
    addTextAttributes(f, run.attributes);
  }
}

// Outside editing, the selection and tint are left out, so moving the selection of a text that is
// not being edited leaves the fingerprint unchanged.
void addEditingState(DrawingFingerprint& f, bool editing, TextRange selection, const Color& tint) {
  f.add(editing);
  if (!editing)
    return;
  f.add(static_cast<std::uint64_t>(selection.location));
  f.add(static_cast<std::uint64_t>(selection.length));
  f.add(tint);
}

void paintBarEdge(cairo_t* cr, View& bar, bool below, double scale) {
  const Rect b = shown(bar).bounds;
  const double hairline = 1 / scale;
  setPainterColor(cr, kBarEdgeColor);
  // Example: bounds y 0 to 44 at scale 2 give a 0.5 hairline. Below, painting beyond its bounds, y
  // = 44 - 0.5 + 0.5 = 44, so the line covers 44 to 44.5; otherwise it covers 43.5 to 44. Above,
  // it starts at -0.5.
  const double outside = bar.paintsBeyondBounds() ? hairline : 0;
  const double y = below ? b.maxY() - hairline + outside : b.minY() - outside;
  cairo_rectangle(cr, b.minX(), y, b.width(), hairline);
  cairo_fill(cr);
}

// A negative inset grows the bounds by one hairline above and below. That covers either placement
// of the line, whichever way paintsBeyondBounds is set.
Rect barInkBeyondBounds(View& bar, double scale) {
  // The hairline lies just outside the bar.
  return shown(bar).bounds.insetBy(0, -1 / scale);
}

}  // namespace kit
