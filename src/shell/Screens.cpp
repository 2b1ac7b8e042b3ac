/*
 * Holds the one shared register of screens and the makers of the shell's roots. Each maker calls
 * its entry when that entry is filled. When it is empty, it falls back to a StandInVC, a white
 * screen with its title in grey. A reset hook puts back an empty register, so entries filled
 * earlier do not carry into the next run.
 */
#include "src/shell/Screens.hpp"

#include "platform/foundation/Resets.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

namespace {

// The bool exists only so that the reset is registered during static initialisation. The reset
// replaces the whole register, tabs included, with a default-constructed one.
const bool screensResetRegistered = kit::registerReset([] { Screens::shared() = Screens{}; });

// The screen names and titles of the five tabs, for their stand-ins.
constexpr std::array<const char*, 5> kTabScreenNames{"FeedVC", "ShopTabVC", "MyVrellVC",
                                                     "SpotlightVC", "OffersVC"};
constexpr std::array<const char*, 5> kTabTitles{"Discover", "Shop", "Feed", "Spotlight", "Offers"};

class StandInVC : public kit::ViewController {
 public:
  StandInVC(std::string name, std::string title) : name_(std::move(name)) {
    setTitle(std::move(title));
  }

  void viewDidLoad() override {
    auto root = view();
    root->setBackgroundColor(kit::Color::white());
    root->accessibilityIdentifier = name_ + ".standIn";
    auto label = std::make_shared<kit::Label>();
    label->setText(title());
    label->setTextAlignment(kit::TextAlignment::center);
    label->setTextColor(kit::Color::gray());
    // The label spans the root's width, 30 points high at y 300, and keeps that width as the root
    // resizes.
    label->setFrame({0, 300, root->bounds().width(), 30});
    label->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
    root->addSubview(label);
  }

 private:
  std::string name_;
};

}  // namespace

// The register is a function-local static, built on the first call. Every caller gets the same
// object.
Screens& Screens::shared() {
  static Screens screens;
  return screens;
}

std::shared_ptr<kit::ViewController> Screens::standIn(const std::string& name,
                                                      const std::string& title) {
  return std::make_shared<StandInVC>(name, title);
}

std::shared_ptr<kit::ViewController> Screens::makeIntroPage() const {
  if (introPage)
    return introPage();
  return standIn("IntroPageVC", "Welcome");
}

std::shared_ptr<kit::TabBarController> Screens::makeMainTabBar() const {
  if (mainTabBar)
    return mainTabBar();
  // A plain tab bar over the five tab screens.
  auto bar = std::make_shared<kit::TabBarController>();
  std::vector<std::shared_ptr<kit::ViewController>> screens;
  for (int index = 0; index < static_cast<int>(tabs.size()); ++index)
    screens.push_back(makeTab(index));
  bar->setViewControllers(std::move(screens));
  return bar;
}

std::shared_ptr<kit::ViewController> Screens::makeNewLogin() const {
  if (newLogin)
    return newLogin();
  return standIn("NewLoginVC", "Sign in");
}

std::shared_ptr<kit::ViewController> Screens::makeMenuContainer() const {
  if (menuContainer)
    return menuContainer();
  return standIn("MenuTableContainer", "Menu");
}

std::shared_ptr<kit::ViewController> Screens::makeTab(int index) const {
  if (index < 0 || index >= static_cast<int>(tabs.size()))
    return nullptr;
  if (tabs[index])
    return tabs[index]();
  // The Discover and Shop tabs are navigation stacks (a second tap on their buttons returns to
  // their first screen); the others are single screens.
  auto screen = standIn(kTabScreenNames[index], kTabTitles[index]);
  // Only indices 0 and 1 (Discover and Shop) are wrapped in a navigation stack, with its bar
  // hidden.
  if (index <= 1) {
    auto stack = std::make_shared<kit::NavigationController>(screen);
    stack->setNavigationBarHidden(true, false);
    return stack;
  }
  return screen;
}

std::shared_ptr<kit::ViewController> Screens::makeUserPostTable(const std::string& postID) const {
  if (userPostTable)
    return userPostTable(postID);
  return standIn("UserPostTableVC", "Post");
}

std::shared_ptr<kit::ViewController> Screens::makeSideDrawer(
    std::shared_ptr<kit::ViewController> centre,
    std::shared_ptr<kit::ViewController> left) const {
  if (sideDrawer)
    return sideDrawer(std::move(centre), std::move(left));
  // With no drawer registered, `left` is dropped and the centre screen is returned as given.
  return centre;
}

}  // namespace tavlin
