#include "src/accounts/UserTableCell.hpp"

#include <algorithm>

#include "kelbrin/LabelExtensions.hpp"
#include "kelbrin/Util.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/ui/FollowLook.hpp"

namespace tavlin {

namespace {

constexpr double kAvatarSize = 44;
constexpr double kTextLeft = 72;
constexpr double kExtraWidth = FollowLook::kWidth;
constexpr double kVerifiedSize = 18;
constexpr double kVerifiedGap = 4;
constexpr kit::Color kDarkText{0.0, 0.0, 0.0, 1.0};

}  // namespace

UserTableCell::UserTableCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, std::move(reuseIdentifier)) {
  setFrame({0, 0, 375, kRowHeight});
  profileImageButton_ = std::make_shared<kit::Button>();
  profileImageButton_->setFrame({16, (kRowHeight - kAvatarSize) / 2, kAvatarSize, kAvatarSize});
  profileImageButton_->layer().cornerRadius = kAvatarSize / 2;
  profileImageButton_->setClipsToBounds(true);
  profileImageButton_->imageView()->setContentMode(kit::ContentMode::scaleAspectFill);
  profileImageButton_->accessibilityIdentifier = kAvatarIdentifier;
  profileImageButton_->setBackgroundColor(kit::Color::white(0.9));
  // Taps on the avatar and the name fall through to the row, which the host selects.
  profileImageButton_->setUserInteractionEnabled(false);
  contentView()->addSubview(profileImageButton_);

  usernameLabel_ = std::make_shared<kit::Label>();
  usernameLabel_->setFont(kit::Font::boldSystemFont(15));
  usernameLabel_->setUserInteractionEnabled(false);
  contentView()->addSubview(usernameLabel_);
  fullNameLabel_ = std::make_shared<kit::Label>();
  fullNameLabel_->setFont(kit::Font::systemFont(13));
  fullNameLabel_->setTextColor(kit::Color::gray());
  fullNameLabel_->setFrame({kTextLeft, 32, 375 - kTextLeft - kExtraWidth - 24, 20});
  contentView()->addSubview(fullNameLabel_);

  verifiedButton_ = std::make_shared<kit::Button>();
  // The badge's picture, or a tick in its place where the catalogue has none.
  if (kit::Image::isRegistered("icon_verified")) {
    verifiedButton_->setImage(kit::Image::named("icon_verified"), kit::ControlState::normal);
  } else {
    verifiedButton_->setTitle("\u2713", kit::ControlState::normal);
    verifiedButton_->setTitleColor(accentColor, kit::ControlState::normal);
  }
  verifiedButton_->accessibilityIdentifier = kVerifiedIdentifier;
  verifiedButton_->setHidden(true);
  contentView()->addSubview(verifiedButton_);
  // As the row is laid out, the user name sits above the full name; a user row without a full
  // name moves it down (a leaderboard row keeps this place).
  setUsernameTop(kUsernameTopWithFullName);

  extraInfoLabel_ = std::make_shared<kit::Label>();
  extraInfoLabel_->setFrame({375 - kExtraWidth - 16, (kRowHeight - FollowLook::kHeight) / 2,
                             kExtraWidth, FollowLook::kHeight});
  // The follow look's box and letters; a leaderboard's count and Block take them too, without
  // the box.
  FollowLook::applyOnRow(*extraInfoLabel_, false);
  extraInfoLabel_->accessibilityIdentifier = kExtraInfoIdentifier;
  contentView()->addSubview(extraInfoLabel_);
}

void UserTableCell::setUsernameTop(double top) {
  usernameLabel_->setFrame({kTextLeft, top, 375 - kTextLeft - kExtraWidth - 48, 20});
  placeVerifiedBadge();
}

void UserTableCell::placeVerifiedBadge() {
  // The badge follows the end of the name, so it reads as part of the name and never as a state
  // of the right-hand label; a name cut to its room puts it at the room's end.
  const kit::Rect name = usernameLabel_->frame();
  const double textWidth =
      std::min(usernameLabel_->sizeThatFits({name.width(), name.height()}).width, name.width());
  verifiedButton_->setFrame({name.minX() + textWidth + kVerifiedGap,
                             name.midY() - kVerifiedSize / 2, kVerifiedSize, kVerifiedSize});
}

