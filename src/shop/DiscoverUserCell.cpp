/*
 * Builds a table row that shows a user's full name, an @-prefixed username and a follow label on
 * the right, and passes taps on that label to a weakly held delegate. The constructor creates and
 * styles the three labels. config, called for each row, wires the tap recognizer once and fills
 * the labels from the user. layoutSubviews then places the labels against the content view's
 * width.
 */
#include "src/shop/DiscoverUserCell.hpp"

#include "platform/ui/Font.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/model/Globals.hpp"
#include "src/model/User.hpp"

namespace tavlin {

DiscoverUserCell::DiscoverUserCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      fullNameLabel_(std::make_shared<kit::Label>()),
      usernameLabel_(std::make_shared<kit::Label>()),
      extraInfoLabel_(std::make_shared<kit::Label>()) {
  fullNameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  usernameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 13));
  usernameLabel_->setTextColor(kit::Color::gray());
  extraInfoLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 13));
  extraInfoLabel_->setTextAlignment(kit::TextAlignment::center);
  // Turned on so the tap recognizer that config attaches can receive touches.
  extraInfoLabel_->setUserInteractionEnabled(true);
  for (const auto& view : {fullNameLabel_, usernameLabel_, extraInfoLabel_})
    contentView()->addSubview(view);
}

void DiscoverUserCell::config(const std::shared_ptr<User>& user, bool hideFollowLabel) {
  // The recognizer is attached here rather than in the constructor because shared_from_this needs
  // an owning shared_ptr, which does not exist during construction. wired_ keeps a reused cell
  // from stacking a second recognizer.
  if (!wired_) {
    wired_ = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(std::static_pointer_cast<DiscoverUserCell>(shared_from_this()),
                   &DiscoverUserCell::extraInfoLabelTapped);
    extraInfoLabel_->addGestureRecognizer(tap);
  }
  user_ = user;
  // A null user blanks both names, and a user without a full name shows an empty one.
  fullNameLabel_->setText(user ? user->fullName.value_or("") : "");
  usernameLabel_->setText(user ? "@" + user->username : "");
  // A null user counts as not followed, so the label shows the follow text in the accent color.
  const bool following = user && user->isFollowing;
  extraInfoLabel_->setText(following ? kFollowingText : kFollowText);
  extraInfoLabel_->setTextColor(following ? kit::Color::gray() : accentColor);
  extraInfoLabel_->setHidden(hideFollowLabel);
}

void DiscoverUserCell::extraInfoLabelTapped(kit::GestureRecognizer&) {
  // The delegate is held weakly, so once it is gone the tap does nothing.
  if (auto target = delegate.lock())
    target->userTableCellDidTapExtraInfoLabel(*this, *extraInfoLabel_);
}

void DiscoverUserCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  // Subtracting 130 leaves the 20-point inset plus room for the follow label. With a width of 375,
  // the names get 245 points (from 20 to 265) and the label spans 275 to 359. A width under 130
  // clamps the names to 0.
  const double textWidth = std::max(0.0, bounds.size.width - 130);
  fullNameLabel_->setFrame({20, 10, textWidth, 20});
  usernameLabel_->setFrame({20, 31, textWidth, 18});
  extraInfoLabel_->setFrame({bounds.size.width - 100, 15, 84, 30});
}

}  // namespace tavlin
