#pragma once
// Compositing a view's cached layer that is turned (rotated, skewed or scaled) on its way to the
// screen, as a card is while a finger drags it: each pixel it lands on is resampled from the four
// layer pixels round it (bilinear filtering) and laid over what is there.

#include <cairo.h>

namespace kit {

// Paints `layer` (premultiplied ARGB32), placed by `layerToDevice` (layer pixels to the device
// space of `cr`), over `cr`'s target with `alpha`. Returns false, having painted nothing, where it
// cannot do the work itself: a target that is not an image in memory, an operator other than
// over, a clip that is not made of whole-pixel rectangles, a transform that cannot be inverted.
// The caller then paints through cairo, which gives the same picture more slowly.
bool compositeTurnedLayer(cairo_t* cr,
                          cairo_surface_t* layer,
                          const cairo_matrix_t& layerToDevice,
                          double alpha);

// How compositeTurnedLayer works through a row: with the widest vector instructions the
// processor has (the default), or one pixel at a time as where it has none. Both give the same
// pixels; tests compare them.
enum class TurnedLayerPath { widest, plain };
void setTurnedLayerPath(TurnedLayerPath path);

}  // namespace kit
