/*
 * Builds and lays out a table row with a leading icon, a text shown either in a label or in an
 * HTML view, and a trailing icon button whose taps go to the delegate. The constructor adds the
 * four subviews once, and each configure call resets the icons, text, visibility, font and
 * paddings, then asks for layout. sizeThatFits and layoutSubviews both go through textWidth, the
 * stored icon-column width and the paddings, so the measured height and the laid-out text frame
 * use the same width. The first setExtraIcon call registers the tap target through
 * shared_from_this, so it relies on the cell already being held by a shared pointer.
 */
#include "src/shop/UserInfoCell.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/ui/Font.hpp"
#include "src/model/Console.hpp"

namespace tavlin {

namespace {

// A point size as the style sheet writes it: "13.0", "12.5".
std::string pointSizeText(double size) {
  char buffer[64];
  // Without a format argument, to_chars writes the shortest text that reads back as the same
  // double: 13 gives "13" and 12.5 gives "12.5".
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, size);
  // When to_chars fails, the text is empty rather than a partial number.
  std::string text(buffer, error == std::errc() ? end : buffer);
  // Whole finite sizes get ".0", so 13 becomes "13.0". Forms with an exponent and the non-finite
  // "inf" or "nan" are left as they are.
  if (std::isfinite(size) && text.find_first_of(".e") == std::string::npos)
    text += ".0";
  return text;
}

}  // namespace

UserInfoCell::UserInfoCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      iconButton_(std::make_shared<kit::Button>()),
      infoLabel_(std::make_shared<kit::Label>()),
      infoHtmlView_(std::make_shared<kit::HtmlView>()),
      extraIconButton_(std::make_shared<kit::Button>()) {
  // The icon only displays, so a touch on it belongs to the row.
  iconButton_->setUserInteractionEnabled(false);
  selectionStyle = kit::TableViewCellSelectionStyle::none;
  infoLabel_->setNumberOfLines(0);
  infoLabel_->setTextColor(kit::Color::darkGray());
  // The label shows until a configure call with text switches the row over to HTML.
  infoHtmlView_->setHidden(true);
  infoHtmlView_->setUserInteractionEnabled(false);
  // The trailing button takes no touches until setExtraIcon gives it an image.
  extraIconButton_->setUserInteractionEnabled(false);
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           iconButton_, infoLabel_, infoHtmlView_, extraIconButton_})
    contentView()->addSubview(view);
  // This is the same font and padding reset that each configure call repeats.
  applyFontAndPadding();
}

std::string UserInfoCell::htmlSource(const std::string& text, const kit::Font& font) {
  // The style block follows the text, so the HTML body uses the label's font. A 13-point font
  // yields "font-size:13.0px".
  return text + "<style>body{font-family: '" + font.name + "'; font-size:" +
         pointSizeText(font.size) + "px;}</style>";
}

void UserInfoCell::setExtraIcon(std::shared_ptr<kit::Image> extraIcon) {
  // Reused rows call this on every configure, and the flag limits the tap target to being added on
  // the first call only.
  if (!wired_) {
    wired_ = true;
    extraIconButton_->addTarget(std::static_pointer_cast<UserInfoCell>(shared_from_this()),
                                &UserInfoCell::extraIconButtonTapped,
                                kit::ControlEvent::touchUpInside);
  }
  // This is read before the move, because extraIcon is empty afterwards.
  const bool hasIcon = extraIcon != nullptr;
  extraIconButton_->setImage(std::move(extraIcon), kit::ControlState::normal);
  // A null image leaves the button untappable, so taps on an empty trailing area never reach the
  // delegate.
  extraIconButton_->setUserInteractionEnabled(hasIcon);
}

void UserInfoCell::applyFontAndPadding() {
  infoLabel_->setFont(kit::Font::namedOrSystem(kFontName, kFontSize));
  infoTopPadding_ = kPadding;
  infoBottomPadding_ = kPadding;
  iconTopPadding_ = kPadding;
}

