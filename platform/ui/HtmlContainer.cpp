#include "platform/ui/HtmlContainer.hpp"

// The engine's element headers need its main one first.
#include <litehtml/el_anchor.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_tr.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/HtmlStyleSheet.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/TextLayout.hpp"

namespace kit {

namespace {

// Text widths are kept per page; a page of many words measures each word once.
constexpr std::size_t kMaxCachedWidths = 20000;
// Background tiles painted at most for one box, whatever its image's size.
constexpr int kMaxTiles = 4096;

GraphicsContext& contextOf(litehtml::uint_ptr hdc) {
  return *reinterpret_cast<GraphicsContext*>(hdc);
}

Color colorOf(const litehtml::web_color& c) {
  return {c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

Rect rectOf(const litehtml::position& p) {
  return Rect(p.x, p.y, p.width, p.height);
}

// The first family a font-family list names, without quotes.
std::string firstFamily(const char* list) {
  std::string family(list ? list : "");
  family = family.substr(0, family.find(','));
  const auto isTrimmed = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
  while (!family.empty() && isTrimmed(family.back()))
    family.pop_back();
  std::size_t start = 0;
  while (start < family.size() && isTrimmed(family[start]))
    ++start;
  return family.substr(start);
}

// The app's face at the weight and style the page asks for. A family the app knows by name (a
// page may ask for one of the faces the screens use) keeps that face at its regular weight.
Font fontFor(const char* faceName, int size, int weight, bool italic) {
  if (weight == 400 && !italic) {
    if (auto named = Font::named(firstFamily(faceName), size))
      return *named;
  }
  std::string style = weight >= 800   ? "Heavy"
                      : weight >= 700 ? "Bold"
                      : weight >= 600 ? "DemiBold"
                      : weight >= 500 ? "Medium"
                      : weight <= 300 ? "Light"
                                      : "";
  if (italic)
    style += "Italic";
  Font font = Font::systemFont(size);
  if (!style.empty())
    font.name += "-" + style;
  return font;
}

// An element of the engine's kind `Base` whose layout passes are paid from the page's budget: once
// it is spent, layout of the remaining boxes is skipped, so that styles that lay boxes out again
// for each level of nesting (shrink-to-fit floats, inline blocks, table cells) cannot take
// exponential time.
template <class Base>
class Budgeted final : public Base {
 public:
  using Base::Base;
  int render(int x, int y, int max_width, bool second_pass) override {
    auto document = this->get_document();
    auto* container = document ? static_cast<HtmlContainer*>(document->container()) : nullptr;
    if (container && !container->spendLayoutPass())
      return 0;
    return Base::render(x, y, max_width, second_pass);
  }
};

template <class Base>
std::shared_ptr<litehtml::element> budgeted(const std::shared_ptr<litehtml::document>& doc) {
  return std::make_shared<Budgeted<Base>>(doc);
}

}  // namespace

HtmlContainer::HtmlContainer(ImageSource images) : source_(std::move(images)) {}

HtmlContainer::~HtmlContainer() = default;

litehtml::context& HtmlContainer::context() {
  static litehtml::context* shared = [] {
    auto* made = new litehtml::context();  // lives for the whole process
    made->load_master_stylesheet(HtmlStyleSheet::kDefault);
    return made;
  }();
  return *shared;
}

const HtmlContainer::FontEntry* HtmlContainer::font(litehtml::uint_ptr handle) const {
  if (handle == 0 || handle > fonts_.size())
    return nullptr;
  return fonts_[handle - 1].get();
}

litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* faceName,
                                              int size,
                                              int weight,
                                              litehtml::font_style italic,
                                              unsigned int decoration,
                                              litehtml::font_metrics* fm) {
  auto entry = std::make_unique<FontEntry>();
  entry->font = fontFor(faceName, std::max(size, 1), weight, italic == litehtml::fontStyleItalic);
  entry->decoration = decoration;
  entry->metrics = TextMeasure::current().metrics(entry->font);
  const int ascent = static_cast<int>(std::lround(entry->metrics.ascent));
  const int height =
      std::max(1, static_cast<int>(std::lround(entry->metrics.ascent + entry->metrics.descent)));
  entry->descent = height - ascent;
  if (fm) {
    fm->ascent = ascent;
    fm->descent = entry->descent;
    fm->height = height;
    fm->x_height = static_cast<int>(std::lround(entry->metrics.xHeight));
    // Underlined and struck-through runs draw their spaces, so that the line goes on under them.
    fm->draw_spaces = decoration != litehtml::font_decoration_none;
  }
  fonts_.push_back(std::move(entry));
  return fonts_.size();
}

void HtmlContainer::delete_font(litehtml::uint_ptr) {
  // Fonts are plain values; they go with the page.
}

int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  const FontEntry* entry = font(hFont);
  if (!entry || !text || !*text)
    return 0;
  std::string key = std::to_string(hFont);
  key += '\0';
  key += text;
  if (auto it = widths_.find(key); it != widths_.end())
    return it->second;
  const TextLayout layout =
      TextMeasure::current().layOut(nullptr, text, entry->font, 0, 1, LineBreakMode::byClipping);
  const int width = static_cast<int>(std::lround(layout.size().width));
  if (widths_.size() >= kMaxCachedWidths)
    widths_.clear();
  widths_.emplace(std::move(key), width);
  return width;
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc,
                              const litehtml::tchar_t* text,
                              litehtml::uint_ptr hFont,
                              litehtml::web_color color,
                              const litehtml::position& pos) {
  const FontEntry* entry = font(hFont);
  if (!entry || !text)
    return;
  GraphicsContext& g = contextOf(hdc);
  const Color ink = colorOf(color);
  // The engine placed the text box by the rounded metrics; the line is painted on its baseline.
  // A box of another height (a list's number gets its whole line) holds the text in its middle.
  const int height = static_cast<int>(std::lround(entry->metrics.ascent)) + entry->descent;
  const double baseline = pos.bottom() - entry->descent - (pos.height - height) / 2;
  g.drawText(text, {static_cast<double>(pos.x), baseline - entry->metrics.ascent}, entry->font,
             ink);
  if (entry->decoration == litehtml::font_decoration_none)
    return;
  const double size = entry->font.size;
  const double thickness = std::max(1.0, size / 16);
  g.saveState();
  g.setFillColor(ink);
  if (entry->decoration & litehtml::font_decoration_underline)
    g.fillRect(Rect(pos.x, baseline + size * 0.1, pos.width, thickness));
  if (entry->decoration & litehtml::font_decoration_linethrough)
    g.fillRect(
        Rect(pos.x, baseline - entry->metrics.xHeight / 2 - thickness / 2, pos.width, thickness));
  if (entry->decoration & litehtml::font_decoration_overline)
    g.fillRect(Rect(pos.x, baseline - entry->metrics.ascent, pos.width, thickness));
  g.restoreState();
}

int HtmlContainer::pt_to_px(int pt) const {
  // CSS points: 72 to the inch of 96 CSS pixels, a pixel being one of the screen's points.
  return static_cast<int>(std::lround(pt * 96.0 / 72.0));
}

int HtmlContainer::get_default_font_size() const {
  return 16;
}

const litehtml::tchar_t* HtmlContainer::get_default_font_name() const {
  return Font::kSystemName.data();
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  GraphicsContext& g = contextOf(hdc);
  const Rect box = rectOf(marker.pos);
  if (!marker.image.empty()) {
    if (auto picture = image(marker.image)) {
      g.drawImage(*picture, box);
      return;
    }
  }
  // Numbered markers come as text; these are the bullets.
  const Color ink = colorOf(marker.color);
  g.saveState();
  g.setFillColor(ink);
  g.setStrokeColor(ink);
  switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
      g.setLineWidth(1);
      g.beginPath();
      g.addEllipse(box.insetBy(0.5, 0.5));
      g.strokePath();
      break;
    case litehtml::list_style_type_square:
      g.fillRect(box);
      break;
    case litehtml::list_style_type_none:
      break;
    default:
      g.beginPath();
      g.addEllipse(box);
      g.fillPath();
  }
  g.restoreState();
}

