#include "tools/tour/TourChecks.hpp"

#include <pango/pangocairo.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/render/ControlPainter.hpp"
#include "platform/render/Surface.hpp"
#include "platform/render/TextPainter.hpp"
#include "platform/render/TextShaper.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "src/ui/PagedTabBarView.hpp"

namespace tour {

namespace {

// Less than this (in points) of overlap or overreach is antialiasing and rounding, not a fault.
constexpr double kSlack = 0.75;

double points(int units) {
  return static_cast<double>(units) / PANGO_SCALE;
}

std::string rectText(const kit::Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f x %.0f)", r.minX(), r.minY(), r.width(),
                r.height());
  return text;
}

kit::Rect frameInWindow(const kit::View& view) {
  return view.convertRectTo(view.bounds(), nullptr);
}

std::optional<kit::Rect> meet(const std::optional<kit::Rect>& a, const kit::Rect& b) {
  return a ? a->intersection(b) : std::nullopt;
}

bool within(const kit::Rect& inner, const kit::Rect& outer) {
  return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
         inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

bool overlapsBeyondSlack(const kit::Rect& a, const kit::Rect& b) {
  auto common = a.intersection(b);
  return common && common->width() > kSlack && common->height() > kSlack;
}

std::string clipped(std::string text, std::size_t most = 40) {
  if (text.size() > most) {
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
      --cut;
    text = text.substr(0, cut) + "…";
  }
  for (auto& c : text)
    if (c == '\n')
      c = ' ';
  return text;
}

// The view as a report names it.
std::string describe(const kit::View& view) {
  std::string name = view.accessibilityIdentifier;
  if (name.empty()) {
    name = view.kindName();
    if (auto text = view.visibleText(); !text.empty())
      name += " \"" + clipped(text) + "\"";
  }
  // In the nearest identified view around it, else in the screen whose view holds it.
  for (auto up = view.superview(); up; up = up->superview()) {
    if (!up->accessibilityIdentifier.empty())
      return name + " in " + up->accessibilityIdentifier;
    if (auto owner = std::dynamic_pointer_cast<kit::ViewController>(up->nextResponder()))
      return name + " in " + owner->className();
  }
  return name;
}

// A label's text as painted: the lines kept, their inked rectangle in window coordinates, and
// whether any of it is cut.
struct LaidText {
  std::optional<kit::Rect> ink;
  bool ellipsized = false;
  bool linesLeftOut = false;
  bool beyondBox = false;
  int unknownGlyphs = 0;
};

// What the renderer lays a label's text out from.
kit::TextRequest requestOf(const kit::Label& label) {
  kit::TextRequest request;
  request.attributed = label.attributedText() ? &*label.attributedText() : nullptr;
  request.text = label.text();
  request.font = label.font();
  request.width = label.textRect().width();
  request.maxLines = label.numberOfLines();
  request.mode = label.lineBreakMode();
  if (label.numberOfLines() != 1 && request.mode == kit::LineBreakMode::byClipping)
    request.mode = kit::LineBreakMode::byWordWrapping;
  request.alignment = label.textAlignment();
  request.ellipsize = true;
  return request;
}

LaidText layOut(const kit::Label& label) {
  LaidText laid;
  const kit::TextRequest request = requestOf(label);
  const kit::Rect box = label.textRect();
  if (box.width() <= 0 || box.height() <= 0)
    return laid;
  auto layout = kit::TextShaper::shared().layout(request);
  PangoLayout* l = layout.get();
  laid.ellipsized = pango_layout_is_ellipsized(l);
  laid.unknownGlyphs = pango_layout_get_unknown_glyphs_count(l);
  const int count = pango_layout_get_line_count(l);
  const int kept = request.maxLines > 0 ? std::min(count, request.maxLines) : count;
  laid.linesLeftOut = kept < count;

  // The block's height, and its top as the painter centres it.
  PangoLayoutIter* iter = pango_layout_get_iter(l);
  double height = 0;
  for (int n = 0; n < kept; ++n) {
    int y0 = 0;
    int y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    height = points(y1);
    pango_layout_iter_next_line(iter);
  }
  pango_layout_iter_free(iter);
  const double top = box.minY() + (box.height() - std::min(height, box.height())) / 2;

  std::optional<kit::Rect> ink;
  iter = pango_layout_get_iter(l);
  for (int n = 0; n < kept; ++n) {
    PangoRectangle inked;
    pango_layout_iter_get_line_extents(iter, &inked, nullptr);
    if (inked.width > 0 && inked.height > 0) {
      const kit::Rect line(box.minX() + points(inked.x), top + points(inked.y), points(inked.width),
                           points(inked.height));
      ink = ink ? ink->unionWith(line) : line;
    }
    pango_layout_iter_next_line(iter);
  }
  pango_layout_iter_free(iter);
  if (!ink)
    return laid;
  // The painter clips to the box, two points taller at the top and the bottom.
  const kit::Rect paintClip(box.minX(), box.minY() - 2, box.width(), box.height() + 4);
  laid.beyondBox = !within(*ink, paintClip);
  if (auto shown = ink->intersection(paintClip))
    laid.ink = label.convertRectTo(*shown, nullptr);
  return laid;
}

// Whether the text a field shows (its placeholder while empty) is wider than the field: a
// placeholder then ends in an ellipsis and a typed text is cut at the field's edge. While editing
// a typed text scrolls to the caret, and is not cut.
bool fieldTextIsCut(const kit::TextField& field) {
  const bool empty = field.text().empty();
  if (!empty && field.isEditing())
    return false;
  const std::string& shown = empty ? field.placeholder() : field.visibleText();
  if (shown.empty() || field.bounds().width() <= 0)
    return false;
  kit::TextRequest request;
  request.text = shown;
  request.font = field.font();
  request.width = field.bounds().width();
  request.maxLines = 1;
  request.mode = kit::LineBreakMode::byTruncatingTail;
  request.ellipsize = true;
  auto layout = kit::TextShaper::shared().layout(request);
  return pango_layout_is_ellipsized(layout.get());
}

// Whether `view` hides what lies under it, seen through ancestors of `opacity` together.
bool isOpaque(const kit::View& view, double opacity) {
  return view.backgroundColor() && view.backgroundColor()->alpha >= 0.99 &&
         opacity * view.alpha() >= 0.99;
}

// Whether `view` paints anything of its own.
bool paintsItself(const kit::View& view) {
  if (view.backgroundColor() && view.backgroundColor()->alpha > 0)
    return true;
  if (auto* label = dynamic_cast<const kit::Label*>(&view))
    return !label->text().empty();
  if (dynamic_cast<const kit::Button*>(&view))
    return true;
  if (auto* image = dynamic_cast<const kit::ImageView*>(&view))
    return image->displayedImage() != nullptr;
  return false;
}

// Where `view`'s coordinates lie in the window's, when it is only moved there (no transform
// scales or turns it on the way).
std::optional<kit::Point> originInWindow(const kit::View& view) {
  const kit::Rect b = view.bounds();
  const kit::Rect frame = frameInWindow(view);
  if (std::abs(frame.width() - b.width()) > 0.01 || std::abs(frame.height() - b.height()) > 0.01)
    return std::nullopt;
  return kit::Point{frame.minX() - b.minX(), frame.minY() - b.minY()};
}

// --- A view's own painting: its kind's content and the parts its kind built for itself ---

// Where `view` may paint its own content, in its coordinates.
kit::Rect contentBox(kit::View& view) {
  return kit::ControlPainter::contentInk(view, 2).value_or(view.bounds());
}

// Adds where `view`'s parts (its internal subviews, and theirs) may paint to `box`, in the
// coordinates of `owner`; `clip`: what a part that clips leaves of them there.
void addPartBoxes(kit::View& view,
                  const kit::View& owner,
                  std::optional<kit::Rect> clip,
                  kit::Rect& box) {
  for (const auto& part : view.subviews()) {
    if (!part->isInternal() || part->isHidden() || part->alpha() <= 0.01)
      continue;
    const kit::Rect partBox = part->convertRectTo(contentBox(*part), &owner);
    const auto shown = clip ? clip->intersection(partBox) : std::optional(partBox);
    if (shown)
      box = box.unionWith(*shown);
    std::optional<kit::Rect> inner = clip;
    if (part->clipsToBounds()) {
      const kit::Rect own = part->convertRectTo(part->bounds(), &owner);
      inner = clip ? clip->intersection(own) : std::optional(own);
      if (!inner)
        continue;
    }
    addPartBoxes(*part, owner, inner, box);
  }
}

// Paints `view`'s content and its parts, in its coordinates, as the renderer does (backgrounds
// square: corners only take ink away).
void paintOwn(cairo_t* cr, kit::View& view, bool isPart) {
  if (isPart) {
    if (const auto& colour = view.backgroundColor(); colour && colour->alpha > 0) {
      cairo_set_source_rgba(cr, colour->red, colour->green, colour->blue, colour->alpha);
      const kit::Rect b = view.bounds();
      cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
      cairo_fill(cr);
    }
  }
  if (view.clipsToBounds()) {
    const kit::Rect b = view.bounds();
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_clip(cr);
  }
  kit::ControlPainter::paintContent(cr, view, 2);
  for (const auto& part : view.subviews()) {
    if (!part->isInternal() || part->isHidden() || part->alpha() <= 0.01)
      continue;
    const kit::Rect frame = part->frame();
    const kit::Rect b = part->bounds();
    cairo_save(cr);
    cairo_translate(cr, frame.minX() - b.minX(), frame.minY() - b.minY());
    paintOwn(cr, *part, true);
    cairo_restore(cr);
  }
}

// The ink `view` paints itself outside its bounds, in the window, within `clip`: how many square
// points of it and the rectangle around them. None when it paints nothing there.
struct Overreach {
  double area = 0;
  kit::Rect box;
};

std::optional<Overreach> overreachOf(kit::View& view, const kit::Rect& clip) {
  if (view.clipsToBounds())
    return std::nullopt;
  const auto origin = originInWindow(view);
  if (!origin)
    return std::nullopt;
  const kit::Rect bounds = view.bounds();
  // A label's text is cut a little beyond its box; the text checks look at it.
  kit::Rect box = dynamic_cast<kit::Label*>(&view) ? bounds : contentBox(view);
  addPartBoxes(view, view, std::nullopt, box);
  if (within(box, bounds))
    return std::nullopt;
  // Painted alone at twice the points, ink counted where its alpha is a quarter or more.
  constexpr double kScale = 2;
  const auto shown = box.intersection(clip.offsetBy(-origin->x, -origin->y));
  if (!shown)
    return std::nullopt;
  const kit::Rect area = *shown;
  const int width = static_cast<int>(std::ceil(area.width() * kScale));
  const int height = static_cast<int>(std::ceil(area.height() * kScale));
  if (width <= 0 || height <= 0 || static_cast<long>(width) * height > 16'000'000)
    return std::nullopt;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kScale, kScale);
  cairo_translate(cr, -area.minX(), -area.minY());
  if (dynamic_cast<kit::Label*>(&view)) {
    cairo_rectangle(cr, bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
    cairo_clip(cr);
  }
  paintOwn(cr, view, false);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const kit::Rect inside = bounds.insetBy(-kSlack, -kSlack);
  long count = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<long>(y) * stride);
    for (int x = 0; x < width; ++x) {
      if ((row[x] >> 24) < 64)
        continue;
      const kit::Point p{area.minX() + (x + 0.5) / kScale, area.minY() + (y + 0.5) / kScale};
      if (inside.contains(p))
        continue;
      if (count++ == 0) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
      }
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  cairo_surface_destroy(surface);
  const double ink = count / (kScale * kScale);
  if (ink < kMinOutsideInk)
    return std::nullopt;
  const double half = 0.5 / kScale;
  return Overreach{ink, kit::Rect(x0 - half + origin->x, y0 - half + origin->y, x1 - x0 + 2 * half,
                                  y1 - y0 + 2 * half)};
}

