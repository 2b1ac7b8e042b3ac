/*
 * Checks what signing out does to the app's global state. Every per-user store, screen global,
 * cache and saved default is cleared, the window switches to the intro page, and nothing is sent
 * to the server. Each test seeds state through the same globals the app uses, calls
 * AuthenticationService::signOut, then inspects those globals directly. kit::resetAll stands in
 * for a relaunch and shows what was persisted. One test holds server replies across a sign-out and
 * a new sign-in to check that answers from the ended session are dropped; another checks which
 * third-party providers get signed out.
 */
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Resets.hpp"
#include "platform/sdk/FacebookLogin.hpp"
#include "platform/sdk/GoogleSignIn.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/RewardService.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/IntroPageVC.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/shell/AppUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using tavlin::AppUtil;
using tavlin::AuthenticationService;
namespace Key = tavlin::UserDefaultsKey;

// Layers the screen environment over the API environment, so a test can present screens and
// inspect the loopback server together.
class SignOutTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // Installed after the base set-up so the hooks attach to the environment it just created.
    tavlin::AppHooks::install();
  }
  // The window's root when it is the signed-out root.
  std::shared_ptr<tavlin::IntroPageVC> signedOutRoot() {
    // Null when the root is missing or is of another type, so callers can assert that the switch
    // happened.
    return std::dynamic_pointer_cast<tavlin::IntroPageVC>(window().rootViewController());
  }
};

TEST_F(SignOutTest, ClearsEverythingKeptForTheUserAndShowsTheSignedOutRoot) {
  // Seeds every kind of per-user state first. Each expectation below then shows that signOut
  // cleared it, not that it was never set.
  tavlin::saveCurrentUser(signIn("u-1", "ada"));
  tavlin::feedbackDraft = "half a thought";
  tavlin::currentFeedVC = std::make_shared<tavlin::FeedVC>();
  tavlin::currentMyVrellVC = std::make_shared<tavlin::MyVrellVC>();
  tavlin::currentContestMyVrellVC = std::make_shared<tavlin::MyVrellVC>();
  tavlin::currentMainTabBC = std::make_shared<tavlin::MainTabBC>();
  // Weak references only, so the check below shows that clearing the globals left no other owner
  // of these screens.
  const std::weak_ptr<kit::ViewController> screens[] = {
      tavlin::currentFeedVC, tavlin::currentMyVrellVC, tavlin::currentContestMyVrellVC,
      tavlin::currentMainTabBC};
  // Something the current root presented; it must be dismissed and freed once the root changes.
  std::weak_ptr<kit::ViewController> presented = present(std::make_shared<kit::ViewController>());
  tavlin::RewardService::cachedRewards.push_back(std::make_shared<tavlin::Reward>("r1"));
  tavlin::RewardService::cachedRewardsTimestamp = 1'700'000'000;
  // Search history is kept per user and must go; the accent color must survive.
  tavlin::defaults().set(std::vector<std::string>{"coat"}, Key::kItemSearchHistory);
  tavlin::defaults().set("#123456", Key::kAccentColor);
  auto followed = tavlin::User::make("u-2", "bob");
  followed->isFollowing = true;
  followed->isBlocked = true;
  tavlin::Factory::shared().add(followed);
  auto designer = tavlin::Designer::make("d-1", "maison");
  designer->isFollowing = true;
  designer->isFavorited = true;
  // The same designer goes into both the full list and the women's list, so both lists must be
  // emptied.
  tavlin::Factory::shared().allDesignersDidLoad({designer});
  tavlin::Factory::shared().womenDesignersDidLoad({designer});
  tavlin::Factory::shared().allDesignersAreFetched = true;

  AuthenticationService::signOut();

  EXPECT_FALSE(tavlin::currentUser);
  EXPECT_FALSE(tavlin::feedbackDraft);
  EXPECT_FALSE(tavlin::currentFeedVC);
  EXPECT_FALSE(tavlin::currentMyVrellVC);
  EXPECT_FALSE(tavlin::currentContestMyVrellVC);
  EXPECT_FALSE(tavlin::currentMainTabBC);
  for (const auto& screen : screens)
    EXPECT_TRUE(screen.expired()) << "no global holds a screen any more";
  // Lets the queued dismissal and root change finish before the presentation is inspected.
  settle();
  EXPECT_FALSE(navigation().presentedViewController()) << "what the root presented is gone";
  EXPECT_TRUE(released(presented));
  EXPECT_TRUE(tavlin::RewardService::cachedRewards.empty());
  EXPECT_EQ(tavlin::RewardService::cachedRewardsTimestamp, 0);
  EXPECT_FALSE(tavlin::defaults().hasValueForKey(Key::kTavlinUser));
  EXPECT_FALSE(tavlin::defaults().hasValueForKey(Key::kItemSearchHistory));
  EXPECT_EQ(tavlin::defaults().stringForKey(Key::kAccentColor), "#123456") << "not per user";
  // These objects are still alive through the test's own references, so signOut must reset their
  // flags, not merely drop them from the cache.
  EXPECT_FALSE(followed->isFollowing);
  EXPECT_FALSE(followed->isBlocked);
  EXPECT_FALSE(designer->isFollowing);
  EXPECT_FALSE(designer->isFavorited);
  EXPECT_TRUE(tavlin::Factory::shared().users().empty());
  EXPECT_TRUE(tavlin::Factory::shared().designers().empty());
  EXPECT_TRUE(tavlin::Factory::shared().womenDesigners().empty());
  EXPECT_TRUE(tavlin::Factory::shared().allDesignersAreFetched) << "stays true once set";
  auto root = signedOutRoot();
  ASSERT_TRUE(root);
  // The intro page shows its first ordered page, as on a fresh launch.
  EXPECT_EQ(root->viewControllers().front(), root->orderedViewControllers().front());
  EXPECT_EQ(server().requestCount(), 0u) << "nothing is sent";
}

