#include "platform/render/ControlPainter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <variant>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/TextPainter.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"

namespace kit {

namespace {

enum class Kind {
  plain,
  imageView,
  label,
  textField,
  textView,
  switchControl,
  pageControl,
  spinner,
  picker,
  cell,
  button,
  navigationBar,
  tabBar,
};

// The kind of a view's class, found once per class (by its type_info object: were there two for
// one class, across shared libraries, each would only hold the same kind).
Kind kindOf(View& view) {
  static std::unordered_map<const std::type_info*, Kind> kinds;
  const std::type_info* type = &typeid(view);
  if (auto it = kinds.find(type); it != kinds.end())
    return it->second;
  Kind kind = Kind::plain;
  if (dynamic_cast<ImageView*>(&view))
    kind = Kind::imageView;
  else if (dynamic_cast<Label*>(&view))
    kind = Kind::label;
  else if (dynamic_cast<TextField*>(&view))
    kind = Kind::textField;
  else if (dynamic_cast<TextView*>(&view))
    kind = Kind::textView;
  else if (dynamic_cast<Switch*>(&view))
    kind = Kind::switchControl;
  else if (dynamic_cast<PageControl*>(&view))
    kind = Kind::pageControl;
  else if (dynamic_cast<ActivityIndicatorView*>(&view))
    kind = Kind::spinner;
  else if (dynamic_cast<PickerView*>(&view))
    kind = Kind::picker;
  else if (dynamic_cast<TableViewCell*>(&view))
    kind = Kind::cell;
  else if (dynamic_cast<Button*>(&view))
    kind = Kind::button;
  else if (dynamic_cast<NavigationBar*>(&view))
    kind = Kind::navigationBar;
  else if (dynamic_cast<TabBar*>(&view))
    kind = Kind::tabBar;
  kinds.emplace(type, kind);
  return kind;
}

void setColor(cairo_t* cr, const Color& c, double alpha = 1) {
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

constexpr Color kPlaceholderColor{0.78, 0.78, 0.80, 1};
constexpr Color kSeparatorColor{0.78, 0.78, 0.80, 1};
constexpr Color kBarEdgeColor{0, 0, 0, 0.3};
constexpr Color kSelectedCellColor{0.85, 0.85, 0.85, 1};
constexpr Color kSwitchOnColor{0.20, 0.78, 0.35, 1};
constexpr Color kSwitchOffColor{0.90, 0.90, 0.92, 1};
constexpr Color kSpinnerColor{0.55, 0.55, 0.57, 1};
constexpr Color kWheelBandColor{0.46, 0.46, 0.50, 0.12};

void addTextAttributes(DrawingFingerprint& f, const TextAttributes& attributes) {
  f.add(static_cast<std::uint64_t>(attributes.size()));
  for (const auto& [key, value] : attributes) {
    f.add(static_cast<int>(key));
    f.add(static_cast<std::uint64_t>(value.index()));
    std::visit(
        [&f](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, Font>) {
            f.add(std::string_view(v.name));
            f.add(v.size);
          } else if constexpr (std::is_same_v<T, ParagraphStyle>) {
            f.add(static_cast<int>(v.alignment));
            f.add(static_cast<int>(v.lineBreakMode));
            f.add(v.lineSpacing);
          } else if constexpr (std::is_same_v<T, std::string>) {
            f.add(std::string_view(v));
          } else {
            f.add(v);
          }
        },
        value);
  }
}

void addFont(DrawingFingerprint& f, const Font& font) {
  f.add(std::string_view(font.name));
  f.add(font.size);
}

void addAttributedString(DrawingFingerprint& f, const AttributedString& text) {
  f.add(std::string_view(text.string()));
  f.add(static_cast<std::uint64_t>(text.runs().size()));
  for (const auto& run : text.runs()) {
    f.add(static_cast<std::uint64_t>(run.range.location));
    f.add(static_cast<std::uint64_t>(run.range.length));
    addTextAttributes(f, run.attributes);
  }
}

// The caret or selection an edited text shows, in the tint.
void addEditing(DrawingFingerprint& f, bool editing, TextRange selection, const Color& tint) {
  f.add(editing);
  if (!editing)
    return;
  f.add(static_cast<std::uint64_t>(selection.location));
  f.add(static_cast<std::uint64_t>(selection.length));
  f.add(tint);
}

void paintImageView(cairo_t* cr, ImageView& view) {
  const auto image = view.displayedImage();
  if (!image)
    return;
  const Rect rect = ControlPainter::imageRect(view.contentMode(), image->size(), view.bounds());
  const auto tint = view.templateTint();
  CairoGraphicsContext::paintImage(cr, *image, rect, tint ? &*tint : nullptr);
}

void addImageViewState(DrawingFingerprint& f, ImageView& view) {
  const auto image = view.displayedImage();
  f.add(image != nullptr);
  if (image) {
    f.add(image->pixelsId());
    f.add(image->pixelWidth());
    f.add(image->pixelHeight());
    f.add(image->scale());
    f.add(static_cast<int>(image->renderingMode()));
    f.add(static_cast<int>(view.contentMode()));
    f.add(view.templateTint());
  }
}

// Where a label's lines may show: their box, two points taller at the top and the bottom for
// glyphs that reach past their line, within the label's bounds unless it paints beyond them.
std::optional<Rect> labelClip(const Label& label) {
  const Rect box = label.textRect();
  const Rect clip(box.minX(), box.minY() - 2, box.width(), box.height() + 4);
  if (label.paintsBeyondBounds())
    return clip;
  return clip.intersection(label.bounds());
}

void paintLabel(cairo_t* cr, Label& label) {
  // Text in a fully transparent colour (a card's own texts, hidden where its cell shows others)
  // leaves no pixel, and is not laid out to be painted. Attributed text carries colours of its own.
  if (!label.attributedText() && label.textColor().alpha <= 0)
    return;
  TextRequest request;
  request.attributed = label.attributedText() ? &*label.attributedText() : nullptr;
  request.text = label.text();
  request.font = label.font();
  const Rect box = label.textRect();
  request.width = box.width();
  request.maxLines = label.numberOfLines();
  request.mode = label.lineBreakMode();
  // One line never wraps; more lines wrap by word and the last one shows the label's truncation.
  if (label.numberOfLines() != 1 && (request.mode == LineBreakMode::byClipping))
    request.mode = LineBreakMode::byWordWrapping;
  request.alignment = label.textAlignment();
  request.ellipsize = true;
  // Lines are cut 2 points above and below the text's box, and at the label's bounds.
  const auto clip = labelClip(label);
  if (!clip)
    return;
  const TextPainter painter(request);
  cairo_save(cr);
  cairo_rectangle(cr, clip->minX(), clip->minY(), clip->width(), clip->height());
  cairo_clip(cr);
  painter.paint(cr, box, label.textColor(), true);
  cairo_restore(cr);
}

void addLabelState(DrawingFingerprint& f, Label& label) {
  const auto& attributed = label.attributedText();
  f.add(attributed.has_value());
  if (attributed)
    addAttributedString(f, *attributed);
  f.add(std::string_view(label.text()));
  addFont(f, label.font());
  f.add(label.textColor());
  f.add(label.textRect());
  f.add(label.numberOfLines());
  f.add(static_cast<int>(label.lineBreakMode()));
  f.add(static_cast<int>(label.textAlignment()));
}

std::string secured(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    Utf16::decode(text, i);
    out += "\u2022";
  }
  return out;
}

void paintTextField(cairo_t* cr, TextField& field) {
  const Rect box = field.bounds();
  const bool empty = field.text().empty();
  const std::string shown = field.isSecureTextEntry ? secured(field.text()) : field.text();
  TextRequest request;
  request.text = empty ? std::string_view(field.placeholder()) : std::string_view(shown);
  request.font = field.font();
  request.mode = LineBreakMode::byClipping;
  if (empty) {
    // A placeholder longer than the field ends in an ellipsis, as a one-line label does; typed
    // text stays clipped and scrolls instead.
    request.width = box.width();
    request.maxLines = 1;
    request.mode = LineBreakMode::byTruncatingTail;
    request.ellipsize = true;
  }
  request.alignment = field.textAlignment();
  const TextPainter painter(request);
  const TextRange selection = field.selectedRange();
  // While editing, text wider than the field scrolls so that the caret stays in view.
  double shift = 0;
  if (field.isEditing() && !empty) {
    const Rect caret = painter.caretRect(selection.end(), box, true);
    shift = std::max(0.0, caret.maxX() - box.maxX());
  }
  cairo_save(cr);
  cairo_rectangle(cr, box.minX(), box.minY(), box.width(), box.height());
  cairo_clip(cr);
  const Color tint = field.tintColor();
  if (field.isEditing() && !empty && selection.length > 0) {
    setColor(cr, tint, 0.25);
    for (const Rect& r :
         painter.selectionRects(selection.location, selection.end(), box, true, shift))
      cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_fill(cr);
  }
  painter.paint(cr, box, empty ? kPlaceholderColor : field.textColor(), true, shift);
  if (field.isEditing() && selection.length == 0) {
    const Rect caret = empty ? painter.caretRect(0, box, true)
                             : painter.caretRect(selection.location, box, true, shift);
    setColor(cr, tint);
    cairo_rectangle(cr, caret.minX(), caret.minY(), 2, caret.height());
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// The caret does not blink: an edited field paints from its text and selection alone.
void addTextFieldState(DrawingFingerprint& f, TextField& field) {
  f.add(std::string_view(field.text()));
  f.add(std::string_view(field.placeholder()));
  f.add(field.isSecureTextEntry);
  addFont(f, field.font());
  f.add(field.textColor());
  f.add(static_cast<int>(field.textAlignment()));
  addEditing(f, field.isEditing(), field.selectedRange(), field.tintColor());
}

void paintTextView(cairo_t* cr, TextView& view) {
  const EdgeInsets inset = view.textContainerInset();
  const Rect b = view.bounds();
  // Content coordinates: the text scrolls with the bounds' origin.
  const double width = std::max(0.0, b.width() - inset.left - inset.right);
  const Rect box(inset.left, inset.top, width, std::max(b.maxY(), view.contentSize().height));
  TextRequest request;
  request.attributed = view.attributedText() ? &*view.attributedText() : nullptr;
  request.text = view.text();
  request.font = view.font();
  request.width = width;
  request.mode = LineBreakMode::byWordWrapping;
  request.alignment = view.textAlignment();
  const TextPainter painter(request);
  const TextRange selection = view.selectedRange();
  const Color tint = view.tintColor();
  if (view.isEditing() && selection.length > 0) {
    setColor(cr, tint, 0.25);
    for (const Rect& r : painter.selectionRects(selection.location, selection.end(), box, false))
      cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_fill(cr);
  }
  painter.paint(cr, box, view.textColor(), false);
  if (view.isEditing() && selection.length == 0) {
    const Rect caret = painter.caretRect(selection.location, box, false);
    setColor(cr, tint);
    cairo_rectangle(cr, caret.minX(), caret.minY(), 2, caret.height());
    cairo_fill(cr);
  }
}

void addTextViewState(DrawingFingerprint& f, TextView& view) {
  const auto& attributed = view.attributedText();
  f.add(attributed.has_value());
  if (attributed)
    addAttributedString(f, *attributed);
  f.add(std::string_view(view.text()));
  addFont(f, view.font());
  f.add(view.textColor());
  f.add(static_cast<int>(view.textAlignment()));
  const EdgeInsets inset = view.textContainerInset();
  f.add(inset.top);
  f.add(inset.left);
  f.add(inset.bottom);
  f.add(inset.right);
  f.add(view.contentSize().height);
  addEditing(f, view.isEditing(), view.selectedRange(), view.tintColor());
}

void paintSwitch(cairo_t* cr, Switch& control) {
  const Rect b = control.bounds();
  const Size size = Switch::kSize;
  const Rect track(b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height);
  const bool on = control.isOn();
  const double dim = control.isEnabled() ? 1 : 0.5;
  CairoGraphicsContext::roundedRect(cr, track, size.height / 2);
  setColor(cr, on ? control.onTintColor.value_or(kSwitchOnColor) : kSwitchOffColor, dim);
  cairo_fill(cr);
  const double d = size.height - 4;
  const double x = on ? track.maxX() - 2 - d : track.minX() + 2;
  const Rect thumb(x, track.minY() + 2, d, d);
  cairo_save(cr);
  cairo_translate(cr, 0, 1.5);
  CairoGraphicsContext::roundedRect(cr, thumb, d / 2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.12 * dim);
  cairo_fill(cr);
  cairo_restore(cr);
  CairoGraphicsContext::roundedRect(cr, thumb, d / 2);
  setColor(cr, control.thumbTintColor.value_or(Color::white()));
  cairo_fill(cr);
}

void paintPageControl(cairo_t* cr, PageControl& control) {
  if (!control.showsDots() || control.numberOfPages() <= 0)
    return;
  const Rect b = control.bounds();
  const double diameter = 7;
  const double spacing = PageControl::kDotSpacing;
  const double total = control.numberOfPages() * spacing;
  for (int i = 0; i < control.numberOfPages(); ++i) {
    const double cx = b.midX() - total / 2 + spacing * (i + 0.5);
    const Color c = i == control.currentPage()
                        ? control.currentPageIndicatorTintColor.value_or(Color::white())
                        : control.pageIndicatorTintColor.value_or(Color::white(1, 0.35));
    setColor(cr, c);
    cairo_arc(cr, cx, b.midY(), diameter / 2, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void addPageControlState(DrawingFingerprint& f, PageControl& control) {
  f.add(control.showsDots());
  f.add(control.numberOfPages());
  f.add(control.currentPage());
  f.add(control.pageIndicatorTintColor);
  f.add(control.currentPageIndicatorTintColor);
}

// Eight spokes turning a step every twelfth of a second of the main queue's clock, so a snapshot
// taken on a virtual clock is always the same frame.
void paintSpinner(cairo_t* cr, ActivityIndicatorView& spinner) {
  const Rect b = spinner.bounds();
  const double size = spinner.style() == ActivityIndicatorView::Style::large ? 37 : 20;
  const int spokes = 8;
  const int frame =
      spinner.isAnimating() ? static_cast<int>(std::fmod(MainQueue::main().now() * 12, spokes)) : 0;
  const Color c = spinner.color.value_or(kSpinnerColor);
  cairo_save(cr);
  cairo_translate(cr, b.midX(), b.midY());
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, size * 0.1);
  for (int i = 0; i < spokes; ++i) {
    // The spoke the frame points at is the darkest; those behind it fade.
    const int age = ((frame - i) % spokes + spokes) % spokes;
    setColor(cr, c, 1.0 - 0.8 * age / (spokes - 1));
    const double angle = -M_PI / 2 + i * 2 * M_PI / spokes;
    cairo_move_to(cr, std::cos(angle) * size * 0.24, std::sin(angle) * size * 0.24);
    cairo_line_to(cr, std::cos(angle) * size * 0.45, std::sin(angle) * size * 0.45);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

constexpr double kWheelRowHeight = PickerView::kRowHeight;

void paintWheelBand(cairo_t* cr, const Rect& b) {
  CairoGraphicsContext::roundedRect(
      cr, Rect(b.minX() + 8, b.midY() - kWheelRowHeight / 2, b.width() - 16, kWheelRowHeight), 8);
  setColor(cr, kWheelBandColor);
  cairo_fill(cr);
}

void paintWheelText(cairo_t* cr, const std::string& text, const Rect& row, double alpha) {
  TextRequest request;
  request.text = text;
  request.font = Font::systemFont(20);
  request.width = row.width();
  request.maxLines = 1;
  request.mode = LineBreakMode::byTruncatingTail;
  request.alignment = TextAlignment::center;
  request.ellipsize = true;
  TextPainter(request).paint(cr, row, Color::white(0, alpha), true);
}

void paintPicker(cairo_t* cr, PickerView& picker) {
  const Rect b = picker.bounds();
  // The wheels show only the rows inside the picker's frame.
  cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
  cairo_clip(cr);
  paintWheelBand(cr, b);
  const int components = picker.numberOfComponents();
  if (components <= 0)
    return;
  const Rect band = picker.selectionBand();
  const int reach = static_cast<int>(std::ceil(b.height() / 2 / kWheelRowHeight)) + 1;
  for (int c = 0; c < components; ++c) {
    const Rect column = picker.columnRect(c);
    const int rows = picker.numberOfRows(c);
    const double position = picker.wheelPosition(c);
    const int centre = static_cast<int>(std::lround(position));
    for (int r = std::max(0, centre - reach); r < std::min(rows, centre + reach + 1); ++r) {
      // The row in the band is drawn full; the others fade with their distance from it.
      const double distance = std::abs(r - position);
      const double alpha =
          distance < 1 ? 1 - 0.55 * distance : std::max(0.15, 0.45 - 0.1 * (distance - 1));
      paintWheelText(cr, picker.titleForRow(r, c).value_or("?"),
                     Rect(column.minX() + 4, band.minY() + (r - position) * kWheelRowHeight,
                          column.width() - 8, kWheelRowHeight),
                     alpha);
    }
  }
  // With focus, a ring round the band of the column the arrows turn.
  if (picker.isFirstResponder()) {
    const Rect column = picker.columnRect(picker.focusedComponent());
    const double left = std::max(column.minX() + 2, b.minX() + 9);
    const double right = std::min(column.maxX() - 2, b.maxX() - 9);
    CairoGraphicsContext::roundedRect(
        cr, Rect(left, band.minY() + 1, right - left, band.height() - 2), 7);
    setColor(cr, picker.tintColor());
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

std::shared_ptr<TableView> tableOf(const View& cell) {
  for (auto v = cell.superview(); v; v = v->superview()) {
    if (auto table = std::dynamic_pointer_cast<TableView>(v))
      return table;
  }
  return nullptr;
}

void paintCellSelection(cairo_t* cr, TableViewCell& cell) {
  if (cell.selectionStyle == TableViewCellSelectionStyle::none)
    return;
  if (!cell.isHighlighted() && !cell.isSelected())
    return;
  const Rect b = cell.bounds();
  setColor(cr, kSelectedCellColor);
  cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
  cairo_fill(cr);
}

void paintCellSeparator(cairo_t* cr, TableViewCell& cell, double scale) {
  const auto table = tableOf(cell);
  if (!table || table->separatorStyleNone)
    return;
  const Rect b = cell.bounds();
  const double hairline = 1 / scale;
  const double left = b.minX() + cell.separatorInset.left;
  const double right = b.maxX() - cell.separatorInset.right;
  if (right <= left)
    return;
  setColor(cr, table->separatorColor.value_or(kSeparatorColor));
  cairo_rectangle(cr, left, b.maxY() - hairline, right - left, hairline);
  cairo_fill(cr);
}

void addCellState(DrawingFingerprint& f, TableViewCell& cell) {
  f.add(static_cast<int>(cell.selectionStyle));
  f.add(cell.isHighlighted());
  f.add(cell.isSelected());
  // The separator follows the table the cell is in.
  const auto table = tableOf(cell);
  f.add(table != nullptr);
  if (table) {
    f.add(table->separatorStyleNone);
    f.add(table->separatorColor);
  }
  f.add(cell.separatorInset.left);
  f.add(cell.separatorInset.right);
}

// A pressed button without a look of its own for it fades, as on the phone. (A state without a
// value of its own falls back to the normal one.)
bool showsPressedVeil(const Button& button) {
  return button.buttonType() == ButtonType::custom && button.isHighlighted() &&
         button.titleColor(ControlState::highlighted) == button.titleColor(ControlState::normal) &&
         button.image(ControlState::highlighted) == button.image(ControlState::normal) &&
         button.backgroundImage(ControlState::highlighted) ==
             button.backgroundImage(ControlState::normal);
}

void paintPressedVeil(cairo_t* cr, Button& button) {
  if (!showsPressedVeil(button))
    return;
  const Rect b = button.bounds();
  cairo_save(cr);
  CairoGraphicsContext::roundedRect(cr, b, button.layer().cornerRadius);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
}

void addButtonState(DrawingFingerprint& f, Button& button) {
  f.add(showsPressedVeil(button));
  f.add(button.layer().cornerRadius);
}

// A hairline parts a bar from the content: under a navigation bar, above a tab bar; just outside
// it when the bar paints beyond its bounds (as bars do), else along its edge. It follows the
// bar's bounds alone.
void paintBarEdge(cairo_t* cr, View& bar, Kind kind, double scale) {
  const Rect b = bar.bounds();
  const double hairline = 1 / scale;
  setColor(cr, kBarEdgeColor);
  const double outside = bar.paintsBeyondBounds() ? hairline : 0;
  const double y = kind == Kind::navigationBar ? b.maxY() - hairline + outside : b.minY() - outside;
  cairo_rectangle(cr, b.minX(), y, b.width(), hairline);
  cairo_fill(cr);
}

// Where a kind's content reaches when nothing cuts it, in the view's coordinates; none where it
// may reach anywhere. Labels, fields and pickers cut their own text.
std::optional<Rect> contentReach(View& view, Kind kind) {
  const Rect b = view.bounds();
  switch (kind) {
    case Kind::imageView: {
      const auto image = static_cast<ImageView&>(view).displayedImage();
      return image ? ControlPainter::imageRect(view.contentMode(), image->size(), b) : b;
    }
    case Kind::switchControl:
      // The track (the thumb and its shadow lie inside it), centred at its own size.
      return Rect(b.midX() - Switch::kSize.width / 2, b.midY() - Switch::kSize.height / 2,
                  Switch::kSize.width, Switch::kSize.height);
    case Kind::pageControl: {
      auto& control = static_cast<PageControl&>(view);
      const double total = std::max(0, control.numberOfPages()) * PageControl::kDotSpacing;
      return Rect(b.midX() - total / 2 - 1, b.midY() - 4.5, total + 2, 9);
    }
    case Kind::spinner: {
      const double size =
          static_cast<ActivityIndicatorView&>(view).style() == ActivityIndicatorView::Style::large
              ? 37
              : 20;
      return Rect(b.midX() - size / 2, b.midY() - size / 2, size, size);
    }
    case Kind::textView:
      return std::nullopt;
    default:
      return b;
  }
}

// Whether `reach` lies within `b`, but for rounding.
bool within(const Rect& reach, const Rect& b) {
  constexpr double kSlack = 1e-6;
  return reach.minX() >= b.minX() - kSlack && reach.minY() >= b.minY() - kSlack &&
         reach.maxX() <= b.maxX() + kSlack && reach.maxY() <= b.maxY() + kSlack;
}

void paintKind(cairo_t* cr, View& view, Kind kind, double) {
  switch (kind) {
    case Kind::imageView:
      paintImageView(cr, static_cast<ImageView&>(view));
      break;
    case Kind::label:
      paintLabel(cr, static_cast<Label&>(view));
      break;
    case Kind::textField:
      paintTextField(cr, static_cast<TextField&>(view));
      break;
    case Kind::textView:
      paintTextView(cr, static_cast<TextView&>(view));
      break;
    case Kind::switchControl:
      paintSwitch(cr, static_cast<Switch&>(view));
      break;
    case Kind::pageControl:
      paintPageControl(cr, static_cast<PageControl&>(view));
      break;
    case Kind::spinner:
      paintSpinner(cr, static_cast<ActivityIndicatorView&>(view));
      break;
    case Kind::picker:
      paintPicker(cr, static_cast<PickerView&>(view));
      break;
    case Kind::cell:
      paintCellSelection(cr, static_cast<TableViewCell&>(view));
      break;
    default:
      break;
  }
}

}  // namespace

bool ControlPainter::addContentState(View& view, DrawingFingerprint& f) {
  switch (kindOf(view)) {
    case Kind::plain:
    case Kind::navigationBar:
    case Kind::tabBar:
      return true;
    case Kind::imageView:
      addImageViewState(f, static_cast<ImageView&>(view));
      return true;
    case Kind::label:
      addLabelState(f, static_cast<Label&>(view));
      return true;
    case Kind::textField:
      addTextFieldState(f, static_cast<TextField&>(view));
      return true;
    case Kind::textView:
      addTextViewState(f, static_cast<TextView&>(view));
      return true;
    case Kind::pageControl:
      addPageControlState(f, static_cast<PageControl&>(view));
      return true;
    case Kind::cell:
      addCellState(f, static_cast<TableViewCell&>(view));
      return true;
    case Kind::button:
      addButtonState(f, static_cast<Button&>(view));
      return true;
    default:
      // Switches, spinners (on the clock) and pickers (from their data source) are painted
      // every frame.
      return false;
  }
}

bool ControlPainter::paintsNoContent(View& view) {
  return kindOf(view) == Kind::plain;
}

std::optional<Rect> ControlPainter::contentInk(View& view, double scale) {
  const Rect b = view.bounds();
  const Kind kind = kindOf(view);
  // Content is cut at the bounds unless the view paints beyond them (see paintContent).
  if (!view.paintsBeyondBounds()) {
    switch (kind) {
      case Kind::plain:
      case Kind::cell:
      case Kind::button:
      case Kind::textField:
      case Kind::textView:
      case Kind::navigationBar:
      case Kind::tabBar:
      case Kind::imageView:
      case Kind::label:
      case Kind::pageControl:
        return b;
      default:
        return std::nullopt;
    }
  }
  switch (kind) {
    case Kind::plain:
    case Kind::cell:
    case Kind::button:
    case Kind::textField:  // its text is cut to its bounds
    case Kind::picker:     // so are its wheels
      return b;
    case Kind::textView:
      // Its text runs on below its bounds unless they cut it, as a scroll view's do.
      if (view.clipsToBounds())
        return b;
      return std::nullopt;
    case Kind::navigationBar:
    case Kind::tabBar:
      // The hairline lies just outside the bar.
      return b.insetBy(0, -1 / scale);
    case Kind::imageView: {
      auto& imageView = static_cast<ImageView&>(view);
      const auto image = imageView.displayedImage();
      if (!image)
        return b;
      return b.unionWith(imageRect(view.contentMode(), image->size(), b));
    }
    case Kind::label: {
      // Lines are cut 2 points above and below the text's box.
      const Rect box = static_cast<Label&>(view).textRect();
      return b.unionWith(Rect(box.minX(), box.minY() - 2, box.width(), box.height() + 4));
    }
    case Kind::pageControl: {
      auto& control = static_cast<PageControl&>(view);
      const double total = std::max(0, control.numberOfPages()) * PageControl::kDotSpacing;
      return b.unionWith(Rect(b.midX() - total / 2 - 1, b.midY() - 4.5, total + 2, 9));
    }
    default:
      return std::nullopt;
  }
}

Rect ControlPainter::imageRect(ContentMode mode, Size image, const Rect& b) {
  if (image.width <= 0 || image.height <= 0)
    return b;
  switch (mode) {
    case ContentMode::scaleToFill:
    case ContentMode::redraw:
      return b;
    case ContentMode::scaleAspectFit:
    case ContentMode::scaleAspectFill: {
      const double sx = b.width() / image.width;
      const double sy = b.height() / image.height;
      const double s = mode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      const Size size{image.width * s, image.height * s};
      return Rect(b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height);
    }
    default:
      break;
  }
  double x = b.midX() - image.width / 2;
  double y = b.midY() - image.height / 2;
  switch (mode) {
    case ContentMode::left:
    case ContentMode::topLeft:
    case ContentMode::bottomLeft:
      x = b.minX();
      break;
    case ContentMode::right:
    case ContentMode::topRight:
    case ContentMode::bottomRight:
      x = b.maxX() - image.width;
      break;
    default:
      break;
  }
  switch (mode) {
    case ContentMode::top:
    case ContentMode::topLeft:
    case ContentMode::topRight:
      y = b.minY();
      break;
    case ContentMode::bottom:
    case ContentMode::bottomLeft:
    case ContentMode::bottomRight:
      y = b.maxY() - image.height;
      break;
    default:
      break;
  }
  return Rect(x, y, image.width, image.height);
}

void ControlPainter::paintContent(cairo_t* cr, View& view, double scale) {
  const Kind kind = kindOf(view);
  if (kind == Kind::plain)
    return;
  // A view's own content is cut at its bounds unless it says it paints beyond them (a view that
  // clips has been cut already).
  bool cut = false;
  if (!view.paintsBeyondBounds() && !view.clipsToBounds()) {
    const auto reach = contentReach(view, kind);
    cut = !reach || !within(*reach, view.bounds());
  }
  if (cut) {
    const Rect b = view.bounds();
    cairo_save(cr);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_clip(cr);
  }
  paintKind(cr, view, kind, scale);
  if (cut)
    cairo_restore(cr);
}

void ControlPainter::paintOverlay(cairo_t* cr, View& view, double scale) {
  const Kind kind = kindOf(view);
  switch (kind) {
    case Kind::cell:
      paintCellSeparator(cr, static_cast<TableViewCell&>(view), scale);
      break;
    case Kind::navigationBar:
    case Kind::tabBar:
      paintBarEdge(cr, view, kind, scale);
      break;
    case Kind::button:
      paintPressedVeil(cr, static_cast<Button&>(view));
      break;
    default:
      break;
  }
}

std::vector<KeyboardKey> ControlPainter::keyboardKeys(const Rect& frame) {
  // Under the suggestion bar, three rows of letters and a row with space and return.
  const double barHeight = 44;
  const double gap = 6;
  const double keyHeight = 42;
  const double unit = (frame.width() - 3 - 10 * gap) / 10 + gap;
  std::vector<KeyboardKey> keys;
  const auto add = [&](double x, double y, double w, std::string title, KeyboardKey::Kind kind) {
    keys.push_back({Rect(x, y, w, keyHeight), std::move(title), kind});
  };
  const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  double y = frame.minY() + barHeight;
  for (int row = 0; row < 3; ++row) {
    const std::string letters = rows[row];
    const double width = letters.size() * unit - gap;
    double x = frame.midX() - width / 2;
    if (row == 2) {
      add(frame.minX() + 3, y, unit * 1.3, "\u21e7", KeyboardKey::Kind::shift);
      add(frame.maxX() - 3 - unit * 1.3, y, unit * 1.3, "\u232b", KeyboardKey::Kind::backspace);
    }
    for (char c : letters) {
      add(x, y, unit - gap, std::string(1, c), KeyboardKey::Kind::character);
      x += unit;
    }
    y += keyHeight + 12;
  }
  add(frame.minX() + 3, y, unit * 2.4, "123", KeyboardKey::Kind::numbers);
  add(frame.minX() + 3 + unit * 2.4 + gap, y, frame.width() - 6 - unit * 4.8 - 2 * gap, "space",
      KeyboardKey::Kind::space);
  add(frame.maxX() - 3 - unit * 2.4, y, unit * 2.4, "return", KeyboardKey::Kind::returnKey);
  return keys;
}

void ControlPainter::paintKeyboard(cairo_t* cr, const Rect& frame) {
  cairo_save(cr);
  setColor(cr, Color{0.82, 0.84, 0.86, 1});
  cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
  cairo_fill(cr);
  for (const KeyboardKey& key : keyboardKeys(frame)) {
    const Rect& r = key.frame;
    cairo_save(cr);
    cairo_translate(cr, 0, 1);
    CairoGraphicsContext::roundedRect(cr, r, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    CairoGraphicsContext::roundedRect(cr, r, 5);
    const bool letter =
        key.kind == KeyboardKey::Kind::character || key.kind == KeyboardKey::Kind::space;
    setColor(cr, letter ? Color::white() : Color{0.68, 0.70, 0.74, 1});
    cairo_fill(cr);
    TextRequest request;
    request.text = key.title;
    request.font = Font::systemFont(key.kind == KeyboardKey::Kind::character ? 22 : 16);
    request.width = r.width();
    request.alignment = TextAlignment::center;
    request.mode = LineBreakMode::byClipping;
    TextPainter(request).paint(cr, r, Color::black(), true);
  }
  cairo_restore(cr);
}

}  // namespace kit
