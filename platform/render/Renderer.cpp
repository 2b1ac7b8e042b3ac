#include "platform/render/Renderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/CairoHandles.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/render/CoverSearch.hpp"
#include "platform/render/FreshPainting.hpp"
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/MotionFrames.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/render/RasterMemory.hpp"
#include "platform/render/TurnedLayer.hpp"
#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

// Has `blocks` blocks made ready for ARGB32 rasters of `width` x `height`.
void prepareRasters(int width, int height, int blocks) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (stride > 0 && height > 0) {
    prepareRasterBlocks(
        mappedBytesFor(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height)),
        blocks);
  }
}

}  // namespace

void Renderer::forgetFingerprints() {
  facts_.forgetFingerprints();
  fingerprintsHeld_ = false;
}

Renderer::HeldFingerprints::HeldFingerprints(Renderer& renderer) : renderer_(renderer) {
  renderer_.holdingFingerprints_ = true;
}

Renderer::HeldFingerprints::~HeldFingerprints() {
  renderer_.holdingFingerprints_ = false;
  renderer_.fingerprintsHeld_ = true;
}

Renderer::Renderer(double scale, Mode mode)
    : scale_(scale),
      reference_(mode == Mode::reference),
      pool_(!reference_),
      layers_(pool_),
      facts_(scale),
      shadows_(reference_),
      viewPainter_(scale,
                   reference_,
                   facts_,
                   [this](cairo_t* cr, const Views& children) { paintChildren(cr, children); }),
      keyboard_(pool_, !reference_),
      picturesAhead_(layers_, facts_),
      damage_(facts_) {}

std::pair<int, int> Renderer::framePixelSize(const View& view, double scale) {
  const Rect b = view.bounds();
  return {static_cast<int>(std::ceil(b.width() * scale)),
          static_cast<int>(std::ceil(b.height() * scale))};
}

void Renderer::prepareFrames(const View& view, double scale, int count) {
  const auto [width, height] = framePixelSize(view, scale);
  prepareRasters(width, height, count);
  // The keyboard's raster (see KeyboardLayer), a row taller where its frame falls within a pixel:
  // the first frame with the keyboard had mapped its memory and made a huge page of it on the
  // painting thread, 4.5-5 ms of that frame.
  const Rect keyboard = Keyboard::shownFrame();
  prepareRasters(static_cast<int>(std::ceil(keyboard.width() * scale)),
                 static_cast<int>(std::ceil(keyboard.height() * scale)) + 1, 1);
  // And the memory pictures are resampled ahead in.
  ImageSurfaces::prepareMemory();
}

Surface Renderer::newFrame(const View& view) {
  const auto [width, height] = framePixelSize(view, scale_);
  return Surface::adopting(pool_.take(std::max(width, 1), std::max(height, 1)).release(), scale_);
}

void Renderer::render(View& view, std::unique_ptr<Surface>& frame) {
  const ShowingMotion motion(showsMotion_, scale_);
  // What renderChanges knew of the frame no longer holds.
  damage_.forget();
  motionKnown_ = false;
  forgetBeneath(std::nullopt);
  const auto [width, height] = framePixelSize(view, scale_);
  if (!frame || frame->pixelWidth() != std::max(width, 1) ||
      frame->pixelHeight() != std::max(height, 1)) {
    frame = std::make_unique<Surface>(newFrame(view));
    paintFrame(view, *frame, false);  // new memory is blank
  } else {
    paintFrame(view, *frame, true);
  }
}

std::optional<PixelBox> Renderer::renderChanges(View& view, std::unique_ptr<Surface>& frame) {
  const ShowingMotion motion(showsMotion_, scale_);
  // The fingerprints the comparison finds are the frame's: painting uses them, and a frame of
  // motion next keeps those its moving views do not change.
  const HeldFingerprints held(*this);
  const auto [width, height] = framePixelSize(view, scale_);
  const bool kept = frame && frame->pixelWidth() == std::max(width, 1) &&
                    frame->pixelHeight() == std::max(height, 1);
  std::optional<Rect> keyboard;
  if (dynamic_cast<Window*>(&view) && Keyboard::isVisible())
    keyboard = Keyboard::shownFrame();
  forgetFingerprints();
  Rect changed = damage_.changedSince(view);
  // Frames of motion since damage_ last looked moved views its record still has where they were
  // then: where they were last painted and where they are now change too.
  MotionShown moving;
  const bool movingKnown =
      showsMotion_ && motionNow(view, MotionFrames::in(view, MainQueue::main().now()), moving);
  if (motionSinceDamage_) {
    if (!motionKnown_ || !movingKnown || motionRoot_ != &view)
      changed = view.bounds();
    for (const Rect& box : motionShown_.boxes)
      changed = changed.isEmpty() ? box : changed.unionWith(box);
    for (const Rect& box : moving.boxes)
      changed = changed.isEmpty() ? box : changed.unionWith(box);
  }
  motionShown_ = std::move(moving);
  motionKnown_ = movingKnown;
  motionRoot_ = &view;
  motionSinceDamage_ = false;
  // The page beneath is kept while one view moves by itself, for the frames of its motion.
  if (!movingKnown || motionShown_.animated.size() != 1 || motionShown_.spinning)
    beneath_ = Beneath{};
  if (!kept || reference_ || keyboard != damageKeyboard_)
    changed = view.bounds();
  damageKeyboard_ = keyboard;
  if (!kept) {
    forgetBeneath(std::nullopt);
    frame = std::make_unique<Surface>(newFrame(view));
    paintFrame(view, *frame, false);  // new memory is blank
    return PixelBox{0, 0, std::max(width, 1), std::max(height, 1)};
  }
  const auto painted = paintChanged(view, *frame, changed);
  // What changed, changed beneath the moving view too (the boxes take no account of what covers
  // what); elsewhere the page beneath holds.
  if (painted)
    forgetBeneath(painted);
  return painted;
}