// --- Contrast, as WCAG 2 measures it ---

double linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const kit::Color& c) {
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double contrastOf(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool isBold(const kit::Font& font) {
  std::string name;
  for (unsigned char c : font.name)
    name += static_cast<char>(std::tolower(c));
  return name.find("bold") != std::string::npos || name.find("heavy") != std::string::npos ||
         name.find("black") != std::string::npos;
}

double median(std::vector<double>& values) {
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The contrast of `label`'s text as painted in `painted` (the window, at its scale), over
// `sample` (window points): the text's colour is that of the pixels its glyphs cover whole (its
// own colour over the background where too few are), the background is every other pixel of the
// sample two pixels or more from any glyph; the ratio is the median of the text's contrast
// against each. None when too little of either shows (pixels nothing opaque was painted on are
// no background).
std::optional<double> contrastOf(const kit::Label& label,
                                 const kit::Rect& sample,
                                 const kit::Surface& painted) {
  const auto origin = originInWindow(label);
  if (!origin)
    return std::nullopt;
  const double scale = painted.scale();
  const int x0 = std::max(0, static_cast<int>(std::floor(sample.minX() * scale)));
  const int y0 = std::max(0, static_cast<int>(std::floor(sample.minY() * scale)));
  const int x1 = std::min(painted.pixelWidth(), static_cast<int>(std::ceil(sample.maxX() * scale)));
  const int y1 =
      std::min(painted.pixelHeight(), static_cast<int>(std::ceil(sample.maxY() * scale)));
  const int width = x1 - x0;
  const int height = y1 - y0;
  if (width <= 0 || height <= 0)
    return std::nullopt;
  // The glyphs' coverage, painted as the renderer paints the label.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(mask);
  cairo_translate(cr, -x0, -y0);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, origin->x, origin->y);
  const kit::Rect box = label.textRect();
  cairo_rectangle(cr, box.minX(), box.minY() - 2, box.width(), box.height() + 4);
  cairo_clip(cr);
  kit::TextPainter(requestOf(label)).paint(cr, box, kit::Color::black(), true);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  const auto coverage = [&](int x, int y) { return data[y * stride + x]; };
  // Pixels within two of a glyph's (antialiasing, a shadow) are neither text nor background.
  constexpr int kReach = 2;
  std::vector<unsigned char> nearRows(static_cast<std::size_t>(width) * height, 0);
  std::vector<unsigned char> near(nearRows.size(), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (coverage(x, y) > 0)
        for (int dx = -kReach; dx <= kReach; ++dx)
          if (x + dx >= 0 && x + dx < width)
            nearRows[static_cast<std::size_t>(y) * width + x + dx] = 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (nearRows[static_cast<std::size_t>(y) * width + x])
        for (int dy = -kReach; dy <= kReach; ++dy)
          if (y + dy >= 0 && y + dy < height)
            near[static_cast<std::size_t>(y + dy) * width + x] = 1;
  std::vector<double> text;
  std::vector<double> ground;
  std::vector<kit::Color> groundColours;
  std::size_t around = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const kit::Color c = painted.pixel(x0 + x, y0 + y);
      if (coverage(x, y) >= 250) {
        text.push_back(luminance(c));
      } else if (!near[static_cast<std::size_t>(y) * width + x]) {
        ++around;
        if (c.alpha >= 0.99) {
          ground.push_back(luminance(c));
          groundColours.push_back(c);
        }
      }
    }
  }
  cairo_surface_destroy(mask);
  constexpr std::size_t kFewest = 12;
  if (ground.size() < kFewest || ground.size() * 2 < around)
    return std::nullopt;
  double textLuminance = 0;
  if (text.size() >= kFewest) {
    textLuminance = median(text);
  } else {
    // Too thin to have pixels of its own colour: its colour over the middle of the background.
    std::vector<double> sorted = ground;
    const double middle = median(sorted);
    kit::Color under = groundColours.front();
    for (const auto& c : groundColours)
      if (luminance(c) == middle)
        under = c;
    const kit::Color ink = label.textColor();
    const double a = ink.alpha;
    textLuminance =
        luminance({ink.red * a + under.red * (1 - a), ink.green * a + under.green * (1 - a),
                   ink.blue * a + under.blue * (1 - a), 1});
  }
  std::vector<double> ratios;
  ratios.reserve(ground.size());
  for (double g : ground)
    ratios.push_back(contrastOf(textLuminance, g));
  return median(ratios);
}

// Whether a text is made of signs only: something is written, but no letter or digit.
bool signsOnly(std::string_view text) {
  bool any = false;
  for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
    UChar32 c;
    U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
    if (c < 0 || u_isalnum(c))
      return false;
    any = any || !u_isUWhiteSpace(c);
  }
  return any;
}