std::shared_ptr<const Image> HtmlContainer::image(const std::string& address) {
  if (auto it = images_.find(address); it != images_.end())
    return it->second;
  auto picture = source_ ? source_(address) : nullptr;
  if (picture && (picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0))
    picture = nullptr;
  images_.emplace(address, picture);
  return picture;
}

void HtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) {
  if (src && *src)
    image(src);
}

void HtmlContainer::get_image_size(const litehtml::tchar_t* src,
                                   const litehtml::tchar_t*,
                                   litehtml::size& sz) {
  sz.width = 0;
  sz.height = 0;
  if (!src || !*src)
    return;
  if (auto picture = image(src)) {
    sz.width = static_cast<int>(std::lround(picture->size().width));
    sz.height = static_cast<int>(std::lround(picture->size().height));
  }
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  GraphicsContext& g = contextOf(hdc);
  const Rect clip = rectOf(bg.clip_box);
  if (clip.width() <= 0 || clip.height() <= 0)
    return;
  const double radius = bg.border_radius.top_left_x;
  g.saveState();
  g.beginPath();
  if (radius > 0)
    g.addRoundedRect(clip, radius);
  else
    g.addRect(clip);
  g.clipToPath();
  if (bg.color.alpha > 0) {
    g.setFillColor(colorOf(bg.color));
    g.fillRect(clip);
  }
  const auto picture = bg.image.empty() ? nullptr : image(bg.image);
  const double w = bg.image_size.width;
  const double h = bg.image_size.height;
  if (picture && w > 0 && h > 0) {
    const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                         bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                         bg.repeat == litehtml::background_repeat_repeat_y;
    // The first tile at or before the clip's edge in each repeated direction.
    double x0 = bg.position_x;
    double y0 = bg.position_y;
    if (repeatX)
      x0 -= std::ceil((x0 - clip.minX()) / w) * w;
    if (repeatY)
      y0 -= std::ceil((y0 - clip.minY()) / h) * h;
    int tiles = 0;
    for (double y = y0; y < clip.maxY() && tiles < kMaxTiles; y += h) {
      for (double x = x0; x < clip.maxX() && tiles < kMaxTiles; x += w) {
        g.drawImage(*picture, Rect(x, y, w, h));
        ++tiles;
        if (!repeatX)
          break;
      }
      if (!repeatY)
        break;
    }
  }
  g.restoreState();
}