std::optional<PixelBox> Renderer::renderMotion(View& view, std::unique_ptr<Surface>& frame) {
  const ShowingMotion motion(showsMotion_, scale_);
  const auto [width, height] = framePixelSize(view, scale_);
  const bool kept = frame && frame->pixelWidth() == std::max(width, 1) &&
                    frame->pixelHeight() == std::max(height, 1);
  std::optional<Rect> keyboard;
  if (dynamic_cast<Window*>(&view) && Keyboard::isVisible())
    keyboard = Keyboard::shownFrame();
  if (!kept || reference_ || !showsMotion_ || !motionKnown_ || motionRoot_ != &view ||
      keyboard != damageKeyboard_)
    return renderChanges(view, frame);
  // Only what moves changed since the last frame: the fingerprints found then hold but for the
  // moving views and their ancestors.
  const MotionFrames::Moving views = MotionFrames::in(view, MainQueue::main().now());
  const bool wereHeld = fingerprintsHeld_;
  const HeldFingerprints held(*this);
  if (!wereHeld) {
    forgetFingerprints();
  } else {
    for (const auto& moved : views.animated)
      facts_.forgetFingerprintsAbove(*moved, view);
    for (const auto& spinner : views.spinners)
      facts_.forgetFingerprintsAbove(*spinner, view);
  }
  MotionShown moving;
  motionKnown_ = motionNow(view, views, moving);
  // A view that started or stopped moving was changed by something that ran: the whole tree is
  // compared.
  if (motionKnown_ && !moving.sameViewsAs(motionShown_))
    return renderChanges(view, frame);
  // Placed on whole pixels, a slow view stays where it was for several frames: they paint
  // nothing.
  if (motionKnown_ && !moving.spinning && !motionShown_.spinning &&
      moving.animated == motionShown_.animated)
    return std::nullopt;
  Rect changed;
  if (!motionKnown_) {
    changed = view.bounds();
  } else {
    for (const Rect& box : motionShown_.boxes)
      changed = changed.isEmpty() ? box : changed.unionWith(box);
    for (const Rect& box : moving.boxes)
      changed = changed.isEmpty() ? box : changed.unionWith(box);
  }
  motionShown_ = std::move(moving);
  motionSinceDamage_ = true;
  const auto box = changedPixels(view, *frame, changed);
  if (!box)
    return std::nullopt;
  if (!motionKnown_ || !views.spinners.empty() || views.animated.size() != 1 ||
      !composeMotion(view, *frame, *views.animated.front(), *box)) {
    paintFrame(view, *frame, true, box);
  }
  return box;
}

namespace {

// The pixels of a frame of `width` x `height` at `scale` showing `bounds` that `r` touches,
// rounded out, with a pixel to spare for edges drawn soft.
PixelBox pixelsTouched(const Rect& r, const Rect& bounds, double scale, int width, int height) {
  const auto pixel = [](double v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
  };
  return {pixel(std::floor((r.minX() - bounds.minX()) * scale) - 1, width),
          pixel(std::floor((r.minY() - bounds.minY()) * scale) - 1, height),
          pixel(std::ceil((r.maxX() - bounds.minX()) * scale) + 1, width),
          pixel(std::ceil((r.maxY() - bounds.minY()) * scale) + 1, height)};
}

cairo_rectangle_int_t cairoRectangle(const PixelBox& box) {
  return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

}  // namespace

bool Renderer::composeMotion(View& root, Surface& frame, View& moving, const PixelBox& box) {
  if (box.left == 0 && box.top == 0 && box.right == frame.pixelWidth() &&
      box.bottom == frame.pixelHeight())
    return false;
  if (!composesMotionOf(root, moving, frame))
    return false;
  paintBeneath(root, moving, box);
  // The moving view's ancestors, from its superview up to the root.
  std::vector<View*> ancestors;
  for (auto at = moving.superview(); at; at = at->superview()) {
    ancestors.push_back(at.get());
    if (at.get() == &root)
      break;
  }
  ++frame_;
  pool_.setFrame(frame_);
  painted_ = 0;
  partOfFrameArea_ = static_cast<double>(frame.pixelWidth()) * frame.pixelHeight();
  {
    const CairoContextPtr cr = contextOn(frame.cairo());
    const cairo_rectangle_int_t r = cairoRectangle(box);
    cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
    cairo_clip(cr.get());
    cairo_set_source_surface(cr.get(), beneath_.surface->cairo(), 0, 0);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    const Rect b = root.bounds();
    cairo_scale(cr.get(), scale_, scale_);
    cairo_translate(cr.get(), -b.minX(), -b.minY());
    // Down to the view as painting goes: each ancestor placed and cutting its subviews; then
    // the view, and back up, what each ancestor paints over it.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
      cairo_save(cr.get());
      if (*it != &root)
        placeView(cr.get(), **it);
      cairo_save(cr.get());
      ViewPainter::clipSubviews(cr.get(), **it);
    }
    paintView(cr.get(), moving, false);
    const View* child = &moving;
    for (View* ancestor : ancestors) {
      cairo_restore(cr.get());
      viewPainter_.paintAfter(cr.get(), *ancestor, *child);
      cairo_restore(cr.get());
      child = ancestor;
    }
    if (dynamic_cast<Window*>(&root) && Keyboard::isVisible())
      keyboard_.paint(cr.get());
  }
  partOfFrameArea_.reset();
  cairo_surface_flush(frame.cairo());
  ImageSurfaces::finishPrepared();
  layers_.trim();
  return true;
}

