/*
 * A section header or footer whose content view always tracks its bounds, with one label inset by
 * the margin on both sides. sizeThatFits measures that label at the inset width to size the view.
 */
#include "platform/ui/TableViewHeaderFooterView.hpp"

#include <algorithm>

namespace kit {

namespace {

constexpr double kTableViewHeaderFooterViewMargin = 15;

}  // namespace

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 28)), reuseIdentifier_(std::move(reuseIdentifier)) {
  // Near-white background; the argument is passed to Color::white as given.
  setBackgroundColor(Color::white(0.95));
  contentView_ = std::make_shared<View>(bounds());
  addSubview(contentView_);
  textLabel_ = std::make_shared<Label>();
  textLabel_->setFont(Font::systemFont(13));
  textLabel_->setTextColor(Color::gray());
  contentView_->addSubview(textLabel_);
}

void TableViewHeaderFooterView::layoutSubviews() {
  contentView_->setFrame(bounds());
  const Rect b = contentView_->bounds();
  textLabel_->setFrame(Rect(kTableViewHeaderFooterViewMargin, 0,
                            std::max(0.0, b.width() - 2 * kTableViewHeaderFooterViewMargin),
                            b.height()));
}

Size TableViewHeaderFooterView::sizeThatFits(Size size) const {
  const double width = size.width > 0 ? size.width : bounds().width();
  const double text =
      textLabel_->sizeThatFits({std::max(0.0, width - 2 * kTableViewHeaderFooterViewMargin), 0})
          .height;
  // Pads the text by 10 points and never returns less than 28; a 15-high label gives 28, a 30-high
  // label gives 40.
  return {width, std::max(28.0, text + 10)};
}

}  // namespace kit