// Whether a text of signs only stands for a picture: it holds a symbol (an arrow, an operator, a
// dingbat, an emoji) or a guillemet such as "‹", not only the punctuation running text is written
// with (a bullet, a dash, an ellipsis) or the marks a name carries ("™", "©", "®").
bool standsForPicture(std::string_view text) {
  if (!signsOnly(text))
    return false;
  for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
    UChar32 c;
    U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
    if (c == 0x2122 || c == 0x00A9 || c == 0x00AE)
      continue;
    switch (u_charType(c)) {
      case U_MATH_SYMBOL:
      case U_OTHER_SYMBOL:
      case U_INITIAL_PUNCTUATION:
      case U_FINAL_PUNCTUATION:
        return true;
      default:
        break;
    }
  }
  return false;
}

// Whether a control paints anything a person sees: a button with no title, picture, ground or
// border is a touch area over what lies under it.
bool showsItself(const kit::View& view) {
  const auto* button = dynamic_cast<const kit::Button*>(&view);
  if (!button)
    return true;
  const auto title = button->currentTitle();
  return (title && !title->empty()) ||
         (button->currentImage() && !button->imageView()->isHidden()) ||
         button->currentBackgroundImage() ||
         (view.backgroundColor() && view.backgroundColor()->alpha > 0) ||
         view.layer().borderWidth > 0;
}

struct Seen {
  const kit::View* view;
  std::size_t order;                 // in painting order
  std::optional<kit::Rect> visible;  // what of it shows in the window and its clipping ancestors
};

struct SeenText {
  const kit::Label* label;
  const kit::View* owner;  // the button a title belongs to, else the label
  std::size_t order;
  LaidText laid;
  std::optional<kit::Rect> visibleInk;
  bool cutByAncestor = false;
  kit::Rect clip;  // what the window and the clipping ancestors leave showing
};

// A view that may paint outside its bounds, with what its ancestors leave showing.
struct SeenPainter {
  kit::View* view;
  std::size_t order;
  kit::Rect clip;
};

// A list (table or collection view), and how many rows it has.
struct SeenList {
  const kit::View* view;
  std::size_t order;
  kit::Rect visible;
  int rows;
};

// A paged scroll view, and whether it pages sideways. `page`: what shows of it, or, in a scroll
// view's content, what its clipping ancestors that do not scroll leave of it.
struct SeenPager {
  const kit::View* view;
  std::size_t order;
  kit::Rect page;
  bool sideways;
  bool inScroll;
};

// What a view paints under what comes after it: a picture, or a plain fill.
struct Ground {
  const kit::View* view;
  std::size_t order;
  kit::Rect visible;
  bool picture;
};

// Whether `text` holds a pictograph (an emoji), drawn in colours of its own.
bool hasPictograph(const std::string& text) {
  for (unsigned char c : text)
    if (c == 0xF0)  // the lead byte of U+10000 to U+3FFFF; pictographs are U+1F000 and on
      return true;
  return false;
}

int rowsOf(kit::View& view) {
  int rows = 0;
  if (auto* table = dynamic_cast<kit::TableView*>(&view)) {
    for (int section = 0, count = table->numberOfSections(); section < count; ++section)
      rows += table->numberOfRowsInSection(section);
  } else if (auto* collection = dynamic_cast<kit::CollectionView*>(&view)) {
    for (int section = 0, count = collection->numberOfSections(); section < count; ++section)
      rows += collection->numberOfItemsInSection(section);
  }
  return rows;
}

