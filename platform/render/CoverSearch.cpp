#include "platform/render/CoverSearch.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/ControlPainter.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/ui/ImageView.hpp"

namespace kit {

namespace {

// A picture cairo cannot hold (over this many pixels a side) is not drawn at all.
constexpr int kLargestPictureSide = 32767;

// The opaque picture `imageView` draws as it is (not as a tinted mask), where it lies within the
// view.
std::optional<Rect> opaquePictureOf(ImageView& imageView, const Rect& inner) {
  const auto image = imageView.displayedImage();
  if (!image || !image->isOpaque() || image->pixelWidth() > kLargestPictureSide ||
      image->pixelHeight() > kLargestPictureSide ||
      (imageView.templateTint() &&
       image->renderingMode() == Image::RenderingMode::alwaysTemplate)) {
    return std::nullopt;
  }
  const Rect b = shown(imageView).bounds;
  return ControlPainter::imageRect(imageView.contentMode(), image->size(), b)
      .intersection(imageView.clipsToBounds() ? inner : b);
}

// The largest upright rectangle of the shape of `inner` (a part of `view`'s bounds) inside it
// turned by `view`'s rotation `t` (with one scale), about the same centre, in the superview's
// coordinates; none for a transform that is not such a rotation.
std::optional<Rect> uprightInsideTurned(const View& view, const Rect& inner) {
  const Rect b = shown(view).bounds;
  const AffineTransform t = shown(view).transform;
  const Point c = shown(view).center;
  const double scale = std::hypot(t.a, t.b);
  if (scale <= 0 || std::abs(t.a - t.d) > 1e-9 * scale || std::abs(t.b + t.c) > 1e-9 * scale)
    return std::nullopt;
  const double cosine = std::abs(t.a) / scale;
  const double sine = std::abs(t.b) / scale;
  const double a = inner.width() / 2;
  const double h = inner.height() / 2;
  const double fit = std::min(a / (a * cosine + h * sine), h / (a * sine + h * cosine));
  // The inner rectangle's centre, turned with the view.
  const double ox = inner.midX() - b.midX();
  const double oy = inner.midY() - b.midY();
  const double cx = c.x + t.a * ox + t.c * oy + t.tx;
  const double cy = c.y + t.b * ox + t.d * oy + t.ty;
  const double w = 2 * a * fit * scale;
  const double hh = 2 * h * fit * scale;
  return Rect(cx - w / 2, cy - hh / 2, w, hh);
}

// The box of device pixels `shown` (in user space, mapped by the upright `m`) touches, out to
// whole pixels; none beyond a million pixels.
std::optional<cairo_rectangle_int_t> touchedPixels(const Rect& shown, const cairo_matrix_t& m) {
  const double x0 = std::floor(m.xx * shown.minX() + m.x0 + 1e-6);
  const double y0 = std::floor(m.yy * shown.minY() + m.y0 + 1e-6);
  const double x1 = std::ceil(m.xx * shown.maxX() + m.x0 - 1e-6);
  const double y1 = std::ceil(m.yy * shown.maxY() + m.y0 - 1e-6);
  if (!withinDeviceRange(x0, y0, x1, y1))
    return std::nullopt;
  return cairo_rectangle_int_t{static_cast<int>(x0), static_cast<int>(y0),
                               static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// What of `box` the covers leave, taking out only covers that hold 8 pixels either way of it.
CairoRegionPtr pixelsLeftUncovered(const cairo_rectangle_int_t& box,
                                   const std::vector<Rect>& covers,
                                   const cairo_matrix_t& m) {
  const double x0 = box.x;
  const double y0 = box.y;
  const double x1 = box.x + box.width;
  const double y1 = box.y + box.height;
  CairoRegionPtr left(cairo_region_create_rectangle(&box));
  for (const auto& cover : covers) {
    const PixelEdges whole = wholePixelsOf(cover, m);
    const double cx0 = std::max(x0, whole.x0);
    const double cy0 = std::max(y0, whole.y0);
    const double cx1 = std::min(x1, whole.x1);
    const double cy1 = std::min(y1, whole.y1);
    if (cx1 - cx0 < 8 || cy1 - cy0 < 8)
      continue;
    const cairo_rectangle_int_t r{static_cast<int>(cx0), static_cast<int>(cy0),
                                  static_cast<int>(cx1 - cx0), static_cast<int>(cy1 - cy0)};
    cairo_region_subtract_rectangle(left.get(), &r);
  }
  return left;
}

// Whether the clip of `cr` is made of rectangles on whole device pixels (`m` maps user space to
// them): where a clip only partly covers a pixel, a subview does not replace it whole.
bool clipOnWholePixels(cairo_t* cr, const cairo_matrix_t& m) {
  const CairoRectangleListPtr clip(cairo_copy_clip_rectangle_list(cr));
  bool whole = clip->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; whole && i < clip->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clip->rectangles[i];
    const double edges[] = {m.xx * r.x + m.x0, m.yy * r.y + m.y0, m.xx * (r.x + r.width) + m.x0,
                            m.yy * (r.y + r.height) + m.y0};
    for (const double edge : edges)
      whole = whole && std::abs(edge - std::round(edge)) < 1e-6;
  }
  return whole;
}

}  // namespace

std::optional<Rect> CoverSearch::opaquePartOf(View& view) {
  const Rect b = shown(view).bounds;
  const Rect inner = insideRoundedCorners(b, view.layer().cornerRadius);
  std::optional<Rect> part;
  if (const auto background = shown(view).backgroundColor; background && background->alpha >= 1)
    part = inner;
  else if (auto* imageView = dynamic_cast<ImageView*>(&view))
    part = opaquePictureOf(*imageView, inner);
  if (!part || part->width() <= 0 || part->height() <= 0)
    return std::nullopt;
  return part;
}

std::optional<Rect> CoverSearch::opaqueCover(View& view) {
  if (view.isHidden() || shown(view).alpha < 1)
    return std::nullopt;
  const auto part = opaquePartOf(view);
  if (!part)
    return std::nullopt;
  const Rect b = shown(view).bounds;
  const Rect inner = *part;
  const AffineTransform t = shown(view).transform;
  const Point c = shown(view).center;
  if (t.b == 0 && t.c == 0) {
    if (t.a <= 0 || t.d <= 0)
      return std::nullopt;
    const Rect centred = inner.offsetBy(-b.minX() - b.width() / 2, -b.minY() - b.height() / 2);
    return t.apply(centred).offsetBy(c.x, c.y);
  }
  return uprightInsideTurned(view, inner);
}

void CoverSearch::addCovers(View& child, std::vector<Rect>& covers) {
  std::size_t budget = kMaxViews;
  addCovers(child, covers, kMaxDepth, budget);
}

void CoverSearch::addCovers(View& child,
                            std::vector<Rect>& covers,
                            int depth,
                            std::size_t& budget) {
  if (const auto cover = opaqueCover(child)) {
    covers.push_back(*cover);
    return;
  }
  if (depth == 0 || child.isHidden() || shown(child).alpha < 1 ||
      isVisibleColor(shown(child).backgroundColor) || !shown(child).transform.isIdentity() ||
      child.subviews().size() > std::min(kMaxSiblings, budget)) {
    return;
  }
  budget -= child.subviews().size();
  const std::size_t first = covers.size();
  for (const auto& grandchild : child.subviews())
    addCovers(*grandchild, covers, depth - 1, budget);
  coversToSuperview(child, covers, first);
}

void CoverSearch::coversToSuperview(View& child, std::vector<Rect>& covers, std::size_t first) {
  // From the child's coordinates to its superview's, inside a clip's rounded corners. A shadowed
  // child paints nothing past its shadow's reach, however far what it holds goes.
  const Rect frame = shownFrame(child);
  const Rect inner = shown(child).bounds;
  const Rect clip = insideRoundedCorners(frame, child.layer().cornerRadius);
  const bool shadowed = hasShadow(child);
  const Rect reach = shadowed ? shadowReach(child) : inner;
  std::size_t kept = first;
  for (std::size_t i = first; i < covers.size(); ++i) {
    std::optional<Rect> cover = shadowed ? covers[i].intersection(reach) : covers[i];
    if (cover)
      cover = cover->offsetBy(frame.minX() - inner.minX(), frame.minY() - inner.minY());
    if (cover && child.clipsToBounds())
      cover = cover->intersection(clip);
    if (cover)
      covers[kept++] = *cover;
  }
  covers.resize(kept);
}

void CoverSearch::clipCovers(View& view, std::vector<Rect>& covers) {
  if (!view.clipsToBounds())
    return;
  const Rect inside = insideRoundedCorners(shown(view).bounds, view.layer().cornerRadius);
  std::size_t kept = 0;
  for (const Rect& cover : covers) {
    if (const auto part = cover.intersection(inside))
      covers[kept++] = *part;
  }
  covers.resize(kept);
}

CairoRegionPtr CoverSearch::coveredPixels(View& view,
                                          const cairo_matrix_t& toPixels,
                                          int width,
                                          int height) {
  CairoRegionPtr region(cairo_region_create());
  // Rounded corners that cut what the view holds leave pixels unpainted.
  if (view.clipsToBounds() && view.layer().cornerRadius > 0)
    return region;
  std::vector<Rect> covers;
  if (const auto part = opaquePartOf(view))
    covers.push_back(*part);
  for (const auto& child : view.subviews())
    addCovers(*child, covers);
  clipCovers(view, covers);
  for (const Rect& cover : covers) {
    const PixelEdges whole = wholePixelsOf(cover, toPixels);
    const double x0 = std::max(0.0, whole.x0);
    const double y0 = std::max(0.0, whole.y0);
    const double x1 = std::min(static_cast<double>(width), whole.x1);
    const double y1 = std::min(static_cast<double>(height), whole.y1);
    if (x1 <= x0 || y1 <= y0)
      continue;
    const cairo_rectangle_int_t r{static_cast<int>(x0), static_cast<int>(y0),
                                  static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    cairo_region_union_rectangle(region.get(), &r);
  }
  return region;
}

std::optional<std::vector<Rect>> CoverSearch::uncoveredBackground(cairo_t* cr, View& view) {
  const auto& children = view.subviews();
  if (children.empty() || children.size() > kMaxSiblings)
    return std::nullopt;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0)
    return std::nullopt;
  const auto visible = shown(view).bounds.intersection(clipExtents(cr));
  if (!visible)
    return std::nullopt;
  // The device pixels the fill may touch, and what of them the subviews' opaque covers hold, in
  // to whole pixels: there the subviews replace whatever was below.
  const auto box = touchedPixels(*visible, m);
  if (!box)
    return std::nullopt;
  // Only subviews over what is painted can cover any of it (a list's rows beside the box a
  // frame of motion paints).
  std::vector<Rect> covers;
  for (const auto& child : children) {
    if (shownFrame(*child).intersects(*visible))
      addCovers(*child, covers);
  }
  const CairoRegionPtr left = pixelsLeftUncovered(*box, covers, m);
  std::vector<Rect> uncovered(static_cast<std::size_t>(cairo_region_num_rectangles(left.get())));
  double leftArea = 0;
  for (int i = 0; i < cairo_region_num_rectangles(left.get()); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(left.get(), i, &r);
    leftArea += static_cast<double>(r.width) * r.height;
    uncovered[static_cast<std::size_t>(i)] =
        Rect((r.x - m.x0) / m.xx, (r.y - m.y0) / m.yy, r.width / m.xx, r.height / m.yy);
  }
  // Not worth a clip of its own when little is covered.
  if (leftArea > 0.75 * box->width * box->height)
    return std::nullopt;
  if (!clipOnWholePixels(cr, m))
    return std::nullopt;
  return uncovered;
}

std::vector<std::optional<Rect>> CoverSearch::largestCovers(const Views& children,
                                                            const cairo_matrix_t& m,
                                                            const std::optional<Rect>& within) {
  std::vector<std::optional<Rect>> largest(children.size());
  std::vector<Rect> found;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (within && !shownFrame(*children[i]).intersects(*within))
      continue;
    found.clear();
    addCovers(*children[i], found);
    double area = 0;
    for (const Rect& cover : found) {
      const auto [x0, y0, x1, y1] = wholePixelsOf(cover, m);
      if (x1 - x0 < 8 || y1 - y0 < 8 || (x1 - x0) * (y1 - y0) <= area)
        continue;
      area = (x1 - x0) * (y1 - y0);
      largest[i] = Rect((x0 - m.x0) / m.xx, (y0 - m.y0) / m.yy, (x1 - x0) / m.xx, (y1 - y0) / m.yy);
    }
  }
  return largest;
}

std::optional<Rect> CoverSearch::largestOverlap(const std::vector<std::optional<Rect>>& covers,
                                                std::size_t index,
                                                const Rect& frame) {
  std::optional<Rect> largest;
  double area = 0;
  for (std::size_t j = index + 1; j < covers.size(); ++j) {
    if (!covers[j])
      continue;
    const auto overlap = covers[j]->intersection(frame);
    if (overlap && overlap->width() * overlap->height() > area) {
      area = overlap->width() * overlap->height();
      largest = covers[j];
    }
  }
  return largest;
}

void CoverSearch::markCovered(const Views& children,
                              std::vector<Rect>& covers,
                              std::vector<bool>& covered) {
  // From the last back, with the covers of those after each gathered as it goes.
  covers.clear();
  covered.assign(children.size(), false);
  for (std::size_t i = children.size(); i-- > 0;) {
    const Rect frame = shownFrame(*children[i]);
    covered[i] = std::any_of(covers.begin(), covers.end(),
                             [&](const Rect& cover) { return cover.contains(frame); });
    addCovers(*children[i], covers);
  }
}

}  // namespace kit
