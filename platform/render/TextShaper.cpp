#include "platform/render/TextShaper.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <list>
#include <unordered_map>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/FreshPainting.hpp"
#include "platform/ui/Utf16.hpp"

namespace kit {

namespace {

constexpr std::size_t kCacheCapacity = 1024;

struct Face {
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
  PangoStyle style = PANGO_STYLE_NORMAL;
};

// The weight and style a face name asks for: the part after the last '-' names them
// ("AvenirNext-DemiBold", "HelveticaNeue-BoldItalic"); a name without one is the regular face.
Face faceOf(std::string_view name) {
  Face face;
  if (name == Font::kBoldSystemName) {
    face.weight = PANGO_WEIGHT_BOLD;
    return face;
  }
  const auto dash = name.rfind('-');
  if (dash == std::string_view::npos)
    return face;
  std::string suffix(name.substr(dash + 1));
  for (auto& c : suffix)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (suffix.find("italic") != std::string::npos || suffix.find("oblique") != std::string::npos)
    face.style = PANGO_STYLE_ITALIC;
  struct Weight {
    const char* word;
    PangoWeight weight;
  };
  // Longer words first: "demibold" and "semibold" before "bold".
  static constexpr Weight kWeights[] = {
      {"ultralight", PANGO_WEIGHT_ULTRALIGHT},
      {"thin", PANGO_WEIGHT_THIN},
      {"light", PANGO_WEIGHT_LIGHT},
      {"demibold", PANGO_WEIGHT_SEMIBOLD},
      {"semibold", PANGO_WEIGHT_SEMIBOLD},
      {"extrabold", PANGO_WEIGHT_ULTRABOLD},
      {"bold", PANGO_WEIGHT_BOLD},
      {"medium", PANGO_WEIGHT_MEDIUM},
      {"heavy", PANGO_WEIGHT_HEAVY},
      {"black", PANGO_WEIGHT_HEAVY},
  };
  for (const auto& w : kWeights) {
    if (suffix.find(w.word) != std::string::npos) {
      face.weight = w.weight;
      break;
    }
  }
  return face;
}

void appendDouble(std::string& key, double value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendFont(std::string& key, const Font& font) {
  key += font.name;
  key += '\x1f';
  appendDouble(key, font.size);
}

void appendAttributes(std::string& key, const AttributedString& text) {
  for (const auto& run : text.runs()) {
    key += '\x1e';
    appendDouble(key, static_cast<double>(run.range.location));
    appendDouble(key, static_cast<double>(run.range.length));
    for (const auto& [name, value] : run.attributes) {
      key += static_cast<char>('A' + static_cast<int>(name));
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Font>) {
              appendFont(key, v);
            } else if constexpr (std::is_same_v<T, Color>) {
              appendDouble(key, v.red);
              appendDouble(key, v.green);
              appendDouble(key, v.blue);
              appendDouble(key, v.alpha);
            } else if constexpr (std::is_same_v<T, double>) {
              appendDouble(key, v);
            } else if constexpr (std::is_same_v<T, int>) {
              appendDouble(key, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
              key += v;
              key += '\x1f';
            } else {
              appendDouble(key, static_cast<double>(v.alignment));
              appendDouble(key, static_cast<double>(v.lineBreakMode));
              appendDouble(key, v.lineSpacing);
            }
          },
          value);
    }
  }
}

std::string keyOf(const TextRequest& r) {
  std::string key;
  key.reserve(r.text.size() + 64);
  if (r.attributed) {
    key += r.attributed->string();
    key += '\0';
    appendAttributes(key, *r.attributed);
  } else {
    key += r.text;
    key += '\0';
  }
  key += '\x1d';
  appendFont(key, r.font);
  appendDouble(key, r.width);
  appendDouble(key, r.maxLines);
  appendDouble(key, static_cast<double>(r.mode));
  appendDouble(key, static_cast<double>(r.alignment));
  key += r.ellipsize ? '1' : '0';
  return key;
}

guint16 channel(double v) {
  return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

bool isTruncating(LineBreakMode mode) {
  return mode == LineBreakMode::byTruncatingHead || mode == LineBreakMode::byTruncatingMiddle ||
         mode == LineBreakMode::byTruncatingTail;
}

bool isWrapping(LineBreakMode mode) {
  return mode == LineBreakMode::byWordWrapping || mode == LineBreakMode::byCharWrapping;
}

// The request as Pango is told it: settings that do not change the layout it makes (a mode with
// no width to break at, an ellipsis that cannot be put in, natural against left alignment) are
// put one way, so that a label painted with the layout that measuring made hits the cache.
TextRequest shapedAs(const TextRequest& r) {
  TextRequest out = r;
  if (out.alignment == TextAlignment::natural)
    out.alignment = TextAlignment::left;
  const bool truncating = r.width > 0 && r.ellipsize && isTruncating(r.mode) && r.maxLines != 0;
  const bool wraps = r.width > 0 && (isWrapping(r.mode) ||
                                     (r.ellipsize && isTruncating(r.mode) && r.maxLines != 1));
  if (truncating)
    return out;
  // Neither truncating nor wrapping: one line per paragraph with no width, which every
  // alignment but justified leaves where TextPainter and the measure read it.
  out.ellipsize = false;
  out.maxLines = 0;
  if (wraps) {
    out.mode = r.mode == LineBreakMode::byCharWrapping ? LineBreakMode::byCharWrapping
                                                       : LineBreakMode::byWordWrapping;
    return out;
  }
  out.width = 0;
  out.mode = LineBreakMode::byClipping;
  if (out.alignment != TextAlignment::justified)
    out.alignment = TextAlignment::left;
  return out;
}

// The alignment a layout of `r` is made with: a paragraph style's own overrides the request's.
TextAlignment alignmentOf(const TextRequest& r) {
  if (r.attributed) {
    if (auto style = r.attributed->attribute<ParagraphStyle>(TextAttribute::paragraphStyle, 0);
        style && style->alignment != TextAlignment::natural) {
      return style->alignment;
    }
  }
  return r.alignment;
}

void addAttribute(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
  attribute->start_index = start;
  attribute->end_index = end;
  pango_attr_list_insert(list, attribute);
}

}  // namespace

struct TextShaper::Cache {
  using Entry = std::pair<std::string, PangoLayoutPtr>;
  std::list<Entry> order;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
};

TextShaper& TextShaper::shared() {
  static TextShaper* shaper = new TextShaper();  // lives for the whole process
  return *shaper;
}

TextShaper::TextShaper() : cache_(std::make_unique<Cache>()) {
  PangoFontMap* map = pango_cairo_font_map_new();
  context_ = pango_font_map_create_context(map);
  g_object_unref(map);
  // Metrics in points that do not depend on the scale painted at: no hinting of metrics and no
  // rounding of glyph positions, so a label measures the same at scale 1, 2 or 3.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
  pango_cairo_context_set_resolution(context_, 72);
}

TextShaper::~TextShaper() {
  cache_.reset();
  g_object_unref(context_);
}

void TextShaper::clearCache() {
  cache_->index.clear();
  cache_->order.clear();
}

PangoFontDescription* TextShaper::describe(const Font& font) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, kFamily);
  const Face face = faceOf(font.name);
  pango_font_description_set_weight(desc, face.weight);
  pango_font_description_set_style(desc, face.style);
  pango_font_description_set_absolute_size(desc, std::max(0.0, font.size) * PANGO_SCALE);
  return desc;
}

