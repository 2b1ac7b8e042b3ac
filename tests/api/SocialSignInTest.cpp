/*
 * Drives the Google, Facebook and Apple sign-in flows of AuthenticationService against a loopback
 * server and SDK doubles, starting from a presenter screen set as the window's root. Each flow
 * posts the provider's identity to its own check endpoint. A success carrying an account id signs
 * the user in and switches the window to the main tab bar. Any other answer opens the sign-up
 * screen prefilled for that provider, and no usable answer shows an alert. prepare sets the SDK
 * outcomes and app hooks and is rerun after kit::resetAll or after a case that changed the
 * outcomes; run registers a reply, starts a flow and waits until it signs in or presents
 * something.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Resets.hpp"
#include "platform/sdk/FacebookLogin.hpp"
#include "platform/sdk/GoogleSignIn.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using tavlin::AppUtil;
using tavlin::AuthenticationService;
using tavlin::SignUpVC;
using tavlin::UIUtil;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;

enum class Provider { google, facebook, apple };

// Used only for SCOPED_TRACE labels.
std::string nameOf(Provider provider) {
  switch (provider) {
    case Provider::google:
      return "google";
    case Provider::facebook:
      return "facebook";
    case Provider::apple:
      return "apple";
  }
  // Reached only for a value outside the enum; the switch covers all three.
  return "";
}

// Ordered like the sent and token arrays of the first test, which index all three by the same i.
const Provider kProviders[] = {Provider::google, Provider::facebook, Provider::apple};

// A success carrying account id "7"; the tests expect this id to become the current user.
const json kKnownAccount = {{"status", "success"},
                            {"data", {{"id", "7"}, {"username", "ada"}, {"email", "a@b.c"}}}};

// A signed-in screen of the landing page, in a window, from which each flow starts.
class SocialSignInTest : public support::ApiTestEnvironment {
 protected:
  // The presenter is the window's root and presents every alert and sign-up screen the flows show;
  // alert and signUp read from it.
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    presenter = std::make_shared<kit::ViewController>();
    window->setRootViewController(presenter);
    window->makeKeyAndVisible();
    prepare();
  }

  // What the app's settings would choose for the SDKs, and the root switch observer; again after
  // a relaunch or a case that changed them.
  void prepare() {
    useLoopbackService();
    tavlin::AppHooks::install();

    // A Google account with a profile; the unknown-account test expects its name, e-mail and image
    // base on the sign-up screen.
    google = std::make_shared<kit::GoogleUser>(
        kit::GoogleUser{.userID = "g-1",
                        .profile = kit::GoogleProfile{.name = "Ada L",
                                                      .email = "ada@gmail.example",
                                                      .imageBaseURL = "https://pics.example/ada"},
                        .idToken = "google-id-token"});
    auto& facebook = kit::FacebookLogin::shared();
    // By default the Facebook log-in succeeds with a token; failure cases override this per case.
    facebook.setLoginOutcome(kit::FacebookLoginResult{
        .isCancelled = false,
        .token = std::make_shared<kit::FacebookAccessToken>(
            kit::FacebookAccessToken{.tokenString = "facebook-token", .userID = "f-1"})});
    // The profile the flow reads from the Graph path "me", including a picture URL that sign-up
    // receives unchanged.
    facebook.setGraphOutcome(
        "me", json{{"id", "f-1"},
                   {"name", "Ada F"},
                   {"email", "ada@fb.example"},
                   {"picture", {{"data", {{"url", "https://pics.example/f-1.jpg"}}}}}});
  }
  // Drops the window and presenter before the base tear-down, so no screen of one test outlives
  // it.
  void TearDown() override {
    window.reset();
    presenter.reset();
    ApiTestEnvironment::TearDown();
  }

  // Path of each provider's account check on the loopback server.
  static std::string checkPath(Provider provider) {
    switch (provider) {
      case Provider::google:
        return "/apis/checkGoogleUser";
      case Provider::facebook:
        return "/apis/checkFacebookUser";
      case Provider::apple:
        return "/apis/checkAppleUser";
    }
    return "";
  }

  // Starts the provider's flow as its sign-in button does.
  void start(Provider provider) {
    switch (provider) {
      // For Google and Apple the overlay is shown here before the service call, so the tests can
      // check that the flows remove it. Facebook is started without one.
      case Provider::google:
        UIUtil::showProgress(presenter->view());
        AuthenticationService::signInWithGoogleUser(google, presenter);
        break;
      case Provider::facebook:
        AuthenticationService::loginWithFacebook(presenter);
        break;
      case Provider::apple:
        UIUtil::showProgress(presenter->view());
        // The nullopt is the e-mail the Apple credential did not supply, so sign-up must end up
        // with none.
        AuthenticationService::signInWithAppleUser("a-1", std::nullopt, "Ada A", "apple-id-token",
                                                   presenter);
        break;
    }
  }

  // Runs the flow against `reply` until it shows something or signs in.
  void run(Provider provider, Reply reply) {
    // The reply is registered before the flow starts, so the check request finds it.
    server().reply(checkPath(provider), std::move(reply));
    start(provider);
    // Stops on either a signed-in user or anything presented, which covers the success, sign-up
    // and alert outcomes.
    waitFor([&] { return tavlin::currentUser || presenter->presentedViewController(); });
    clock().advance(1);  // lets the presentation and the overlay's fade finish
  }

  // Null when nothing is presented or the presented screen is not an alert; signUp below works the
  // same way for the sign-up screen.
  std::shared_ptr<kit::AlertController> alert() const {
    return std::dynamic_pointer_cast<kit::AlertController>(presenter->presentedViewController());
  }
  std::shared_ptr<SignUpVC> signUp() const {
    return std::dynamic_pointer_cast<SignUpVC>(presenter->presentedViewController());
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::ViewController> presenter;
  std::shared_ptr<kit::GoogleUser> google;
  // Whether the window shows a main root: the main tab bar, alone or in its drawer.
  bool showsMainRoot() const {
    const auto& root = window->rootViewController();
    const auto& tabs = tavlin::currentMainTabBC;
    if (!root || !tabs)
      return false;
    // True when the tab bar is itself the root or is a child of the root, as inside the drawer;
    // false if either is missing.
    return root == tabs || tabs->parent() == root;
  }
};

// All three providers run in one test, and after each sign-in the environment is set up again
// following a simulated relaunch.
TEST_F(SocialSignInTest, KnownAccountSignsInAndStaysSignedInAcrossARestart) {
  const std::pair<const char*, const char*> sent[] = {
      {"gmail_id", "g-1"}, {"facebook_id", "f-1"}, {"apple_id", "a-1"}};
  const char* tokens[] = {"google-id-token", "facebook-token", "apple-id-token"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto provider = kProviders[i];
    SCOPED_TRACE(nameOf(provider));
    // Clears the previous provider's user, since run stops as soon as any current user exists.
    tavlin::currentUser.reset();
    // Requests below this count belong to earlier providers and are skipped by the search below.
    const auto before = server().requestCount();

    run(provider, Reply::json(kKnownAccount));

    ASSERT_TRUE(tavlin::currentUser);
    EXPECT_EQ(tavlin::currentUser->id, "7");
    // The main page's own loads may reach the server in between: find the account check.
    const auto requests = server().requests();
    const auto check =
        std::find_if(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                     [&](const auto& request) { return request.path == checkPath(provider); });
    ASSERT_NE(check, requests.end());
    // The body holds only the provider's account id under its own key, plus the identity token.
    EXPECT_EQ(check->json(), (json{{sent[i].first, sent[i].second}, {"id_token", tokens[i]}}));
    EXPECT_TRUE(showsMainRoot());
    EXPECT_FALSE(UIUtil::progressOverlay());
    EXPECT_FALSE(presenter->presentedViewController());
    // The signed-in user is the same object the shared cache holds for id 7.
    EXPECT_EQ(tavlin::Factory::shared().userWithID("7"), tavlin::currentUser);
    EXPECT_GT(tavlin::currentUser->networkUpdateTimestamp, 0);
    // No log line may contain the identity token.
    for (const auto& entry : logEntries())
      EXPECT_EQ(entry.message.find(tokens[i]), std::string::npos) << entry.message;

    kit::resetAll();  // a new launch
    auto restored = tavlin::loadCurrentUser();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->username, "ada");
    // The sign-in replaced the window's root with the main page, and the relaunch cleared what
    // prepare set, so both are restored before the next provider.
    prepare();
    window->setRootViewController(presenter);
    window->makeKeyAndVisible();
  }
}

TEST_F(SocialSignInTest, AnAccountComesOnlyWithASuccess) {
  // A refusal that carries the account signs nobody in and keeps nobody in the cache.
  run(Provider::apple, Reply::json({{"status", "fail"}, {"data", kKnownAccount["data"]}}));
  EXPECT_FALSE(tavlin::currentUser);
  EXPECT_FALSE(tavlin::Factory::shared().userWithID("7"));
}

// Two replies count as an unknown account: a failure, and a success whose data has no id.
TEST_F(SocialSignInTest, UnknownAccountOpensSignUpInTheProvidersStyle) {
  const std::vector<Reply> unknown = {
      Reply::json({{"status", "fail"}, {"message", "No user"}}),
      Reply::json({{"status", "success"}, {"data", {{"username", "no id"}}}}),
  };
  for (const auto provider : kProviders) {
    for (const auto& reply : unknown) {
      SCOPED_TRACE(nameOf(provider));
      run(provider, reply);
      auto screen = signUp();
      ASSERT_TRUE(screen);
      EXPECT_FALSE(tavlin::currentUser);
      EXPECT_FALSE(UIUtil::progressOverlay());
      switch (provider) {
        case Provider::google:
          EXPECT_EQ(screen->signUpStyle, SignUpVC::SignUpStyle::google);
          EXPECT_EQ(screen->googleID, "g-1");
          EXPECT_EQ(screen->fullName, "Ada L");
          EXPECT_EQ(screen->email, "ada@gmail.example");
          // The image URL is the profile's base URL with a size parameter appended.
          EXPECT_EQ(screen->profileImageURL, "https://pics.example/ada?sz=300");
          break;
        case Provider::facebook:
          EXPECT_EQ(screen->signUpStyle, SignUpVC::SignUpStyle::facebook);
          EXPECT_EQ(screen->facebookID, "f-1");
          EXPECT_EQ(screen->fullName, "Ada F");
          EXPECT_EQ(screen->email, "ada@fb.example");
          EXPECT_EQ(screen->profileImageURL, "https://pics.example/f-1.jpg");
          break;
        case Provider::apple:
          EXPECT_EQ(screen->signUpStyle, SignUpVC::SignUpStyle::apple);
          EXPECT_EQ(screen->appleID, "a-1");
          EXPECT_EQ(screen->fullName, "Ada A");
          EXPECT_FALSE(screen->email) << "the credential gave none";
          EXPECT_FALSE(screen->profileImageURL);
          break;
      }
      // Closes sign-up without animation, so the presenter is free for the next case.
      screen->dismiss(false);
      clock().advance(1);
    }
  }
}

// Every way of getting no usable answer ends in the same untitled alert, and none of them signs in
// or opens sign-up. Google's text says sign up, the others say sign in.
TEST_F(SocialSignInTest, NoAnswerShowsTheAlertInsteadOfSignUp) {
  struct Case {
    const char* name;
    Reply reply;
    bool timesOut = false;
  };
  // The last four arrive with status 200, but their JSON is not an object.
  const std::vector<Case> cases{
      {"time-out", Reply::hang(), true},
      {"transport failure", Reply::drop()},
      {"null", Reply::raw("null", 200, "application/json")},
      {"list", Reply::raw("[]", 200, "application/json")},
      {"bare text", Reply::raw("\"unexpected\"", 200, "application/json")},
      {"bare number", Reply::raw("42", 200, "application/json")},
  };
  for (const auto provider : kProviders) {
    for (const auto& [name, reply, timesOut] : cases) {
      SCOPED_TRACE(nameOf(provider) + " " + name);
      const auto before = server().requestCount();
      server().reply(checkPath(provider), reply);
      start(provider);
      // Waits for the request to reach the server first, so the flow is already waiting on it when
      // the clock moves.
      waitFor([&] { return server().requestCount() > before; });
      if (timesOut) {
        // A hung reply never presents anything, so instead of waiting the clock is moved 50
        // seconds, enough here for the check to time out.
        clock().advance(50);
      } else {
        waitFor([&] { return presenter->presentedViewController() != nullptr; });
      }
      clock().advance(1);

      auto shown = alert();
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->message(), provider == Provider::google
                                      ? "Unable to sign up at the moment, please try later."
                                      : "Unable to sign in at the moment, please try later.");
      EXPECT_FALSE(shown->alertTitle());
      EXPECT_FALSE(signUp());
      EXPECT_FALSE(tavlin::currentUser);
      EXPECT_FALSE(UIUtil::progressOverlay());
      shown->dismiss(false);
      clock().advance(1);
    }
  }
}

// Calls the check directly. A time-out completes once, with an error of domain "Error" and code
// -55 plus its own message; it is not reported as a failure and carries no user.
TEST_F(SocialSignInTest, CheckTimeOutCarriesItsOwnErrorAndText) {
  server().reply("/apis/checkGoogleUser", Reply::hang());
  std::vector<std::optional<tavlin::ApiError>> errors;
  std::vector<std::optional<std::string>> messages;
  AuthenticationService::checkSocialMediaUserWith(
      {{"gmail_id", "g-1"}}, AuthenticationService::SocialCheckEndpoint::checkGoogleUser,
      [&](std::optional<tavlin::ApiError> error, std::optional<std::string> message, bool isFail,
          std::shared_ptr<tavlin::User> user) {
        errors.push_back(error);
        messages.push_back(message);
        EXPECT_FALSE(isFail);
        EXPECT_FALSE(user);
      });
  clock().advance(50);

  ASSERT_EQ(errors.size(), 1u);
  ASSERT_TRUE(errors[0]);
  EXPECT_EQ(errors[0]->domain, "Error");
  EXPECT_EQ(errors[0]->code, -55);
  EXPECT_EQ(messages[0],
            "Unable to check social media user existence at the momemnt, please make sure you "
            "have internet connection and try later");
}

// Each check names its endpoint; the request, with the identity token and the API token, goes to
// the configured service at that endpoint's path.
TEST_F(SocialSignInTest, EachCheckGoesToItsOwnEndpointOfTheService) {
  using Endpoint = AuthenticationService::SocialCheckEndpoint;
  const std::pair<Endpoint, const char*> cases[] = {
      {Endpoint::checkGoogleUser, "/apis/checkGoogleUser"},
      {Endpoint::checkFacebookUser, "/apis/checkFacebookUser"},
      {Endpoint::checkAppleUser, "/apis/checkAppleUser"}};
  for (const auto& [endpoint, path] : cases) {
    SCOPED_TRACE(path);
    server().reply(path, kKnownAccount);
    const auto before = server().requestCount();
    bool answered = false;
    AuthenticationService::checkSocialMediaUserWith(
        {{"id_token", "secret-token"}}, endpoint,
        [&](auto error, auto, bool, auto user) { answered = !error && user; });
    waitFor([&] { return answered; });
    const auto requests = server().requests();
    // Each check makes exactly one new request, at the endpoint's path.
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().path, path);
    EXPECT_EQ(requests.back().json(), (json{{"id_token", "secret-token"}}));
    // The API token travels in the GlobalToken header, apart from the identity token in the body.
    EXPECT_EQ(requests.back().header("GlobalToken"), kToken);
  }
}

// A Google account without an id is logged and the flow stops: it removes the overlay, presents
// nothing and sends no request.
TEST_F(SocialSignInTest, GoogleUserWithoutAnIdentifierStopsQuietly) {
  UIUtil::showProgress(presenter->view());
  AuthenticationService::signInWithGoogleUser(std::make_shared<kit::GoogleUser>(), presenter);
  clock().advance(1);

  EXPECT_EQ(logged("google id is nil, skip google sign in", "signInWithGoogleUser(_:presenter:)"),
            1);
  EXPECT_FALSE(UIUtil::progressOverlay());
  EXPECT_FALSE(presenter->presentedViewController());
  EXPECT_EQ(server().requestCount(), 0u);
}

// The Facebook log-in asks for the public profile and the e-mail, then reads "me" once for the id,
// e-mail, name and a 300 by 300 picture.
TEST_F(SocialSignInTest, FacebookAsksForProfileAndEmailAndReadsItsOwnProfile) {
  run(Provider::facebook, Reply::json(kKnownAccount));

  const auto& facebook = kit::FacebookLogin::shared();
  ASSERT_EQ(facebook.loginRequests().size(), 1u);
  EXPECT_EQ(facebook.loginRequests()[0], (std::vector<std::string>{"public_profile", "email"}));
  ASSERT_EQ(facebook.graphRequests().size(), 1u);
  EXPECT_EQ(facebook.graphRequests()[0].graphPath, "me");
  EXPECT_EQ(facebook.graphRequests()[0].parameters,
            (std::map<std::string, std::string>{
                {"fields", "id,email,name,picture.width(300).height(300)"}}));
}

// Each failure stops before any request reaches the server. A log-in error shows an alert titled
// "Error" with the SDK's message; a cancelled log-in, or one without a token, shows nothing;
// profile failures show the generic sign-in alert and are logged.
TEST_F(SocialSignInTest, FacebookLogInAndProfileFailures) {
  struct Case {
    std::string name;
    std::optional<kit::FacebookLogin::LoginOutcome> login;
    std::optional<kit::FacebookLogin::GraphOutcome> profile;
    std::optional<std::string> alertTitle;
    std::optional<std::string> alertMessage;  // none: no alert
    std::string logged;
  };
  // In the last case the id is a number, which the flow treats as missing and logs the same way as
  // a profile that is not an object.
  const Case cases[] = {
      {"log-in error", kit::FacebookError{1, "The operation couldn't be completed."}, std::nullopt,
       "Error", "The operation couldn't be completed.", ""},
      {"cancelled", kit::FacebookLoginResult{.isCancelled = true, .token = nullptr}, std::nullopt,
       std::nullopt, std::nullopt, ""},
      {"no token", kit::FacebookLoginResult{.isCancelled = false, .token = nullptr}, std::nullopt,
       std::nullopt, std::nullopt, ""},
      {"profile error", std::nullopt, kit::FacebookError{2, "Graph failed"}, std::nullopt,
       "Unable to sign in at the moment, please try later.", "Graph failed"},
      {"profile not a dictionary", std::nullopt, json::array({"f-1"}), std::nullopt,
       "Unable to sign in at the moment, please try later.",
       "facebook id is nil, skip facebook sign up."},
      {"profile without id", std::nullopt, json{{"id", 12}, {"name", "Ada"}}, std::nullopt,
       "Unable to sign in at the moment, please try later.",
       "facebook id is nil, skip facebook sign up."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& facebook = kit::FacebookLogin::shared();
    // Only the outcomes a case names are replaced; the others keep prepare's successful defaults,
    // so the profile cases get past log-in to the Graph request.
    if (c.login)
      facebook.setLoginOutcome(*c.login);
    if (c.profile)
      facebook.setGraphOutcome("me", *c.profile);
    // Clears earlier log lines, so each case's count starts from zero.
    clearLog();

    AuthenticationService::loginWithFacebook(presenter);
    // Drains queued SDK callbacks before letting the overlay fade.
    queue().runUntilIdle();
    clock().advance(1);

    EXPECT_FALSE(UIUtil::progressOverlay());
    EXPECT_EQ(server().requestCount(), 0u);
    if (c.alertMessage) {
      auto shown = alert();
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->alertTitle(), c.alertTitle);
      EXPECT_EQ(shown->message(), c.alertMessage);
      shown->dismiss(false);
      clock().advance(1);
    } else {
      EXPECT_FALSE(presenter->presentedViewController());
    }
    if (!c.logged.empty()) {
      EXPECT_EQ(logged(c.logged, "signInWithFacebook(with:)"), 1);
    }
    // Restores the default outcomes before the next case.
    prepare();
  }
}

}  // namespace