bool Renderer::composesMotionOf(View& root, View& moving, const Surface& frame) {
  if (beneath_.root != &root || beneath_.moving.lock().get() != &moving) {
    // What was kept is of another page or shows another view.
    beneath_ = Beneath{};
    beneath_.root = &root;
    beneath_.moving = moving.sharedAs<View>();
  }
  if (beneath_.decided)
    return beneath_.composes;
  beneath_.decided = true;
  beneath_.composes = false;
  // Its ancestors paint it as it is: no group at an alpha, no turn resampling it, no shadow
  // blurred from it.
  for (auto at = moving.superview();; at = at->superview()) {
    if (!at)
      return false;
    const ViewPresentation v = shown(*at);
    if (v.alpha < 1 || hasShadow(*at) || (at.get() != &root && !v.transform.isIdentity()))
      return false;
    if (at.get() == &root)
      break;
  }
  if (!beneath_.surface || beneath_.surface->pixelWidth() != frame.pixelWidth() ||
      beneath_.surface->pixelHeight() != frame.pixelHeight()) {
    beneath_.surface = std::make_unique<Surface>(newFrame(root));
    beneath_.held.reset();
  }
  if (!beneath_.held)
    beneath_.held.reset(cairo_region_create());
  beneath_.composes = true;
  return true;
}

void Renderer::paintBeneath(View& root, View& moving, const PixelBox& box) {
  const cairo_rectangle_int_t wanted = cairoRectangle(box);
  if (cairo_region_contains_rectangle(beneath_.held.get(), &wanted) == CAIRO_REGION_OVERLAP_IN)
    return;
  const CairoRegionPtr missing(cairo_region_create_rectangle(&wanted));
  cairo_region_subtract(missing.get(), beneath_.held.get());
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(missing.get(), &extents);
  std::vector<View*> ancestors;
  for (auto at = moving.superview(); at; at = at->superview()) {
    ancestors.push_back(at.get());
    if (at.get() == &root)
      break;
  }
  Surface& beneath = *beneath_.surface;
  // The fingerprints and inks of the view's ancestors found without it are forgotten after, as
  // those found with it are before.
  facts_.forgetFingerprintsAbove(moving, root);
  {
    const LeavingOut out(moving);
    ++frame_;
    pool_.setFrame(frame_);
    painted_ = 0;
    partOfFrameArea_ = static_cast<double>(beneath.pixelWidth()) * beneath.pixelHeight();
    const CairoContextPtr cr = contextOn(beneath.cairo());
    cairo_rectangle(cr.get(), extents.x, extents.y, extents.width, extents.height);
    cairo_clip(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    const Rect b = root.bounds();
    cairo_scale(cr.get(), scale_, scale_);
    cairo_translate(cr.get(), -b.minX(), -b.minY());
    paintBelowMoving(cr.get(), ancestors, ancestors.size() - 1, moving);
    partOfFrameArea_.reset();
  }
  cairo_surface_flush(beneath.cairo());
  facts_.forgetFingerprintsAbove(moving, root);
  cairo_region_union_rectangle(beneath_.held.get(), &extents);
}

void Renderer::paintBelowMoving(cairo_t* cr,
                                const std::vector<View*>& ancestors,
                                std::size_t at,
                                View& moving) {
  View& view = *ancestors[at];
  cairo_save(cr);
  if (at + 1 < ancestors.size())
    placeView(cr, view);
  viewPainter_.paintBelow(cr, view, at == 0 ? moving : *ancestors[at - 1], [&](cairo_t* inside) {
    if (at > 0)
      paintBelowMoving(inside, ancestors, at - 1, moving);
  });
  cairo_restore(cr);
}

void Renderer::forgetBeneath(const std::optional<PixelBox>& box) {
  beneath_.decided = false;
  if (!beneath_.held)
    return;
  if (!box) {
    beneath_.held.reset();
    return;
  }
  const cairo_rectangle_int_t r = cairoRectangle(*box);
  cairo_region_subtract_rectangle(beneath_.held.get(), &r);
}

bool Renderer::MotionShown::sameViewsAs(const MotionShown& other) const {
  if (animated.size() != other.animated.size() || spinners != other.spinners)
    return false;
  for (std::size_t i = 0; i < animated.size(); ++i) {
    if (animated[i].first != other.animated[i].first)
      return false;
  }
  return true;
}

bool Renderer::motionNow(View& root, const MotionFrames::Moving& moving, MotionShown& shownNow) {
  const auto add = [&](View& view) {
    if (&view == &root)
      return false;
    auto ink = facts_.inkOf(view);
    // A kind painted every frame (a spinner on the clock) is still cut at its bounds.
    if (!ink && view.subviews().empty() && !view.paintsBeyondBounds() && !hasShadow(view) &&
        !facts_.drawsItself(view))
      ink = shown(view).bounds;
    if (!ink)
      return false;
    // Up to the root's coordinates, an upright box around it at each step.
    Rect box = *ink;
    std::shared_ptr<View> superview;
    for (View* at = &view; at != &root; at = superview.get()) {
      box = inSuperview(*at, box);
      superview = at->superview();
      if (!superview)
        return false;
    }
    shownNow.boxes.push_back(box);
    return true;
  };
  for (const auto& view : moving.animated) {
    if (!add(*view))
      return false;
    shownNow.animated.emplace_back(view.get(), shown(*view));
  }
  for (const auto& spinner : moving.spinners) {
    if (!add(*spinner))
      return false;
    shownNow.spinners.push_back(spinner.get());
  }
  shownNow.spinning = !moving.spinners.empty();
  return true;
}

std::optional<PixelBox> Renderer::changedPixels(View& view,
                                                const Surface& frame,
                                                const Rect& changed) {
  if (changed.isEmpty())
    return std::nullopt;
  const PixelBox all{0, 0, frame.pixelWidth(), frame.pixelHeight()};
  const PixelBox box = pixelsTouched(changed, view.bounds(), scale_, all.right, all.bottom);
  const long area = static_cast<long>(box.right - box.left) * (box.bottom - box.top);
  if (area <= 0)
    return std::nullopt;
  // Over half the frame, painting it all costs about as much.
  if (2 * area > static_cast<long>(all.right) * all.bottom)
    return all;
  return box;
}

std::optional<PixelBox> Renderer::paintChanged(View& view, Surface& frame, const Rect& changed) {
  const auto box = changedPixels(view, frame, changed);
  if (box)
    paintFrame(view, frame, true, box);
  return box;
}

Surface Renderer::render(View& view) {
  const ShowingMotion motion(showsMotion_, scale_);
  const auto [width, height] = framePixelSize(view, scale_);
  Surface surface(width, height, scale_);
  paintFrame(view, surface, false);
  return surface;
}

void Renderer::paintFrame(View& view,
                          Surface& frame,
                          bool clearFirst,
                          const std::optional<PixelBox>& only) {
  const Rect b = view.bounds();
  const bool part = only && (only->left > 0 || only->top > 0 || only->right < frame.pixelWidth() ||
                             only->bottom < frame.pixelHeight());
  partOfFrameArea_.reset();
  if (part)
    partOfFrameArea_ = static_cast<double>(frame.pixelWidth()) * frame.pixelHeight();
  {
    const CairoContextPtr cr = contextOn(frame.cairo());
    if (only) {
      cairo_rectangle(cr.get(), only->left, only->top, only->right - only->left,
                      only->bottom - only->top);
      cairo_clip(cr.get());
    }
    // What an opaque view covers whole is written anew, whatever was there; a box of the frame
    // is cleared without looking, which costs less than looking.
    if (clearFirst && (reference_ || part || !paintsEveryPixel(view, scale_))) {
      cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr.get());
      cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    }
    cairo_scale(cr.get(), scale_, scale_);
    cairo_translate(cr.get(), -b.minX(), -b.minY());
    paint(cr.get(), view);
  }
  partOfFrameArea_.reset();
  cairo_surface_flush(frame.cairo());
}

