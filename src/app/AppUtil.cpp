#include "src/app/AppUtil.hpp"

#include "platform/foundation/Resets.hpp"
#include "platform/ui/Window.hpp"
#include "src/api/AppService.hpp"
#include "src/app/MainTabBC.hpp"

namespace tavlin {

AppUtil::RootSwitchHook AppUtil::rootSwitchHook;

namespace {

// The signed-out root holds the landing sign-in screen only.
constexpr int kIntroPageCount = 1;

const bool registered = kit::registerReset([] { AppUtil::rootSwitchHook = nullptr; });

void dismissOverRoot() {
  auto window = kit::Window::keyWindow();
  const auto& root = window ? window->rootViewController() : nullptr;
  if (root && root->presentedViewController())
    root->dismiss(false);
}

}  // namespace

void AppUtil::showMainPageVC() {
  dismissOverRoot();
  AppService::updateDeviceTokenIfNeeded();
  currentMainTabBC = std::make_shared<MainTabBC>();
  if (rootSwitchHook)
    rootSwitchHook(Root::main, 0);
}

void AppUtil::showIntroPage(int page) {
  dismissOverRoot();
  const int shown = page >= 0 && page < kIntroPageCount ? page : 0;
  if (rootSwitchHook)
    rootSwitchHook(Root::signedOut, shown);
}

}  // namespace tavlin
