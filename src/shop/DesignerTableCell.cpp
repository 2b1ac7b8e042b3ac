/*
 * Drives one designer row. config points the cell at a designer, restyles the follow button, fills
 * in the names and the heart, and requests the avatar; the first config also wires the buttons.
 * The heart sends a favorite request through DesignerService, guarded per designer by InFlight. On
 * success it writes the designer's mark and posts didUpdateFavoriteDesigner. The follow button
 * hands the designer to UIUtil::toggleFollow. Every row listens for both notifications and updates
 * when the posted designer's id matches its own, which keeps several rows of one designer in step.
 */
#include "src/shop/DesignerTableCell.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/ui/FollowLook.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

// Maps a stored raw value to a style: 0 is follow, 1 is favorite, and any other value, such as 2
// or -1, gives no style.
std::optional<DesignerTableCell::RightButtonStyle> DesignerTableCell::rightButtonStyleFromRaw(
    int raw) {
  switch (raw) {
    case 0:
      return RightButtonStyle::follow;
    case 1:
      return RightButtonStyle::favorite;
    default:
      return std::nullopt;
  }
}

DesignerTableCell::DesignerTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      profileImageButton_(std::make_shared<kit::Button>()),
      fullNameLabel_(std::make_shared<kit::Label>()),
      usernameLabel_(std::make_shared<kit::Label>()),
      favoritedButton_(std::make_shared<kit::Button>()),
      followButton_(std::make_shared<RoundedButton>()) {
  fullNameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  fullNameLabel_->setTextColor(kit::Color::black());
  usernameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 13));
  usernameLabel_->setTextColor(kit::Color::gray());
  ClothItemView::showHeartStates(*favoritedButton_);
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           profileImageButton_, fullNameLabel_, usernameLabel_, favoritedButton_, followButton_})
    contentView()->addSubview(view);

  // The avatar's picture fills its round frame.
  profileImageButton_->imageView()->setContentMode(kit::ContentMode::scaleAspectFill);
  favoritedButton_->setTintColor(accentColor);
  // With the avatar hidden and untappable, the names move left to start at 20.
  if (kShouldHideProfileImage) {
    profileImageButton_->setUserInteractionEnabled(false);
    profileImageButton_->setAlpha(0);
    fullNameLeading_ = 20;
  }
  // The heart stays hidden until setRightButtonStyle selects the favorite style.
  favoritedButton_->setAlpha(0);

  auto& center = kit::NotificationCenter::defaultCenter();
  // Registered once for the cell's whole life, not on each config.
  favoriteObserver_ = center.addObserver(
      NotificationName::didUpdateFavoriteDesigner, nullptr,
      [this](const kit::Notification& notification) { didUpdateFavoriteDesigner(notification); });
  followObserver_ = center.addObserver(
      NotificationName::didUpdateFollowDesigner, nullptr,
      [this](const kit::Notification& notification) { didUpdateFollowDesigner(notification); });
}

// Runs on the first config only. It needs a shared pointer to this cell, which cannot be made
// while the constructor runs.
void DesignerTableCell::wireButtons() {
  if (wired_)
    return;
  wired_ = true;
  auto self = std::static_pointer_cast<DesignerTableCell>(shared_from_this());
  favoritedButton_->addTarget(self, &DesignerTableCell::favoritedButtonTapped,
                              kit::ControlEvent::touchUpInside);
  followButton_->addTarget(self, &DesignerTableCell::followButtonTapped,
                           kit::ControlEvent::touchUpInside);
}

void DesignerTableCell::setRightButtonStyle(RightButtonStyle style) {
  rightButtonStyle_ = style;
  const bool follow = style == RightButtonStyle::follow;
  // After this call, exactly one of the two right-hand buttons is visible.
  followButton_->setAlpha(follow ? 1 : 0);
  favoritedButton_->setAlpha(follow ? 0 : 1);
}