// A saved user survives kit::resetAll, the simulated relaunch; after signOut the saved copy must
// be gone too.
TEST_F(SignOutTest, TheSignedOutUserStaysGoneAfterARestart) {
  tavlin::saveCurrentUser(signIn("u-1", "ada"));
  kit::resetAll();
  ASSERT_TRUE(tavlin::loadCurrentUser()) << "kept across a restart while signed in";

  // signOut acts on the current user, so the restored user is made current first, as a launch
  // would do.
  tavlin::currentUser = tavlin::loadCurrentUser();
  AuthenticationService::signOut();
  kit::resetAll();

  EXPECT_FALSE(tavlin::loadCurrentUser());
}

// Replies are held until after the session has ended and a new one has begun. An answer that only
// checked for a signed-in user would then wrongly apply to the new user.
TEST_F(SignOutTest, LateAnswersOfTheEndedSessionChangeNeitherTheUserNorTheSharedCache) {
  using json = nlohmann::json;
  HeldReply profile(json{{"status", "success"}, {"data", {{"id", "u-1"}, {"username", "ada"}}}});
  HeldReply designers(json{
      {"status", "success"},
      {"data", {{{"designer_id", "d-1"}, {"designer_username", "maison"}, {"is_follow", 1}}}}});
  HeldReply users(json{{"status", "success"}, {"data", {{{"id", "u-3"}, {"username", "cleo"}}}}});
  server().reply("/apis/getUserProfile", profile.handler());
  server().reply("/apis/getDesignersList", designers.handler());
  server().reply("/apis/getUserList", users.handler());
  // True once any recorded request has this path.
  const auto arrived = [&](const std::string& path) {
    for (const auto& request : server().requests()) {
      if (request.path == path)
        return true;
    }
    return false;
  };
  signIn("u-1", "ada");
  AppUtil::showMainPageVC();
  // All three requests must be out before signOut, or they would belong to the new session.
  waitFor([&] {
    return arrived("/apis/getUserProfile") && arrived("/apis/getDesignersList") &&
           arrived("/apis/getUserList");
  });

  // A new user signs in before the old answers arrive, so each answer must be matched to its own
  // session, not just to whether someone is signed in.
  AuthenticationService::signOut();
  signIn("u-2", "bea");
  profile.release();
  designers.release();
  users.release();
  // The main page's other requests (the category trees) may also still be out; only the three
  // held ones are waited for.
  const auto skipped = [&](std::string_view label) {
    // Each dropped answer must be logged exactly once, under the label of the call that sent it.
    return logged("skip database response, reason: session ended.", label) == 1;
  };
  waitFor([&] {
    return skipped("getUserProfileWith(userID:username:completion:)") &&
           skipped("getDesignerList(listType:offset:shouldLoadAll:categoryId:_:)") &&
           skipped("getUserListByKeyword(offset:keyword:completion:)");
  });
  // Runs any completion still queued, so a late cache write would show up below.
  queue().runUntilIdle();

  ASSERT_TRUE(tavlin::currentUser);
  EXPECT_EQ(tavlin::currentUser->id, "u-2");
  // The held designers reply marks a followed designer, yet it must not reach the shared cache.
  EXPECT_TRUE(tavlin::Factory::shared().designers().empty());
  EXPECT_TRUE(tavlin::Factory::shared().users().empty());
}

// Only providers holding a signed-in account are signed out; the counters of the SDK doubles show
// which calls were made.
TEST_F(SignOutTest, SignsOutOfOnlyTheProvidersThatAreSignedIn) {
  auto& google = kit::GoogleSignIn::sharedInstance();
  auto& facebook = kit::FacebookLogin::shared();

  AuthenticationService::signOut();  // after an e-mail sign-in, or with nobody signed in
  // With no provider account, signOut makes no SDK call at all.
  EXPECT_EQ(google.disconnectCount() + google.signOutCount() + facebook.logOutCount(), 0);

  google.setCurrentUser(std::make_shared<kit::GoogleUser>(kit::GoogleUser{.userID = "g-1"}));
  AuthenticationService::signOut();
  // A Google account is both disconnected and signed out, one call each, and no current Google
  // user is left.
  EXPECT_EQ(google.disconnectCount(), 1);
  EXPECT_EQ(google.signOutCount(), 1);
  EXPECT_FALSE(google.currentUser());
  EXPECT_EQ(facebook.logOutCount(), 0);

  facebook.setCurrentAccessToken(std::make_shared<kit::FacebookAccessToken>(
      kit::FacebookAccessToken{.tokenString = "fb-token", .userID = "f-1"}));
  AuthenticationService::signOut();
  EXPECT_EQ(facebook.logOutCount(), 1);
  EXPECT_FALSE(facebook.currentAccessToken());
  // Stays at one because the previous signOut cleared the Google user, so this one leaves Google
  // alone.
  EXPECT_EQ(google.disconnectCount(), 1);
  EXPECT_TRUE(signedOutRoot());
}

}  // namespace