bool Renderer::paintsEveryPixel(View& root, double scale) {
  if (root.isHidden() || shown(root).alpha < 1)
    return false;
  const Rect b = root.bounds();
  const auto [width, height] = framePixelSize(root, scale);
  cairo_matrix_t toPixels;
  cairo_matrix_init(&toPixels, scale, 0, 0, scale, -scale * b.minX(), -scale * b.minY());
  const CairoRegionPtr covered = CoverSearch::coveredPixels(root, toPixels, width, height);
  return holdsAll(covered.get(), width, height);
}

std::optional<std::uint64_t> Renderer::frameFingerprint(View& view) {
  const ShowingMotion motion(showsMotion_, scale_);
  forgetFingerprints();
  auto print = facts_.fingerprintOf(view);
  forgetFingerprints();
  if (!print)
    return std::nullopt;
  DrawingFingerprint f;
  f.add(*print);
  const bool keyboard = dynamic_cast<Window*>(&view) && Keyboard::isVisible();
  f.add(keyboard);
  if (keyboard)
    f.add(Keyboard::shownFrame());
  return f.value();
}

void Renderer::paint(cairo_t* cr, View& view) {
  const ShowingMotion motion(showsMotion_, scale_);
  // The reference way also makes afresh what the normal way keeps: laid-out text, resampled
  // pictures.
  std::optional<FreshPainting> fresh;
  if (reference_)
    fresh.emplace();
  painted_ = 0;
  ++frame_;
  pool_.setFrame(frame_);
  if (!holdingFingerprints_)
    forgetFingerprints();
  // Painting a box of a frame (what moved), the few pictures in it are drawn as they are reached.
  if (!reference_ && !partOfFrameArea_)
    picturesAhead_.prepare(cr, view);
  paintView(cr, view, true);
  if (dynamic_cast<Window*>(&view) && Keyboard::isVisible())
    keyboard_.paint(cr);
  else
    keyboard_.release();
  if (!holdingFingerprints_)
    forgetFingerprints();
  ImageSurfaces::finishPrepared();
  layers_.trim();
}

void Renderer::paintView(cairo_t* cr, View& view, bool isRoot) {
  if (!showsAtAll(view))
    return;
  cairo_save(cr);
  if (!isRoot)
    placeView(cr, view);
  if (!liesOutside(cr, view)) {
    ++painted_;
    const bool throughRaster =
        reference_ ? paintThroughFreshRaster(cr, view) : paintFromLayer(cr, view);
    if (!throughRaster && shown(view).alpha < 1)
      paintTranslucent(cr, view);
    else if (!throughRaster)
      paintSubtree(cr, view);
  }
  cairo_restore(cr);
}

void Renderer::placeView(cairo_t* cr, View& view) {
  const ViewPresentation v = shown(view);
  const Rect b = v.bounds;
  const Point c = v.center;
  cairo_translate(cr, c.x, c.y);
  const AffineTransform t = v.transform;
  if (!t.isIdentity()) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
  }
  cairo_translate(cr, -b.width() / 2 - b.minX(), -b.height() / 2 - b.minY());
}

