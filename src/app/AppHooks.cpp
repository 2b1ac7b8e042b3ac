#include "src/app/AppHooks.hpp"

#include "src/accounts/AccountsScreens.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/api/AuthenticationHooks.hpp"
#include "src/app/AppUtil.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/app/ShellScreens.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/posts/MyVrellVC.hpp"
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
      presenter->present(makeSignUp(account), true);
  };
  auth.showMainPage = [] { AppUtil::showMainPageVC(); };
  auth.showIntroPage = [](int page) { AppUtil::showIntroPage(page); };
  registerAccountsScreens();
  auth.forgetScreensOfUser = [] {
    feedbackDraft.reset();
    currentFeedVC = nullptr;
    currentMyVrellVC = nullptr;
    currentContestMyVrellVC = nullptr;
    currentMainTabBC = nullptr;
  };
  // Items open through the shared opener: refreshed first when stale.
  ShellScreens::shared().showClothItem = [](const std::shared_ptr<ClothItem>& item,
                                            const std::shared_ptr<kit::ViewController>& from) {
    UIUtil::showClothItem(item, from);
  };
}

}  // namespace tavlin
