/*
 * Gathers shared screen helpers: one progress overlay and one banner held in file-level pointers
 * that the registered resets clear, link opening in an in-app browser, opening items, designers
 * and people, follow toggles, and finding the top screen or drawer to present over. The opening
 * helpers refetch a stale object behind the overlay and hold the presenter weakly, so a presenter
 * freed meanwhile opens nothing. Screens come from makers in the Screens registry, and an unset
 * maker opens nothing.
 */
#include "src/ui/UIUtil.hpp"

#include <algorithm>
#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/BrowserViewController.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ProgressOverlay.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FollowService.hpp"
#include "src/api/InFlight.hpp"
#include "src/api/UserService.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/RoomItemDetails.hpp"
#include "src/model/User.hpp"
#include "src/shell/AppState.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

// The single overlay this file tracks; each new showProgress replaces it.
std::shared_ptr<kit::ProgressOverlay> overlay;

const bool progressOverlayResetRegistered = kit::registerReset([] { overlay.reset(); });

// The overlay this helper showed, unless it has been hidden since (by another overlay, too).
std::shared_ptr<kit::ProgressOverlay> shownOverlay() {
  // An overlay that is already hiding is forgotten here, so later calls treat it as not shown.
  if (overlay && overlay->isHiding())
    overlay.reset();
  return overlay;
}

}  // namespace

std::shared_ptr<kit::View> UIUtil::showProgress(const std::shared_ptr<kit::View>& view) {
  // A repeat call for the same view returns the shown overlay instead of stacking another. A
  // different view, or a null view, falls through to show a new one.
  if (auto shown = shownOverlay(); shown && view && shown->superview() == view) {
    kelbrin::Log::log("already presenting in the given view, skip...", kelbrin::Log::Level::trace,
                      "showProgress(inView:)");
    return shown;
  }
  // Showing a new overlay hides the one on the other view.
  overlay = kit::ProgressOverlay::show(view, true);
  // When show gives no overlay, the identifier is skipped and null is returned.
  if (overlay)
    overlay->accessibilityIdentifier = kProgressOverlayIdentifier;
  return overlay;
}

// Hides, with animation, only an overlay that is not already hiding, then forgets the pointer
// either way.
void UIUtil::hideProgress() {
  if (auto shown = shownOverlay())
    shown->hide(true);
  overlay.reset();
}

std::shared_ptr<kit::View> UIUtil::progressOverlay() {
  return shownOverlay();
}

// --- Banners ---

namespace {

std::shared_ptr<kit::Banner> banner;

const bool bannerReset = kit::registerReset([] { banner.reset(); });

}  // namespace

std::shared_ptr<kit::View> UIUtil::showBanner(const std::string& title,
                                              std::optional<std::string> subtitle,
                                              kit::Color backgroundColor,
                                              kit::Color textColor,
                                              double fontSize) {
  // Only one banner exists at a time. The previous banner is taken out of the pointer and
  // dismissed without animation before the new one is built.
  if (auto previous = std::exchange(banner, nullptr))
    previous->dismiss(false);
  banner = std::make_shared<kit::Banner>(title, std::move(subtitle), backgroundColor);
  banner->detailLabel()->setFont(kit::Font::namedOrSystem(kBannerDetailFontName, fontSize));
  banner->detailLabel()->setTextColor(textColor);
  // Without a screen to show it on, the banner takes the key window's view or shows nothing.
  const auto top = topScreen();
  banner->show(top ? top->view() : nullptr, kBannerDuration);
  return banner;
}

std::shared_ptr<kit::View> UIUtil::currentBanner() {
  // A banner that has stopped showing is dropped, so this returns null once it is gone.
  if (banner && !banner->isShowing())
    banner.reset();
  return banner;
}

// --- Links ---

void UIUtil::openURL(std::string_view link, std::shared_ptr<kit::ViewController> presenter) {
  // With no presenter given, currentMainTabBC presents. A link that openableURL rejects, or the
  // lack of any presenter, opens nothing.
  if (!presenter)
    presenter = currentMainTabBC;
  const auto url = WebLink::openableURL(link);
  if (!url || !presenter)
    return;
  presenter->present(std::make_shared<kit::BrowserViewController>(*url), true);
}

// --- Opening items, designers and people ---

UIUtil::ImageDownload UIUtil::imageDownloader;