void HtmlContainer::draw_borders(litehtml::uint_ptr hdc,
                                 const litehtml::borders& borders,
                                 const litehtml::position& draw_pos,
                                 bool) {
  GraphicsContext& g = contextOf(hdc);
  const Rect box = rectOf(draw_pos);
  const auto visible = [](const litehtml::border& b) {
    return b.width > 0 && b.style != litehtml::border_style_none &&
           b.style != litehtml::border_style_hidden && b.color.alpha > 0;
  };
  const auto same = [](const litehtml::border& a, const litehtml::border& b) {
    return a.width == b.width && a.style == b.style && a.color.red == b.color.red &&
           a.color.green == b.color.green && a.color.blue == b.color.blue &&
           a.color.alpha == b.color.alpha;
  };
  g.saveState();
  const double radius = borders.radius.top_left_x;
  if (radius > 0 && visible(borders.top) && same(borders.top, borders.right) &&
      same(borders.top, borders.bottom) && same(borders.top, borders.left)) {
    // A rounded box of one border all round: one stroked outline.
    const double w = borders.top.width;
    g.setStrokeColor(colorOf(borders.top.color));
    g.setLineWidth(w);
    g.beginPath();
    g.addRoundedRect(box.insetBy(w / 2, w / 2), std::max(0.0, radius - w / 2));
    g.strokePath();
    g.restoreState();
    return;
  }
  // Each side its own band (dotted and dashed lines are drawn solid).
  if (visible(borders.top)) {
    g.setFillColor(colorOf(borders.top.color));
    g.fillRect(Rect(box.minX(), box.minY(), box.width(), borders.top.width));
  }
  if (visible(borders.bottom)) {
    g.setFillColor(colorOf(borders.bottom.color));
    g.fillRect(
        Rect(box.minX(), box.maxY() - borders.bottom.width, box.width(), borders.bottom.width));
  }
  if (visible(borders.left)) {
    g.setFillColor(colorOf(borders.left.color));
    g.fillRect(Rect(box.minX(), box.minY(), borders.left.width, box.height()));
  }
  if (visible(borders.right)) {
    g.setFillColor(colorOf(borders.right.color));
    g.fillRect(
        Rect(box.maxX() - borders.right.width, box.minY(), borders.right.width, box.height()));
  }
  g.restoreState();
}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  if (text.empty() || tt == litehtml::text_transform_none)
    return;
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  switch (tt) {
    case litehtml::text_transform_uppercase:
      unicode.toUpper(icu::Locale::getRoot());
      break;
    case litehtml::text_transform_lowercase:
      unicode.toLower(icu::Locale::getRoot());
      break;
    case litehtml::text_transform_capitalize: {
      // The engine hands over one word at a time: its first character goes up.
      const int32_t end = unicode.moveIndex32(0, 1);
      icu::UnicodeString first(unicode, 0, end);
      first.toUpper(icu::Locale::getRoot());
      unicode.replace(0, end, first);
      break;
    }
    default:
      return;
  }
  text.clear();
  unicode.toUTF8String(text);
}

