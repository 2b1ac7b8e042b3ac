/*
 * Builds the signed-out landing screen in code. loadView makes a white root view that holds only
 * the animated picture, and viewDidLoad adds the menu button and a column of bordered buttons,
 * each wired to its tap handler through addButton. Every appearance starts a new animation load,
 * numbered by animationLoads_ so that only the latest reply is shown. The guest sign-in puts its
 * button in the loading state and asks the authentication service for an account keyed by
 * identifierForVendor. Its answer goes through replies_, so it never reaches a screen that has
 * gone. The drawer delegate methods end editing and post the menu notifications.
 */
#include "src/accounts/NewLoginVC.hpp"

#include <optional>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/ui/AnimatedImage.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/accounts/LandingAnimation.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/accounts/SignedInUser.hpp"
#include "src/accounts/SocialSignIn.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/User.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/ViewControllerNavigation.hpp"

namespace tavlin {

namespace {

constexpr double kButtonWidth = 295;
constexpr double kButtonHeight = 48;
constexpr double kButtonLeft = 40;
// The horizontal gap between the three social buttons that share one row.
constexpr double kNewLoginVCSocialGap = 10;
constexpr kit::Color kBackground{1.0, 1.0, 1.0, 1.0};
// The animated picture fills the width between the menu and the buttons.
constexpr kit::Rect kGIFFrame{0, 150, 375, 300};

}  // namespace

void NewLoginVC::loadView() {
  // The root takes the main screen's bounds, so every frame below is an absolute position in
  // points.
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kBackground);
  setView(root);
  loginGIFImgV_ = std::make_shared<kit::ImageView>();
  loginGIFImgV_->setFrame(kGIFFrame);
  loginGIFImgV_->setContentMode(kit::ContentMode::scaleAspectFit);
  loginGIFImgV_->accessibilityIdentifier = kGIFImageIdentifier;
  root->addSubview(loginGIFImgV_);
}

void NewLoginVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Only the latest appearance's animation is shown.
  const int load = ++animationLoads_;
  // The one read ahead while the splash waited shows from the first frame.
  if (auto ready = LandingAnimation::take()) {
    // The counter was already raised, so any earlier load still on its way is dropped when its
    // reply arrives.
    loadingAnimation_ = false;
    loginGIFImgV_->setAnimatedImage(std::move(ready));
    return;
  }
  loadingAnimation_ = true;
  // The wrapper stops the reply once replies_ goes. The load check covers two quick appearances:
  // loads 1 and 2 both start, and if load 1's picture arrives after load 2 began, 1 != 2 so it is
  // ignored and loadingAnimation_ stays true until load 2 answers.
  auto show = replies_.wrap([this, load](std::shared_ptr<kit::AnimatedImage> animation) {
    if (load != animationLoads_)
      return;
    loadingAnimation_ = false;
    loginGIFImgV_->setAnimatedImage(std::move(animation));
  });
  // The callable is moved on to the main queue, where it runs and is let go.
  kit::BackgroundQueue::shared().async(
      [show = std::move(show), queue = kit::MainQueue::shared()]() mutable {
        // Reading and decoding the animation happens on the background queue; only the hand-over
        // to the image view goes back to the main queue.
        auto animation = kit::AnimatedImage::named(kLoginAnimationName);
        queue->async([show = std::move(show), animation = std::move(animation)]() mutable {
          show(std::move(animation));
        });
      });
}

std::shared_ptr<kit::Button> NewLoginVC::addButton(const char* identifier,
                                                   const std::string& title,
                                                   kit::Rect frame,
                                                   void (NewLoginVC::*action)(kit::Button&)) {
  auto button = std::make_shared<kit::Button>();
  button->setFrame(frame);
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  button->accessibilityIdentifier = identifier;
  // Half the height rounds the ends fully: a 48-point button gets a 24-point radius.
  button->layer().cornerRadius = frame.size.height / 2;
  button->layer().borderWidth = 1;
  // The target is this controller's shared pointer, so the controller must already be owned by a
  // shared_ptr when buttons are added.
  button->addTarget(sharedAs<NewLoginVC>(), action, kit::ControlEvent::touchUpInside);
  view()->addSubview(button);
  return button;
}

void NewLoginVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // The status bar is hidden, yet the top of the screen is not the screen's to use: the menu sits
  // just under it, where other screens keep their bar buttons.
  const double barTop = kit::Screen::main().safeAreaInsets().top;
  menuButton_ = addButton(kMenuIdentifier, "", {4, barTop, 44, 44}, &NewLoginVC::menuButtonTapped);
  // addButton gives every button a 1-point border; the menu button is drawn without one.
  menuButton_->layer().borderWidth = 0;
  BarControls::showMenu(*menuButton_);
  // The column starts at 520 and moves down 60 points per row (48 high plus a 12-point gap): Try
  // It Out at 520, Existing User at 580, Sign Up at 640, and the social row at 700.
  double top = 520;
  const double step = kButtonHeight + 12;
  addButton(kTryItOutIdentifier, "Try It Out", {kButtonLeft, top, kButtonWidth, kButtonHeight},
            &NewLoginVC::btnTryItOutClicked);
  top += step;
  addButton(kExistingUserIdentifier, "Existing User",
            {kButtonLeft, top, kButtonWidth, kButtonHeight}, &NewLoginVC::btnExistingUserTapped);
  top += step;
  addButton(kEmailSignUpIdentifier, "Sign Up", {kButtonLeft, top, kButtonWidth, kButtonHeight},
            &NewLoginVC::emailSignupButtonTapped);
  top += step;
  // Three buttons and two gaps fill the full button width: (295 - 20) / 3 ≈ 91.67, so the buttons
  // start at x = 40, 141.67 and 243.33, and the last one ends at 335 = 40 + 295.
  const double socialWidth = (kButtonWidth - 2 * kNewLoginVCSocialGap) / 3;
  addButton(kFacebookIdentifier, "Facebook", {kButtonLeft, top, socialWidth, kButtonHeight},
            &NewLoginVC::facebookLoginButtonTapped);
  addButton(kGoogleIdentifier, "Google",
            {kButtonLeft + socialWidth + kNewLoginVCSocialGap, top, socialWidth, kButtonHeight},
            &NewLoginVC::googleLoginButtonTapped);
  appleLoginButton_ = addButton(
      kAppleIdentifier, "Apple",
      {kButtonLeft + 2 * (socialWidth + kNewLoginVCSocialGap), top, socialWidth, kButtonHeight},
      &NewLoginVC::appleLoginButtonTapped);
  appleLoginButton_->setHidden(false);
}

std::string NewLoginVC::identifierForVendor() {
  auto& defaults = AppUtil::userDefaults();
  // A stored value that is empty counts as missing and is replaced.
  if (auto stored = defaults.stringForKey(kVendorIdentifierKey); stored && !stored->empty())
    return *stored;
  const std::string made = kit::UUID().uuidString();
  // The new identifier is saved before it is returned, so every later call gives the same value
  // for this install.
  defaults.set(made, kVendorIdentifierKey);
  return made;
}

void NewLoginVC::setLoading(kit::Button& button, bool loading) {
  // Any spinner from an earlier call is removed first, so repeated calls never stack spinners.
  for (const auto& sub : button.subviews())
    if (sub->accessibilityIdentifier == kSpinnerIdentifier)
      sub->removeFromSuperview();
  button.setUserInteractionEnabled(!loading);
  if (loading) {
    // A fully transparent title hides the text but keeps the layout. The 20×20 spinner is centred:
    // on a 295×48 button it sits at (137.5, 14).
    button.setTitleColor(kit::Color::white(0.0, 0.0), kit::ControlState::normal);
    auto spinner = std::make_shared<kit::ActivityIndicatorView>();
    spinner->accessibilityIdentifier = kSpinnerIdentifier;
    const auto bounds = button.bounds();
    spinner->setFrame({bounds.size.width / 2 - 10, bounds.size.height / 2 - 10, 20, 20});
    button.addSubview(spinner);
    spinner->startAnimating();
  } else {
    button.setTitleColor(kit::Color::black(), kit::ControlState::normal);
  }
}

