#include "src/app/AppUtil.hpp"

#include "platform/foundation/Resets.hpp"
#include "src/api/AppService.hpp"

namespace tavlin {

AppUtil::RootSwitchHook AppUtil::rootSwitchHook;

namespace {

// The signed-out root holds the landing sign-in screen only.
constexpr int kIntroPageCount = 1;

const bool registered = kit::registerReset([] { AppUtil::rootSwitchHook = nullptr; });

}  // namespace

void AppUtil::showMainPageVC() {
  AppService::updateDeviceTokenIfNeeded();
  if (rootSwitchHook)
    rootSwitchHook(Root::main, 0);
}

void AppUtil::showIntroPage(int page) {
  const int shown = page >= 0 && page < kIntroPageCount ? page : 0;
  if (rootSwitchHook)
    rootSwitchHook(Root::signedOut, shown);
}

}  // namespace tavlin