void UserTableCell::setAvatar(const std::optional<std::string>& address) {
  // Always through the cache, which shows the placeholder until the picture comes: a row given
  // another person meanwhile never shows the earlier person's late picture, and that late load,
  // with a picture or a failure, never takes the new person's picture away.
  const bool usable = address && !address->empty();
  kit::ImageCache::shared().setImage(profileImageButton_, kit::ControlState::normal,
                                     usable ? address : std::nullopt,
                                     kit::Image::named(kDefaultAvatar));
}

void UserTableCell::config(const std::shared_ptr<User>& shown, bool hideFollowLabel) {
  ensureObserving();
  extraInfoLabel_->setUserInteractionEnabled(true);
  verifiedButton_->setHidden(!shown->isVerified);
  user = shown;
  contester = nullptr;
  setAvatar(shown->profileImageURL);
  usernameLabel_->setText(shown->username);
  fullNameLabel_->setText(shown->fullName.value_or(""));
  // Sets the name's place and the badge's beside it.
  setUsernameTop(shown->fullName && !shown->fullName->empty() ? kUsernameTopWithFullName
                                                              : kUsernameTopAlone);
  if (hideFollowLabel)
    extraInfoLabel_->setHidden(true);
  else
    updateFollowLabel();
}

void UserTableCell::config(const std::shared_ptr<Contester>& shown) {
  ensureObserving();
  extraInfoLabel_->setUserInteractionEnabled(false);
  user = nullptr;
  contester = shown;
  setAvatar(shown->profileImageURL);
  usernameLabel_->setText(shown->username);
  fullNameLabel_->setText(shown->name.value_or(""));
  extraInfoLabel_->setText(kelbrin::Util::formatNumber(shown->dazzoCount, 1000, true));
  extraInfoLabel_->setTextColor(kDarkText);
  extraInfoLabel_->setBackgroundColor(kit::Color::white());
  extraInfoLabel_->layer().borderColor = kit::Color::clear();
}

void UserTableCell::updateFollowLabel() {
  if (!user)
    return;
  auto& layer = extraInfoLabel_->layer();
  if (currentUser && currentUser->id == user->id) {
    extraInfoLabel_->setText("");
    layer.borderColor = kit::Color::clear();
    extraInfoLabel_->setBackgroundColor(kit::Color::clear());
  } else {
    FollowLook::applyOnRow(*extraInfoLabel_, user->isFollowing);
  }
}

void UserTableCell::updateBlockLabel(bool isBlocked) {
  extraInfoLabel_->setText(isBlocked ? "Unblock" : "Block");
  extraInfoLabel_->setTextColor(kDarkText);
  extraInfoLabel_->setBackgroundColor(kit::Color::clear());
  extraInfoLabel_->layer().borderColor = kit::Color::clear();
}

void UserTableCell::ensureObserving() {
  if (observing_)
    return;
  observing_ = true;
  const auto self = sharedAs<UserTableCell>();
  auto nameTap = std::make_shared<kit::TapGestureRecognizer>();
  nameTap->addTarget(self, &UserTableCell::usernameLabelTapped);
  usernameLabel_->addGestureRecognizer(nameTap);
  profileImageButton_->addTarget(self, &UserTableCell::profileImageButtonTapped,
                                 kit::ControlEvent::touchUpInside);
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &UserTableCell::extraInfoLabelTapped);
  extraInfoLabel_->addGestureRecognizer(tap);
  followObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateFollowUser, nullptr,
      [this](const kit::Notification& notification) { didUpdateFollowUser(notification); });
}

void UserTableCell::didUpdateFollowUser(const kit::Notification& notification) {
  if (!user)
    return;
  auto posted = notification.userInfoObject<User>(UserInfoKey::kUser);
  if (!posted || posted->id != user->id)
    return;
  user->isFollowing = posted->isFollowing;
  updateFollowLabel();
}

void UserTableCell::usernameLabelTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  if (auto host = delegate.lock())
    host->userTableCellDidTapUsernameLabel(*this, recognizer);
}

void UserTableCell::profileImageButtonTapped(kit::Button& sender) {
  if (auto host = delegate.lock())
    host->userTableCellDidTapProfileImage(*this, sender);
}

void UserTableCell::extraInfoLabelTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  auto label = std::dynamic_pointer_cast<kit::Label>(recognizer.view());
  if (!label || !kelbrin::textAreaContains(*label, recognizer.location(label.get()), true))
    return;
  if (auto host = delegate.lock())
    host->userTableCellDidTapExtraInfoLabel(*this, recognizer);
}

}  // namespace tavlin