std::string pointsText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

class Walker {
 public:
  Walker(kit::View& window, std::string screen, const kit::Surface* painted)
      : window_(window), screen_(std::move(screen)), painted_(painted) {
    windowBounds_ = frameInWindow(window);
    visit(window, windowBounds_, std::nullopt, false, true, 1);
    // The on-screen keyboard is painted over everything.
    if (dynamic_cast<kit::Window*>(&window) && kit::Keyboard::isVisible())
      covers_.push_back(
          {&window, order_++, windowBounds_.intersection(kit::Keyboard::shownFrame())});
  }

  std::vector<Finding> findings() {
    std::vector<Finding> found;
    const auto add = [&](const kit::View& view, FindingKind kind, std::string detail) {
      found.push_back({screen_, describe(view), kind, std::move(detail)});
    };
    std::vector<const SeenText*> shown;
    for (const auto& text : texts_) {
      if (!text.visibleInk || covered(*text.visibleInk, text.order))
        continue;
      shown.push_back(&text);
      if (text.laid.unknownGlyphs > 0)
        add(*text.owner, FindingKind::missingGlyph,
            std::to_string(text.laid.unknownGlyphs) + " glyph(s) missing from the fonts in \"" +
                clipped(text.label->text()) + "\"");
      std::string how = text.laid.ellipsized     ? "ends in an ellipsis"
                        : text.laid.linesLeftOut ? "has lines left out"
                        : text.laid.beyondBox    ? "is wider or taller than its view"
                        : text.cutByAncestor     ? "is cut by a view around it"
                                                 : "";
      if (!how.empty())
        add(*text.owner, FindingKind::cutText, "\"" + clipped(text.label->text()) + "\" " + how);
    }
    for (const auto& seen : cutFields_) {
      if (!seen.visible || covered(*seen.visible, seen.order))
        continue;
      const auto& field = static_cast<const kit::TextField&>(*seen.view);
      add(field, FindingKind::cutText,
          field.text().empty() ? "placeholder \"" + clipped(field.placeholder()) + "\" is cut"
                               : "\"" + clipped(field.visibleText()) + "\" is cut");
    }
    // Where an opaque view painted over the lower of two texts hides it, they do not meet on
    // screen, as where a callout on a solid ground lies over part of a name.
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        if (overlapsBeyondSlack(*shown[i]->visibleInk, *shown[j]->visibleInk) &&
            !covered(*shown[i]->visibleInk->intersection(*shown[j]->visibleInk),
                     std::min(shown[i]->order, shown[j]->order)))
          add(*shown[i]->owner, FindingKind::overlappingText,
              "\"" + clipped(shown[i]->label->text()) + "\" overlaps " +
                  describe(*shown[j]->owner) + " at " +
                  rectText(*shown[i]->visibleInk->intersection(*shown[j]->visibleInk)));

    // Two buttons cover each other where their frames meet and a touch there lands on one of
    // them: the other cannot be reached there. (Where a touch lands on neither, something else
    // lies over both, as over the cards under the top one of a deck.)
    std::vector<const Seen*> buttons;
    for (const auto& button : buttons_)
      if (button.visible && !covered(*button.visible, button.order))
        buttons.push_back(&button);
    const auto takes = [&](const kit::View& button, const kit::View& hit) {
      return &hit == &button || hit.isDescendantOf(button);
    };
    for (std::size_t i = 0; i < buttons.size(); ++i)
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        const auto& a = *buttons[i];
        const auto& b = *buttons[j];
        if (a.view->isDescendantOf(*b.view) || b.view->isDescendantOf(*a.view) ||
            !overlapsBeyondSlack(*a.visible, *b.visible))
          continue;
        const kit::Rect common = *a.visible->intersection(*b.visible);
        const auto hit = window_.hitTest(common.center());
        if (hit && (takes(*a.view, *hit) || takes(*b.view, *hit)))
          add(*a.view, FindingKind::coveredButton,
              "and " + describe(*b.view) + " cover each other at " + rectText(common));
      }
    // A button showing a picture beside a title of signs only (no letter or digit: "‹", "✕",
    // "→") says the same thing twice, as a back chevron drawn and typed.
    for (const auto* seen : buttons) {
      const auto& button = static_cast<const kit::Button&>(*seen->view);
      const auto title = button.currentTitle();
      if (button.currentImage() && !button.imageView()->isHidden() && title && signsOnly(*title))
        add(button, FindingKind::doubledButton,
            "shows a picture and the title \"" + clipped(*title) + "\" beside it");
    }
    // A sign typed where the app draws a picture: alone as a button's title or a label. Beside a
    // picture of its own it is a doubled button, found above.
    for (const SeenText* text : shown) {
      const auto* button = dynamic_cast<const kit::Button*>(text->owner);
      if (button && button->currentImage() && !button->imageView()->isHidden())
        continue;
      if (standsForPicture(text->label->text()))
        add(*text->owner, FindingKind::glyphForPicture,
            "\"" + clipped(text->label->text()) + "\" is a sign typed where a picture belongs");
    }
    // A control lying over a picture that is not its own hides part of it: over a quarter of the
    // control or more, with nothing painted between them there.
    for (const auto& control : controls_) {
      if (!control.visible || covered(*control.visible, control.order) ||
          !showsItself(*control.view))
        continue;
      const kit::Rect area = *control.visible;
      const double size = area.width() * area.height();
      for (const auto& ground : grounds_) {
        if (!ground.picture || ground.order >= control.order ||
            ground.view->isDescendantOf(*control.view) ||
            ground.visible.width() * ground.visible.height() <= size)
          continue;
        const auto common = area.intersection(ground.visible);
        if (!common || common->width() * common->height() < size / 4 ||
            groundUnder(common->center(), control.order) != &ground)
          continue;
        add(*control.view, FindingKind::controlOnPicture,
            "lies over the picture of " + describe(*ground.view) + " at " + rectText(*common));
        break;
      }
    }
    for (const auto& [view, part] : outside_)
      add(*view, FindingKind::outsideWindow,
          rectText(part) + " reaches beyond the window " + rectText(windowBounds_));

    for (const auto& painter : painters_) {
      const auto over = overreachOf(*painter.view, painter.clip);
      if (over && !covered(over->box, painter.order))
        add(*painter.view, FindingKind::paintsOutsideBounds,
            "paints " + pointsText(over->area) + " square points at " + rectText(over->box) +
                " outside its bounds " + rectText(frameInWindow(*painter.view)));
    }

