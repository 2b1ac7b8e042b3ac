#pragma once
// The left side of both drawers: a panel in the accent colour with the product's title, its
// trademark and the rights line, holding the menu table. Its close button and a left swipe
// close the menu.

#include <memory>

#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/SwipeGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class MenuTableVC;

// True while the menu is not on screen: false from the menu's viewWillAppear to its
// viewWillDisappear. Main thread only.
extern bool isMenuHidden;

class MenuTableContainer : public kit::ViewController,
                           private kelbrin::DisposeLog<MenuTableContainer> {
 public:
  static constexpr char kViewIdentifier[] = "MenuTableContainer.view";
  static constexpr char kCloseIdentifier[] = "MenuTableContainer.close";
  static constexpr char kTitleIdentifier[] = "MenuTableContainer.title";
  static constexpr char kTitleText[] = "TAVLIN";
  static constexpr char kTrademarkText[] = "\u2122";
  static constexpr char kCopyrightText[] = "\u00a9 2026 Tavlin. All rights reserved.";

  MenuTableContainer() = default;

  const std::shared_ptr<MenuTableVC>& menuTable() const { return menuTable_; }
  const std::shared_ptr<kit::Label>& lblCpoyRights() const { return lblCpoyRights_; }
  const std::shared_ptr<kit::Label>& tavlinTitleLabel() const { return tavlinTitleLabel_; }
  const std::shared_ptr<kit::Label>& trademarkLabel() const { return trademarkLabel_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  kit::StatusBarStyle preferredStatusBarStyle() const override {
    return kit::StatusBarStyle::lightContent;
  }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void menuButtonTapped(kit::Button& sender);
  void viewSwiped(kit::GestureRecognizer& recognizer);

 private:
  void closeMenu();
  void updateDrawerStatusBar();

  std::shared_ptr<kit::Label> lblCpoyRights_;
  std::shared_ptr<kit::Label> tavlinTitleLabel_;
  std::shared_ptr<kit::Label> trademarkLabel_;
  std::shared_ptr<kit::Button> closeButton_;
  std::shared_ptr<kit::SwipeGestureRecognizer> swipe_;
  std::shared_ptr<MenuTableVC> menuTable_;
};

}  // namespace tavlin