bool Renderer::liesOutside(cairo_t* cr, View& view) {
  // A view outside what is painted is skipped with its subtree, unless what is below it may
  // reach into what is painted: a view that clips, or has nothing below it, paints within its
  // bounds and its shadow; another one as far as its ink is known to go. (A list's cells below
  // the screen, each with a shadow to blur, are skipped whole.)
  if (reference_)
    return false;
  const Rect shown = clipExtents(cr);
  if (boundsOrShadowReach(view).intersects(shown))
    return false;
  if (view.clipsToBounds() || view.subviews().empty())
    return true;
  const auto ink = facts_.inkOf(view);
  return ink && !ink->intersects(shown);
}

void Renderer::paintTranslucent(cairo_t* cr, View& view) {
  // The group takes the clip's size; where the subtree is known to paint less, the clip is
  // narrowed to that, with two pixels to spare so that no painted pixel is partly cut.
  if (const auto ink = reference_ ? std::nullopt : facts_.inkOf(view)) {
    double mx = 2;
    double my = 0;
    cairo_device_to_user_distance(cr, &mx, &my);
    double nx = 0;
    double ny = 2;
    cairo_device_to_user_distance(cr, &nx, &ny);
    const double spare = std::max(std::hypot(mx, my), std::hypot(nx, ny));
    const Rect r = ink->insetBy(-spare, -spare);
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(cr);
  }
  cairo_push_group(cr);
  paintSubtree(cr, view);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, shown(view).alpha);
}

void Renderer::paintSubtree(cairo_t* cr, View& view) {
  if (hasShadow(view))
    shadows_.paint(cr, view, viewPainter_);
  else
    viewPainter_.paint(cr, view);
}

void Renderer::paintChildren(cairo_t* cr, const Views& children) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (reference_ || !isUpright(m) || children.size() < 2 ||
      children.size() > CoverSearch::kMaxSiblings) {
    for (const auto& child : children)
      paintView(cr, *child, false);
    return;
  }
  paintChildrenUnderCovers(cr, children);
}

void Renderer::paintChildrenUnderCovers(cairo_t* cr, const Views& children) {
  // A subview is not painted where a later sibling covers it with an opaque background (a pile of
  // cards, a page over another, a list over the deck it takes turns with). Where that cover
  // falls, on whole device pixels, is cut out of the clip; only the largest cover of each
  // subview is used, and a subview all of whose ink that cover hides is not painted at all.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const Rect shown = clipExtents(cr);
  const auto covers = CoverSearch::largestCovers(children, m, shown);
  for (std::size_t i = 0; i < children.size(); ++i) {
    View& child = *children[i];
    std::optional<Rect> hole = CoverSearch::largestOverlap(covers, i, shownFrame(child));
    // One that may paint past its frame (a screen whose content runs on under a tab bar beside
    // it) is cut by a later cover that takes a whole band off what is painted all the same: the
    // clip stays a rectangle.
    const bool overFrame = hole.has_value();
    for (std::size_t j = i + 1; !hole && !child.clipsToBounds() && j < children.size(); ++j) {
      if (covers[j] && bandLeft(shown, *covers[j]))
        hole = covers[j];
    }
    if (hole)
      paintUnderCover(cr, child, *hole, shown, overFrame);
    else
      paintView(cr, child, false);
  }
}

void Renderer::paintUnderCover(cairo_t* cr,
                               View& child,
                               const Rect& hole,
                               const Rect& shown,
                               bool overFrame) {
  if (!showsAtAll(child))
    return;
  if (const auto ink = overFrame ? facts_.inkOf(child) : std::nullopt) {
    const auto inkShown = inSuperview(child, *ink).intersection(shown);
    if (!inkShown || hole.contains(*inkShown))
      return;
  }
  cairo_save(cr);
  clipOutside(cr, hole);
  paintView(cr, child, false);
  cairo_restore(cr);
}

bool Renderer::showsOnlyKeptLayers(View& view) {
  if (layerDepth_ > 0)
    return false;
  std::size_t budget = kMaxKeptLayersShownDirectly;
  return showsOnlyKeptLayers(view, budget);
}

bool Renderer::showsOnlyKeptLayers(View& view, std::size_t& budget) {
  if (hasShadow(view) || view.layer().borderWidth > 0 || !ControlPainter::paintsNoContent(view) ||
      facts_.drawsItself(view)) {
    return false;
  }
  for (const auto& child : view.subviews()) {
    if (!showsAtAll(*child))
      continue;
    if (const ViewLayer* layer = layers_.withPixels(*child);
        layer && layer->fingerprint == facts_.fingerprintOf(*child)) {
      if (budget == 0)
        return false;
      --budget;
      continue;
    }
    // A plain container between them (a navigation controller's view) or a plain backdrop (a
    // dimming view) is painted directly too.
    if (shown(*child).alpha < 1 || !shown(*child).transform.isIdentity() ||
        !showsOnlyKeptLayers(*child, budget)) {
      return false;
    }
  }
  return true;
}

bool Renderer::shadowWhollyInClip(cairo_t* cr, View& view) {
  // What ShadowPainter paints, inside one clip rectangle.
  const Rect reach = shadowReach(view);
  const CairoRectangleListPtr clip(cairo_copy_clip_rectangle_list(cr));
  if (clip->status != CAIRO_STATUS_SUCCESS || clip->num_rectangles != 1)
    return false;
  const cairo_rectangle_t& r = clip->rectangles[0];
  return r.x <= reach.minX() && r.y <= reach.minY() && r.x + r.width >= reach.maxX() &&
         r.y + r.height >= reach.maxY();
}

