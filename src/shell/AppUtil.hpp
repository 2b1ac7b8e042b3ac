#pragma once
// Static helpers every screen uses: the user defaults, the switch between
// the signed-out root and the main root (after sign-in, sign-up, explore, sign-out and at the
// end of the splash screen), relative-time texts for comments, posts and live streams, the
// first-use flags of hints, and the share sheet of a clothing item.

#include <memory>
#include <string>

#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/Size.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class ClothItem;

class AppUtil {
 public:
  // The product's home page, the first thing an item's share sheet offers.
  static constexpr char kProductWebsiteSetting[] = "app.product_website";

  static kit::UserDefaults& userDefaults();

  // --- Roots ---
  // Makes a new main root the window's root: a side drawer with a new main tab bar
  // (Screens::mainTabBar, kept in currentMainTabBC) in the centre and the menu on the left. First
  // dismisses what the old root presents, starts the shared cache's loads, uploads the push token
  // when needed and refreshes the signed-in user's profile in memory.
  static void showMainPageVC();
  // Makes the next main root ahead of showMainPageVC, while the splash waits: the side drawer,
  // the main tab bar and the menu, their views loaded and laid out at the window's size, so that
  // showing it costs only its appearance. Nothing else starts; showMainPageVC uses it when the
  // same user is still signed in in the same session, and ending the session drops it.
  static void prepareMainPageVC();
  // Makes a new signed-out root (Screens::introPage) the window's root, showing `page`; the
  // signed-out root has a single page, so any other index shows the first.
  static void showIntroPage(int page);
  // A new side drawer with the landing sign-in screen in the centre and the menu on the left; not
  // installed anywhere.
  static std::shared_ptr<kit::ViewController> loginDeck();
  // The size the menu asks of its drawer: min(0.85 x screen width, 270) wide, the screen's height.
  static kit::Size menuContentSize();

  // --- Relative times, from a time in seconds since 1970, past or future ---
  // "JUST NOW", "5 MIN", "3 HR", "2 DAYS", "1 WEEk", then the date as "MM/DD".
  static std::string relativeTimeText(double time);
  // "JUST NOW", "1 MINUTE AGO", "3 HOURS AGO", "2 DAYS AGO", "1 WEEk AGO", then "MARCH 05".
  static std::string longRelativeTimeText(double time);
  // "now", "5m", "3h", "2d", "1w", then "03/05".
  static std::string compactRelativeTimeText(double time);

  // --- First-use flags: true until the screen that shows the hint stores false ---
  static bool shouldShowSwipeHintOverlay();
  static bool shouldShowAnimationForGridButton();
  static bool shouldShowNewVrellJourney();

  // Shows the share sheet for `item` from `presenter`: the product's home page as the app's one
  // link rule gives it (LinkRule::openableURL; left out when the rule refuses it), the item's
  // picture when it has one, and its designer and name.
  static void shareItem(const ClothItem& item,
                        std::shared_ptr<kit::View> sourceView,
                        kit::ViewController* presenter);
};

}  // namespace tavlin