namespace {

const bool downloaderReset = kit::registerReset([] { UIUtil::imageDownloader = nullptr; });

// A stamp is stale when it is more than kFreshnessLimit from now on either side, so a stamp that
// far in the future is stale too.
bool isStale(double stamp) {
  return std::abs(kit::Date::now() - stamp) > UIUtil::kFreshnessLimit;
}

void showItemScreen(const std::shared_ptr<ClothItem>& item, kit::ViewController& presenter) {
  const auto& make = Screens::shared().makeClothItemDetailVC;
  if (make)
    pushOrPresent(presenter, make(item), true);
}

// Opens a refreshed item: when it has no picture yet, its first detail picture is fetched first,
// racing a 10-second wait. Whichever ends first decides, once; past the wait the item opens
// without its picture and a later picture is dropped.
void openFetchedItem(const std::shared_ptr<ClothItem>& item,
                     const std::weak_ptr<kit::ViewController>& presenter) {
  // A picture is fetched only when the item has none, its first detail address is a web address,
  // and a downloader is installed. Otherwise the item opens at once.
  const bool needsPicture = !item->image && !item->detailImageURLs.empty() &&
                            kit::ExternalBrowser::isWebAddress(item->detailImageURLs.front()) &&
                            UIUtil::imageDownloader;
  if (!needsPicture) {
    UIUtil::hideProgress();
    if (auto shown = presenter.lock())
      showItemScreen(item, *shown);
    return;
  }
  struct Race {
    bool decided = false;
    kit::TaskHandle wait;
  };
  auto race = std::make_shared<Race>();
  // The downloader and the timer both call open. The flag lives in a shared Race so both callbacks
  // see it, and the winner cancels the timer.
  const auto open = [race, item, presenter](std::shared_ptr<kit::Image> image) {
    if (race->decided)
      return;
    race->decided = true;
    race->wait.cancel();
    UIUtil::hideProgress();
    // A timeout passes null, and so may a failed download; either way the item stays without a
    // picture.
    if (image)
      item->image = std::move(image);
    if (auto shown = presenter.lock())
      showItemScreen(item, *shown);
  };
  // The timer is set before the download starts, so a downloader that answers at once still finds
  // a wait to cancel.
  race->wait =
      kit::MainQueue::main().asyncAfter(UIUtil::kImageWaitLimit, [open] { open(nullptr); });
  UIUtil::imageDownloader(item->detailImageURLs.front(),
                          [open](std::shared_ptr<kit::Image> image) { open(std::move(image)); });
}

}  // namespace

void UIUtil::showClothItem(const std::shared_ptr<ClothItem>& item,
                           const std::shared_ptr<kit::ViewController>& presenter) {
  // A null item or presenter opens nothing. A fresh item opens directly, and a stale one is
  // refetched behind the overlay.
  if (!item || !presenter)
    return;
  if (!isStale(item->freshTimestamp)) {
    showItemScreen(item, *presenter);
    return;
  }
  showProgress(presenter->view());
  std::weak_ptr<kit::ViewController> weak = presenter;
  ClothItemService::getItemInfoWithID(
      std::nullopt, item, [item, weak](auto, auto, bool, std::shared_ptr<ClothItem> fetched) {
        if (weak.expired())
          return;
        openFetchedItem(fetched ? fetched : item, weak);
      });
}

void UIUtil::refreshRoomItemIfNeeded(const std::shared_ptr<RoomItemDetails>& roomItem,
                                     const std::shared_ptr<kit::ViewController>& presenter) {
  // Acts only on a stale room item: it is fetched by its item id and opened. A failed fetch hides
  // the overlay and opens nothing.
  if (!roomItem || !presenter || !isStale(roomItem->freshTimestamp))
    return;
  showProgress(presenter->view());
  std::weak_ptr<kit::ViewController> weak = presenter;
  ClothItemService::getItemInfoWithID(roomItem->itemId, nullptr,
                                      [weak](auto, auto, bool, std::shared_ptr<ClothItem> fetched) {
                                        if (weak.expired())
                                          return;
                                        if (!fetched) {
                                          hideProgress();
                                          return;
                                        }
                                        openFetchedItem(fetched, weak);
                                      });
}

void UIUtil::showDesigner(const std::shared_ptr<Designer>& designer,
                          const std::shared_ptr<kit::ViewController>& presenter) {
  if (!designer || !presenter)
    return;
  // open reads the maker when it runs, so a maker installed before the fetch answers is still
  // used.
  const auto open = [designer](kit::ViewController& from) {
    const auto& make = Screens::shared().makeDesignerVC;
    if (make)
      pushOrPresent(from, make(designer), true);
  };
  if (!isStale(designer->networkUpdateTimestamp)) {
    open(*presenter);
    return;
  }
  // With an id, the designer is fetched by id behind the overlay. Without one, it is fetched by
  // username and no overlay is shown.
  const bool byID = !designer->id.empty();
  if (byID)
    showProgress(presenter->view());
  std::weak_ptr<kit::ViewController> weak = presenter;
  DesignerService::getDesignerProfileWith(
      byID ? std::optional<std::string>(designer->id) : std::nullopt,
      byID ? std::nullopt : std::optional<std::string>(designer->username),
      [designer, weak, byID, open](auto, auto, bool, std::shared_ptr<Designer> fetched) {
        auto from = weak.lock();
        if (!from)
          return;
        if (byID)
          hideProgress();
        // A fetched copy is merged into the passed designer, so every holder of that shared object
        // sees the new fields. The screen opens even when the fetch gave nothing.
        if (fetched && fetched != designer)
          designer->update(*fetched);
        open(*from);
      });
}

