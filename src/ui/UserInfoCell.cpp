/*
 * Builds and lays out the information row by hand. Each configure overload picks whether the label
 * or the HTML view shows and records the choice in html_. configure tightens the three paddings to
 * kTextPadding, and prepareForReuse restores them to kDefaultPadding. sizeThatFits and
 * layoutSubviews both go through textLeft and textWidth, so the measured height matches the
 * laid-out frames.
 */
#include "src/ui/UserInfoCell.hpp"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <iostream>

#include "platform/net/LogRedaction.hpp"
#include "platform/ui/Font.hpp"

namespace tavlin {

namespace {

constexpr double kSideInset = 16;
constexpr double kGap = 10;
constexpr double kExtraIconSide = 32;

}  // namespace

UserInfoCell::UserInfoCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, std::move(reuseIdentifier)) {
  // A row is no choice: a tap opens its link, if any, and never leaves it marked.
  selectionStyle = kit::TableViewCellSelectionStyle::none;
  iconImageView_ = std::make_shared<kit::ImageView>();
  iconImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
  contentView()->addSubview(iconImageView_);
  infoLabel_ = std::make_shared<kit::Label>();
  infoLabel_->accessibilityIdentifier = kInfoLabelIdentifier;
  infoLabel_->setNumberOfLines(0);
  infoLabel_->setFont(kit::Font::namedOrSystem(kFontName, kFontSize));
  contentView()->addSubview(infoLabel_);
  infoHtml_ = std::make_shared<kit::HtmlView>();
  infoHtml_->accessibilityIdentifier = kInfoHtmlIdentifier;
  infoHtml_->setHidden(true);
  contentView()->addSubview(infoHtml_);
  extraIconButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  extraIconButton_->accessibilityIdentifier = kExtraIconButtonIdentifier;
  contentView()->addSubview(extraIconButton_);
  // With a null image the button is hidden and inert, and shared_from_this is never reached while
  // the cell is still being built.
  setExtraIcon(nullptr);
}

// html_ is set whatever icon is given. The hidden label still gets the font that styleElement
// turns into CSS. An empty text gives an empty source, with no lone style element.
void UserInfoCell::configure(std::shared_ptr<kit::Image> icon,
                             const std::string& text,
                             std::shared_ptr<kit::Image> extraIcon) {
  iconImageView_->setImage(std::move(icon));
  html_ = true;
  infoLabel_->setText("");
  infoLabel_->setHidden(true);
  setExtraIcon(std::move(extraIcon));
  const kit::Font font = kit::Font::namedOrSystem(kFontName, kFontSize);
  infoLabel_->setFont(font);
  infoTopPaddingConstr = kTextPadding;
  infoBottomPaddingConstr = kTextPadding;
  iconTopPaddingConstr = kTextPadding;
  std::string source;
  if (!text.empty()) {
    std::cout << "html description" << std::endl;
    source = text + styleElement(font);
    std::cout << kit::emailAddressesRedactedForLog(source) << std::endl;
  }
  infoHtml_->setHTML(std::move(source));
  infoHtml_->setHidden(false);
  setNeedsLayout();
}

std::string UserInfoCell::styleElement(const kit::Font& font) {
  // The size as a decimal number with its fraction, in any locale: 13 reads "13.0".
  char buffer[64];
  // to_chars writes the shortest text that reads back as the same double, in no locale. For 13
  // that is "13", so ".0" is added to give "13.0"; 13.5 and exponent forms are left as they are.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, font.size);
  std::string size(buffer, error == std::errc() ? end : buffer);
  if (size.find_first_of(".e") == std::string::npos)
    size += ".0";
  return "<style>body{font-family: '" + font.name + "'; font-size:" + size + "px;}</style>";
}

