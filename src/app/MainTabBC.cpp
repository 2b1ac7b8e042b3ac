/*
 * Runs the main tab bar. loadView fills five tabs from the screen register. On each appearance,
 * viewWillAppear calls setupCustomTabBar, which on its first call hides the toolkit's bar and lays
 * a drawn bar of five buttons and a sliding indicator over it. setSelectedIndex keeps the
 * toolkit's selection and the drawn buttons in step, and button taps go through it. The bottom
 * inset recorded on the first appearance sizes the drawn bar, so it is set before the bar is
 * built. viewDidAppear does its launch work once, and an accent colour notification recolours the
 * indicator and buttons.
 */
#include "src/app/MainTabBC.hpp"

#include <algorithm>

#include "kelbrin/HexColor.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/sdk/UserNotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/LayoutAnchor.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"
#include "src/api/LiveStreamService.hpp"
#include "src/app/AppDelegate.hpp"
#include "src/model/Console.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

double keyWindowBottomInset = 0;

namespace {

// Registers a reset that puts the recorded inset back to zero.
const bool registered = kit::registerReset([] { keyWindowBottomInset = 0; });

struct Tab {
  const char* title;
  const char* image;
  const char* selectedImage;
};

// Indexed by tab: entry i gives the title and pictures for the screen Screens::makeTab(i) makes
// and for button i, which carries kButtonIdentifiers[i].
constexpr std::array<Tab, MainTabBC::kTabCount> kTabs{{
    {"Discover", "icon-discover-inactive", "icon-discover-active"},
    {"Shop", "discover", "active_discover"},
    {"Feed", "icon-feed-inactive", "icon-feed-active"},
    {"Spotlight", "icon-spotlight-inactive", "icon-spotlight-active"},
    {"Offers", "offers-inactive", "offers-active"},
}};

constexpr char kTitleFontName[] = "AvenirNext-Medium";
constexpr double kTitleFontSize = 10;
// A button spans the bar from 4 points below its top to 2 points below its foot (the platform
// bar's foot, which the drawn bar reaches past by the bottom safe area); its icon and title are
// stacked in the middle of all but its lowest 6 points, clear of the indicator under them.
constexpr double kButtonTop = 4;
constexpr double kButtonHeightInset = 2;
constexpr double kButtonFoot = 6;
constexpr double kIndicatorHeight = 2;
constexpr double kIndicatorBottomOffset = 4;
constexpr double kShadowHeight = 4;

kit::Color tabBarBackgroundColor() {
  // The colour is made on the first call and reused after that.
  static const kit::Color color = kelbrin::HexColor::fromHex(0xF7F7F7);
  return color;
}

// Lays the image out above the title, as the bar's buttons show them.
void stackImageAboveTitle(kit::Button& button) {
  // Laying out first gives the image view and the title label real frames to measure.
  button.layoutIfNeeded();
  const auto image = button.imageView()->frame().size;
  const auto title = button.titleLabel()->frame().size;
  // This is the stack's height, with a 2-point gap: a 24-point image and a 12-point title give 38,
  // so the image's top inset is -14 and the title's bottom inset is -26.
  const double total = image.height + title.height + 2;
  button.setImageEdgeInsets(kit::EdgeInsets{-(total - image.height), 0, 0, -title.width});
  button.setTitleEdgeInsets(kit::EdgeInsets{0, -image.width, -(total - title.height), 0});
  button.setContentEdgeInsets(kit::EdgeInsets{0, 0, kButtonFoot, 0});
}

}  // namespace

void MainTabBC::loadView() {
  // Tabs are made only when none are set, and always before the toolkit's own loadView runs.
  if (viewControllers().empty()) {
    std::vector<std::shared_ptr<kit::ViewController>> tabs;
    for (int i = 0; i < kTabCount; ++i) {
      auto tab = Screens::shared().makeTab(i);
      tab->tabBarItem().title = kTabs[i].title;
      tabs.push_back(std::move(tab));
    }
    setViewControllers(std::move(tabs));
  }
  kit::TabBarController::loadView();
}

void MainTabBC::viewDidLoad() {
  kit::TabBarController::viewDidLoad();
  // The handler holds this as a raw pointer; the token that keeps the registration is stored in a
  // member.
  accentColorObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateAccentColor, nullptr,
      [this](const kit::Notification&) { didUpdateAccentColor(); });
}

