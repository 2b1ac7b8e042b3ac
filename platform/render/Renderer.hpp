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
// when last painted is drawn from its layer, made the second time in a row it is seen unchanged.
// A layer is copied by whole device pixels when its view only moved (pixels identical to painting
// afresh); under a rotation or flip the subtree is always drawn through a layer painted upright
// and resampled by the transform. Views whose picture follows more than their fingerprint (a
// spinner on the clock, a text field being edited, a draw() that declares no state) are painted
// every frame, and so are their ancestors.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/RasterMemory.hpp"
#include "platform/render/ShadowBlur.hpp"
#include "platform/render/Surface.hpp"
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
  explicit Renderer(double scale = 2, Mode mode = Mode::normal)
      : scale_(scale), reference_(mode == Mode::reference) {}
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  double scale() const { return scale_; }
  Mode mode() const { return reference_ ? Mode::reference : Mode::normal; }

  // Paints `view` and its subtree (the view as the root: its own position and transform are
  // left out) into a new surface of its bounds' size at the renderer's scale.
  Surface render(View& view);
  // Paints `view` into `frame`, kept from the frame before: a window that shows frame after frame
  // keeps one rather than taking new memory for each. A missing frame, or one of another size, is
  // made anew (newFrame).
  void render(View& view, std::unique_ptr<Surface>& frame);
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
  // pixels. None when the picture cannot be told from one (a spinner on the clock, a text field
  // being edited, a draw() that declares no state). Paints nothing.
  std::optional<std::uint64_t> frameFingerprint(View& view);

  // How many views the last paint drew (those skipped as hidden or off screen not counted).
  std::size_t paintedViewCount() const { return painted_; }

  // Blurred shadows are kept between frames and shared by every renderer of the process (under a
  // lock): a shadow is the blur of what its view covers, so a view whose coverage is the same
  // pixel for pixel as one blurred before (a card scrolled by whole pixels, a still screen, a card
  // of the same shape on another screen) reuses that blur. How many shadows this renderer blurred
  // so far; how many are kept, by all renderers, and the bytes they hold.
  std::size_t shadowsBlurred() const { return shadowsBlurred_; }
  static std::size_t cachedShadowCount();
  static std::size_t cachedShadowBytes();
  // The most bytes kept shadows may hold; the least recently used go first.
  static constexpr std::size_t kShadowCacheBytes = 24u << 20;

  // Layers: how many were painted so far, how many times one was composited in place of its
  // subtree, how many are kept with pixels and the bytes they hold.
  std::size_t layersPainted() const { return layersPainted_; }
  std::size_t layersComposited() const { return layersComposited_; }
  std::size_t cachedLayerCount() const;
  std::size_t cachedLayerBytes() const;
  // The most bytes kept layers may hold after a frame; the least recently used go first.
  static constexpr std::size_t kLayerCacheBytes = 32u << 20;
  // The memory of dropped rasters is kept, up to this many bytes and for this many frames, for
  // the next rasters: memory just taken from the system costs a page fault per page written, and
  // giving it back costs unmapping, both on the main thread in the middle of a frame.
  static constexpr std::size_t kRasterPoolBytes = 32u << 20;
  static constexpr std::uint64_t kRasterPoolFrames = 600;
  // A subtree covering more device pixels than this is never kept whole; its parts may be.
  static constexpr long kMaxLayerPixels = 2'000'000;

 private:
  void paintView(cairo_t* cr, View& view, bool isRoot);
  // The reference way's paintFromLayer: a turned or shadowed subtree that could be kept is
  // painted into a fresh raster and composited; false when it is to be painted directly.
  bool paintThroughFreshRaster(cairo_t* cr, View& view);
  // Paints what `view` shows in its own coordinates (shadow, layer, content, subviews).
  void paintSubtree(cairo_t* cr, View& view);
  // Composites `view`'s layer, painting it first when needed; false when the subtree is to be
  // painted directly.
  bool paintFromLayer(cairo_t* cr, View& view);
  // Whether `view` paints nothing but its background and a few subtrees kept as layers of their
  // own, directly or through plain containers (a window showing its screen): a layer of it would
  // cost as much to copy as theirs, and making it would cost a raster of its size, a page fault a
  // page when first painted.
  bool showsOnlyKeptLayers(View& view);
  bool showsOnlyKeptLayers(View& view, std::size_t& budget);
  static constexpr std::size_t kMaxKeptLayersShownDirectly = 3;
  // Whether all that shadowed `view` paints lies inside one rectangle of the clip of `cr`.
  static bool shadowWhollyInClip(cairo_t* cr, View& view);
  // The fingerprint of `view`'s subtree this frame, or none when it cannot be kept.
  std::optional<std::uint64_t> fingerprintOf(View& view);
  // Where `view`'s subtree may paint, in its coordinates, when that is known.
  std::optional<Rect> inkOf(View& view);
  bool drawsItself(View& view);
  void paintChildren(cairo_t* cr, const std::vector<std::shared_ptr<View>>& children);
  // The part of `view`'s frame (in its superview's coordinates) its opaque background covers
  // whatever it shows, when there is one.
  static std::optional<Rect> opaqueCover(View& view);
  // The part of `view`'s bounds it paints opaque itself, under whatever it holds: its opaque
  // background, or the opaque picture an image view shows; its own alpha is left out.
  static std::optional<Rect> opaquePartOf(View& view);
  // Adds the covers `child` puts over what its earlier siblings painted, in its superview's
  // coordinates: its opaque background's, or, through a child that paints nothing of its own
  // and only moves what it holds (a pile, a container), those of its subviews.
  // They are looked for this many containers deep, among this many views in all.
  static void addCovers(View& child, std::vector<Rect>& covers);
  static void addCovers(View& child, std::vector<Rect>& covers, int depth, std::size_t& budget);
  static constexpr int kMaxCoverDepth = 4;
  static constexpr std::size_t kMaxCoverSearch = 64;
  // Cuts `covers`, in `view`'s coordinates, to what its clip lets through when it clips to its
  // bounds: a subview it cuts covers nothing past them, nor the pixels its edges cross.
  static void clipCovers(View& view, std::vector<Rect>& covers);
  // The pixels of a `width` x `height` raster, which `view`'s bounds' coordinates map to by
  // `toPixels` (upright), that its opaque background or picture and the covers of its subviews
  // hold whole: a region the caller destroys.
  static cairo_region_t* coveredPixels(View& view,
                                       const cairo_matrix_t& toPixels,
                                       int width,
                                       int height);
  // Siblings beyond this many are painted without looking for covers.
  static constexpr std::size_t kMaxOccludingSiblings = 32;
  void trimLayers();
  void paintLayerAndContent(cairo_t* cr, View& view);
  // The parts of what `view`'s background would paint in `cr` that no subview's opaque
  // background covers, on whole device pixels (in `view`'s coordinates; none left when it is all
  // covered); none found when too little is covered to be worth a clip.
  static std::optional<std::vector<Rect>> uncoveredBackground(cairo_t* cr, View& view);
  void paintShadowed(cairo_t* cr, View& view);
  // paintShadowed into `cr` whose target is blank (a new layer): the content is painted straight
  // into the target and the shadow beneath it, with no group. False (nothing painted) where that
  // cannot be done.
  bool paintShadowedOnBlank(cairo_t* cr, View& view);
  void paintKeyboard(cairo_t* cr);
  // Has the pictures this frame will resample resampled on the worker pool first, where there are
  // several, so that they are done side by side while the main thread paints (ImageSurfaces).
  void preparePictures(cairo_t* cr, View& root);
  // Finds them in `view`'s subtree, as paintView would place it under `m` (user space to device
  // pixels, upright), clipped to `clip` (device pixels). A subtree under a transform, or drawn
  // from its kept layer, is passed over.
  void findPictures(View& view, cairo_matrix_t m, Rect clip, bool isRoot);
  struct PictureAhead {
    std::shared_ptr<const Image> image;
    Rect rect;  // where it is drawn, in its view's coordinates
    cairo_matrix_t toDevice;
    Rect clip;
  };
  std::vector<PictureAhead> picturesAhead_;
  // For each depth of the walk: the covers of a view's later subviews, and which are covered.
  std::vector<std::pair<std::vector<Rect>, std::vector<bool>>> coverScratch_;
  std::size_t findDepth_ = 0;

  // Reads the coverage of `group` (ARGB32) into `coverage_` and finds `opaqueCoverage_`.
  void readCoverage(cairo_surface_t* group);
  // The blurred coverage of `group` (ARGB32), an A8 mask made or found in the shared cache;
  // referenced for the caller, who destroys it. Reads the coverage first.
  cairo_surface_t* blurredCoverage(cairo_surface_t* group, double sigma);
  // Leaves out of the clip of `cr` the pixels the last coverage found fully covered, where a
  // shadow painted beneath the content cannot show; `toPixels` maps user space to the group's
  // pixels. Nothing is left out where the box is empty or the map is not upright.
  void clipOutsideOpaqueCoverage(cairo_t* cr, const cairo_matrix_t& toPixels) const;
  // Whether the last coverage (of a `width` x `height` raster whose pixels `toPixels` maps user
  // space to) holds anything outside `bounds`, on whole pixels.
  bool coveredOutside(const Rect& bounds,
                      const cairo_matrix_t& toPixels,
                      int width,
                      int height) const;
  // Puts `layer`'s shadow, through `mask` (the blurred coverage of `target`, an ARGB32 raster),
  // beneath what `target` holds, where the shadow's offset moves it by whole pixels; `toPixels`
  // maps user space to the raster's pixels. Passes over the last coverage's opaque box. Lets go
  // of the caller's reference of the mask when it does; false, with nothing done, where the
  // offset is not by whole pixels.
  bool putShadowBeneath(cairo_surface_t* target,
                        const Layer& layer,
                        cairo_surface_t* mask,
                        const cairo_matrix_t& toPixels) const;

  double scale_;
  bool reference_ = false;
  std::size_t painted_ = 0;
  std::size_t shadowsBlurred_ = 0;
  std::vector<unsigned char> blurScratch_;
  std::vector<unsigned char> coverage_;
  // The box of pixels around the middle of the last coverage that are all fully covered, in the
  // group's pixels (empty when its middle pixel is not).
  PixelBox opaqueCoverage_;
  static PixelBox opaqueBoxOf(const unsigned char* coverage, int width, int height);

  // A kept raster of a view's subtree, painted for one device scale and pixel phase: its pixels
  // start `left`, `top` device pixels from the pixel the view's origin falls in.
  struct ViewLayer {
    std::weak_ptr<Object> view;  // the view it belongs to, to tell a new view at the same address
    std::uint64_t fingerprint = 0;
    std::uint64_t lastFrame = 0;
    double scaleX = 0;
    double scaleY = 0;
    double phaseX = 0;
    double phaseY = 0;
    int left = 0;
    int top = 0;
    // Only the part on screen is kept (a big subtree partly outside what is painted): the raster
    // serves while the view stays at the same whole-pixel place on the screen (the origin, in
    // screen pixels), under the same clip (`shown`, in screen pixels), whether it is painted
    // onto the screen or into an ancestor's layer. Recorded also when such a view is seen
    // changed, so that it is kept once it is seen again as it was.
    bool partial = false;
    // Every pixel opaque: painted over an opaque background covering the raster.
    bool opaque = false;
    // Otherwise, a box of pixels known to be all opaque (a shadowed view's picture or
    // background, its shadow beneath it), in the raster's pixels; empty where none is known.
    PixelBox opaqueBox;
    double originX = 0;
    double originY = 0;
    Rect shown;
    // The subtree, as it is, cannot be kept: where it paints is not known, or it is too big.
    bool unkept = false;
    cairo_surface_t* surface = nullptr;
    std::size_t bytes = 0;
  };
  void dropPixels(ViewLayer& layer);
  void paintFrame(View& view, Surface& frame, bool clearFirst);
  // An ARGB32 raster, its memory taken from the pool where it holds a fitting block. It is blank
  // unless `blank` is false, for a caller that writes every pixel before reading any; with
  // `written`, the pixels the caller writes whole before reading any, it is blank elsewhere.
  cairo_surface_t* newRaster(int width,
                             int height,
                             bool blank = true,
                             const cairo_region_t* written = nullptr);
  // Lets go of a raster: its memory goes back to the pool when nothing else holds it; a big one
  // the pool does not keep is freed on the background queue.
  void releaseRaster(cairo_surface_t* surface);
  void trimRasterPool(std::size_t bytes, std::uint64_t oldestFrame);
  std::unordered_map<const View*, ViewLayer> layers_;
  struct PooledRaster {
    RasterBlock block;
    std::uint64_t frame;  // when it was let go
  };
  std::vector<PooledRaster> rasterPool_;  // oldest first
  std::size_t rasterPoolBytes_ = 0;
  // The keyboard as last painted, copied while it shows the same at the same scale and phase.
  struct KeyboardLayer {
    cairo_surface_t* surface = nullptr;
    Rect frame;
    double scaleX = 0;
    double scaleY = 0;
    double phaseX = 0;
    double phaseY = 0;
  } keyboard_;
  // The fingerprints found this frame, by view: open addressing over slots kept from frame to
  // frame, emptied by starting a new generation rather than by freeing entries one by one.
  class FingerprintMemo {
   public:
    const std::optional<std::uint64_t>* find(const View* view) const;
    void insert(const View* view, std::optional<std::uint64_t> print);
    void clear();

   private:
    struct Slot {
      const View* view = nullptr;
      std::uint32_t generation = 0;  // the slot is empty unless this is the memo's
      std::optional<std::uint64_t> print;
    };
    std::size_t indexOf(const View* view) const;
    std::vector<Slot> slots_;  // a power of two of them, or none
    std::uint32_t generation_ = 1;
    std::size_t size_ = 0;
  };
  FingerprintMemo fingerprints_;
  // Keyed by the class's type_info object: were there two for one class (across shared
  // libraries), each would only hold the same answer.
  std::unordered_map<const std::type_info*, bool> drawsItself_;
  std::uint64_t frame_ = 0;
  int layerDepth_ = 0;  // how many layers are being painted, one inside another
  // Where the pixels being painted lie on the screen: the layer under way is upright and its
  // pixel (0, 0) is the screen's pixel at this offset. Empty inside a turned or shadowed layer.
  std::optional<std::pair<double, double>> screenOffset_ = std::pair<double, double>{0, 0};
  std::size_t layerBytes_ = 0;
  std::size_t layersPainted_ = 0;
  std::size_t layersComposited_ = 0;
};

}  // namespace kit
