#pragma once
// A stack of screens of which the top one shows, under a navigation bar that can be hidden.
// Pushing puts a screen on top; popping takes screens off (they are released once the
// transition is over, unless held elsewhere). The top screen appears and the one it replaces
// disappears; the delegate hears before and after a screen comes to the top. Its status-bar and
// orientation preferences are those of the top screen. Screens find it with
// navigationController().

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationControllerDelegate.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class NavigationController : public ViewController {
 public:
  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> rootViewController);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  // Replaces the stack; the new top comes in as if pushed when it was not in the stack, as if
  // popped to when it was.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
  std::shared_ptr<ViewController> topViewController() const;
  // The screen presented over this controller, or else the top screen.
  std::shared_ptr<ViewController> visibleViewController() const;

  // Ignored for a screen already in the stack, shown elsewhere, or a navigation controller, with
  // a line on the standard error saying so; a navigation controller pushed is a programming
  // error that the checked build stops at.
  virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // The popped screen; none when only the root is left.
  virtual std::shared_ptr<ViewController> popViewController(bool animated);
  // The popped screens, bottom first.
  virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
  // The popped screens, bottom first; none when `controller` is not in the stack.
  virtual std::vector<std::shared_ptr<ViewController>> popToViewController(
      const std::shared_ptr<ViewController>& controller,
      bool animated);

  // Whether the bar is hidden: hidden for the whole stack, or the top screen draws its own bar.
  bool isNavigationBarHidden() const;
  // Hides or shows the bar for the whole stack; screens with hidesNavigationBar hide it anyway.
  void setNavigationBarHidden(bool hidden, bool animated);
  const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }

  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }

  void loadView() override;
  StatusBarStyle preferredStatusBarStyle() const override;
  bool prefersStatusBarHidden() const override;
  InterfaceOrientationMask supportedInterfaceOrientations() const override;
  InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
  std::shared_ptr<ViewController> childForStatusBarStyle() const override {
    return topViewController();
  }
  std::shared_ptr<ViewController> childForStatusBarHidden() const override {
    return topViewController();
  }

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

 private:
  // One change of the stack, from the screen on top before it to the one on top after it.
  struct StackMove {
    std::shared_ptr<ViewController> oldTop;
    std::shared_ptr<ViewController> newTop;
    // The screens taken off, bottom first.
    std::vector<std::shared_ptr<ViewController>> removed;
    // The new top was not in the stack before.
    bool pushed = false;
    bool animated = false;
    // The stack was visible when the move began: its screens appear and disappear.
    bool onScreen = false;
  };

  // Moves to `stack`; returns the screens taken off, bottom first. Its steps follow.
  std::vector<std::shared_ptr<ViewController>> moveTo(
      std::vector<std::shared_ptr<ViewController>> stack,
      bool animated);
  // Takes `stack` as the stack, its screens as children, marking those taken off as leaving their
  // parent; returns them, bottom first.
  std::vector<std::shared_ptr<ViewController>> replaceStack(
      std::vector<std::shared_ptr<ViewController>> stack);
  // With no view yet, or the same top: the screens taken off go at once, with no transition.
  void completeWithoutTransition(const StackMove& move,
                                 bool topChanged,
                                 const std::shared_ptr<NavigationControllerDelegate>& delegate);
  // Puts the new top's view in the container: above the old one's when pushed, else below it.
  void showNewTop(const StackMove& move);
  // Takes the screen's view out of the container, if it is there.
  void removeFromContainer(ViewController& controller);
  // The end of the transition: the screens taken off leave, and the did- callbacks run.
  void completeMove(const StackMove& move);
  Rect contentFrame() const;
  void layoutContainer();
  // Lets the tab bar controller around this stack show or hide its bar for the new stack.
  void updateBottomBar();
  void refreshBar();

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::weak_ptr<ViewController> barItemOwner_;
};

}  // namespace kit