void DesignerTableCell::config(const std::shared_ptr<Designer>& designer) {
  wireButtons();
  designer_ = designer;
  // Restyles before the labels are filled. With no designer, the button keeps whatever look the
  // previous config gave it.
  updateFollowButton();
  fullNameLabel_->setText(designer && designer->fullName ? *designer->fullName : std::string());
  usernameLabel_->setText("@" + (designer ? designer->username : std::string()));
  favoritedButton_->setSelected(designer && designer->isFavorited);

  // Cleared first, so a reused row never shows the previous designer's avatar while the new one
  // loads. An empty address counts as no address.
  profileImageButton_->setImage(nullptr, kit::ControlState::normal);
  std::optional<std::string> address;
  if (designer && designer->profileImageURL && !designer->profileImageURL->empty())
    address = designer->profileImageURL;
  std::weak_ptr<DesignerTableCell> weak =
      std::static_pointer_cast<DesignerTableCell>(shared_from_this());
  // Weak, so the reply keeps neither the cell nor the designer alive.
  std::weak_ptr<Designer> shown = designer;
  kit::ImageCache::shared().setImage(
      profileImageButton_, kit::ControlState::normal, address, nullptr,
      [weak, shown](std::shared_ptr<kit::Image>, std::optional<kit::ImageLoadError> error,
                    const std::string&) {
        auto self = weak.lock();
        if (!self)
          return;
        if (error && error->kind == kit::ImageLoadError::Kind::superseded)
          return;  // the cache never shows a superseded picture
        if (error)
          kelbrin::Log::log("error while downloading profile image: " + error->description,
                            kelbrin::Log::Level::error, "config(with:)");
        // If the cell now shows another designer, shows none, or the designer object is gone, the
        // avatar is cleared.
        auto expected = shown.lock();
        if (!self->designer_ || self->designer_ != expected) {
          kelbrin::Log::log("profile image is download for wrong designer...",
                            kelbrin::Log::Level::trace, "profile-image-log");
          self->profileImageButton_->setImage(nullptr, kit::ControlState::normal);
        }
      });
}

void DesignerTableCell::updateFollowButton() {
  if (!designer_)
    return;
  FollowLook::applyOnRow(*followButton_, designer_->isFollowing);
}

// Null when the delegate is gone or is not a view controller; the alerts below then don't show.
std::shared_ptr<kit::ViewController> DesignerTableCell::delegateViewController() const {
  return std::dynamic_pointer_cast<kit::ViewController>(delegate.lock());
}

namespace {

// Keyed by id, so two rows showing the same designer share one in-flight mark.
std::string favoriteKey(const Designer& designer) {
  return "favorite-designer:" + designer.id;
}

}  // namespace

void DesignerTableCell::favoritedButtonTapped(kit::Button& sender) {
  if (!currentUser) {
    if (auto presenter = delegateViewController())
      kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, presenter.get());
    return;
  }
  // While the designer's heart is on its way (from this row or another showing the designer) a
  // tap does nothing: the service flips the mark per request.
  if (designer_ && InFlight::contains(favoriteKey(*designer_)))
    return;
  // The delegate hears of the tap before the request starts, even if begin then refuses it.
  if (auto owner = delegate.lock())
    owner->designerTableCellDidTapFavorite(*this, sender);
  auto designer = designer_;
  if (!designer)
    return;
  // A null mark means no request may start, so the tap ends here.
  auto mark = InFlight::begin(favoriteKey(*designer));
  if (!mark)
    return;
  // The heart follows the service's answer: a failed change leaves it as it was and says so.
  const bool wasFavorited = designer->isFavorited;
  std::weak_ptr<DesignerTableCell> weak =
      std::static_pointer_cast<DesignerTableCell>(shared_from_this());
  DesignerService::favoriteDesigner(
      designer->id, [designer, wasFavorited, weak, mark](AddRemoveStatus status,
                                                         std::optional<std::string> message) {
        // The mark ends before anything else, so a new tap can go out as soon as any reply
        // arrives.
        mark->end();
        // added and removed set the mark outright, while succeeded flips the value taken at tap
        // time: wasFavorited false gives true.
        bool favorited = wasFavorited;
        switch (status) {
          case AddRemoveStatus::added:
            favorited = true;
            break;
          case AddRemoveStatus::removed:
            favorited = false;
            break;
          case AddRemoveStatus::succeeded:
            favorited = !wasFavorited;
            break;
          // On failure the model keeps its value. The alert uses the service's message when it has
          // text, and this row's heart is reset only if the row still shows the same designer.
          case AddRemoveStatus::failed: {
            auto self = weak.lock();
            auto presenter = self ? self->delegateViewController() : nullptr;
            if (presenter)
              kelbrin::AlertStore::okayAlertWithTitle(
                  kFavoriteFailedTitle,
                  message && !message->empty() ? *message : std::string(kFavoriteFailedMessage),
                  presenter.get());
            if (self && self->designer_ && self->designer_->id == designer->id)
              self->favoritedButton_->setSelected(designer->isFavorited);
            return;
          }
        }
        // The heart itself changes through the notification below, which reaches this row and
        // every other row with the same id.
        designer->isFavorited = favorited;
        kit::NotificationCenter::defaultCenter().post(
            NotificationName::didUpdateFavoriteDesigner, nullptr,
            {{UserInfoKey::kDesigner, std::static_pointer_cast<kit::Object>(designer)}});
      });
}