namespace {

// The faces and sizes readied ahead of use, the sizes most used first.
constexpr double kReadySizes[] = {13, 14, 15, 16, 17, 12, 18, 11, 20, 22,
                                  10, 19, 21, 24, 26, 28, 30, 23, 32, 34};
constexpr const char* kReadyFaces[] = {"System", "System-Medium", "System-Semibold", "System-Bold"};
constexpr std::size_t kReadyCount = std::size(kReadySizes) * std::size(kReadyFaces);
// Glyphs are painted ahead only for the sizes of most text (11 to 18 points, the first eight
// above): drawn glyphs of every size would hold about 18 MB.
constexpr std::size_t kPaintedCount = 8 * std::size(kReadyFaces);
// What is painted ahead: letters, digits, common signs and the ellipsis.
constexpr std::string_view kPaintedText =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:;!?'\"-$@#%&()/+\u2026";
// The keyboard's shift and delete keys show symbols this family lacks, in the regular face at
// 16 points: finding the face that has them cost the first frame with the keyboard 2-4 ms.
constexpr std::string_view kKeyboardSymbols = "\u21e7\u232b";
constexpr double kKeyboardSymbolsSize = 16;

}  // namespace

bool TextShaper::facesReady() const {
  return facesReadied_ >= kReadyCount;
}