    for (const auto& list : lists_) {
      if (list.rows > 0 || list.visible.width() < kMinSilentListSide ||
          list.visible.height() < kMinSilentListSide || covered(list.visible, list.order))
        continue;
      const bool worded = std::any_of(shown.begin(), shown.end(),
                                      [&](const SeenText* text) {
                                        return overlapsBeyondSlack(*text->visibleInk, list.visible);
                                      }) ||
                          std::any_of(words_.begin(), words_.end(), [&](const kit::Rect& words) {
                            return overlapsBeyondSlack(words, list.visible);
                          });
      if (!worded)
        add(*list.view, FindingKind::silentEmptyList,
            "shows no row and no word over " + rectText(list.visible));
    }

    for (const auto& pager : pagers_) {
      // Opaque views painted over its top or bottom edge (its left or right edge for one that
      // pages up and down) across its whole side take that much of its page away; not its pages'
      // own views, nor anything in a scroll view's content, which scrolls it in and out of sight.
      kit::Rect page = pager.page;
      for (bool trimmed = !pager.inScroll; trimmed;) {
        trimmed = false;
        for (const auto& cover : covers_) {
          if (cover.order <= pager.order || !cover.visible ||
              cover.view->isDescendantOf(*pager.view))
            continue;
          const kit::Rect c = *cover.visible;
          const auto common = c.intersection(page);
          if (!common)
            continue;
          if (pager.sideways && c.minX() <= page.minX() + kSlack &&
              c.maxX() >= page.maxX() - kSlack) {
            if (c.minY() <= page.minY() + kSlack)
              page = kit::Rect(page.minX(), c.maxY(), page.width(), page.maxY() - c.maxY());
            else if (c.maxY() >= page.maxY() - kSlack)
              page = kit::Rect(page.minX(), page.minY(), page.width(), c.minY() - page.minY());
            else
              continue;
            trimmed = page.height() > 0;
          } else if (!pager.sideways && c.minY() <= page.minY() + kSlack &&
                     c.maxY() >= page.maxY() - kSlack) {
            if (c.minX() <= page.minX() + kSlack)
              page = kit::Rect(c.maxX(), page.minY(), page.maxX() - c.maxX(), page.height());
            else if (c.maxX() >= page.maxX() - kSlack)
              page = kit::Rect(page.minX(), page.minY(), c.minX() - page.minX(), page.height());
            else
              continue;
            trimmed = page.width() > 0;
          }
          if (trimmed)
            break;
        }
      }
      const double side = pager.sideways ? page.height() : page.width();
      if (side > 0 && side < kMinPageSide)
        add(*pager.view, FindingKind::shortPage,
            std::string("its pages show ") + pointsText(side) + " points " +
                (pager.sideways ? "tall" : "wide") + " at " + rectText(page) + " (at least " +
                pointsText(kMinPageSide) + ")");
    }

