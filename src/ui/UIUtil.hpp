#pragma once
// The app's own UI helpers, shared by many screens: the one progress overlay, the one drop-down
// banner, links in the in-app browser, opening items, designers and people after refreshing stale
// ones, the follow toggle, the card shadow, and the routing of push payloads.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Color.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class ClothItem;
class Designer;
class RoomItemDetails;
class User;

class UIUtil {
 public:
  // The overlay's accessibility identifier, for tests and screen drivers.
  static constexpr char kProgressOverlayIdentifier[] = "progress-overlay";

  // Shows the shared overlay (kit::ProgressOverlay: a spinner that zooms in) over `view`,
  // covering it so that it blocks touches, and returns it; null without a view. When it is
  // already shown there, logs that and changes nothing; when it is shown on another view it
  // fades from that view first.
  static std::shared_ptr<kit::View> showProgress(const std::shared_ptr<kit::View>& view);
  // Hides the overlay with animation and removes it from its view; nothing when none is shown.
  static void hideProgress();
  // The overlay on show, if any.
  static std::shared_ptr<kit::View> progressOverlay();

  // --- Banners ---

  static constexpr double kBannerDuration = 3.0;
  static constexpr char kBannerDetailFontName[] = "AvenirNext-DemiBold";
  // Takes the banner shown before away at once and drops a new one down over the top-most
  // presented screen for kBannerDuration: the title, the subtitle in the detail face at
  // `fontSize` and `textColor`, on `backgroundColor`. Returns it.
  static std::shared_ptr<kit::View> showBanner(const std::string& title,
                                               std::optional<std::string> subtitle,
                                               kit::Color backgroundColor,
                                               kit::Color textColor,
                                               double fontSize);
  // The banner shown last, while it shows.
  static std::shared_ptr<kit::View> currentBanner();

  // --- Opening links, items, designers and people ---

  // An object fetched longer ago than this (or this far in the future, after a clock change) is
  // fetched again before its screen opens.
  static constexpr double kFreshnessLimit = 43200;
  // How long opening a stale item waits for its first picture before opening without it.
  static constexpr double kImageWaitLimit = 10;

  // Opens `link` in the in-app browser, presented by `presenter` (the main tab bar when none).
  // A link without a scheme is opened as https; anything but an http or https address with a host
  // is not opened.
  static void openURL(std::string_view link,
                      std::shared_ptr<kit::ViewController> presenter = nullptr);
  // Opens the item's screen from `presenter`; a stale item is fetched again first, under the
  // overlay, and waits up to kImageWaitLimit for its first picture when it has none.
  static void showClothItem(const std::shared_ptr<ClothItem>& item,
                            const std::shared_ptr<kit::ViewController>& presenter);
  // Opens the designer's page, refreshing a stale designer first (a failed refresh still opens).
  static void showDesigner(const std::shared_ptr<Designer>& designer,
                           const std::shared_ptr<kit::ViewController>& presenter);
  // Opens the user's profile, refreshing a stale user first (a failed refresh still opens).
  static void showUser(const std::shared_ptr<User>& user,
                       const std::shared_ptr<kit::ViewController>& presenter);
  // Fetches a stale room item and opens it; a fresh one is left to the caller.
  static void refreshRoomItemIfNeeded(const std::shared_ptr<RoomItemDetails>& roomItem,
                                      const std::shared_ptr<kit::ViewController>& presenter);

  // --- Following ---

  static constexpr char kUnfollowMessage[] = "Are you sure?";
  // Follows at once, or asks before unfollowing; applies the service's answer to the target and
  // tells the app (didUpdateFollowUser / didUpdateFollowDesigner) unless the toggle failed.
  static void toggleFollow(const std::shared_ptr<User>& user,
                           const std::shared_ptr<kit::View>& sourceView,
                           const std::shared_ptr<kit::ViewController>& presenter);
  static void toggleFollow(const std::shared_ptr<Designer>& designer,
                           const std::shared_ptr<kit::View>& sourceView,
                           const std::shared_ptr<kit::ViewController>& presenter);

  // Rounded corners and the soft card shadow.
  static void addCardShadow(kit::View& view, double cornerRadius);

  // The shorter side of `bounds`: a portrait screen's or view's width, whichever way it is turned.
  static double shorterSide(const kit::Rect& bounds);
  // The screen's shorter side, by which the screens size their pages, square pictures and the
  // shadows under their bars.
  static double screenSide();

  // The screen on top of the key window: its root, or the last screen presented over it that is
  // not being dismissed; none without a key window or a root.
  static std::shared_ptr<kit::ViewController> topScreen();

  // Presents the search screen `make` gives, full screen in a stack of its own without a bar,
  // over the side drawer that holds `screen` or presented the screens holding it (over the
  // screen the drawer presents, if any, such as a search `screen` was reached from). Nothing
  // outside a drawer, and nothing when `make` is empty or gives no screen; `make` is not called
  // outside a drawer.
  static void presentSearch(const kit::ViewController& screen,
                            const std::function<std::shared_ptr<kit::ViewController>()>& make);

  // Downloads one picture and hands back the image (none when it could not be had), on the main
  // queue. The image cache installs the shared downloader here.
  using ImageDownload = std::function<void(const std::string& url,
                                           std::function<void(std::shared_ptr<kit::Image>)> done)>;
  static ImageDownload imageDownloader;

  // --- Push payload routing (UIUtilPushRouting.cpp) ---
  // Opens what a push payload names, from `presenter`: a post ("aps"."others"."user_post_id"),
  // an item ("aps"."object_type" "item" with "others"."id", fetched first under the progress
  // overlay), or, only while the app is launching, the tab named by "others"."screen"
  // ("featured", "my-vrell"). Malformed payloads are ignored.
  static void handleRemoteNotification(const nlohmann::json& payload,
                                       const std::shared_ptr<kit::ViewController>& presenter);
};

}  // namespace tavlin