void UIUtil::showUser(const std::shared_ptr<User>& user,
                      const std::shared_ptr<kit::ViewController>& presenter) {
  if (!user || !presenter)
    return;
  const auto open = [user](kit::ViewController& from) {
    const auto& make = Screens::shared().makeUserProfileVC;
    // A maker that returns no screen, as for a non-profile screen, opens nothing.
    if (auto profile = make ? make(user) : nullptr)
      pushOrPresent(from, std::move(profile), true);
  };
  if (!isStale(user->networkUpdateTimestamp)) {
    open(*presenter);
    return;
  }
  const bool byID = !user->id.empty();
  if (byID)
    showProgress(presenter->view());
  std::weak_ptr<kit::ViewController> weak = presenter;
  UserService::getUserProfileWith(
      byID ? std::optional<std::string>(user->id) : std::nullopt,
      byID ? std::nullopt : std::optional<std::string>(user->username),
      [user, weak, byID, open](auto, auto, bool, std::shared_ptr<User> fetched) {
        auto from = weak.lock();
        if (!from)
          return;
        if (byID)
          hideProgress();
        if (fetched && fetched != user)
          user->update(*fetched);
        open(*from);
      });
}

// --- Following ---

namespace {

enum class FollowRequest { follow, unfollow };

// What a toggle's answer does to the target: followed or not, and the change of a designer's
// follower count.
struct FollowOutcome {
  bool following;
  int followerChange;
};

std::optional<FollowOutcome> outcomeOf(AddRemoveStatus status,
                                       FollowRequest request,
                                       bool isDesigner) {
  // Only a designer's follower count moves, so for a person the change is 0.
  const int change = isDesigner ? 1 : 0;
  switch (status) {
    case AddRemoveStatus::added:
      // Designer plus follow gives {true, +1}, and user plus follow gives {true, 0}. An added
      // answer to an unfollow request marks the target followed without changing the count.
      return FollowOutcome{true, request == FollowRequest::follow ? change : 0};
    case AddRemoveStatus::removed:
      // The count falls by 1 only when a designer unfollow comes back as removed.
      return FollowOutcome{false, request == FollowRequest::unfollow ? -change : 0};
    case AddRemoveStatus::succeeded:
      // A plain success takes the requested direction.
      return request == FollowRequest::follow ? FollowOutcome{true, change}
                                              : FollowOutcome{false, -change};
    // A failure changes nothing and posts no notification.
    case AddRemoveStatus::failed:
      break;
  }
  return std::nullopt;
}

// The in-flight key of a follow toggle: one per person or designer, whichever screen or row
// shows them, since the service flips the follow on every request it gets.
std::string followKey(const User& target, bool isDesigner) {
  return (isDesigner ? "follow-designer:" : "follow-user:") + target.id;
}

void sendFollow(const std::shared_ptr<User>& target, bool isDesigner, FollowRequest request) {
  // No mark from InFlight::begin means nothing is sent.
  auto mark = InFlight::begin(followKey(*target, isDesigner));
  if (!mark)
    return;
  auto answered = [target, request, isDesigner, mark](AddRemoveStatus status, auto) {
    // The mark ends before the outcome is checked, so a failed request also frees the key for the
    // next tap.
    mark->end();
    const auto outcome = outcomeOf(status, request, isDesigner);
    if (!outcome)
      return;
    target->isFollowing = outcome->following;
    // The count is clamped at zero, so a designer with 0 followers who is unfollowed stays at 0.
    target->numberOfFollowers =
        std::max<std::int64_t>(0, target->numberOfFollowers + outcome->followerChange);
    // Observers receive the updated target under the designer or user key.
    kit::NotificationCenter::defaultCenter().post(
        isDesigner ? NotificationName::didUpdateFollowDesigner
                   : NotificationName::didUpdateFollowUser,
        nullptr,
        {{isDesigner ? UserInfoKey::kDesigner : UserInfoKey::kUser,
          std::static_pointer_cast<kit::Object>(target)}});
  };
  if (isDesigner)
    FollowService::followDesigner(target->id, std::move(answered));
  else
    FollowService::followUser(target->id, std::move(answered));
}

void toggle(const std::shared_ptr<User>& target,
            bool isDesigner,
            const std::shared_ptr<kit::View>& sourceView,
            const std::shared_ptr<kit::ViewController>& presenter) {
  // While a toggle of this person is on its way a tap does nothing: the label still shows the
  // state before it, and a second request would flip the follow back.
  if (!target || InFlight::contains(followKey(*target, isDesigner)))
    return;
  // Following needs no confirmation. Unfollowing goes through an action sheet, and without a
  // presenter nothing happens.
  if (!target->isFollowing) {
    sendFollow(target, isDesigner, FollowRequest::follow);
    return;
  }
  if (!presenter)
    return;
  auto sheet = kit::AlertController::make("Unfollow " + target->username,
                                          std::string(UIUtil::kUnfollowMessage),
                                          kit::AlertControllerStyle::actionSheet);
  sheet->addAction(std::make_shared<kit::AlertAction>(
      "Unfollow", kit::AlertActionStyle::destructive, [target, isDesigner](kit::AlertAction&) {
        // The tap asked to unfollow the person it showed as followed; when that changed while
        // the sheet was up, sending would follow them again.
        if (target->isFollowing)
          sendFollow(target, isDesigner, FollowRequest::unfollow);
      }));
  sheet->addAction(std::make_shared<kit::AlertAction>("Cancel", kit::AlertActionStyle::cancel));
  // Anchors the sheet to the source view's bounds when one is given.
  if (sourceView)
    sheet->popoverAnchor = {sourceView, sourceView->bounds()};
  presenter->present(sheet, true);
}

}  // namespace