bool Renderer::paintFromLayer(cairo_t* cr, View& view) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!placeable(m))
    return false;
  const bool upright = isUpright(m);
  const InAncestor inAncestor = inAncestorLayer(cr, view, m, upright);
  // Where there is no transform to resample through, a lone rectangle or picture is painted.
  const auto print =
      upright && isLoneRectangleOrPicture(view) ? std::nullopt : facts_.fingerprintOf(view);
  if (!print) {
    layers_.forget(view);
    return false;
  }
  auto [layer, added] = layers_.layerOf(view);
  const LayerPlacement place(cr, m, scale_, hasShadow(view), screenOffset_,
                             layerDepth_ == 0 ? partOfFrameArea_ : std::nullopt);
  if (!added && layer.surface && layer.lastFrame != 0 && layer.fingerprint != *print &&
      !place.upright() && !inAncestor.paintsDirectly && place.matches(layer) &&
      repaintChangedSubviews(view, layer, place, *print)) {
    layer.lastFrame = frame_;
    compositeLayer(cr, view, layer, m);
    return true;
  }
  if (!goesThroughLayer(view, layer, added, *print, place, inAncestor.paintsDirectly))
    return false;
  if (!layer.surface) {
    const LayerPainted painted = paintLayer(view, layer, place);
    if (painted != LayerPainted::painted)
      return painted == LayerPainted::nothingToPaint;
  }
  compositeLayer(cr, view, layer, m);
  if (inAncestor.bigShadow)
    layers_.dropPixels(layer);
  return true;
}

Renderer::InAncestor Renderer::inAncestorLayer(cairo_t* cr,
                                               View& view,
                                               const cairo_matrix_t& m,
                                               bool upright) {
  // Upright, a subtree painted into its ancestor's layer is painted directly: its own layer
  // would only be copied into that one and kept beside it. (It is remembered as seen.) A
  // shadowed one that a clip cuts still goes through its own, so that its shadow is blurred from
  // the whole of it, not from what the clip lets through.
  const bool shares =
      upright && layerDepth_ > 0 && (!hasShadow(view) || shadowWhollyInClip(cr, view));
  if (!shares)
    return {};
  // So does a big shadowed one, its raster let go once copied: painted directly, it would be
  // painted through a group of that size, memory fresh from the system every time it is that
  // big (a page fault every 4 kB, or a huge page cleared: 1.5 to 4 ms for a card of a few
  // megabytes here), where a raster comes from the pool or the blocks made ready ahead.
  InAncestor in;
  if (hasShadow(view)) {
    const Rect reach = shadowReach(view);
    const auto bytes = static_cast<std::size_t>(reach.width() * m.xx * reach.height() * m.yy * 4);
    in.bigShadow = mappedBytesFor(bytes) > 0;
  }
  in.paintsDirectly = !in.bigShadow;
  return in;
}

bool Renderer::goesThroughLayer(View& view,
                                ViewLayer& layer,
                                bool added,
                                std::uint64_t print,
                                const LayerPlacement& place,
                                bool inAncestorPaintsDirectly) {
  const bool samePlacement = place.matches(layer);
  if (inAncestorPaintsDirectly) {
    // Seen, so that once painted on its own it is painted directly while it changes; a raster
    // kept from before stays for as long as it shows the same, and is copied into the
    // ancestor's layer in place of painting the subtree again.
    if (added || layer.fingerprint != print || !samePlacement) {
      restartLayer(layer, print, place);
      layer.lastFrame = frame_;
      return false;
    }
    if (!layer.surface)
      return false;
  }
  const bool unchanged = !added && layer.lastFrame != 0 && layer.fingerprint == print;
  layer.lastFrame = frame_;
  // Painting only the box that changed (a moving view's), a big subtree's layer kept for the
  // whole frame's clip stays for the frames painted whole; the subtree is painted in the box.
  if (unchanged && !samePlacement && place.keptInPartForAnotherClip(layer))
    return false;
  if (!unchanged || !samePlacement) {
    restartLayer(layer, print, place);
    // Upright, a subtree seen for the first time is painted into its layer at once, so that the
    // next frame only copies it; one seen changed, or moved by a fraction of a pixel, is painted
    // directly, and its layer is made when it is seen again as it was. A shadow is always painted
    // whole through its layer: blurring only what is on screen would darken a half-visible
    // view's shadow along the screen's edge.
    if (place.upright() && !hasShadow(view) && !added)
      return false;
  }
  return !layer.unkept;
}

void Renderer::restartLayer(ViewLayer& layer, std::uint64_t print, const LayerPlacement& place) {
  layers_.dropPixels(layer);
  layer.fingerprint = print;
  place.adopt(layer);
  layer.unkept = false;
}

