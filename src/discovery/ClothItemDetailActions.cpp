// The item screen's buttons: "Buy Now" (its shop's web page, once the person agreed to leave the
// app), the heart and, held, the add-to-lookbooks sheet, the add-to-lookbook button while a
// lookbook is being edited, and sharing.

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/FavoriteResult.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

// Null entries in the lookbook are skipped rather than dereferenced.
bool holdsItem(const FolioItem& folio, const std::string& id) {
  return std::any_of(folio.clothItems.begin(), folio.clothItems.end(),
                     [&](const auto& item) { return item && item->id == id; });
}

}  // namespace

void ClothItemDetailVC::confirmLeavingApp(const std::string& address) {
  // Only web addresses leave the app, and only after the person agrees.
  const auto url = WebLink::openableURL(address);
  // An address that cannot be made openable, or that the system cannot open, is dropped without a
  // message.
  if (!url || !kit::Application::shared().canOpenURL(*url))
    return;
  WebLink::confirmAndOpen(*url, *this);
}

// --- Shop now, favourite, lookbook, share ---

void ClothItemDetailVC::showNowButtonTapped(kit::Button&) {
  constexpr char kLabel[] = "showNowButtonTapped(_:)";
  // The shop-now event is logged whether or not the shop link below works, and its result is only
  // traced.
  ClothItemService::logShopNowEvent(clothItem_->id, [kLabel](bool success) {
    kelbrin::Log::log(
        success ? "Logged shop now event sucessfully." : "Failed to log shop now event.",
        kelbrin::Log::Level::trace, kLabel);
  });
  const auto& shopURL = clothItem_->shopURL;
  // A missing shop link and one that cannot be opened both lead to the no-link alert.
  const auto url = shopURL ? WebLink::openableURL(*shopURL) : std::nullopt;
  if (url && kit::Application::shared().canOpenURL(*url)) {
    confirmLeavingApp(*url);
    return;
  }
  kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kNoShopURLMessage, this);
}

void ClothItemDetailVC::showFavorite(bool favorite) {
  favoritedButton_->setSelected(favorite);
  favoritedButton_->setTintColor(favorite ? favoritedTintColor : unfavoritedTintColor);
}

void ClothItemDetailVC::favoritedButtonTapped(kit::Button& sender) {
  // A signed-out person gets an alert and no request is sent.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, this);
    return;
  }
  // A screen-level lock, set before the request and cleared only when the on-screen reply runs.
  if (favoritedButtonLocked_)
    return;
  // Shared with every other heart of the item (the cards it came from).
  auto mark = InFlight::begin(InFlight::favoriteItemKey(clothItem_->id));
  // No mark means another heart of this item has a request running, so the tap is ignored.
  if (!mark)
    return;
  favoritedButtonLocked_ = true;
  // The tapped button is held weakly. If it is gone when the reply comes, its selection counts as
  // false.
  std::weak_ptr<kit::Button> button =
      std::static_pointer_cast<kit::Button>(sender.shared_from_this());
  auto onScreen = replies_.wrap([this, button](AddRemoveStatus status) {
    favoritedButtonLocked_ = false;
    const auto tapped = button.lock();
    const auto favorite = favoriteAfter(status, tapped && tapped->isSelected());
    if (!favorite)
      return;
    unconfirmedComment_.serviceAnswered();
    clothItem_->isFavorited = *favorite;
    // The post also reaches this screen's own observer, which sets the heart's selection and tint.
    kit::NotificationCenter::defaultCenter().post(
        NotificationName::didUpdateFavoriteClothItem, nullptr,
        {{UserInfoKey::kClothItem, std::static_pointer_cast<kit::Object>(clothItem_)}});
  });
  // The mark is ended in the outer callback, before the wrapped one, so the shared key is released
  // on every reply.
  ClothItemService::favoriteClothItem(
      clothItem_->id, [mark, onScreen](AddRemoveStatus status, std::optional<std::string>) {
        mark->end();
        onScreen(status);
      });
}

void ClothItemDetailVC::favoritedButtonLongPressed(kit::LongPressGestureRecognizer& recognizer) {
  // Only the start of the hold acts; later states of the same gesture are ignored, so one hold
  // opens one sheet.
  if (recognizer.state() != kit::GestureRecognizer::State::began)
    return;
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, this);
    return;
  }
  const auto& make = Screens::shared().makeQuickOptionsVC;
  // If no maker is registered or it makes no sheet, the hold does nothing.
  auto sheet = make ? make(clothItem_) : nullptr;
  if (!sheet)
    return;
  sheet->modalPresentationStyle = kit::ModalPresentationStyle::overFullScreen;
  present(sheet, true);
}

void ClothItemDetailVC::didUpdateFavoriteClothItem(const kit::Notification& notification) {
  const auto changed = notification.userInfoObject<ClothItem>(UserInfoKey::kClothItem);
  // Only a change for this screen's item id counts.
  if (!changed || changed->id != clothItem_->id)
    return;
  showFavorite(changed->isFavorited);
  clothItem_->isFavorited = changed->isFavorited;
}

std::shared_ptr<FolioEditor> ClothItemDetailVC::folioEditor() const {
  // When the edit screen is absent, this logs it and falls back to the editor of the lookbook
  // editing navigation.
  if (auto editor = Screens::shared().editFolioVC())
    return editor;
  kelbrin::Log::log("edit folio vc is nil...", kelbrin::Log::Level::warning,
                    "addToFolioButtonTapped(_:)");
  return Screens::shared().editFolioNavEditor();
}

void ClothItemDetailVC::showFolioState() {
  const auto editor = Screens::shared().editFolioVC();
  const auto folio = editor ? editor->folioItem() : nullptr;
  // The item counts as added when the open editor's lookbook holds its id. With no editor or no
  // lookbook, the add icon shows.
  const bool added = folio && holdsItem(*folio, clothItem_->id);
  addToFolioButton_->setTitle(added ? kAddedTitle : "", kit::ControlState::normal);
  addToFolioButton_->setImage(added ? nullptr : iconNamed(kAddImageName),
                              kit::ControlState::normal);
}

void ClothItemDetailVC::addToFolioButtonTapped(kit::Button&) {
  const auto editor = folioEditor();
  if (!editor)
    return;
  const auto folio = editor->folioItem();
  // The button toggles: an item already in the lookbook is removed, otherwise it is added.
  if (folio && holdsItem(*folio, clothItem_->id))
    editor->remove(clothItem_);
  else
    editor->add(clothItem_);
}

void ClothItemDetailVC::shareButtonTapped(kit::Button& sender) {
  AppUtil::shareItem(*clothItem_, std::static_pointer_cast<kit::View>(sender.shared_from_this()),
                     this);
}

}  // namespace tavlin