void MainTabBC::viewWillAppear(bool animated) {
  kit::TabBarController::viewWillAppear(animated);
  // viewDidAppear clears this flag, so the inset is read on the first appearance only, before
  // setupCustomTabBar uses it below.
  if (viewFirstAppear_) {
    // The window becomes key as it shows its first root; until then the bar's own window is it.
    auto window = kit::Window::keyWindow();
    if (!window)
      window = view()->window();
    if (window)
      keyWindowBottomInset = window->safeAreaInsets().bottom;
  }
  // This runs on every appearance; after the first build, the guard in setupCustomTabBar returns
  // at once.
  setupCustomTabBar();
}

void MainTabBC::setupCustomTabBar() {
  if (customTabBar_)
    return;
  const auto& bar = tabBar();
  // These are the platform bar's sizes at build time; the drawn bar's constraints and the button
  // frames keep these numbers and are never rebuilt.
  const double width = bar->bounds().width();
  const double height = bar->bounds().height();

  // The drawn bar takes the platform bar's place: that one stays, for its frame, which the drawn
  // bar and the screens above follow, but it shows nothing and takes no touches, so that one
  // bar of tabs is seen.
  bar->setAlpha(0);
  bar->setUserInteractionEnabled(false);

  customTabBar_ = std::make_shared<kit::View>();
  customTabBar_->accessibilityIdentifier = kCustomTabBarIdentifier;
  customTabBar_->setBackgroundColor(tabBarBackgroundColor());
  view()->addSubview(customTabBar_);
  // The drawn bar is as wide as the platform bar and shares its top and centre, but is taller by
  // the bottom inset: a 49-point bar over a 34-point inset gives 83 points.
  kit::LayoutConstraint::activate({
      customTabBar_->widthAnchor().constraintEqualToConstant(width),
      customTabBar_->heightAnchor().constraintEqualToConstant(height + keyWindowBottomInset),
      customTabBar_->centerXAnchor().constraintEqualTo(bar->centerXAnchor(), 1, 0),
      customTabBar_->topAnchor().constraintEqualTo(bar->topAnchor(), 1, 0),
  });

  // Each button takes a fifth of the width, which is 75 points on a 375-point bar.
  const double buttonWidth = width / kTabCount;
  const auto self = sharedAs<MainTabBC>();
  for (int i = 0; i < kTabCount; ++i) {
    auto button = std::make_shared<kit::Button>();
    // With a 49-point bar, the button runs from y 4 to 51, which is 2 points past the platform
    // bar's foot.
    button->setFrame({buttonWidth * i, kButtonTop, buttonWidth, height - kButtonHeightInset});
    // The tag is the tab index that tabBarButtonTapped reads to select the tab.
    button->setTag(i);
    button->accessibilityIdentifier = kButtonIdentifiers[i];
    button->addTarget(self, &MainTabBC::tabBarButtonTapped, kit::ControlEvent::touchUpInside);
    customTabBar_->addSubview(button);
    buttons_.push_back(button);
    button->setTintColor(accentColor);
    button->titleLabel()->setFont(kit::Font::namedOrSystem(kTitleFontName, kTitleFontSize));
    // The selected state set in setSelectedIndex switches each button to the black title and the
    // active picture.
    button->setTitleColor(kit::Color::black(), kit::ControlState::selected);
    button->setTitleColor(kit::Color::gray(), kit::ControlState::normal);
    button->setImage(kit::Image::named(kTabs[i].selectedImage), kit::ControlState::selected);
    button->setImage(kit::Image::named(kTabs[i].image), kit::ControlState::normal);
    button->setTitle(kTabs[i].title, kit::ControlState::normal);
    button->imageView()->setContentMode(kit::ContentMode::scaleAspectFit);
    stackImageAboveTitle(*button);
  }

  tabBarIndicator_ = std::make_shared<kit::View>();
  tabBarIndicator_->accessibilityIdentifier = kIndicatorIdentifier;
  tabBarIndicator_->setBackgroundColor(accentColor);
  // The indicator is one button wide and 2 points tall, with its top 4 points above the platform
  // bar's foot (at 45 for a 49-point bar); it is then centred under the first button.
  tabBarIndicator_->setFrame(
      {0, bar->frame().height() - kIndicatorBottomOffset, buttonWidth, kIndicatorHeight});
  tabBarIndicator_->setCenter({buttons_.front()->center().x, tabBarIndicator_->center().y});
  customTabBar_->addSubview(tabBarIndicator_);

  // This call comes after the buttons and indicator exist, so the guard in setSelectedIndex passes
  // and the first button is marked selected.
  setSelectedIndex(0);

  kelbrin::UIUtil::addShadowTo(*customTabBar_, std::nullopt, kelbrin::ShadowPosition::top,
                               UIUtil::screenSide(), kShadowHeight, kit::Color::black());
}

