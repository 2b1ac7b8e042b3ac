/*
 * Builds one table row as a view. The constructor creates a content view holding an image view and
 * two labels. The accessory setters swap a standard icon or a custom view in at the right edge and
 * mark layout as needed. layoutSubviews splits the bounds into a content area and an accessory
 * strip, then places the picture and labels by style. sizeThatFits reckons the height from the
 * same margins, and accessoryWidth serves both so they reserve the same strip.
 */
#include "platform/ui/TableViewCell.hpp"

#include <algorithm>

#include "platform/ui/LineIcon.hpp"

namespace kit {

namespace {

// Margin left of the content, between picture and text, right of the text, and right of a custom
// accessory view.
constexpr double kTableViewCellMargin = 15;
// Added above and below the label height in sizeThatFits.
constexpr double kVerticalPadding = 11;
// Strip reserved at the right for any standard accessory type.
constexpr double kAccessoryWidth = 38;

}  // namespace

// Starts 320 wide at the default height; layoutSubviews later resizes the content view to the real
// bounds.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, kDefaultHeight)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::white());
  contentView_ = std::make_shared<View>(bounds());
  addSubview(contentView_);
  imageView_ = std::make_shared<ImageView>();
  contentView_->addSubview(imageView_);
  textLabel_ = std::make_shared<Label>();
  contentView_->addSubview(textLabel_);
  detailTextLabel_ = std::make_shared<Label>();
  // The subtitle style's second line uses 12 points; the value styles show the detail at the same
  // 17 points as the text.
  detailTextLabel_->setFont(Font::systemFont(style == TableViewCellStyle::subtitle ? 12 : 17));
  detailTextLabel_->setTextColor(Color::gray());
  // Hidden only in the default style, so value1, value2 and subtitle all show it.
  detailTextLabel_->setHidden(style == TableViewCellStyle::default_);
  contentView_->addSubview(detailTextLabel_);
}

std::shared_ptr<Image> TableViewCell::disclosureChevron() {
  // A function-local static: built on the first call, and the same image is handed to every later
  // caller.
  static const std::shared_ptr<Image> chevron =
      lineIcon({8, 13}, {{{1.5, 1.5}, {6.5, 6.5}, {1.5, 11.5}}}, 2);
  return chevron;
}

std::shared_ptr<Image> TableViewCell::checkmark() {
  static const std::shared_ptr<Image> mark =
      lineIcon({14, 12}, {{{1.5, 6.5}, {5, 10}, {12.5, 2}}}, 2);
  return mark;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessoryType_ = type;
  // Drops the previous standard icon first, so changing types never leaves two icons in the cell.
  if (standardAccessory_) {
    standardAccessory_->removeFromSuperview();
    standardAccessory_.reset();
  }
  if (type != TableViewCellAccessoryType::none) {
    // Only checkmark gets the check picture and the cell's tint; every other non-none type gets
    // the light gray chevron.
    const bool check = type == TableViewCellAccessoryType::checkmark;
    auto mark = std::make_shared<ImageView>(check ? checkmark() : disclosureChevron());
    mark->setContentMode(ContentMode::center);
    mark->setTintColor(check ? tintColor() : Color::lightGray());
    mark->markInternal();
    standardAccessory_ = std::move(mark);
    addSubview(standardAccessory_);
  }
  // The accessory width changes the content width, so the frames must be recomputed.
  setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  // The old view is removed only if it still sits in this cell, so one already moved elsewhere
  // stays where it is.
  if (accessoryView_ && accessoryView_->superview().get() == this)
    accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_)
    addSubview(accessoryView_);
  setNeedsLayout();
}

double TableViewCell::accessoryWidth() const {
  // A custom view takes precedence over any standard type; for example, a 51-wide view reserves 66
  // points.
  if (accessoryView_)
    return accessoryView_->bounds().width() + kTableViewCellMargin;
  return accessoryType_ == TableViewCellAccessoryType::none ? 0 : kAccessoryWidth;
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
}

void TableViewCell::prepareForReuse() {}