    if (painted_) {
      for (const SeenText* text : shown) {
        // A disabled control's title, a pictograph's own colours, and text under a veil (a
        // sheet's dimming, a hint laid over the screen) are not asked to stand out.
        auto* control = dynamic_cast<const kit::Control*>(text->owner);
        if ((control && !control->isEnabled()) || hasPictograph(text->label->text()))
          continue;
        const kit::Rect& ink = *text->visibleInk;
        if (std::any_of(veils_.begin(), veils_.end(), [&](const Seen& veil) {
              return veil.order > text->order && veil.visible->intersects(ink);
            }))
          continue;
        const kit::Rect sample = ink.insetBy(-1, -1).intersection(text->clip).value_or(ink);
        const auto ratio = contrastOf(*text->label, sample, *painted_);
        if (!ratio)
          continue;
        // What lies under the middle of the text: the last ground painted there before it.
        bool onPicture = false;
        std::size_t under = 0;
        for (const auto& ground : grounds_)
          if (ground.order <= text->order && ground.order >= under &&
              ground.visible.contains(ink.center())) {
            under = ground.order;
            onPicture = ground.picture;
          }
        const kit::Font& font = text->label->font();
        const bool large = font.size >= 18 || (font.size >= 14 && isBold(font));
        const double needed = !onPicture ? kMinPlainGroundContrast
                              : large    ? kMinLargeTextContrast
                                         : kMinContrast;
        if (*ratio < needed) {
          char detail[200];
          std::snprintf(detail, sizeof detail,
                        " is %.2f:1 against what is painted around it (%s text on %s needs "
                        "%.1f:1)",
                        *ratio, large ? "large" : "body",
                        onPicture ? "a picture" : "a plain ground", needed);
          add(*text->owner, FindingKind::lowContrast,
              "\"" + clipped(text->label->text()) + "\"" + detail);
        }
      }
    }
    return found;
  }

  // The buttons a person sees: shown, in the window and not covered.
  std::vector<const kit::Button*> shownButtons() const {
    std::vector<const kit::Button*> shown;
    for (const auto& button : buttons_)
      if (button.visible && !covered(*button.visible, button.order))
        shown.push_back(static_cast<const kit::Button*>(button.view));
    return shown;
  }

 private:
  // The last ground painted under `point` before `order`; none where nothing is.
  const Ground* groundUnder(const kit::Point& point, std::size_t order) const {
    const Ground* under = nullptr;
    for (const auto& ground : grounds_)
      if (ground.order < order && ground.visible.contains(point) &&
          (!under || ground.order > under->order))
        under = &ground;
    return under;
  }

  // Whether an opaque view painted after `order` covers all of `rect`.
  bool covered(const kit::Rect& rect, std::size_t order) const {
    return std::any_of(covers_.begin(), covers_.end(), [&](const Seen& cover) {
      return cover.order > order && cover.visible && cover.visible->contains(rect);
    });
  }

  // `clip`: what the window and every clipping ancestor leave showing; `fixedClip`: the same
  // from clipping ancestors that do not scroll (none: nothing clips); `inScroll`: inside a
  // scroll view's content; `opacity`: the ancestors' alpha together.
  void visit(kit::View& view,
             std::optional<kit::Rect> clip,
             std::optional<kit::Rect> fixedClip,
             bool inScroll,
             bool isWindow,
             double opacity) {
    if (view.isHidden() || view.alpha() <= 0.01 || !clip)
      return;
    const std::size_t order = order_++;
    const kit::Rect frame = frameInWindow(view);
    const auto visible = clip->intersection(frame);
    // A view may paint outside its bounds even where they are empty or out of sight.
    if (!isWindow && !view.isInternal())
      painters_.push_back({&view, order, *clip});
    if (!isWindow && visible) {
      if (dynamic_cast<kit::TableView*>(&view) || dynamic_cast<kit::CollectionView*>(&view))
        lists_.push_back({&view, order, *visible, rowsOf(view)});
      if (auto* scroll = dynamic_cast<kit::ScrollView*>(&view); scroll && scroll->isPagingEnabled) {
        const bool upright = scroll->contentSize().height > scroll->bounds().height() + kSlack &&
                             scroll->contentSize().width <= scroll->bounds().width() + kSlack;
        const auto page = !inScroll ? visible : fixedClip ? fixedClip->intersection(frame) : frame;
        if (page)
          pagers_.push_back({&view, order, *page, !upright, inScroll});
      }
      if (const auto& colour = view.backgroundColor(); colour && colour->alpha > 0) {
        const double alpha = colour->alpha * opacity * view.alpha();
        if (alpha >= 0.5)
          grounds_.push_back({&view, order, *visible, false});
        if (alpha < 0.99 && !view.isInternal())
          veils_.push_back({&view, order, visible});
      }
      if (auto* image = dynamic_cast<kit::ImageView*>(&view); image && image->displayedImage()) {
        const kit::Rect drawn = view.convertRectTo(
            kit::ControlPainter::imageRect(view.contentMode(), image->displayedImage()->size(),
                                           view.bounds()),
            nullptr);
        if (const auto shown = visible->intersection(drawn))
          grounds_.push_back({&view, order, *shown, true});
      }
      if ((dynamic_cast<kit::TextField*>(&view) || dynamic_cast<kit::TextView*>(&view)) &&
          (!view.visibleText().empty() ||
           (dynamic_cast<kit::TextField*>(&view) &&
            !static_cast<kit::TextField&>(view).placeholder().empty())))
        words_.push_back(*visible);
      if (auto* field = dynamic_cast<kit::TextField*>(&view); field && fieldTextIsCut(*field))
        cutFields_.push_back({field, order, *visible});
    }
    if (!isWindow && visible) {
      // The dimming under a sheet puts what it covers out of play: it reads as behind the sheet
      // and takes no touches, so its texts and buttons meet the sheet's without a fault.
      if (isOpaque(view, opacity) ||
          view.accessibilityIdentifier == kit::ViewController::kSheetDimmingIdentifier)
        covers_.push_back({&view, order, visible});
      if (dynamic_cast<kit::Button*>(&view))
        buttons_.push_back({&view, order, visible});
      if (dynamic_cast<kit::Button*>(&view) || dynamic_cast<kit::Switch*>(&view))
        controls_.push_back({&view, order, visible});
      if (!inScroll && paintsItself(view)) {
        const kit::Rect part =
            fixedClip ? fixedClip->intersection(frame).value_or(kit::Rect()) : frame;
        // A view that reaches beyond along with one around it that is reported is part of it.
        const bool partOfReported =
            std::any_of(outside_.begin(), outside_.end(),
                        [&](const auto& reported) { return view.isDescendantOf(*reported.first); });
        if (part.width() > kSlack && part.height() > kSlack && !within(part, windowBounds_) &&
            !partOfReported)
          outside_.emplace_back(&view, part);
      }
      if (auto* label = dynamic_cast<kit::Label*>(&view);
          label && !label->text().empty() && label->textColor().alpha > 0) {
        SeenText text{label, &view, order, layOut(*label), std::nullopt, false, *clip};
        if (auto button = std::dynamic_pointer_cast<kit::Button>(view.superview());
            button && button->titleLabel().get() == label)
          text.owner = button.get();
        if (text.laid.ink) {
          text.visibleInk = clip->intersection(*text.laid.ink);
          if (text.visibleInk && fixedClip)
            text.cutByAncestor = !within(*text.laid.ink, *fixedClip);
        }
        texts_.push_back(std::move(text));
      }
    }
    const bool scrolls = dynamic_cast<kit::ScrollView*>(&view) != nullptr;
    if (view.clipsToBounds() && !isWindow) {
      clip = meet(clip, frame);
      // A scroll view's edge scrolls its content in and out of sight rather than cutting it;
      // what lies in the content starts afresh for what clips it.
      fixedClip = scrolls ? std::nullopt
                          : (fixedClip ? fixedClip->intersection(frame) : std::optional(frame));
      if (!scrolls && !fixedClip)
        fixedClip = kit::Rect(frame.minX(), frame.minY(), 0, 0);
    } else if (scrolls) {
      fixedClip = std::nullopt;
    }
    inScroll = inScroll || scrolls;
    for (const auto& child : view.subviews())
      visit(*child, clip, fixedClip, inScroll, false, opacity * view.alpha());
  }

  kit::View& window_;
  std::string screen_;
  const kit::Surface* painted_;
  kit::Rect windowBounds_;
  std::vector<SeenPainter> painters_;
  std::vector<SeenList> lists_;
  std::vector<SeenPager> pagers_;
  std::vector<kit::Rect> words_;  // text fields and views showing a text or a placeholder
  std::vector<Ground> grounds_;
  std::vector<Seen> veils_;  // translucent fills laid over what is painted before them
  std::size_t order_ = 0;
  std::vector<Seen> covers_;
  std::vector<Seen> buttons_;
  std::vector<Seen> controls_;  // buttons and switches
  std::vector<SeenText> texts_;
  std::vector<Seen> cutFields_;  // text fields whose text or placeholder is wider than they are
  std::vector<std::pair<const kit::View*, kit::Rect>> outside_;
};

// What is meant: each entry names the screens it is meant on (each a part of a screen's name;
// never every screen, since what is right on one screen is a fault on the next), the view as
// reports name it (exactly, or its start when the entry ends in '*'), the kind of finding, and
// why a person would call it right.
struct Allowed {
  std::array<const char*, 4> screens;
  const char* view;
  FindingKind kind;
  const char* reason;
};

