/*
 * Shows a spotlight article's HTML body in an HtmlView, inset 16 points at the sides and kPadding
 * above and below. sizeThatFits and layoutSubviews use the same insets, so the measured height
 * matches the laid-out view. Link taps come back through htmlViewDidTapLink to the linkTapped
 * callback.
 */
#include "src/programme/SpotlightBodyCell.hpp"

#include <algorithm>

namespace tavlin {

namespace {

constexpr double kSideInset = 16;

}  // namespace

SpotlightBodyCell::SpotlightBodyCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      bodyView_(std::make_shared<kit::HtmlView>()) {
  selectionStyle = kit::TableViewCellSelectionStyle::none;
  bodyView_->accessibilityIdentifier = kBodyIdentifier;
  contentView()->addSubview(bodyView_);
}

std::string SpotlightBodyCell::styleBlock() {
  return "<style>body{font-family: 'AvenirNext-Medium'; font-size:13.0px;}</style>";
}

void SpotlightBodyCell::configure(const std::optional<std::string>& text) {
  bodyView_->setDelegate(
      std::static_pointer_cast<kit::HtmlViewDelegate>(sharedAs<SpotlightBodyCell>()));
  // The style block goes after the text so that it applies to the whole body; no text gives an
  // empty page.
  bodyView_->setHTML(text ? *text + styleBlock() : std::string());
  setNeedsLayout();
}

kit::Size SpotlightBodyCell::sizeThatFits(kit::Size size) const {
  const double width = size.width > 0 ? size.width : bounds().width();
  const double textWidth = std::max(0.0, width - 2 * kSideInset);
  // A 375-point width lays the text out at 343 points and adds 20 for the padding; a zero width
  // falls back to the cell's own width.
  return {width, bodyView_->contentHeight(textWidth) + 2 * kPadding};
}

void SpotlightBodyCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  bodyView_->setFrame({kSideInset, kPadding, std::max(0.0, bounds.width() - 2 * kSideInset),
                       std::max(0.0, bounds.height() - 2 * kPadding)});
}

void SpotlightBodyCell::htmlViewDidTapLink(kit::HtmlView&, const std::string& address) {
  // With no callback set, a tapped link is dropped.
  if (linkTapped)
    linkTapped(address);
}

}  // namespace tavlin