void UserInfoCell::configure(std::shared_ptr<kit::Image> icon,
                             const std::optional<std::string>& text,
                             std::shared_ptr<kit::Image> extraIcon) {
  // This is captured before the icon is moved into the button.
  const bool hasIcon = icon != nullptr;
  iconButton_->setImage(std::move(icon), kit::ControlState::normal);
  // The row starts in the plain-label state and switches to HTML below only when text is present.
  // With nullopt, an empty label stays visible.
  infoLabel_->setText(text.value_or(""));
  infoLabel_->setHidden(false);
  infoHtmlView_->setHidden(true);
  setExtraIcon(std::move(extraIcon));
  // Each use of the row sets the icon column afresh, so a reused row never loses its icon.
  iconButtonWidth_ = hasIcon ? kIconWidth : 0;
  // This must run before htmlSource reads infoLabel_->font(), so that the HTML style carries the
  // row's 13-point font.
  applyFontAndPadding();
  if (text) {
    const std::string source = htmlSource(*text, infoLabel_->font());
    // The generated HTML is written to the console before it is shown.
    Console::writeLine("html description");
    Console::writeLine(source);
    infoHtmlView_->setHTML(source);
    infoHtmlView_->setHidden(false);
    infoLabel_->setHidden(true);
  }
  setNeedsLayout();
}

void UserInfoCell::configure(const std::optional<std::string>& text,
                             std::shared_ptr<kit::Image> extraIcon) {
  // iconButtonWidth_ is left as it is, so the text keeps the column offset from the last configure
  // call (kIconWidth on a fresh cell).
  iconButton_->setImage(nullptr, kit::ControlState::normal);
  infoLabel_->setText(text.value_or(""));
  infoLabel_->setHidden(false);
  infoHtmlView_->setHidden(true);
  setExtraIcon(std::move(extraIcon));
  applyFontAndPadding();
  setNeedsLayout();
}

void UserInfoCell::extraIconButtonTapped(kit::Button&) {
  // The delegate is weak; once it is gone, a tap does nothing.
  if (auto target = delegate.lock())
    target->userInfoCellDidTapExtraIcon(*this);
}

std::string UserInfoCell::shownText() const {
  // This reads from whichever of the two views is visible, matching the choice configure made.
  return infoHtmlView_->isHidden() ? infoLabel_->text() : infoHtmlView_->visibleText();
}

double UserInfoCell::textWidth(double rowWidth) const {
  // A 12-point left inset, the icon column, and a trailing margin that is the button's 44 points
  // when it has an image and 12 otherwise. For a 320-point row with an icon: 320-12-44-44 = 220
  // with an extra icon, or 252 without one.
  const double trailing = extraIconButton_->image(kit::ControlState::normal) ? kIconWidth : 12;
  return std::max(0.0, rowWidth - 12 - iconButtonWidth_ - trailing);
}

kit::Size UserInfoCell::sizeThatFits(kit::Size size) const {
  const double width = textWidth(size.width);
  // This measures the visible view, at the same width layoutSubviews gives it.
  const double textHeight = infoHtmlView_->isHidden()
                                ? infoLabel_->sizeThatFits({width, 0}).height
                                : infoHtmlView_->contentHeight(width);
  const double iconHeight = iconTopPadding_ + kIconSize + kPadding;
  // The icon column needs 10+24+10 = 44 points. A text 15 points tall needs 35, so the row is 44
  // points tall.
  return {size.width, std::max(iconHeight, infoTopPadding_ + textHeight + infoBottomPadding_)};
}

void UserInfoCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  // This centres the 24-point icon in the column: with a 44-point column, x = 12 + 10 = 22.
  iconButton_->setFrame({12 + (iconButtonWidth_ - kIconSize) / 2, iconTopPadding_,
                         iconButtonWidth_ > 0 ? kIconSize : 0, kIconSize});
  iconButton_->setHidden(iconButtonWidth_ <= 0);
  const double x = 12 + iconButtonWidth_;
  // Both text views get the same frame, so switching between plain text and HTML needs no other
  // layout.
  const kit::Rect text{x, infoTopPadding_, textWidth(bounds.size.width),
                       std::max(0.0, bounds.size.height - infoTopPadding_ - infoBottomPadding_)};
  infoLabel_->setFrame(text);
  infoHtmlView_->setFrame(text);
  // The trailing button is a 44-point square pinned to the top-right corner, whether or not it has
  // an image.
  extraIconButton_->setFrame({bounds.size.width - kIconWidth, 0, kIconWidth, kIconWidth});
}

}  // namespace tavlin
