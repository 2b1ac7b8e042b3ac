#pragma once
// Painting a view tree ahead of showing it. A screen about to become a window's root can be
// painted once off screen with that window's own painter (the desktop window's renderer), so that
// the first frame showing it finds its layers, glyphs and pictures ready and only composites;
// nothing is shown. Main thread.

#include <functional>

namespace kit {

class View;
class Window;

// Paints `view`'s tree, laid out at `window`'s size and about to become its root, with the
// painter `window`'s desktop window installed; does nothing when there is none (no desktop
// window, as in tests).
void paintAhead(const Window& window, View& view);

// Installs the painter of the desktop window that shows `window`, or removes it (an empty one).
// One window at a time has a painter: installing one for another window replaces it.
void setAheadPainter(const Window& window, std::function<void(View&)> painter);

}  // namespace kit
