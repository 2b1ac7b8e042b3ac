#pragma once
// What the screen tour looks for on a window as the renderer paints it, with the text laid out by
// Pango as painted: visible labels whose inked text overlaps another's; labels (button titles
// among them) whose text is cut by an ellipsis, by lines left out or by their box or a clipping
// ancestor; text drawn with glyphs no font has (a missing-glyph box); buttons that cover each
// other; and views outside the window. A view counts as visible when it and its ancestors are not
// hidden and not transparent, it lies in the window and in every ancestor that clips, and no
// opaque view painted after it covers it. Text in scroll views that the scroll view cuts at its
// edge is scrolled, not cut, and views in a scroll view's content may lie beyond the window.

#include <string>
#include <vector>

#include "platform/ui/View.hpp"

namespace tour {

enum class FindingKind { overlappingText, cutText, missingGlyph, coveredButton, outsideWindow };
const char* kindName(FindingKind kind);

struct Finding {
  std::string screen;
  // The view: its identifier, else its kind and text, and the nearest identified ancestor.
  std::string view;
  FindingKind kind;
  std::string detail;
};

// The findings on `window` (the root of what is painted), named for `screen`.
std::vector<Finding> checkWindow(kit::View& window, const std::string& screen);

// Why a finding is meant (a view that is meant to cut its text, say); empty when it is not.
std::string allowedBecause(const Finding& finding);

}  // namespace tour