constexpr Allowed kAllowed[] = {
    {{"side-menu"}, "FeedVC.view *", FindingKind::outsideWindow,
     "the open side menu slides the screen beside it partly out of the window"},
    {{"side-menu"}, "MainTabBC.tabBar *", FindingKind::outsideWindow,
     "the open side menu slides the tab bar with its screen partly out of the window"},
    {{"an-own-lookbook", "winning-lookbook"}, "View in FolioDetailVC", FindingKind::outsideWindow,
     "a lookbook's lists are as tall as the space under their tab bar slid up over the "
     "carousel; while it is down their foot lies below the window"},
    {{"designer-s-items", "item-collection", "category-s-items"},
     "ClothItemView.favoriteButton in DazzoableView.swipeContainer", FindingKind::coveredButton,
     "the cards under the top one of a swipe deck lie beneath it, hearts and all"},
    {{"designer-s-items", "item-collection", "category-s-items"},
     "ClothItemView.favoriteButton in DazzoableView.swipeContainer", FindingKind::controlOnPicture,
     "a deck card's heart sits in the corner of the card's picture, clear of the garment"},
    {{"sign-up-filled-in"}, "View", FindingKind::outsideWindow,
     "the sign-up form lifts the field being edited above the keyboard, sliding its top out of "
     "the window until the keyboard goes"},
    {{"item-screen"}, "ClothItemDetailVC.pageScrollView in ClothItemDetailVC",
     FindingKind::shortPage,
     "the item screen opens on its whole picture; a scroll, drag or wheel over a page pushes the "
     "header away and gives the page the window"},
    {{"item-screen", "item-s-comments", "add-to-lookbooks-sheet"},
     "ClothItemDetailVC.backButton in ClothItemDetailVC", FindingKind::controlOnPicture,
     "the item screen's back button lies over its pictures, on a white disc of its own"},
    {{"item-screen", "item-s-comments", "add-to-lookbooks-sheet"},
     "ClothItemDetailVC.shareButton in ClothItemDetailVC", FindingKind::controlOnPicture,
     "the item screen's share button lies over its pictures, on a white disc of its own"},
    {{"item-s-comments"}, "ImageSlideView.slides in ImageSlideView", FindingKind::shortPage,
     "with an item screen's pages slid up over its pictures, the pictures' foot stays as a strip "
     "under the back and share buttons"},
    {{"item-picker"}, "ClothItemView.addToFolioButton in *", FindingKind::controlOnPicture,
     "an item's add-to-lookbook button, its plus or its check, sits in the corner of the card's "
     "picture on a disc of its own, clear of the garment"},
    {{"an-own-lookbook", "winning-lookbook"}, "FolioDetailVC.favoritedButton in FolioDetailVC",
     FindingKind::controlOnPicture,
     "a lookbook's heart (or edit) button sits in the top right corner of the picture shown, on a "
     "light disc of its own, as the item screen's buttons do"},
    {{"designer-page"}, "DesignerVC.btnSwipeTheEdit in DesignerVC", FindingKind::controlOnPicture,
     "the designer's SWIPE button floats over the items' grid on a ringed disc of its own, as a "
     "page's floating button does; the grid's last row scrolls up clear of it"},
    {{"designer-s-rooms"}, "DesignerRoomTableCell.btnViewRoom in DesignerRoomVC.roomsTableView",
     FindingKind::controlOnPicture,
     "a room's VIEW ROOM button is a solid label on the floor of the room's picture"},
    {{"post-editor"}, "NavigationBar.back in *", FindingKind::mixedBarControls,
     "the navigation controller's bar is a bar of its own kind: its back button names the screen "
     "it goes back to beside the toolkit's chevron, as such bars do"},
    {{"MyFoliosVC"}, "MyFoliosVC.emptyLabel in MyFoliosVC.folioCollectionView",
     FindingKind::firstFrame,
     "my lookbooks' line \"No lookbooks yet\" shows once its list has answered, and the reply "
     "comes on loopback within the screen's presentation"},
    {{"sign-up-choices"}, "NewLoginVC.*", FindingKind::coveredButton,
     "the sign-up sheet's dimmed cover takes every touch; the landing screen's buttons show "
     "through it in the gap between the sheet's two blocks, out of reach"},
};

bool matches(const char* pattern, const std::string& view) {
  const std::string_view p(pattern);
  if (!p.empty() && p.back() == '*')
    return std::string_view(view).substr(0, p.size() - 1) == p.substr(0, p.size() - 1);
  return view == p;
}

}  // namespace

const char* kindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::overlappingText:
      return "overlapping text";
    case FindingKind::cutText:
      return "cut text";
    case FindingKind::missingGlyph:
      return "missing glyph";
    case FindingKind::coveredButton:
      return "buttons covering each other";
    case FindingKind::outsideWindow:
      return "outside the window";
    case FindingKind::paintsOutsideBounds:
      return "painting outside its bounds";
    case FindingKind::unregisteredPicture:
      return "picture not registered";
    case FindingKind::lowContrast:
      return "low contrast";
    case FindingKind::silentEmptyList:
      return "empty list with no word";
    case FindingKind::shortPage:
      return "short page";
    case FindingKind::doubledButton:
      return "picture and title say the same";
    case FindingKind::glyphForPicture:
      return "sign for a picture";
    case FindingKind::controlOnPicture:
      return "control on a picture";
    case FindingKind::mixedBarControls:
      return "bar controls of another kind";
    case FindingKind::firstFrame:
      return "first frame not the screen's first state";
  }
  return "?";
}

std::vector<Finding> checkWindow(kit::View& window,
                                 const std::string& screen,
                                 const kit::Surface* painted) {
  return Walker(window, screen, painted).findings();
}

namespace {

std::string frameStateName(const kit::View& view) {
  return view.accessibilityIdentifier.empty() ? view.kindName() : view.accessibilityIdentifier;
}

// Less painted alpha than this is clear; a difference of less is no fade.
constexpr double kClear = 0.01;

// `clip`: the part of the window where the view's ancestors let it show.
void collectFrameState(const kit::View& view,
                       double now,
                       bool fades,
                       bool inScroll,
                       const std::optional<kit::Rect>& clip,
                       FrameState& state) {
  if (view.isHidden()) {
    state.unseen.push_back({view.sharedAs<kit::View>(), "hidden"});
    return;
  }
  const double painted = view.presentation(now).alpha;
  const double own = view.ownValues().alpha;
  if (fades && !inScroll && dynamic_cast<const kit::Button*>(&view) && painted > own + kClear)
    state.lines.push_back(frameStateName(view) + " fades out");
  if (own <= kClear) {
    state.unseen.push_back({view.sharedAs<kit::View>(), "clear"});
    return;
  }
  // Fading in: a view on its way in, outside the pages' content (whose cells come and go).
  if (fades && !inScroll && painted < own - kClear) {
    state.unseen.push_back({view.sharedAs<kit::View>(), "fading in"});
    return;
  }
  const kit::Rect frame = frameInWindow(view);
  const auto inSight = meet(clip, frame);
  if (inSight && inSight->width() > 0 && inSight->height() > 0)
    state.shown.insert(&view);
  if (const auto* tabs = dynamic_cast<const tavlin::PagedTabBarView*>(&view)) {
    const auto marked = tabs->selectedTabBarButton();
    state.lines.push_back(
        frameStateName(view) + " marks " +
        (marked ? marked->currentTitle().value_or("a tab") : std::string("no tab")));
  }
  const auto* scroll = dynamic_cast<const kit::ScrollView*>(&view);
  if (scroll && scroll->isPagingEnabled) {
    char offset[64];
    std::snprintf(offset, sizeof offset, " stands at %.0f, %.0f", scroll->contentOffset().x,
                  scroll->contentOffset().y);
    state.lines.push_back(frameStateName(view) + offset);
  }
  const auto inner = view.clipsToBounds() ? meet(clip, frame) : clip;
  for (const auto& child : view.subviews())
    collectFrameState(*child, now, fades, inScroll || scroll, inner, state);
}

}  // namespace