bool TextShaper::readyNextFace(double scale) {
  if (facesReady())
    return false;
  if (facesReadied_ >= kPaintedCount)
    scale = 0;
  TextRequest request;
  request.font = Font{kReadyFaces[facesReadied_ % std::size(kReadyFaces)],
                      kReadySizes[facesReadied_ / std::size(kReadyFaces)]};
  std::string painted(kPaintedText);
  if (request.font == Font::systemFont(kKeyboardSymbolsSize))
    painted += kKeyboardSymbols;
  request.text = scale > 0 ? std::string_view(painted) : "Ag";
  ++facesReadied_;
  // Laid out, which loads the face at its size, and dropped: the cache is for screens' text.
  const PangoLayoutPtr layout = make(shapedAs(request));
  if (scale > 0) {
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    const CairoSurfacePtr surface(cairo_image_surface_create(
        CAIRO_FORMAT_A8, static_cast<int>(std::ceil((width + 1) * scale)),
        static_cast<int>(std::ceil((height + 1) * scale))));
    const CairoContextPtr cr = contextOn(surface.get());
    cairo_scale(cr.get(), scale, scale);
    pango_cairo_show_layout(cr.get(), layout.get());
    // And laid out cut short with an ellipsis, as a label too narrow for its text is: the first
    // such layout had taken 0.9 ms of a frame.
    TextRequest cut = request;
    cut.text = "Ag Ag Ag";
    cut.width = 1;
    cut.maxLines = 1;
    cut.mode = LineBreakMode::byTruncatingTail;
    cut.ellipsize = true;
    pango_layout_get_line_count(make(shapedAs(cut)).get());
  } else {
    pango_layout_get_line_count(layout.get());
  }
  return !facesReady();
}

int TextShaper::byteIndex(std::string_view text, std::size_t index) {
  if (auto offset = Utf16::byteOffset(text, index))
    return static_cast<int>(*offset);
  // Past the end or inside a surrogate pair: walk to the nearest character boundary below.
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t before = i;
    const char32_t c = Utf16::decode(text, i);
    units += Utf16::unitsOf(c);
    if (units > index)
      return static_cast<int>(before);
  }
  return static_cast<int>(text.size());
}

PangoLayout* TextShaper::cached(const std::string& key) {
  const auto it = cache_->index.find(key);
  if (it == cache_->index.end())
    return nullptr;
  cache_->order.splice(cache_->order.begin(), cache_->order, it->second);
  return it->second->second.get();
}

namespace {

// A one-line text painted with an ellipsis at its end, start or middle when it does not fit.
// When it does fit, Pango lays it out as it does without a width: the same glyphs on the same
// line, which only the alignment in the width moves (TextShaper::measuredLineOffset; natural
// alignment is left's). Taken as asked or as shapedAs puts it, a request answers the same.
bool mayPaintMeasured(const TextRequest& r) {
  const TextAlignment alignment = alignmentOf(r);
  return r.width > 0 && r.ellipsize && isTruncating(r.mode) && r.maxLines == 1 &&
         alignment != TextAlignment::justified;
}

}  // namespace