void MainTabBC::setSelectedIndex(int index) {
  kit::TabBarController::setSelectedIndex(index);
  // Without the bar, or for an index it has no button for, only the screen changes.
  if (index < 0 || index >= static_cast<int>(buttons_.size()) || !tabBarIndicator_)
    return;
  const auto& button = buttons_[static_cast<std::size_t>(index)];
  // The previous button is unselected through its weak handle; choosing the same button again
  // unselects it and then selects it again.
  if (auto previous = selectedButton_.lock())
    previous->setSelected(false);
  button->setSelected(true);
  selectedButton_ = button;
  const kit::Point target{button->center().x, tabBarIndicator_->center().y};
  // Only the x moves, to the button's centre; the animation holds its own reference to the
  // indicator.
  kit::View::animate(kIndicatorSlideDuration,
                     [indicator = tabBarIndicator_, target] { indicator->setCenter(target); });
}

void MainTabBC::tabBarButtonTapped(kit::Button& button) {
  // A tap on another tab selects it through the override, so the bar follows.
  if (button.tag() != selectedIndex()) {
    setSelectedIndex(button.tag());
    return;
  }
  // The Discover and Shop tabs go back to their first screen on a second tap.
  if (button.tag() > 1)
    return;
  // Only a selected screen that is a navigation controller is popped to its root; any other screen
  // ignores the second tap.
  if (auto stack = std::dynamic_pointer_cast<kit::NavigationController>(selectedViewController()))
    stack->popToRootViewController(true);
}

void MainTabBC::didUpdateAccentColor() {
  // Before the bar is built there is no indicator and there are no buttons, so only later colour
  // changes show.
  if (tabBarIndicator_)
    tabBarIndicator_->setBackgroundColor(accentColor);
  for (const auto& button : buttons_)
    button->setTintColor(accentColor);
}

void MainTabBC::viewDidAppear(bool animated) {
  kit::TabBarController::viewDidAppear(animated);
  // The launch work below runs once for each tab bar.
  if (!viewFirstAppear_)
    return;
  viewFirstAppear_ = false;
  // The payload is fetched before isLaunching is checked, so a tab bar shown after launch fetches
  // it without routing it.
  auto pending = takePendingRemoteNotification();
  if (pending && isLaunching)
    UIUtil::handleRemoteNotification(*pending, sharedAs<MainTabBC>());
  if (currentUser)
    Console::writeLine("current user id: " + currentUser->id);
  // The flag is cleared once the first tab bar appears, so the tab bar of a later main root routes
  // no payload.
  isLaunching = false;
  // With no user signed in, neither the notification delegate nor the permission request is set
  // up.
  if (!currentUser)
    return;
  if (auto delegate = appDelegate())
    kit::UserNotificationCenter::current().setDelegate(delegate);
  requestNotificationPermission();
}

void MainTabBC::requestNotificationPermission() {
  using Options = kit::UserNotificationOptions;
  kit::UserNotificationCenter::current().requestAuthorization(
      Options::badge | Options::sound | Options::alert,
      [](bool granted, std::optional<std::string>) {
        // A refusal or an error ends the request here; the error text is ignored.
        if (!granted)
          return;
        kit::UserNotificationCenter::current().getNotificationSettings(
            [](kit::UserNotificationSettings settings) {
              // Registration happens only when the settings read back as authorized, and it is
              // sent to the main queue.
              if (settings.authorizationStatus != kit::AuthorizationStatus::authorized)
                return;
              kit::MainQueue::main().async(
                  [] { kit::Application::shared().registerForRemoteNotifications(); });
            });
      });
}

void MainTabBC::didReceiveMemoryWarning() {
  kit::TabBarController::didReceiveMemoryWarning();
  // Asks the shared factory and the live-stream service to trim their caches.
  Factory::shared().trimForMemoryWarning();
  LiveStreamService::trimCompletedVideoCache();
}

}  // namespace tavlin