void NewLoginVC::btnTryItOutClicked(kit::Button& sender) {
  setLoading(sender, true);
  // The shared pointer keeps the button for the reply, which restores it outside the replies_
  // wrapper, so the spinner is cleared even when the screen's part is skipped.
  auto button = sender.sharedAs<kit::Button>();
  auto onScreen = replies_.wrap([this](std::optional<std::string> message, bool success,
                                       const std::optional<nlohmann::json>& record) {
    // The service's message is preferred, and the fixed guest failure text is used when there is
    // none.
    const std::string text = kelbrin::AlertStore::messageOr(message, kGuestFailureText);
    if (!success) {
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, text, this);
      return;
    }
    // A success whose record finishSignIn cannot use is reported with the same alert as a failure,
    // and is also logged.
    if (!finishSignIn(record)) {
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, text, this);
      kelbrin::Log::log("user id is nil...", kelbrin::Log::Level::error, "btnTryItOutClicked(_:)");
    }
  });
  AuthenticationService::signInWithNoUser(
      identifierForVendor(),
      [button, onScreen](auto, std::optional<std::string> message, bool success,
                         std::optional<nlohmann::json> record) {
        // The screen's handling runs first; the button is restored after it.
        onScreen(message, success, record);
        setLoading(*button, false);
      });
}

void NewLoginVC::btnExistingUserTapped(kit::Button&) {
  // Existing users get the full sign-in form, pushed or presented with animation.
  pushOrPresent(*this, std::make_shared<LoginVC>(), true);
}

void NewLoginVC::emailSignupButtonTapped(kit::Button&) {
  // The sheet's callback holds only a weak pointer; if the screen has gone by then, no sign-up
  // form opens.
  std::weak_ptr<NewLoginVC> weak = sharedAs<NewLoginVC>();
  SocialSignIn::presentSignUpWithSheet(sharedAs<NewLoginVC>(), [weak] {
    if (auto screen = weak.lock())
      pushOrPresent(*screen, std::make_shared<SignUpVC>(), true);
  });
}

void NewLoginVC::facebookLoginButtonTapped(kit::Button&) {
  // Each social button hands this screen to SocialSignIn, which runs that provider's flow.
  SocialSignIn::facebookLoginButtonTapped(sharedAs<NewLoginVC>());
}

void NewLoginVC::googleLoginButtonTapped(kit::Button&) {
  SocialSignIn::googleLoginButtonTapped(sharedAs<NewLoginVC>());
}

void NewLoginVC::appleLoginButtonTapped(kit::Button&) {
  SocialSignIn::appleLoginButtonTapped(sharedAs<NewLoginVC>());
}

void NewLoginVC::menuButtonTapped(kit::Button&) {
  // Editing ends first, so the keyboard is down before the menu slides in.
  view()->endEditing(true);
  auto drawer = std::dynamic_pointer_cast<kit::DrawerController>(parent());
  // Nothing happens outside a drawer, or while either side is already open, so a second tap
  // neither reopens the menu nor posts again.
  if (!drawer || drawer->openedSide() != kit::DrawerSide::none)
    return;
  drawer->open(kit::DrawerSide::left, true);
  kit::NotificationCenter::defaultCenter().post(NotificationName::didOpenMenu);
}

bool NewLoginVC::drawerWillOpen(kit::DrawerController&, kit::DrawerSide) {
  view()->endEditing(true);
  // Returning true lets the drawer open, once editing has ended.
  return true;
}

void NewLoginVC::drawerDidOpen(kit::DrawerController&, kit::DrawerSide) {
  kit::NotificationCenter::defaultCenter().post(NotificationName::didOpenMenu);
}

void NewLoginVC::drawerDidClose(kit::DrawerController&, kit::DrawerSide) {
  kit::NotificationCenter::defaultCenter().post(NotificationName::didCloseMenu);
}

}  // namespace tavlin