std::optional<int> TextShaper::measuredLineOffset(const TextRequest& r, int lineWidth) {
  if (!mayPaintMeasured(r))
    return std::nullopt;
  // Pango's own arithmetic for a left-to-right line in a layout of this width, in its units: a
  // centred line's offset is rounded to a whole point when both widths are whole points.
  const int width = widthInUnits(r.width);
  switch (alignmentOf(r)) {
    case TextAlignment::center: {
      const int offset = (width - lineWidth) / 2;
      return ((width | lineWidth) & (PANGO_SCALE - 1)) == 0 ? PANGO_UNITS_ROUND(offset) : offset;
    }
    case TextAlignment::right:
      return width - lineWidth;
    default:
      return 0;
  }
}

PangoLayout* TextShaper::measuredFitting(const TextRequest& r) {
  if (!mayPaintMeasured(r))
    return nullptr;
  TextRequest plain = r;
  plain.width = 0;
  plain.ellipsize = false;
  PangoLayout* layout = cached(keyOf(shapedAs(plain)));
  if (!layout || pango_layout_get_line_count(layout) != 1)
    return nullptr;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line->resolved_dir != PANGO_DIRECTION_LTR)
    return nullptr;
  PangoRectangle logical;
  pango_layout_line_get_extents(line, nullptr, &logical);
  if (logical.x != 0 || logical.width > widthInUnits(r.width))
    return nullptr;
  return layout;
}

int TextShaper::widthInUnits(double width) {
  // A hair of slack so that a box sized to the measured width never wraps or cuts its own text.
  return static_cast<int>(std::ceil(width * PANGO_SCALE)) + 2;
}

PangoLayoutPtr TextShaper::layout(const TextRequest& request) {
  const TextRequest shaped = shapedAs(request);
  if (FreshPainting::active())
    return make(shaped);
  std::string key = keyOf(shaped);
  if (PangoLayout* hit = cached(key))
    return PangoLayoutPtr(PANGO_LAYOUT(g_object_ref(hit)));
  if (PangoLayout* measured = measuredFitting(shaped))
    return PangoLayoutPtr(PANGO_LAYOUT(g_object_ref(measured)));
  PangoLayoutPtr made = make(shaped);
  cache_->order.emplace_front(std::move(key),
                              PangoLayoutPtr(PANGO_LAYOUT(g_object_ref(made.get()))));
  cache_->index.emplace(cache_->order.front().first, cache_->order.begin());
  if (cache_->order.size() > kCacheCapacity) {
    cache_->index.erase(cache_->order.back().first);
    cache_->order.pop_back();
  }
  return made;
}

namespace {

// Adds the attributes of `run` of an attributed string whose text is `text` to `list`.
void addRunAttributes(PangoAttrList* list,
                      std::string_view text,
                      const AttributedString::Run& run) {
  const auto start = static_cast<guint>(TextShaper::byteIndex(text, run.range.location));
  const auto end = static_cast<guint>(TextShaper::byteIndex(text, run.range.end()));
  for (const auto& [name, value] : run.attributes) {
    switch (name) {
      case TextAttribute::font:
        if (const auto* font = std::get_if<Font>(&value)) {
          PangoFontDescription* d = TextShaper::describe(*font);
          addAttribute(list, pango_attr_font_desc_new(d), start, end);
          pango_font_description_free(d);
        }
        break;
      case TextAttribute::foregroundColor:
        if (const auto* c = std::get_if<Color>(&value)) {
          addAttribute(
              list, pango_attr_foreground_new(channel(c->red), channel(c->green), channel(c->blue)),
              start, end);
          addAttribute(list,
                       pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c->alpha))),
                       start, end);
        }
        break;
      case TextAttribute::backgroundColor:
        if (const auto* c = std::get_if<Color>(&value)) {
          addAttribute(
              list, pango_attr_background_new(channel(c->red), channel(c->green), channel(c->blue)),
              start, end);
          addAttribute(list,
                       pango_attr_background_alpha_new(std::max<guint16>(1, channel(c->alpha))),
                       start, end);
        }
        break;
      case TextAttribute::underlineStyle:
        if (const auto* i = std::get_if<int>(&value); i && *i != 0)
          addAttribute(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
        break;
      case TextAttribute::strikethroughStyle:
        if (const auto* i = std::get_if<int>(&value); i && *i != 0)
          addAttribute(list, pango_attr_strikethrough_new(TRUE), start, end);
        break;
      case TextAttribute::kern:
        if (const auto* d = std::get_if<double>(&value))
          addAttribute(list, pango_attr_letter_spacing_new(static_cast<int>(*d * PANGO_SCALE)),
                       start, end);
        break;
      case TextAttribute::baselineOffset:
        if (const auto* d = std::get_if<double>(&value))
          addAttribute(list, pango_attr_rise_new(static_cast<int>(*d * PANGO_SCALE)), start, end);
        break;
      default:
        break;
    }
  }
}

