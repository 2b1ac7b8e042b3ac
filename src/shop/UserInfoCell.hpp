#pragma once
// A row of profile or detail information: a small icon, a text (plain, or HTML shown by the HTML
// view, which runs no script and fetches nothing) and an optional trailing icon button whose tap
// goes to the delegate. Sizes itself to its text, for tables with automatic row heights.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/HtmlView.hpp"
#include "platform/ui/Image.hpp"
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
  static constexpr char kFontName[] = "AvenirNext-Medium";
  static constexpr double kFontSize = 13;
  static constexpr double kPadding = 10;
  static constexpr double kIconWidth = 44;
  static constexpr double kIconSize = 24;

  explicit UserInfoCell(const std::string& reuseIdentifier = kReuseIdentifier);

  // The full row: the icon (none clears it and collapses the icon column), the text as HTML,
  // the trailing icon.
  void configure(std::shared_ptr<kit::Image> icon,
                 const std::optional<std::string>& text,
                 std::shared_ptr<kit::Image> extraIcon);
  // A row without icon and with plain text.
  void configure(const std::optional<std::string>& text, std::shared_ptr<kit::Image> extraIcon);
  void extraIconButtonTapped(kit::Button& sender);

  // The HTML the row shows for `text` in `font`: the text followed by the body style.
  static std::string htmlSource(const std::string& text, const kit::Font& font);

  std::weak_ptr<UserInfoCellDelegate> delegate;

  const std::shared_ptr<kit::Button>& iconButton() const { return iconButton_; }
  const std::shared_ptr<kit::Label>& infoLabel() const { return infoLabel_; }
  const std::shared_ptr<kit::HtmlView>& infoHtmlView() const { return infoHtmlView_; }
  const std::shared_ptr<kit::Button>& extraIconButton() const { return extraIconButton_; }
  double iconButtonWidth() const { return iconButtonWidth_; }
  // What the row shows, plain or HTML.
  std::string shownText() const;

  void layoutSubviews() override;
  kit::Size sizeThatFits(kit::Size size) const override;
  std::string kindName() const override { return "UserInfoCell"; }

 private:
  void setExtraIcon(std::shared_ptr<kit::Image> extraIcon);
  void applyFontAndPadding();
  double textWidth(double rowWidth) const;

  std::shared_ptr<kit::Button> iconButton_;
  std::shared_ptr<kit::Label> infoLabel_;
  std::shared_ptr<kit::HtmlView> infoHtmlView_;
  std::shared_ptr<kit::Button> extraIconButton_;
  double iconButtonWidth_ = kIconWidth;
  double infoTopPadding_ = kPadding;
  double infoBottomPadding_ = kPadding;
  double iconTopPadding_ = kPadding;
  bool wired_ = false;
};

}  // namespace tavlin
