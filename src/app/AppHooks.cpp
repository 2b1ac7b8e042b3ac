#include "src/app/AppHooks.hpp"

#include "platform/ui/ImageCache.hpp"
#include "src/accounts/AccountsScreens.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/api/AuthenticationHooks.hpp"
#include "src/app/IntroPageVC.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/MenuTableContainer.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/app/SideDrawerController.hpp"
#include "src/discovery/DiscoveryScreens.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/lookbooks/LookbookScreens.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/PostsScreens.hpp"
#include "src/programme/ProgrammeScreens.hpp"
#include "src/search/SearchScreens.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "src/shop/ShopScreens.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

std::shared_ptr<SignUpVC> makeSignUp(const SocialSignUp& account) {
  switch (account.provider) {
    case SocialSignUp::Provider::google:
      return SignUpVC::initWithGoogleID(account.id, account.fullName, account.email,
                                        account.profileImageURL);
    case SocialSignUp::Provider::facebook:
      return SignUpVC::initWithFacebookID(account.id, account.fullName, account.email,
                                          account.profileImageURL);
    case SocialSignUp::Provider::apple:
      return SignUpVC::initWithAppleID(account.id, account.fullName, account.email,
                                       account.profileImageURL);
  }
  return nullptr;
}

}  // namespace

void AppHooks::install() {
  auto& auth = AuthenticationHooks::shared();
  auth.showProgress = [](const std::shared_ptr<kit::View>& view) { UIUtil::showProgress(view); };
  auth.hideProgress = [] { UIUtil::hideProgress(); };
  auth.presentSignUp = [](const std::shared_ptr<kit::ViewController>& presenter,
                          const SocialSignUp& account) {
    if (presenter)
      if (auto screen = makeSignUp(account)) {
        screen->identityToken = account.identityToken;
        presenter->present(screen, true);
      }
  };
  auth.showMainPage = [] { AppUtil::showMainPageVC(); };
  auth.showIntroPage = [](int page) { AppUtil::showIntroPage(page); };
  // Every folder fills its own entries of the register of screens, and the shell its own.
  auto& screens = Screens::shared();
  registerPostsScreens(screens);
  registerDiscoveryScreens(screens);
  registerAccountsScreens(screens);
  registerShopScreens(screens);
  registerProgrammeScreens(screens);
  registerLookbookScreens(screens);
  registerSearchScreens(screens);
  auth.forgetScreensOfUser = [] {
    feedbackDraft.reset();
    feedbackKey = {};
    currentFeedVC = nullptr;
    currentMyVrellVC = nullptr;
    currentContestMyVrellVC = nullptr;
    currentMainTabBC = nullptr;
  };
  // The two roots: the signed-out page container, and the main tab bar. Both are put in side
  // drawers with the menu on the left.
  screens.introPage = [] { return std::make_shared<IntroPageVC>(); };
  screens.mainTabBar = [] { return std::make_shared<MainTabBC>(); };
  screens.menuContainer = [] { return std::make_shared<MenuTableContainer>(); };
  screens.sideDrawer = [](std::shared_ptr<kit::ViewController> centre,
                          std::shared_ptr<kit::ViewController> left) {
    return SideDrawerController::make(std::move(centre), std::move(left));
  };
  // Pictures the shared helpers wait for come through the image cache: memory, disk, then the
  // network; a failed load hands over no picture. They open screens, so none is decoded larger
  // than the screen shows it.
  UIUtil::imageDownloader = [](const std::string& url,
                               std::function<void(std::shared_ptr<kit::Image>)> done) {
    kit::ImageCache::shared().loadImage(
        url,
        [done = std::move(done)](std::shared_ptr<kit::Image> image, auto, const auto&) {
          done(std::move(image));
        },
        kit::ImageCache::shownPixelSize(nullptr));
  };
  // Items open through the shared opener: refreshed first when stale.
  screens.showClothItem = [](const std::shared_ptr<ClothItem>& item,
                             const std::shared_ptr<kit::ViewController>& from) {
    UIUtil::showClothItem(item, from);
  };
  // Item cards open the designer's page through the shared helper.
  screens.showDesigner = [](const std::shared_ptr<Designer>& designer,
                            const std::shared_ptr<kit::ViewController>& from) {
    UIUtil::showDesigner(designer, from);
  };
}

}  // namespace tavlin