void setLayoutAlignment(PangoLayout* l, TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::center:
      pango_layout_set_alignment(l, PANGO_ALIGN_CENTER);
      break;
    case TextAlignment::right:
      pango_layout_set_alignment(l, PANGO_ALIGN_RIGHT);
      break;
    case TextAlignment::justified:
      pango_layout_set_justify(l, TRUE);
      [[fallthrough]];
    default:
      pango_layout_set_alignment(l, PANGO_ALIGN_LEFT);
  }
}

}  // namespace

PangoLayoutPtr TextShaper::make(const TextRequest& r) const {
  PangoLayoutPtr layout(pango_layout_new(context_));
  PangoLayout* l = layout.get();
  const std::string_view text = r.attributed ? std::string_view(r.attributed->string()) : r.text;
  pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
  PangoFontDescription* desc = describe(r.font);
  pango_layout_set_font_description(l, desc);
  pango_font_description_free(desc);

  TextAlignment alignment = r.alignment;
  PangoAttrList* list = pango_attr_list_new();
  // Lines as tall as the phone's (1.2 x the font size), whatever leading the face carries.
  addAttribute(list, pango_attr_line_height_new(kLineHeightFactor), 0, G_MAXUINT);
  if (r.attributed) {
    if (auto style = r.attributed->attribute<ParagraphStyle>(TextAttribute::paragraphStyle, 0)) {
      if (style->alignment != TextAlignment::natural)
        alignment = style->alignment;
      pango_layout_set_spacing(l, static_cast<int>(std::lround(style->lineSpacing * PANGO_SCALE)));
    }
    for (const auto& run : r.attributed->runs())
      addRunAttributes(list, text, run);
  }
  pango_layout_set_attributes(l, list);
  pango_attr_list_unref(list);
  setLayoutAlignment(l, alignment);
  if (r.width > 0)
    fitToWidth(l, r);
  return layout;
}

void TextShaper::fitToWidth(PangoLayout* l, const TextRequest& r) {
  const LineBreakMode mode = r.mode;
  pango_layout_set_width(l, widthInUnits(r.width));
  // A label of any number of lines (0) wraps and never truncates.
  const bool truncating = r.ellipsize && isTruncating(mode) && r.maxLines != 0;
  const bool wraps = isWrapping(mode) || (r.ellipsize && isTruncating(mode) && r.maxLines != 1);
  if (wraps) {
    pango_layout_set_wrap(
        l, mode == LineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  }
  if (truncating) {
    pango_layout_set_ellipsize(l, mode == LineBreakMode::byTruncatingHead ? PANGO_ELLIPSIZE_START
                                  : mode == LineBreakMode::byTruncatingMiddle
                                      ? PANGO_ELLIPSIZE_MIDDLE
                                      : PANGO_ELLIPSIZE_END);
    pango_layout_set_height(l, -r.maxLines);
  } else if (!wraps) {
    // Clipping: one line per paragraph at full length; the box cuts it when painted.
    pango_layout_set_width(l, -1);
  }
}

}  // namespace kit