void UIUtil::toggleFollow(const std::shared_ptr<User>& user,
                          const std::shared_ptr<kit::View>& sourceView,
                          const std::shared_ptr<kit::ViewController>& presenter) {
  toggle(user, false, sourceView, presenter);
}

void UIUtil::toggleFollow(const std::shared_ptr<Designer>& designer,
                          const std::shared_ptr<kit::View>& sourceView,
                          const std::shared_ptr<kit::ViewController>& presenter) {
  // A Designer is passed where a User is taken, so it converts to one. Only the key prefix, the
  // service call, the count change and the notification differ.
  toggle(designer, true, sourceView, presenter);
}

// Rounds the corners and adds a faint dark-grey shadow offset 2 points down with a 4-point blur.
void UIUtil::addCardShadow(kit::View& view, double cornerRadius) {
  kit::Layer& layer = view.layer();
  layer.cornerRadius = cornerRadius;
  layer.shadowOffset = {0, 2};
  layer.shadowColor = kit::Color::darkGray();
  layer.shadowRadius = 4;
  layer.shadowOpacity = 0.15;
}

// A 375 × 812 rectangle gives 375.
double UIUtil::shorterSide(const kit::Rect& bounds) {
  return std::min(bounds.width(), bounds.height());
}

// The main screen's shorter side, whichever way the screen is turned.
double UIUtil::screenSide() {
  return shorterSide(kit::Screen::main().bounds());
}

std::shared_ptr<kit::ViewController> UIUtil::topScreen() {
  auto window = kit::Window::keyWindow();
  auto top = window ? window->rootViewController() : nullptr;
  // A screen on its way out does not count: what is shown over it would leave with it.
  while (top) {
    auto next = top->presentedViewController();
    if (!next || next->isBeingDismissed())
      break;
    top = next;
  }
  return top;
}

namespace {

// The side drawer that holds `screen`, or that presented the screens holding it (the stack of a
// search, with a collection's shop pushed on it).
std::shared_ptr<kit::DrawerController> drawerUnder(const kit::ViewController& screen) {
  // Checks the current controller for a drawer, then climbs to its outermost parent and steps to
  // whatever presented that. It ends with null at a root that nothing presented.
  auto at = std::const_pointer_cast<kit::ViewController>(screen.sharedAs<kit::ViewController>());
  while (at) {
    if (auto drawer = kit::DrawerController::drawerOf(*at))
      return drawer;
    while (auto parent = at->parent())
      at = parent;
    at = at->presentingViewController();
  }
  return nullptr;
}

}  // namespace

void UIUtil::presentSearch(const kit::ViewController& screen,
                           const std::function<std::shared_ptr<kit::ViewController>()>& make) {
  const auto drawer = drawerUnder(screen);
  // Without a drawer, a maker, or a screen from that maker, nothing is presented.
  if (!drawer || !make)
    return;
  auto search = make();
  if (!search)
    return;
  auto stack = std::make_shared<kit::NavigationController>(search);
  // The navigation bar is hidden without animation, and the stack covers the full screen.
  stack->setNavigationBarHidden(true, false);
  stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  // A screen reached from a search (a collection's shop) sits in what the drawer already
  // presents, and a presenter shows one screen at a time: the new search goes over the top one.
  drawer->topMostPresentedViewController()->present(stack, true);
}

}  // namespace tavlin
