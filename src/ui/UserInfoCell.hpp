#pragma once
// An information row: an optional icon on the left, a text, and an optional extra icon button on
// the right that reports its taps to a delegate. Item details and profiles list their facts
// with it. With an icon the text is HTML (drawn by the HTML view: no script, nothing fetched),
// set in the row's face and size by a style element; without one it is plain text.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Button.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/HtmlView.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class UserInfoCell;

class UserInfoCellDelegate {
 public:
  virtual ~UserInfoCellDelegate() = default;
  virtual void userInfoCellDidTapExtraIcon(UserInfoCell& cell) = 0;
};

class UserInfoCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "UserInfoCell";
  static constexpr char kInfoLabelIdentifier[] = "UserInfoCell.infoLabel";
  static constexpr char kInfoHtmlIdentifier[] = "UserInfoCell.infoHtml";
  static constexpr char kExtraIconButtonIdentifier[] = "UserInfoCell.extraIconButton";
  static constexpr char kFontName[] = "AvenirNext-Medium";
  static constexpr double kFontSize = 13;
  static constexpr double kIconSide = 24;
  static constexpr double kDefaultPadding = 16;
  static constexpr double kTextPadding = 10;

  explicit UserInfoCell(std::string reuseIdentifier = kReuseIdentifier);

  // With an icon, `text` is HTML; without one the icon column collapses and the text is plain.
  void configure(std::shared_ptr<kit::Image> icon,
                 const std::string& text,
                 std::shared_ptr<kit::Image> extraIcon);
  void configure(const std::string& text, std::shared_ptr<kit::Image> extraIcon);
  // Text for a row's HTML that is shown as written, never read as markup.
  static std::string escapedForHTML(std::string_view text);
  // A person's own words as the HTML text of a row with an icon: shown as typed, line breaks
  // kept, never read as markup.
  static std::string htmlForPlainText(std::string_view text);
  // The style element that sets a row's HTML in `font`: its face and its size in points.
  static std::string styleElement(const kit::Font& font);

  void setDelegate(std::weak_ptr<UserInfoCellDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  const std::shared_ptr<kit::Label>& infoLabel() const { return infoLabel_; }
  const std::shared_ptr<kit::HtmlView>& infoHtml() const { return infoHtml_; }
  const std::shared_ptr<kit::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<kit::Button>& extraIconButton() const { return extraIconButton_; }
  // What the row shows, plain or HTML.
  std::string shownText() const;
  // The spacing above and below the text and above the icon.
  double infoTopPaddingConstr = kDefaultPadding;
  double infoBottomPaddingConstr = kDefaultPadding;
  double iconTopPaddingConstr = kDefaultPadding;

  void extraIconButtonTapped(kit::Button& sender);

  void prepareForReuse() override;
  void layoutSubviews() override;
  kit::Size sizeThatFits(kit::Size size) const override;
  std::string kindName() const override { return "UserInfoCell"; }

 private:
  void setExtraIcon(std::shared_ptr<kit::Image> extraIcon);
  double textLeft() const;
  double textWidth(double width) const;

  std::shared_ptr<kit::ImageView> iconImageView_;
  std::shared_ptr<kit::Label> infoLabel_;
  std::shared_ptr<kit::HtmlView> infoHtml_;
  std::shared_ptr<kit::Button> extraIconButton_;
  bool html_ = false;
  std::weak_ptr<UserInfoCellDelegate> delegate_;
};

}  // namespace tavlin
