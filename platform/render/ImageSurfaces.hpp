#pragma once
// Cairo surfaces of the images on screen, converted once and reused while the image lives: a
// scrolling list paints the same pictures every frame. Each image also keeps a few renditions:
// copies already resampled to the size and pixel phase they are drawn at, so that a picture that
// only moves by whole pixels between frames (a list scrolling, a still screen) is copied instead
// of filtered again. Main thread only.

#include <cairo.h>

#include <array>
#include <cstddef>
#include <functional>

#include "platform/render/CairoHandles.hpp"
#include "platform/ui/Image.hpp"

namespace kit {

class ImageSurfaces {
 public:
  // The surface of `image` (owned by the cache; valid until the next call).
  static cairo_surface_t* surfaceOf(const Image& image);

  // Where an image lands on the pixel grid: device pixels per image pixel, the fraction of a
  // pixel its top-left corner is past the pixel `width` x `height` box it covers begins.
  struct Placement {
    double scaleX = 1;
    double scaleY = 1;
    double phaseX = 0;
    double phaseY = 0;
    int width = 0;
    int height = 0;
    // Drawn over its whole box, past the picture's edges, to be copied through its rect; else
    // clipped to the rect.
    bool whole = false;
    bool operator==(const Placement&) const = default;
  };
  // The rendition of `image` at `placement`: an ARGB32 surface of the placement's box into which
  // `draw` painted the image (with the box's top-left pixel at the device origin). A rendition is
  // made on the second request for the same placement in a row of requests for the image (a
  // picture drawn at a place once, or moving by fractions of a pixel, is drawn directly), on the
  // first while a ShownAgain lives; until then, and for boxes over kMaxRenditionPixels, none. While
  // a `KeptPainting` lives, one that is not there yet is not made either, unless the layer is
  // painted again and the rendition is of the whole box. Owned by the cache; valid until the next
  // call.
  static cairo_surface_t* renditionOf(const Image& image,
                                      const Placement& placement,
                                      const std::function<void(cairo_t*)>& draw);
  static constexpr std::size_t kRenditionsPerImage = 4;
  // Whether the rendition of `image` at `placement` is made (it is not asked for, nor moved up).
  static bool hasRendition(const Image& image, const Placement& placement);

  // Part of a picture resampled at a scale and phase (as in a Placement): `width` x `height`
  // pixels from `left`, `top` pixels past the top-left of the box of pixels the picture covers,
  // not cut at the picture's edges, which whoever copies it clips to. Of a picture partly covered
  // (a cover over a corner or the middle of its clip), only the `shown` rectangles (in the same
  // pixels as `left` and `top`, inside the piece) are drawn, the rest of its raster left as it
  // was: whoever copies it lets through nothing else. None shown: it is drawn whole.
  struct Piece {
    double scaleX = 1;
    double scaleY = 1;
    double phaseX = 0;
    double phaseY = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::array<cairo_rectangle_int_t, 4> shown{};
    int shownCount = 0;
  };
  // Pictures a frame is about to draw, resampled ahead on the worker pool, side by side, while the
  // main thread paints the rest, into memory kept for it. prepare() asks for `piece` of `image`,
  // drawn by `draw` into a raster of the piece's size whose every pixel it must write (clipped to
  // the rectangles shown of one partly covered: every pixel they hold); `draw` runs on any
  // thread, on two at once at times, and must touch nothing but what it holds (the image's pixels
  // through a surface of its own). False when it is not asked for (the frame's memory for them is
  // used up, or it is too big). startPrepared() hands those asked for to the pool, to be started
  // in the order asked for. prepared() gives the pixels of a piece asked for at `needed`'s scale
  // and phase that holds all of `needed` (one drawn only where it shows if `accepts` it), valid
  // until finishPrepared(), with that piece; null when there is none. A piece no worker has started
  // is drawn then, on the caller's thread; one a worker is drawing is drawn again there rather than
  // waited for (a worker on a busy machine may take long), while the frame's memory lasts. The
  // pixels are the same whoever draws them. The frame calls finishPrepared() as it ends: what no
  // worker has started is not drawn, what one is drawing is waited for, and the memory is free for
  // the next frame.
  static bool prepare(const Image& image, const Piece& piece, std::function<void(cairo_t*)> draw);
  static void startPrepared();
  static cairo_surface_t* prepared(const Image& image,
                                   const Piece& needed,
                                   Piece& found,
                                   const std::function<bool(const Piece&)>& accepts = {});
  static void finishPrepared();
  // The bytes a frame's prepared pictures may take.
  static constexpr std::size_t kPreparedBytes = 6u << 20;
  // Has that memory made ready off the main thread, and the worker pool started, for a window
  // that is opening.
  static void prepareMemory();
  // How many pictures were painted from pieces asked for ahead so far, how many pieces were
  // resampled (by a worker or the main thread, each copy counted), and how many pixels were
  // resampled into them (of one drawn only where it shows, those).
  static std::size_t piecesCopied();
  static std::size_t piecesDrawn();
  static std::size_t pixelsDrawn();

  // Marks painting into a raster that is kept and copied in later frames (a view's layer): a
  // picture drawn there is drawn once, so renditions already made are used but none is made for
  // it, which would cost a resampled copy of the whole box (on fresh memory, often larger than
  // what is shown of it) besides the raster itself. Unless the layer is painted `again`: a
  // picture painted into it again and again where it was (a turned card's layer, painted anew as
  // the stamp on it fades in) is copied through its rect from a rendition of its whole box, made
  // the second time the layer is painted again. Nests; the innermost holds.
  class KeptPainting {
   public:
    explicit KeptPainting(bool again = false);
    ~KeptPainting();
    KeptPainting(const KeptPainting&) = delete;
    KeptPainting& operator=(const KeptPainting&) = delete;

   private:
    bool outerAgain_;
  };
  // Whether the innermost KeptPainting that lives paints a layer again.
  static bool paintingLayerAgain();

  // Marks painting a picture that will be drawn again where it is (a frame of an animation that
  // plays, which comes round each cycle): its rendition is made the first time it is asked for
  // rather than the second, so the first cycle already resamples each frame for good. Nests.
  class ShownAgain {
   public:
    ShownAgain();
    ~ShownAgain();
    ShownAgain(const ShownAgain&) = delete;
    ShownAgain& operator=(const ShownAgain&) = delete;
  };

  // `image` shrunk by whole factors: each pixel the average of a `factorX` x `factorY` block of
  // the image's pixels (of fewer along its right and bottom edges, where the image's size is not a
  // multiple). A picture drawn at a small part of its size is drawn from this, so that filtering
  // it reads a few pixels per pixel drawn rather than dozens. Kept with the image's surface,
  // owned by the cache; valid until the next call. Null when it cannot be made.
  static cairo_surface_t* shrunkOf(const Image& image, int factorX, int factorY);
  // The same shrunk copy of `source` (an image surface of four-byte pixels), made anew and kept by
  // no one. Any thread, for a source only it uses.
  static CairoSurfacePtr shrunkCopy(cairo_surface_t* source, int factorX, int factorY);
  static constexpr long kMaxRenditionPixels = 2'000'000;

  // How many renditions were made so far, and the bytes the cache holds (surfaces and renditions).
  static std::size_t renditionsMade();
  static std::size_t shrunkMade();
  static std::size_t bytes();
  static void clear();
};

}  // namespace kit
