#pragma once
// Root switching between the signed-out pages and the main page, used by the sign-in flows,
// sign-out and the splash screen. Until the app shell's containers (side drawer, signed-out page
// container) exist, a switch dismisses what the key window's root presents, does the non-visual
// work of the main page, and hands the choice of root to `rootSwitchHook`, which the window's
// owner (the app delegate, tests) installs.

#include <functional>

namespace tavlin {

class AppUtil {
 public:
  enum class Root { signedOut, main };
  // Receives each root switch: the root and, for the signed-out root, the page it shows.
  using RootSwitchHook = std::function<void(Root root, int page)>;
  static RootSwitchHook rootSwitchHook;

  // Opens the main page: uploads the push device token when needed, makes a new main tab bar
  // (kept in currentMainTabBC) and the main page the root.
  static void showMainPageVC();
  // Makes a new signed-out root showing `page`; the signed-out root has a single page, so any
  // other index shows the first.
  static void showIntroPage(int page);
};

}  // namespace tavlin