void HtmlContainer::import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) {
  // Style sheets from elsewhere are never fetched: the page keeps the style it carries.
}

void HtmlContainer::set_clip(const litehtml::position& pos,
                             const litehtml::border_radiuses& bdr_radius,
                             bool,
                             bool) {
  // The engine sets clips without naming the context: it is the one of the paint in progress.
  if (!painting_)
    return;
  painting_->saveState();
  painting_->beginPath();
  if (bdr_radius.top_left_x > 0)
    painting_->addRoundedRect(rectOf(pos), bdr_radius.top_left_x);
  else
    painting_->addRect(rectOf(pos));
  painting_->clipToPath();
  ++openClips_;
}

void HtmlContainer::del_clip() {
  if (!painting_ || openClips_ == 0)
    return;
  painting_->restoreState();
  --openClips_;
}

void HtmlContainer::endPaint() {
  while (openClips_ > 0)
    del_clip();
  painting_ = nullptr;
}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
  client = litehtml::position(0, 0, static_cast<int>(std::lround(viewport_.width)),
                              static_cast<int>(std::lround(viewport_.height)));
}

std::shared_ptr<litehtml::element> HtmlContainer::create_element(
    const litehtml::tchar_t* tag_name,
    const litehtml::string_map&,
    const std::shared_ptr<litehtml::document>& doc) {
  // The engine's own kinds for the same names, each paying for its layout passes. Elements that
  // are never laid out (style, script, title, link, base) stay the engine's, and so do list items:
  // the engine's own kind numbers them (an ordered list's markers) and is not one it lets others
  // derive from; what a list item holds still pays.
  const std::string_view tag(tag_name ? tag_name : "");
  if (tag == "style" || tag == "script" || tag == "title" || tag == "link" || tag == "base" ||
      tag == "li")
    return nullptr;
  if (tag == "br")
    return budgeted<litehtml::el_break>(doc);
  if (tag == "p")
    return budgeted<litehtml::el_para>(doc);
  if (tag == "img")
    return budgeted<litehtml::el_image>(doc);
  if (tag == "table")
    return budgeted<litehtml::el_table>(doc);
  if (tag == "td" || tag == "th")
    return budgeted<litehtml::el_td>(doc);
  if (tag == "tr")
    return budgeted<litehtml::el_tr>(doc);
  if (tag == "a")
    return budgeted<litehtml::el_anchor>(doc);
  if (tag == "body")
    return budgeted<litehtml::el_body>(doc);
  if (tag == "div")
    return budgeted<litehtml::el_div>(doc);
  if (tag == "font")
    return budgeted<litehtml::el_font>(doc);
  return budgeted<litehtml::html_tag>(doc);
}

bool HtmlContainer::spendLayoutPass() {
  if (layoutPasses_ >= kMaxLayoutPasses) {
    layoutExhausted_ = true;
    return false;
  }
  ++layoutPasses_;
  return true;
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
  litehtml::position client;
  get_client_rect(client);
  media.type = litehtml::media_type_screen;
  media.width = client.width;
  media.height = client.height;
  media.device_width = client.width;
  media.device_height = client.height;
  media.color = 8;
  media.color_index = 256;
  media.monochrome = 0;
  media.resolution = 96;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture = "";
}

}  // namespace kit
