#pragma once
// Paints a view tree with Cairo, the way the phone composites its layers: each view's shadow,
// background (rounded), its kind's content (image, text, control), what its draw() hook paints,
// its subviews (clipped when it masks to its bounds), then its border; alpha and transforms apply
// to the whole subtree. Hidden and fully transparent views are skipped, and so is every subtree
// that lies outside what is being painted. Snapshots and the desktop window call it; a window
// also shows the on-screen keyboard while it is up.
//
// As on the phone, a subtree that did not change since it was last painted is not painted again:
// its raster (a layer) is composited. Each frame every painted view gets a fingerprint of what its
// subtree paints from (DrawingFingerprint); a subtree whose fingerprint matches the one it had
// when last painted is drawn from its layer. A layer is made the first time a subtree is seen, or,
// for one seen changed or moved by a fraction of a pixel, the next time it is seen as it was; an
// upright subtree met while an ancestor's layer is made is mostly painted into that one instead
// (see inAncestorLayer). A layer is copied by whole device pixels when its view only moved
// (pixels identical to painting afresh); under a rotation or flip the subtree is always drawn
// through a layer painted upright and resampled by the transform. Views whose picture follows
// more than their fingerprint (a spinner on the clock, a draw() that declares no state) are
// painted every frame, and so are their ancestors.
//
// The renderer places each view and decides how its subtree is painted; the work is done by its
// parts: the layers kept (LayerCache, their memory from a RasterPool, placed by LayerPlacement),
// what is known of a subtree before painting it (SubtreeFacts), which views are hidden under
// opaque ones (CoverSearch), the painting of one view (ViewPainter) and of its shadow
// (ShadowPainter), the keyboard (KeyboardLayer), and the pictures resampled ahead
// (PictureLookAhead).
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/FrameDamage.hpp"
#include "platform/render/KeyboardLayer.hpp"
#include "platform/render/LayerCache.hpp"
#include "platform/render/LayerPlacement.hpp"
#include "platform/render/MotionFrames.hpp"
#include "platform/render/PictureLookAhead.hpp"
#include "platform/render/RasterPool.hpp"
#include "platform/render/ShadowPainter.hpp"
#include "platform/render/SubtreeFacts.hpp"
#include "platform/render/Surface.hpp"
#include "platform/render/ViewPainter.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class Renderer {
 public:
  // How frames are painted. The reference way paints every view directly, the plain way: no
  // layer is kept or copied, no view is passed over under a cover or outside what is painted, no
  // background is cut around its subviews, no shadow is put beneath its content or taken from
  // the shared blurs, no opaque box is copied and no raster comes from the pool; a turned or
  // shadowed subtree is still painted upright, whole, into a fresh raster and composited, as that
  // is what it shows. It is slow: tests compare the normal way with it.
  enum class Mode { normal, reference };
  explicit Renderer(double scale = 2, Mode mode = Mode::normal);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  double scale() const { return scale_; }
  Mode mode() const { return reference_ ? Mode::reference : Mode::normal; }
  // Whether views are painted as they show at the moment of painting, on their way where an
  // animation moves them (View::presentation), as a window showing frame after frame does; by
  // default they are painted with their own values, the end of every animation.
  bool showsMotion() const { return showsMotion_; }
  void setShowsMotion(bool shows) { showsMotion_ = shows; }

  // Paints `view` and its subtree (the view as the root: its own position and transform are
  // left out) into a new surface of its bounds' size at the renderer's scale.
  Surface render(View& view);
  // Paints `view` into `frame`, kept from the frame before: a window that shows frame after frame
  // keeps one rather than taking new memory for each. A missing frame, or one of another size, is
  // made anew (newFrame).
  void render(View& view, std::unique_ptr<Surface>& frame);
  // The same, painting only where what `view` shows changed since the frame it painted last into
  // `frame` through this call (see FrameDamage), which must not have been painted otherwise since:
  // an animated picture costs its own box a frame, not the screen's. Returns the box of the
  // frame's pixels painted (all of them for a new frame, or where the change is most of it), or
  // none when nothing the frame shows changed and nothing was painted.
  std::optional<PixelBox> renderChanges(View& view, std::unique_ptr<Surface>& frame);
  // renderChanges for a frame where nothing changed since the last one painted into `frame`
  // through these two calls but the time: only what moves by itself (MotionFrames: animated
  // views, turning spinners) may paint otherwise, so only the boxes where those painted in the
  // last frame and paint now are painted again, and nothing else of the tree is looked at. The
  // caller vouches that nothing else changed (no task ran, no input came); where the last frame
  // is not known it is renderChanges.
  std::optional<PixelBox> renderMotion(View& view, std::unique_ptr<Surface>& frame);
  // A blank frame of the size render() makes for `view`, in memory that is ready for it.
  Surface newFrame(const View& view);
  // The pixel size of `view`'s frame at `scale`.
  static std::pair<int, int> framePixelSize(const View& view, double scale);
  // Has memory made ready, off the main thread, for `count` rasters the size of `view`'s frame at
  // `scale` (a window's frame and its screens' layers), for the keyboard's and for pictures
  // resampled ahead, so that the first frames do not wait for the system to hand out fresh pages.
  static void prepareFrames(const View& view, double scale, int count);
  // Paints `view` as the root into `cr`, whose user space must be the view's bounds in points.
  void paint(cairo_t* cr, View& view);
  // Whether painting `view` as the root at `scale` writes every pixel of its frame with an opaque
  // colour (its own background or those of views it holds), so that what the frame showed before
  // need not be cleared first.
  static bool paintsEveryPixel(View& view, double scale);

  // A fingerprint of everything a frame with `view` as the root paints (its subtree, and the
  // keyboard when `view` is a window showing it): two frames with the same one have the same
  // pixels. None when the picture cannot be told from one (a spinner on the clock, a draw() that
  // declares no state). Paints nothing.
  std::optional<std::uint64_t> frameFingerprint(View& view);

  // How many views the last paint drew (those skipped as hidden or off screen not counted).
  std::size_t paintedViewCount() const { return painted_; }

  // Blurred shadows are kept between frames and shared by every renderer of the process (under a
  // lock): a shadow is the blur of what its view covers, so a view whose coverage is the same
  // pixel for pixel as one blurred before (a card scrolled by whole pixels, a still screen, a card
  // of the same shape on another screen) reuses that blur. How many shadows this renderer blurred
  // so far; how many are kept, by all renderers, and the bytes they hold.
  std::size_t shadowsBlurred() const { return shadows_.blurredCount(); }
  static std::size_t cachedShadowCount() { return ShadowPainter::cachedCount(); }
  static std::size_t cachedShadowBytes() { return ShadowPainter::cachedBytes(); }
  // The most bytes kept shadows may hold; the least recently used go first.
  static constexpr std::size_t kShadowCacheBytes = ShadowPainter::kCacheBytes;

  // Layers: how many were painted so far, how many times one was composited in place of its
  // subtree, how many are kept with pixels and the bytes they hold.
  std::size_t layersPainted() const { return layersPainted_ + keyboard_.painted(); }
  // How many times a turned layer was painted again only where subviews of it changed, and the
  // pixels so painted.
  std::size_t layersRepaintedInPart() const { return layersRepaintedInPart_; }
  std::size_t pixelsRepaintedInPart() const { return pixelsRepaintedInPart_; }
  std::size_t layersComposited() const { return layersComposited_ + keyboard_.composited(); }
  std::size_t cachedLayerCount() const { return layers_.count(); }
  std::size_t cachedLayerBytes() const { return layers_.bytes(); }
  // The most bytes kept layers may hold after a frame; the least recently used go first.
  static constexpr std::size_t kLayerCacheBytes = LayerCache::kBytes;
  // The memory of dropped rasters is kept, up to this many bytes and for this many frames, for
  // the next rasters: memory just taken from the system costs a page fault per page written, and
  // giving it back costs unmapping, both on the main thread in the middle of a frame.
  static constexpr std::size_t kRasterPoolBytes = RasterPool::kBytes;
  static constexpr std::uint64_t kRasterPoolFrames = RasterPool::kFrames;
  // A subtree covering more device pixels than this is never kept whole; its parts may be.
  static constexpr long kMaxLayerPixels = 2'000'000;

 private:
  using Views = std::vector<std::shared_ptr<View>>;
  // How a subtree is painted through its layer while an ancestor's layer is being painted.
  struct InAncestor {
    // Upright inside an ancestor's layer, the subtree is painted into that layer directly.
    bool paintsDirectly = false;
    // A big shadowed subtree there still goes through a raster, let go once copied.
    bool bigShadow = false;
  };

  // Paints the part of `frame` (kept, of `view`'s size) that `changed` (in `view`'s coordinates)
  // touches, rounded out to pixels; the box painted, or none when it is empty.
  std::optional<PixelBox> paintChanged(View& view, Surface& frame, const Rect& changed);
  // The box of `frame`'s pixels that `changed` touches, rounded out with a pixel to spare for
  // edges drawn soft; the whole frame where that is over half of it; none when it is empty.
  std::optional<PixelBox> changedPixels(View& view, const Surface& frame, const Rect& changed);

  // A frame of motion in which one view moves is composed as the phone's compositor composes it:
  // the page beneath the view (what the frame paints before it, kept) is copied into the box where
  // the view was and is, and the view (its kept layer copied) and whatever is painted over it
  // (later siblings of it and of its ancestors, an ancestor's overlay or border) are painted
  // there, nothing else. The view's ancestors must paint it as it is (opaque, upright,
  // unshadowed): then the box shows what a full paint shows.
  struct Beneath {
    const View* root = nullptr;
    std::weak_ptr<View> moving;
    // Whether frames of the moving view are composed, decided once after the tree last changed
    // (renderChanges).
    bool decided = false;
    bool composes = false;
    // The frame without the moving view, good where `held` says (pixels of the frame).
    std::unique_ptr<Surface> surface;
    CairoRegionPtr held;
  };
  // Composes `frame`'s `box` with `moving` over the page beneath; false, painting nothing, where
  // that cannot show what a full paint shows.
  bool composeMotion(View& root, Surface& frame, View& moving, const PixelBox& box);
  // Whether frames of `moving` in `root` are composed (deciding it once, see Beneath).
  bool composesMotionOf(View& root, View& moving, const Surface& frame);
  // Has the page beneath `moving` painted wherever `box` lacks it: what is painted before the view
  // (the background, content and earlier subviews of each of its ancestors), the view left out
  // (no cover of it cutting what is below, since it moves on).
  void paintBeneath(View& root, View& moving, const PixelBox& box);
  // Paints that for `ancestors[at]` (the moving view's ancestors from its superview up).
  void paintBelowMoving(cairo_t* cr,
                        const std::vector<View*>& ancestors,
                        std::size_t at,
                        View& moving);
  // Forgets what the page beneath held in `box` of the frame's pixels (all of it with none),
  // and what was decided of it: the tree changed there.
  void forgetBeneath(const std::optional<PixelBox>& box);
  // How what moves by itself in `view`'s tree (`moving`) shows now: where each may paint, in
  // `view`'s coordinates, and the values each animated view is painted with, in `motion`; false
  // where a box cannot be told.
  struct MotionShown {
    std::vector<Rect> boxes;
    std::vector<std::pair<const View*, ViewPresentation>> animated;
    std::vector<const View*> spinners;
    bool spinning = false;
    // The same views move as in `other` (each may show other values).
    bool sameViewsAs(const MotionShown& other) const;
  };
  bool motionNow(View& view, const MotionFrames::Moving& moving, MotionShown& motion);
  // With `only`, paints nothing outside that box of the frame's pixels.
  void paintFrame(View& view,
                  Surface& frame,
                  bool clearFirst,
                  const std::optional<PixelBox>& only = std::nullopt);
  void paintView(cairo_t* cr, View& view, bool isRoot);
  // Places `view` in its superview's coordinates in `cr`: about its centre, through its transform.
  static void placeView(cairo_t* cr, View& view);
  // Whether nothing `view`'s subtree paints reaches into what `cr` paints.
  bool liesOutside(cairo_t* cr, View& view);
  // Paints `view`'s subtree through a group that is composited at its alpha.
  void paintTranslucent(cairo_t* cr, View& view);
  // Paints what `view` shows in its own coordinates (shadow, content, subviews).
  void paintSubtree(cairo_t* cr, View& view);
  void paintChildren(cairo_t* cr, const Views& children);
  // paintChildren where later siblings' covers may hide earlier ones.
  void paintChildrenUnderCovers(cairo_t* cr, const Views& children);
  // Paints `child` cut around the later sibling's cover `hole`, or nothing when that hides all
  // of its ink that is `shown`; `overFrame` when the cover overlaps the child's frame.
  void paintUnderCover(cairo_t* cr,
                       View& child,
                       const Rect& hole,
                       const Rect& shown,
                       bool overFrame);

  // Composites `view`'s layer, painting it first when needed; false when the subtree is to be
  // painted directly.
  bool paintFromLayer(cairo_t* cr, View& view);
  InAncestor inAncestorLayer(cairo_t* cr, View& view, const cairo_matrix_t& m, bool upright);
  // Brings `layer` up to date with what `view` shows now (`print`, at `place`) and tells whether
  // the subtree goes through it: false when it is to be painted directly.
  bool goesThroughLayer(View& view,
                        ViewLayer& layer,
                        bool added,
                        std::uint64_t print,
                        const LayerPlacement& place,
                        bool inAncestorPaintsDirectly);
  // Seen anew or changed: the layer's raster goes, and what it shows and where is remembered, so
  // that it is kept once it is seen again as it is now.
  void restartLayer(ViewLayer& layer, std::uint64_t print, const LayerPlacement& place);
  enum class LayerPainted { painted, nothingToPaint, paintDirectly };
  // Paints `view`'s subtree into a new raster for `layer`.
  LayerPainted paintLayer(View& view, ViewLayer& layer, const LayerPlacement& place);
  // Paints the subtree into `surface`, `lm` mapping the view's coordinates to its pixels; with
  // `only`, a box of its pixels, blanks that box and paints only there.
  void paintIntoLayer(View& view,
                      ViewLayer& layer,
                      cairo_surface_t* surface,
                      const cairo_matrix_t& lm,
                      const std::optional<std::pair<double, double>>& screenOffset,
                      const cairo_rectangle_int_t* only = nullptr);
  // Records the parts of a turned layer's fingerprint (see ViewLayer::subviewPrints); false,
  // recording none, where they cannot be told.
  bool recordSubviewPrints(View& view, ViewLayer& layer);
  // Brings the kept raster of a turned `layer` up to `print` by painting again only where the
  // subviews that changed paint, before and now; false, leaving it as it was, where the view's own
  // part or its subviews changed otherwise, or where that would be most of the raster.
  bool repaintChangedSubviews(View& view,
                              ViewLayer& layer,
                              const LayerPlacement& place,
                              std::uint64_t print);
  // Composites `view`'s layer into `cr`, whose matrix is `m`.
  void compositeLayer(cairo_t* cr, View& view, const ViewLayer& layer, const cairo_matrix_t& m);
  // Copies an upright layer's raster by whole pixels at its place (`x`, `y`) on the device; what
  // is known opaque of it is copied rather than blended.
  static void copyUpright(cairo_t* cr, View& view, const ViewLayer& layer, double x, double y);
  // The reference way's paintFromLayer: a turned or shadowed subtree that could be kept is
  // painted into a fresh raster and composited; false when it is to be painted directly.
  bool paintThroughFreshRaster(cairo_t* cr, View& view);

  // Whether `view` paints nothing but its background and a few subtrees kept as layers of their
  // own, directly or through plain containers (a window showing its screen): a layer of it would
  // cost as much to copy as theirs, and making it would cost a raster of its size, a page fault a
  // page when first painted.
  bool showsOnlyKeptLayers(View& view);
  bool showsOnlyKeptLayers(View& view, std::size_t& budget);
  static constexpr std::size_t kMaxKeptLayersShownDirectly = 3;
  // Whether all that shadowed `view` paints lies inside one rectangle of the clip of `cr`.
  static bool shadowWhollyInClip(cairo_t* cr, View& view);

  double scale_;
  bool reference_;
  bool showsMotion_ = false;
  RasterPool pool_;
  LayerCache layers_;
  SubtreeFacts facts_;
  ShadowPainter shadows_;
  ViewPainter viewPainter_;
  KeyboardLayer keyboard_;
  PictureLookAhead picturesAhead_;
  FrameDamage damage_;
  // The keyboard's frame in the last frame renderChanges painted, when it showed.
  std::optional<Rect> damageKeyboard_;
  // Where what moves by itself painted in the last frame of renderChanges or renderMotion, for
  // the root `motionRoot_` (known only when `motionKnown_`); whether renderMotion painted since
  // damage_ last looked at the tree (its record then still has the moving views where they were).
  MotionShown motionShown_;
  Beneath beneath_;
  const View* motionRoot_ = nullptr;
  bool motionKnown_ = false;
  bool motionSinceDamage_ = false;
  // Within renderChanges and renderMotion the fingerprints found are kept through the paint
  // (holdingFingerprints_), and afterwards for the next frame (fingerprintsHeld_) until anything
  // else forgets them.
  bool holdingFingerprints_ = false;
  // While paintFrame paints only a box of a frame: the whole frame's area in pixels.
  std::optional<double> partOfFrameArea_;
  bool fingerprintsHeld_ = false;
  struct HeldFingerprints {
    explicit HeldFingerprints(Renderer& renderer);
    ~HeldFingerprints();
    HeldFingerprints(const HeldFingerprints&) = delete;
    HeldFingerprints& operator=(const HeldFingerprints&) = delete;
    Renderer& renderer_;
  };
  void forgetFingerprints();
  std::size_t painted_ = 0;
  std::uint64_t frame_ = 0;
  int layerDepth_ = 0;  // how many layers are being painted, one inside another
  // Where the pixels being painted lie on the screen: the layer under way is upright and its
  // pixel (0, 0) is the screen's pixel at this offset. Empty inside a turned or shadowed layer.
  std::optional<std::pair<double, double>> screenOffset_ = std::pair<double, double>{0, 0};
  std::size_t layersPainted_ = 0;
  std::size_t layersRepaintedInPart_ = 0;
  std::size_t pixelsRepaintedInPart_ = 0;
  std::size_t layersComposited_ = 0;
};

}  // namespace kit