Renderer::LayerPainted Renderer::paintLayer(View& view,
                                            ViewLayer& layer,
                                            const LayerPlacement& place) {
  if (showsOnlyKeptLayers(view))
    return LayerPainted::paintDirectly;
  const auto ink = facts_.inkOf(view);
  if (!ink) {
    layer.unkept = true;
    return LayerPainted::paintDirectly;
  }
  auto box = place.boxOf(*ink);
  if (!box)
    return LayerPainted::paintDirectly;
  if (box->isEmpty())
    return LayerPainted::nothingToPaint;
  if (!place.cutToScreen(*box))
    return LayerPainted::paintDirectly;
  if (box->isEmpty())
    return LayerPainted::nothingToPaint;
  if (static_cast<long>(box->width) * box->height > kMaxLayerPixels) {
    layer.unkept = true;
    return LayerPainted::paintDirectly;
  }
  cairo_matrix_t lm;
  cairo_matrix_init(&lm, place.scaleX(), 0, 0, place.scaleY(), place.phaseX() - box->left,
                    place.phaseY() - box->top);
  // What the view's opaque background or picture, or those of the views it holds, cover on
  // whole pixels is written whatever was there; reused memory need not be blanked there (a
  // screen's raster takes a few tenths of a millisecond, a grid's cell a tenth). One covered
  // whole is opaque; a shadowed one never is, as its shadow goes beneath what is painted.
  const CairoRegionPtr covered = CoverSearch::coveredPixels(view, lm, box->width, box->height);
  const bool opaque = !hasShadow(view) && holdsAll(covered.get(), box->width, box->height);
  CairoSurfacePtr surface = pool_.take(box->width, box->height, !opaque, covered.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return LayerPainted::paintDirectly;
  paintIntoLayer(view, layer, surface.get(), lm, place.screenOffsetOf(*box));
  if (place.upright() || hasShadow(view) || !recordSubviewPrints(view, layer)) {
    layer.ownPrint.reset();
    layer.subviewPrints.clear();
  }
  cairo_surface_flush(surface.get());
  layers_.keep(layer, std::move(surface));
  layer.left = box->left;
  layer.top = box->top;
  layer.opaque = opaque;
  if (box->partial)
    place.recordOnScreen(layer);
  else
    layer.partial = false;
  ++layersPainted_;
  return LayerPainted::painted;
}

void Renderer::paintIntoLayer(View& view,
                              ViewLayer& layer,
                              cairo_surface_t* surface,
                              const cairo_matrix_t& lm,
                              const std::optional<std::pair<double, double>>& screenOffset,
                              const cairo_rectangle_int_t* only) {
  const CairoContextPtr lc = contextOn(surface);
  if (only) {
    cairo_rectangle(lc.get(), only->x, only->y, only->width, only->height);
    cairo_clip(lc.get());
    cairo_set_operator(lc.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(lc.get());
    cairo_set_operator(lc.get(), CAIRO_OPERATOR_OVER);
  }
  cairo_set_matrix(lc.get(), &lm);
  const ImageSurfaces::KeptPainting kept(layer.paintedBefore);
  layer.paintedBefore = true;
  const LayerCache::Painting painting(layers_, view, layer);
  ++layerDepth_;
  const auto outerOffset = screenOffset_;
  screenOffset_ = screenOffset;
  // Painted on the blank raster, a shadowed view's coverage is the raster's own: the box its
  // reading found opaque stays so.
  const bool shadowedOnBlank =
      hasShadow(view) && shadows_.paintOnBlank(lc.get(), view, viewPainter_);
  layer.opaqueBox = shadowedOnBlank ? shadows_.opaqueCoverage() : PixelBox{};
  if (!shadowedOnBlank)
    paintSubtree(lc.get(), view);
  screenOffset_ = outerOffset;
  --layerDepth_;
}

namespace {

// Where `child` may paint in its superview's coordinates: empty where it does not show; none
// where that is not known.
std::optional<Rect> subviewInk(SubtreeFacts& facts, View& child) {
  if (!showsAtAll(child))
    return Rect();
  const auto ink = facts.inkOf(child);
  if (!ink)
    return std::nullopt;
  return inSuperview(child, *ink);
}

}  // namespace

bool Renderer::recordSubviewPrints(View& view, ViewLayer& layer) {
  layer.ownPrint = facts_.ownFingerprintOf(view);
  layer.subviewPrints.clear();
  if (!layer.ownPrint)
    return false;
  for (const auto& child : view.subviews()) {
    const auto print = facts_.subviewFingerprintOf(*child);
    const auto ink = subviewInk(facts_, *child);
    if (!print || !ink)
      return false;
    layer.subviewPrints.push_back({child.get(), *print, *ink});
  }
  return true;
}

bool Renderer::repaintChangedSubviews(View& view,
                                      ViewLayer& layer,
                                      const LayerPlacement& place,
                                      std::uint64_t print) {
  const auto& children = view.subviews();
  if (reference_ || hasShadow(view) || layer.partial || !layer.ownPrint ||
      children.size() != layer.subviewPrints.size() ||
      facts_.ownFingerprintOf(view) != layer.ownPrint) {
    return false;
  }
  std::vector<ViewLayer::SubviewPrint> now;
  now.reserve(children.size());
  std::optional<Rect> changed;
  const auto add = [&changed](const Rect& r) {
    if (!r.isEmpty())
      changed = changed ? changed->unionWith(r) : r;
  };
  for (std::size_t i = 0; i < children.size(); ++i) {
    View& child = *children[i];
    const ViewLayer::SubviewPrint& before = layer.subviewPrints[i];
    const auto childPrint = facts_.subviewFingerprintOf(child);
    if (before.view != &child || !childPrint)
      return false;
    ViewLayer::SubviewPrint entry = before;
    if (*childPrint != before.print) {
      const auto ink = subviewInk(facts_, child);
      if (!ink)
        return false;
      entry.print = *childPrint;
      entry.ink = *ink;
      add(before.ink);
      add(*ink);
    }
    now.push_back(entry);
  }
  if (!changed)
    return false;
  // In the raster's pixels, rounded out, with a pixel to spare for edges drawn soft.
  cairo_surface_t* surface = layer.surface.get();
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const double offsetX = place.phaseX() - layer.left;
  const double offsetY = place.phaseY() - layer.top;
  const auto pixel = [](double v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit)));
  };
  const int x0 = pixel(std::floor(place.scaleX() * changed->minX() + offsetX) - 1, width);
  const int y0 = pixel(std::floor(place.scaleY() * changed->minY() + offsetY) - 1, height);
  const int x1 = pixel(std::ceil(place.scaleX() * changed->maxX() + offsetX) + 1, width);
  const int y1 = pixel(std::ceil(place.scaleY() * changed->maxY() + offsetY) + 1, height);
  const long area = static_cast<long>(x1 - x0) * (y1 - y0);
  // Over half the raster, painting it all again costs about as much.
  if (2 * area > static_cast<long>(width) * height)
    return false;
  layer.fingerprint = print;
  layer.subviewPrints = std::move(now);
  if (area > 0) {
    cairo_matrix_t lm;
    cairo_matrix_init(&lm, place.scaleX(), 0, 0, place.scaleY(), offsetX, offsetY);
    const cairo_rectangle_int_t only{x0, y0, x1 - x0, y1 - y0};
    paintIntoLayer(view, layer, surface, lm,
                   place.screenOffsetOf(RasterBox{layer.left, layer.top, width, height}), &only);
    cairo_surface_flush(surface);
    const CairoRegionPtr covered = CoverSearch::coveredPixels(view, lm, width, height);
    layer.opaque = holdsAll(covered.get(), width, height);
  }
  ++layersRepaintedInPart_;
  pixelsRepaintedInPart_ += static_cast<std::size_t>(area);
  return true;
}