void DesignerTableCell::followButtonTapped(kit::Button& sender) {
  // Without a presenting view controller the tap does nothing, not even the signed-out alert.
  auto presenter = delegateViewController();
  if (!presenter)
    return;
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, presenter.get());
    return;
  }
  if (!designer_)
    return;
  if (auto owner = delegate.lock())
    owner->designerTableCellDidTapFollow(*this, sender);
  // The tapped button is passed on as the view the follow change comes from.
  auto source = std::static_pointer_cast<kit::View>(sender.shared_from_this());
  UIUtil::toggleFollow(designer_, source, presenter);
}

void DesignerTableCell::didUpdateFavoriteDesigner(const kit::Notification& notification) {
  auto posted = notification.userInfoObject<Designer>(UserInfoKey::kDesigner);
  // Compares ids rather than pointers, so a row holding another copy of the designer still
  // updates.
  if (!posted || !designer_ || designer_->id != posted->id)
    return;
  favoritedButton_->setSelected(posted->isFavorited);
}

void DesignerTableCell::didUpdateFollowDesigner(const kit::Notification& notification) {
  if (!designer_) {
    kelbrin::Log::log("no designer found...", kelbrin::Log::Level::warning,
                      "didUpdateFollowDesigner(_:)");
    return;
  }
  auto posted = notification.userInfoObject<Designer>(UserInfoKey::kDesigner);
  if (!posted) {
    kelbrin::Log::log("no updated designer found...", kelbrin::Log::Level::warning,
                      "didUpdateFollowDesigner(_:)");
    return;
  }
  if (posted->id != designer_->id)
    return;
  // Copies the follow state into this row's own designer object before restyling.
  designer_->isFollowing = posted->isFollowing;
  updateFollowButton();
}

void DesignerTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Size size = contentView()->bounds().size;
  const double buttonWidth = FollowLook::kWidth;
  // A 40-point avatar, 12 in from the left and centred vertically.
  profileImageButton_->setFrame({12, (size.height - 40) / 2, 40, 40});
  // The text runs from the leading edge to 24 short of the button, and never below zero. With a
  // leading of 20 and an 80-wide button, a 375 row gives 375 - 20 - 80 - 24 = 251.
  const double textWidth = std::max(0.0, size.width - fullNameLeading_ - buttonWidth - 24);
  // For a 60-point row, the name spans y 10 to 30 and the username y 31 to 49.
  fullNameLabel_->setFrame({fullNameLeading_, size.height / 2 - 20, textWidth, 20});
  usernameLabel_->setFrame({fullNameLeading_, size.height / 2 + 1, textWidth, 18});
  followButton_->setFrame({size.width - buttonWidth - 12, (size.height - FollowLook::kHeight) / 2,
                           buttonWidth, FollowLook::kHeight});
  // A 44-point heart, 12 from the right edge, in the same spot as the follow button; only one of
  // the two is visible.
  favoritedButton_->setFrame({size.width - 44 - 12, (size.height - 44) / 2, 44, 44});
}

}  // namespace tavlin