FrameState firstFrameState(const kit::View& root, double now, bool fades) {
  FrameState state;
  std::optional<kit::Rect> clip;
  if (const auto window = root.window())
    clip = window->bounds();
  else
    clip = frameInWindow(root);
  collectFrameState(root, now, fades, false, clip, state);
  return state;
}

std::vector<Finding> firstFrameFindings(const FrameState& first,
                                        const FrameState& settled,
                                        const std::string& screen) {
  std::vector<Finding> found;
  for (const auto& line : first.lines) {
    if (std::find(settled.lines.begin(), settled.lines.end(), line) != settled.lines.end())
      continue;
    const std::string view = line.substr(0, line.find(' '));
    std::string after;
    for (const auto& other : settled.lines)
      if (other.substr(0, other.find(' ')) == view)
        after += (after.empty() ? "\"" : ", \"") + other + "\"";
    found.push_back({screen, view, FindingKind::firstFrame,
                     "the first frame shows \"" + line +
                         "\"; settled: " + (after.empty() ? std::string("gone") : after)});
  }
  // A view comes in during the transition: the first frame does not show it, the settled one
  // does (in sight, its ancestors shown).
  for (const auto& [weak, how] : first.unseen) {
    const auto view = weak.lock();
    if (!view || !settled.shown.contains(view.get()))
      continue;
    found.push_back({screen, describe(*view), FindingKind::firstFrame,
                     "the first frame does not show it (" + how + "); settled: shown"});
  }
  return found;
}

std::vector<Finding> PictureNameCheck::check(const std::string& screen) {
  const auto names = kit::Image::unregisteredNamesAsked();
  std::vector<Finding> found;
  for (; seen_ < names.size(); ++seen_) {
    const std::string& name = names[seen_];
    if (!kit::Image::isRegistered(name))
      found.push_back({screen, "picture \"" + name + "\"", FindingKind::unregisteredPicture,
                       "asked for by name, but no picture is registered under it"});
  }
  return found;
}

namespace {

enum class BarRole { none, back, menu };

std::string lowered(std::string_view text) {
  std::string out;
  for (unsigned char c : text)
    out += static_cast<char>(std::tolower(c));
  return out;
}

// The words of the last part of an identifier: "ContestVC.ruleBack" gives "rule" and "back".
std::vector<std::string> identifierWords(const std::string& identifier) {
  const auto dot = identifier.rfind('.');
  const std::string last = dot == std::string::npos ? identifier : identifier.substr(dot + 1);
  std::vector<std::string> words(1);
  for (unsigned char c : last) {
    if (!std::isalpha(c)) {
      words.emplace_back();
      continue;
    }
    if (std::isupper(c) && !words.back().empty())
      words.emplace_back();
    words.back() += static_cast<char>(std::tolower(c));
  }
  return words;
}

BarRole roleOf(const kit::View& view) {
  if (!view.accessibilityLabel.empty()) {
    const std::string label = lowered(view.accessibilityLabel);
    return label == "back" ? BarRole::back : label == "menu" ? BarRole::menu : BarRole::none;
  }
  for (const auto& word : identifierWords(view.accessibilityIdentifier)) {
    if (word == "back")
      return BarRole::back;
    if (word == "menu")
      return BarRole::menu;
  }
  return BarRole::none;
}

std::string colourText(const kit::Color& c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.red * 255)),
                static_cast<int>(std::lround(c.green * 255)),
                static_cast<int>(std::lround(c.blue * 255)));
  return text;
}

// A picture's shape: its size and the coverage of its pixels, whatever their colour.
std::string shapeOf(const kit::Image& image) {
  std::uint32_t hash = 2166136261u;
  const auto& rgba = image.rgba();
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    hash = (hash ^ rgba[i]) * 16777619u;
  char text[64];
  std::snprintf(text, sizeof text, "a %.0f x %.0f picture of shape %04X", image.size().width,
                image.size().height, (hash ^ (hash >> 16)) & 0xFFFF);
  return text;
}

std::string kindOf(const kit::Button& button) {
  std::string kind;
  if (const auto title = button.currentTitle(); title && !title->empty())
    kind = "the title \"" + *title + "\" in " + colourText(button.currentTitleColor());
  if (const auto image = button.currentImage(); image && !button.imageView()->isHidden())
    kind += (kind.empty() ? "" : " beside ") + shapeOf(*image);
  return kind.empty() ? "nothing" : kind;
}

void addFindings(const std::vector<BarControlCheck::Seen>& seen,
                 const char* role,
                 std::vector<Finding>& found) {
  std::map<std::string, std::size_t> counts;
  std::vector<std::string> order;
  for (const auto& control : seen)
    if (counts[control.kind]++ == 0)
      order.push_back(control.kind);
  if (order.size() < 2)
    return;
  // The most usual kind, the first seen of equals.
  std::string usual = order.front();
  for (const auto& kind : order)
    if (counts[kind] > counts[usual])
      usual = kind;
  for (const auto& control : seen)
    if (control.kind != usual)
      found.push_back({control.screen, control.view, FindingKind::mixedBarControls,
                       std::string("a ") + role + " control showing " + control.kind + ", where " +
                           std::to_string(counts[usual]) + " others show " + usual});
}

}  // namespace

void BarControlCheck::look(kit::View& window, const std::string& screen) {
  const Walker walker(window, screen, nullptr);
  for (const kit::Button* button : walker.shownButtons()) {
    const BarRole role = roleOf(*button);
    if (role == BarRole::none)
      continue;
    (role == BarRole::back ? back_ : menu_).push_back({screen, describe(*button), kindOf(*button)});
  }
}

std::vector<Finding> BarControlCheck::findings() const {
  std::vector<Finding> found;
  addFindings(back_, "back", found);
  addFindings(menu_, "menu", found);
  return found;
}

std::string allowedBecause(const Finding& finding) {
  for (const auto& entry : kAllowed) {
    if (entry.kind != finding.kind || !matches(entry.view, finding.view))
      continue;
    for (const char* screen : entry.screens)
      if (screen && *screen && finding.screen.find(screen) != std::string::npos)
        return entry.reason;
  }
  return {};
}

}  // namespace tour
