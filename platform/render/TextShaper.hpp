#pragma once
// Shapes text with Pango in the app's packaged font: the one place where the renderer's measure
// and its painting turn text into lines, so both see the same breaks, widths and heights. Named
// faces ("AvenirNext-DemiBold", "System-Bold", ...) map onto weights and styles of one family.
// Layouts are kept in a small cache keyed by everything that shapes them, because a frame paints
// the same labels that layout just measured; a one-line label that fits its box paints with the
// layout measuring made without a width, placed where Pango would place it in the box. Main
// thread only.

#include <pango/pangocairo.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ParagraphStyle.hpp"

namespace kit {

struct GObjectDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
using PangoLayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

struct TextRequest {
  const AttributedString* attributed = nullptr;  // used instead of `text` when given
  std::string_view text;
  Font font;
  // Wrapping width in points; 0 lays every paragraph out on one line.
  double width = 0;
  // Lines kept at most (0: all); with a truncating mode the last kept line ends in an ellipsis.
  int maxLines = 0;
  LineBreakMode mode = LineBreakMode::byWordWrapping;
  TextAlignment alignment = TextAlignment::natural;
  // Whether a truncating mode may put an ellipsis in (painting: yes; measuring: no).
  bool ellipsize = false;
};

class TextShaper {
 public:
  // The family every named face maps onto, installed by scripts/setup.
  static constexpr const char* kFamily = "Lato";
  // Line height as a multiple of the face's own height (ascent and descent, 1.0 x the size in
  // this family), giving the 1.2 x size lines of the phone's text.
  static constexpr double kLineHeightFactor = 1.2;

  static TextShaper& shared();

  // The laid-out text (a new reference; the cache keeps its own).
  PangoLayoutPtr layout(const TextRequest& request);
  // The Pango description of a named face at its size (caller frees).
  static PangoFontDescription* describe(const Font& font);
  // Lays out a short text in the next of the faces and sizes screens use most (every weight at
  // 10 to 24 points and a few larger sizes) that has not been readied yet, and with `scale`
  // above 0 paints its letters, digits and common signs at that scale (at the sizes of most
  // text); false once all have been.
  // The first text in a face and size not seen before costs Pango a font match on threads of its
  // own, a millisecond or two on this machine, and each glyph is drawn into cairo's cache the
  // first time it is painted at a scale: neither should fall inside a first frame. A window
  // readies them one at a time while it has nothing else to do.
  bool readyNextFace(double scale = 0);
  bool facesReady() const;
  // For a request that may be painted with the layout measured without its width (one line that
  // fits): where a layout made with the width would put a line `lineWidth` wide (Pango units)
  // from the left of the box, to the unit, as Pango aligns it. None for any other request.
  static std::optional<int> measuredLineOffset(const TextRequest& request, int lineWidth);
  // Byte offset in UTF-8 `text` of UTF-16 index `index`, clamped to the text.
  static int byteIndex(std::string_view text, std::size_t index);

  void clearCache();

 private:
  TextShaper();
  ~TextShaper();
  PangoLayoutPtr make(const TextRequest& request) const;
  // Has `layout` laid out in the request's width: wrapped, truncated or cut as it asks.
  static void fitToWidth(PangoLayout* layout, const TextRequest& request);
  // The cached layout of `key` (moved to the front), or null.
  PangoLayout* cached(const std::string& key);
  // The cached layout without a width that paints as `request` would, when there is one.
  PangoLayout* measuredFitting(const TextRequest& request);
  // A wrapping or truncating width in Pango units.
  static int widthInUnits(double width);

  struct Cache;
  PangoContext* context_;
  std::unique_ptr<Cache> cache_;
  std::size_t facesReadied_ = 0;
};

}  // namespace kit