void Renderer::compositeLayer(cairo_t* cr,
                              View& view,
                              const ViewLayer& layer,
                              const cairo_matrix_t& m) {
  cairo_save(cr);
  if (isUpright(m)) {
    cairo_identity_matrix(cr);
    copyUpright(cr, view, layer, std::floor(m.x0) + layer.left, std::floor(m.y0) + layer.top);
  } else {
    cairo_scale(cr, 1 / scale_, 1 / scale_);
    cairo_translate(cr, layer.left, layer.top);
    cairo_matrix_t layerToDevice;
    cairo_get_matrix(cr, &layerToDevice);
    // Done here where the target allows it; cairo resamples the same way, more slowly.
    if (!compositeTurnedLayer(cr, layer.surface.get(), layerToDevice, shown(view).alpha)) {
      cairo_set_source_surface(cr, layer.surface.get(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      paintSourceAt(cr, shown(view).alpha);
    }
  }
  cairo_restore(cr);
  ++layersComposited_;
}

void Renderer::copyUpright(cairo_t* cr, View& view, const ViewLayer& layer, double x, double y) {
  cairo_surface_t* surface = layer.surface.get();
  cairo_set_source_surface(cr, surface, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // Over what is below, an opaque raster gives its own pixels: they are copied rather than
  // blended (a third less work for a screen's layer), and nothing past the raster is touched.
  // So does a raster's box known to be opaque; the rest of it is blended.
  const PixelBox& box = layer.opaqueBox;
  if (layer.opaque && shown(view).alpha >= 1) {
    cairo_rectangle(cr, x, y, cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface));
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  } else if (shown(view).alpha >= 1 && box.right > box.left && box.bottom > box.top) {
    const Rect opaque(x + box.left, y + box.top, box.right - box.left, box.bottom - box.top);
    cairo_save(cr);
    cairo_rectangle(cr, opaque.minX(), opaque.minY(), opaque.width(), opaque.height());
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    clipOutside(cr, opaque);
  }
  paintSourceAt(cr, shown(view).alpha);
}

bool Renderer::paintThroughFreshRaster(cairo_t* cr, View& view) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!placeable(m))
    return false;
  const bool upright = isUpright(m);
  if (upright && !hasShadow(view))
    return false;
  // What paintFromLayer paints directly, whatever is kept, is painted directly here too.
  if (!facts_.fingerprintOf(view))
    return false;
  const auto ink = facts_.inkOf(view);
  if (!ink)
    return false;
  const LayerPlacement place(cr, m, scale_, hasShadow(view), std::nullopt);
  const auto box = place.boxOf(*ink);
  if (!box)
    return false;
  if (box->isEmpty())
    return true;
  if (static_cast<long>(box->width) * box->height > kMaxLayerPixels)
    return false;
  const CairoSurfacePtr surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box->width, box->height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return false;
  {
    const CairoContextPtr lc = contextOn(surface.get());
    cairo_matrix_t lm;
    cairo_matrix_init(&lm, place.scaleX(), 0, 0, place.scaleY(), place.phaseX() - box->left,
                      place.phaseY() - box->top);
    cairo_set_matrix(lc.get(), &lm);
    paintSubtree(lc.get(), view);
  }
  cairo_surface_flush(surface.get());
  cairo_save(cr);
  if (upright) {
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface.get(), std::floor(m.x0) + box->left,
                             std::floor(m.y0) + box->top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  } else {
    cairo_scale(cr, 1 / scale_, 1 / scale_);
    cairo_translate(cr, box->left, box->top);
    // Resampled as the normal way resamples a turned layer (compositeTurnedLayer, whose own
    // tests hold it to cairo's filter), so that the two differ only in what they paint.
    cairo_matrix_t layerToDevice;
    cairo_get_matrix(cr, &layerToDevice);
    if (compositeTurnedLayer(cr, surface.get(), layerToDevice, shown(view).alpha)) {
      cairo_restore(cr);
      return true;
    }
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  }
  paintSourceAt(cr, shown(view).alpha);
  cairo_restore(cr);
  return true;
}

}  // namespace kit
