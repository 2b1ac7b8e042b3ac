#include "src/app/AppUtil.hpp"

#include "kelbrin/Log.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/Window.hpp"
#include "src/api/AppService.hpp"
#include "src/api/GenderItemCategoryService.hpp"
#include "src/api/UserService.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"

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

// Starts the loads that fill the shared cache; each answers into the cache later, none is
// awaited, and a failed one leaves (or, for a category tree, makes) that part empty.
void prefetchSharedCache() {
  auto& cache = Factory::shared();
  cache.fetchAllDesigners();
  UserService::getUserListByKeyword(
      0, "", [](auto, auto, bool, auto users) { Factory::shared().usersDidLoad(users); });
  GenderItemCategoryService::getGenderCategoryItem(
      GenderItemCategoryService::Endpoint::womenCategory, "Women",
      [](auto, auto, auto category) { Factory::shared().womenCategoryDidLoad(category); });
  GenderItemCategoryService::getGenderCategoryItem(
      GenderItemCategoryService::Endpoint::menCategory, "Men",
      [](auto, auto, auto category) { Factory::shared().menCategoryDidLoad(category); });
}

// The signed-in user's profile as the service has it now; kept in memory only, so the stored
// archive keeps the record of the last sign-in.
void refreshSignedInUser() {
  if (!currentUser)
    return;
  using Level = kelbrin::Log::Level;
  kelbrin::Log::log("user id: " + currentUser->id, Level::trace, "0910-tmp");
  UserService::getUserProfileWith(
      currentUser->id, std::nullopt,
      [](auto, std::optional<std::string> message, bool, std::shared_ptr<User> user) {
        if (user) {
          currentUser = user;
          return;
        }
        kelbrin::Log::log("unable to user profile, error: " + message.value_or("unknown"),
                          Level::warning, "showMainPageVC()");
      });
}

}  // namespace

void AppUtil::showMainPageVC() {
  dismissOverRoot();
  prefetchSharedCache();
  AppService::updateDeviceTokenIfNeeded();
  currentMainTabBC = std::make_shared<MainTabBC>();
  if (rootSwitchHook)
    rootSwitchHook(Root::main, 0);
  refreshSignedInUser();
}

void AppUtil::showIntroPage(int page) {
  dismissOverRoot();
  const int shown = page >= 0 && page < kIntroPageCount ? page : 0;
  if (rootSwitchHook)
    rootSwitchHook(Root::signedOut, shown);
}

}  // namespace tavlin