// Each of the five characters HTML reads as markup or a quote end becomes its entity. UTF-8 bytes
// never equal these, so they pass through unchanged. For example, a<b&"c" becomes
// a&lt;b&amp;&quot;c&quot;.
std::string UserInfoCell::escapedForHTML(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Escaping comes first so that the inserted <br> tags stay markup: "x\ny" becomes "x<br>y".
std::string UserInfoCell::htmlForPlainText(std::string_view text) {
  const std::string escaped = escapedForHTML(text);
  std::string html;
  html.reserve(escaped.size());
  for (const char c : escaped) {
    if (c == '\n')
      html += "<br>";
    else
      html += c;
  }
  return html;
}

// Clearing the icon drops textLeft to kSideInset, and with html_ false sizeThatFits measures the
// label.
void UserInfoCell::configure(const std::string& text, std::shared_ptr<kit::Image> extraIcon) {
  iconImageView_->setImage(nullptr);
  html_ = false;
  infoHtml_->setHidden(true);
  infoLabel_->setHidden(false);
  infoLabel_->setFont(kit::Font::namedOrSystem(kFontName, kFontSize));
  infoLabel_->setText(text);
  infoTopPaddingConstr = kTextPadding;
  infoBottomPaddingConstr = kTextPadding;
  iconTopPaddingConstr = kTextPadding;
  setExtraIcon(std::move(extraIcon));
  setNeedsLayout();
}

// Old actions are removed before the target is added again, so a reused cell calls
// extraIconButtonTapped once per tap.
void UserInfoCell::setExtraIcon(std::shared_ptr<kit::Image> extraIcon) {
  const bool shown = extraIcon != nullptr;
  extraIconButton_->setImage(std::move(extraIcon), kit::ControlState::normal);
  extraIconButton_->setHidden(!shown);
  extraIconButton_->setUserInteractionEnabled(shown);
  if (shown) {
    extraIconButton_->removeAllActions();
    extraIconButton_->addTarget(std::static_pointer_cast<UserInfoCell>(shared_from_this()),
                                &UserInfoCell::extraIconButtonTapped,
                                kit::ControlEvent::touchUpInside);
  }
}

// The delegate is held weakly; once it is gone a tap does nothing.
void UserInfoCell::extraIconButtonTapped(kit::Button&) {
  if (const auto delegate = delegate_.lock())
    delegate->userInfoCellDidTapExtraIcon(*this);
}

void UserInfoCell::prepareForReuse() {
  kit::TableViewCell::prepareForReuse();
  infoTopPaddingConstr = kDefaultPadding;
  infoBottomPaddingConstr = kDefaultPadding;
  iconTopPaddingConstr = kDefaultPadding;
}

// The text starts after the icon column only while the icon has an image: 16 + 24 + 10 = 50, else
// 16.
double UserInfoCell::textLeft() const {
  return iconImageView_->image() ? kSideInset + kIconSide + kGap : kSideInset;
}

// With the button shown the right margin is 16 + 32 = 48. A width of 320 with an icon gives 320 -
// 50 - 48 = 222, and the result is never below zero.
double UserInfoCell::textWidth(double width) const {
  const double right = extraIconButton_->isHidden() ? kSideInset : kSideInset + kExtraIconSide;
  return std::max(0.0, width - textLeft() - right);
}

// The height is the larger of the padded text and the icon's bottom. With paddings of 10, a text
// 30 high and an icon, it is max(50, 34) = 50, rounded up.
kit::Size UserInfoCell::sizeThatFits(kit::Size size) const {
  const double width = textWidth(size.width);
  const double textHeight =
      html_ ? infoHtml_->contentHeight(width) : infoLabel_->sizeThatFits({width, 0}).height;
  const double iconBottom = iconImageView_->image() ? iconTopPaddingConstr + kIconSide : 0;
  const double height =
      std::max(infoTopPaddingConstr + textHeight + infoBottomPaddingConstr, iconBottom);
  return {size.width, std::ceil(height)};
}

// Both text views get the same frame, whichever one shows. The button is centred vertically at the
// right edge.
void UserInfoCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect b = contentView()->bounds();
  iconImageView_->setFrame(kit::Rect(kSideInset, iconTopPaddingConstr,
                                     iconImageView_->image() ? kIconSide : 0, kIconSide));
  const double width = textWidth(b.width());
  const double height = std::max(0.0, b.height() - infoTopPaddingConstr - infoBottomPaddingConstr);
  const kit::Rect textFrame(textLeft(), infoTopPaddingConstr, width, height);
  infoLabel_->setFrame(textFrame);
  infoHtml_->setFrame(textFrame);
  extraIconButton_->setFrame(kit::Rect(b.width() - kSideInset - kExtraIconSide,
                                       (b.height() - kExtraIconSide) / 2, kExtraIconSide,
                                       kExtraIconSide));
}

std::string UserInfoCell::shownText() const {
  return html_ ? infoHtml_->visibleText() : infoLabel_->text();
}

}  // namespace tavlin