void TableViewCell::layoutSubviews() {
  const Rect b = bounds();
  const double accessory = accessoryWidth();
  // Floored at zero for cells narrower than the accessory; a 320-wide cell with a checkmark gets
  // 282 points of content.
  contentView_->setFrame(Rect(0, 0, std::max(0.0, b.width() - accessory), b.height()));
  if (accessoryView_) {
    const Size size = accessoryView_->bounds().size;
    // The custom view keeps its own size, sits one margin from the right edge and is centred
    // vertically.
    accessoryView_->setFrame(Rect(b.maxX() - kTableViewCellMargin - size.width,
                                  (b.height() - size.height) / 2, size.width, size.height));
  }
  if (standardAccessory_)
    standardAccessory_->setFrame(Rect(b.maxX() - accessory, 0, accessory, b.height()));

  const Rect content = contentView_->bounds();
  // With indentationLevel 2 and indentationWidth 10, content starts at 35.
  double x = kTableViewCellMargin + indentation();
  if (const auto& image = imageView_->image()) {
    // Scales the picture to fit the height and keeps its aspect: 60x40 in a 44-high row stays
    // 60x40, while 80x80 becomes 44x44. A zero-height picture gets zero width rather than a
    // division by zero.
    const double side = std::min(image->size().height, content.height());
    const double width =
        image->size().height > 0 ? image->size().width * side / image->size().height : side;
    imageView_->setFrame(Rect(x, (content.height() - side) / 2, width, side));
    x += width + kTableViewCellMargin;
  } else {
    imageView_->setFrame(Rect(x, 0, 0, 0));
  }
  // Leaves a right margin; a 282-wide content area with text starting at 15 gives 252.
  const double width = std::max(0.0, content.width() - x - kTableViewCellMargin);
  switch (style_) {
    case TableViewCellStyle::default_:
      textLabel_->setFrame(Rect(x, 0, width, content.height()));
      break;
    case TableViewCellStyle::subtitle: {
      const double textHeight = textLabel_->sizeThatFits({width, 0}).height;
      const double detailHeight = detailTextLabel_->sizeThatFits({width, 0}).height;
      // Centres the two labels as one block; for a 44-high row with labels 20 and 15 high, the
      // block starts at 4.5.
      const double top = (content.height() - textHeight - detailHeight) / 2;
      textLabel_->setFrame(Rect(x, top, width, textHeight));
      detailTextLabel_->setFrame(Rect(x, top + textHeight, width, detailHeight));
      break;
    }
    case TableViewCellStyle::value1:
    case TableViewCellStyle::value2: {
      // Both value styles split the width in half, with the detail right-aligned in the right
      // half.
      textLabel_->setFrame(Rect(x, 0, width / 2, content.height()));
      detailTextLabel_->setTextAlignment(TextAlignment::right);
      detailTextLabel_->setFrame(Rect(x + width / 2, 0, width / 2, content.height()));
      break;
    }
  }
}

Size TableViewCell::sizeThatFits(Size size) const {
  // A width of zero or less means the cell's current width.
  const double width = size.width > 0 ? size.width : bounds().width();
  double textWidth =
      std::max(0.0, width - accessoryWidth() - 2 * kTableViewCellMargin - indentation());
  if (const auto& image = imageView_->image())
    textWidth = std::max(0.0, textWidth - image->size().width - kTableViewCellMargin);
  double height = textLabel_->sizeThatFits({textWidth, 0}).height;
  if (style_ == TableViewCellStyle::subtitle)
    height += detailTextLabel_->sizeThatFits({textWidth, 0}).height;
  // Adds 11 points above and below and never goes under 44: a 20-high label gives 44, and a
  // subtitle of 20 plus 15 gives 57.
  return {width, std::max(kDefaultHeight, height + 2 * kVerticalPadding)};
}

double TableViewCell::indentation() const {
  // A negative level or width counts as zero.
  return std::max(0, indentationLevel) * std::max(0.0, indentationWidth);
}

std::string TableViewCell::stateDescription() const {
  return selected_ ? "selected" : "";
}

}  // namespace kit
