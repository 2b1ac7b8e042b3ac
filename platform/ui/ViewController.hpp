#pragma once
// A screen: it owns a root view made on first access (loadView, then viewDidLoad), hears when it
// appears and disappears, presents other screens modally and holds child screens. Windows,
// presentations and the navigation, tab bar and page controllers drive the appearance callbacks.
//
// Ownership: a screen is held by std::shared_ptr; a window holds its root screen, a presenter
// the screen it presents and a parent its children, all strongly; every link back (presenter,
// parent) is weak. A screen that is dismissed, popped or replaced is therefore released as soon
// as nobody else holds it. Animated transitions take kTransitionDuration on the main queue's
// clock: the will- callbacks run at once, the did- callbacks and the completion afterwards. The
// window changes at once either way: a screen pushed or presented comes into it, one popped or
// dismissed leaves it, so the next frame shows where the person went.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/InterfaceOrientation.hpp"
#include "platform/ui/ModalPresentationStyle.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/StatusBarStyle.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class NavigationController;
class TabBarController;
class Window;

class ViewController : public Responder {
 public:
  // How long an animated presentation, dismissal, push or pop takes.
  static constexpr double kTransitionDuration = 0.35;
  // The dimming laid over the presenter of a sheet, and how dark it is.
  static constexpr char kSheetDimmingIdentifier[] = "kit.sheetDimming";
  static constexpr double kSheetDimmingAlpha = 0.4;
  // The radius of a sheet's top corners; a sheet of the app's own drawing rounds its corners so.
  static constexpr double kSheetCornerRadius = 10;

  enum class Appearance { disappeared, appearing, appeared, disappearing };

  ViewController();
  ~ViewController() override;

  // This screen as a shared pointer of a derived type (null while it is being constructed).
  template <class T = ViewController>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }
  template <class T = ViewController>
  std::shared_ptr<const T> sharedAs() const {
    return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
  }

  // --- View ---
  // The root view, loaded on first access.
  std::shared_ptr<View> view();
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void loadViewIfNeeded();
  // Replaces the root view (a screen may also do it in loadView).
  void setView(std::shared_ptr<View> view);

  // --- Life cycle; overrides call the base first ---
  // Makes the root view; the default is a plain view the size of the screen.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void didReceiveMemoryWarning() {}
  // Around each layout pass of the root view: before its layoutSubviews, and after it and the
  // constraints on its subviews.
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}

  Appearance appearance() const { return appearance_; }
  // Appearing or appeared: the screen is (becoming) visible.
  bool isVisible() const {
    return appearance_ == Appearance::appearing || appearance_ == Appearance::appeared;
  }

  // --- Title and bar items ---
  const std::string& title() const { return title_; }
  virtual void setTitle(std::string title);
  // What a navigation bar shows for this screen; its title falls back to the screen's.
  NavigationItem& navigationItem() { return *navigationItem_; }
  // What a tab bar shows for this screen; its title falls back to the screen's.
  TabBarItem& tabBarItem() { return tabBarItem_; }
  const TabBarItem& tabBarItem() const { return tabBarItem_; }
  // The size the screen would like when shown in a popover or a side panel.
  Size preferredContentSize;

  // --- Presentation ---
  ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::automatic;
  // Presents `viewController` over the whole chain this screen is in (its top-most ancestor
  // presents). Refused (nothing happens, no completion) when that ancestor already presents a
  // screen or is being dismissed, when `viewController` is already shown somewhere, or when this
  // screen is not in a window.
  void present(std::shared_ptr<ViewController> viewController,
               bool animated,
               std::function<void()> completion = {});
  // Dismisses what this screen (or an ancestor) presents, with everything above it; a screen
  // that presents nothing asks its presenter to dismiss it. The completion runs when done (on
  // the next turn of the main queue when there is nothing to dismiss).
  void dismiss(bool animated, std::function<void()> completion = {});
  // The screen presented by this one or by an ancestor.
  std::shared_ptr<ViewController> presentedViewController() const;
  // The screen that presented this one or its nearest presented ancestor.
  std::shared_ptr<ViewController> presentingViewController() const;
  // Follows presentedViewController from this screen to the last one.
  std::shared_ptr<ViewController> topMostPresentedViewController();
  bool isBeingPresented() const { return beingPresented_; }
  // True from viewWillDisappear to viewDidDisappear of a screen whose presentation is being
  // dismissed (the presented screen itself; a screen inside it asks its container).
  bool isBeingDismissed() const { return beingDismissed_; }
  // True from viewWillDisappear to viewDidDisappear of a screen that is leaving its parent: popped
  // from a navigation stack or removed as a child.
  bool isMovingFromParent() const { return movingFromParent_; }
  // Pushed on a navigation controller inside a tab bar controller, this screen (and any screen
  // pushed above it) shows without the tab bar.
  bool hidesBottomBarWhenPushed = false;
  // A screen that draws its own top bar sets this: while it is the top screen of a navigation
  // controller, that controller's bar is hidden (and shows again for a screen below without it).
  bool hidesNavigationBar = false;
  // Where a popover points; read when presented with the popover style. A tap beside a popover
  // dismisses it.
  struct PopoverAnchor {
    std::weak_ptr<View> sourceView;
    std::optional<Rect> sourceRect;
  };
  PopoverAnchor popoverAnchor;
  // The colour laid over the rest of the window while this screen is shown as a popover; none
  // leaves the rest as it is.
  std::optional<Color> popoverDimming;

  // --- Children ---
  std::shared_ptr<ViewController> parent() const;
  const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
  // Adds a child (calling willMove with this screen); the caller adds its view and then calls
  // the child's didMove, which lets it appear when this screen is visible.
  void addChild(std::shared_ptr<ViewController> child);
  // Takes this screen from its parent, letting it disappear, and calls didMove(nullptr).
  void removeFromParent();
  virtual void willMove(ViewController* toParent);
  virtual void didMove(ViewController* toParent);
  // The nearest navigation or tab bar controller among this screen and its ancestors.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;

  // --- Preferences ---
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::default_; }
  virtual bool prefersStatusBarHidden() const { return false; }
  virtual InterfaceOrientationMask supportedInterfaceOrientations() const {
    return InterfaceOrientationMask::allButUpsideDown;
  }
  virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
    return InterfaceOrientation::portrait;
  }
  // The child whose preferences stand for this screen's (containers name the screen they show).
  virtual std::shared_ptr<ViewController> childForStatusBarStyle() const { return nullptr; }
  virtual std::shared_ptr<ViewController> childForStatusBarHidden() const { return nullptr; }
  // The screen asks for its status-bar preferences to be read again; counted for tests.
  void setNeedsStatusBarAppearanceUpdate() { ++statusBarUpdates_; }
  int statusBarAppearanceUpdates() const { return statusBarUpdates_; }

  // Whether this screen, one of its children or a screen it presents is being pushed, popped,
  // presented or dismissed with animation.
  bool isInTransition() const;
  // Whether, of those, one brings a screen in (a push, a presentation, a page turned): the window
  // takes no touches meanwhile, so a double tap on what opens a screen opens it once. A way back
  // (a pop, a dismissal) shows the screen reached at once, and that screen takes touches at once.
  bool isBringingInAScreen() const;

  // Touches the root view does not handle go to its superview.
  std::shared_ptr<Responder> nextResponder() const override;

  // Moves this screen (and the children shown with it) into or out of view; containers call
  // them for the children they show. A call that does not change the state is ignored.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

 protected:
  // The children that appear and disappear with this screen. Default: those whose views are
  // inside this screen's view.
  virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;

  // What a transition does to the screens on view.
  enum class TransitionKind { bringsIn, goesBack };
  // Runs `finish` at once, or after kTransitionDuration when animated. A new transition of this
  // screen first completes the one in flight. The window hears of a way back.
  void runTransition(bool animated, TransitionKind kind, std::function<void()> finish);
  void finishTransition();

  // Containers that manage their children themselves (navigation, tabs, pages) link and unlink
  // them without the willMove/didMove calls and appearance of addChild.
  void attachChild(const std::shared_ptr<ViewController>& child);
  void detachChild(const std::shared_ptr<ViewController>& child);

  // The window's top safe-area inset that falls on this screen's view (0 below the status bar).
  double topInsetInWindow() const;

 private:
  friend class Application;
  friend class NavigationController;
  friend class Window;

  // The top-most ancestor: the screen that presents for this one.
  std::shared_ptr<ViewController> presentationHost();
  std::shared_ptr<ViewController> sharedSelf() {
    return std::static_pointer_cast<ViewController>(shared_from_this());
  }
  Rect presentedFrame(ModalPresentationStyle style, const Window& window) const;
  // The window took this screen away as its root: everything it presents goes too.
  void removeAsRoot();
  // Takes the view (and a popover's backdrop) out of the window.
  void removePresentedViews();
  // Whether a transition `match` accepts runs here, in a child or in a presented screen.
  bool anyTransition(const std::function<bool(TransitionKind)>& match) const;

  std::shared_ptr<View> view_;
  std::string title_;
  std::unique_ptr<NavigationItem> navigationItem_;
  TabBarItem tabBarItem_;
  Appearance appearance_ = Appearance::disappeared;
  bool appearanceAnimated_ = false;

  std::shared_ptr<ViewController> presented_;
  // Under a sheet, the dimming over the presenter; under a popover, the area whose tap dismisses.
  std::shared_ptr<View> backdrop_;
  std::weak_ptr<ViewController> presenting_;
  ModalPresentationStyle shownStyle_ = ModalPresentationStyle::fullScreen;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  bool movingFromParent_ = false;

  // Weak: the parent clears it when it lets the child go or is destroyed. A plain pointer so that
  // a container can take its first children in its constructor.
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;

  TaskHandle transitionTimer_;
  TransitionKind transitionKind_ = TransitionKind::bringsIn;
  std::function<void()> transitionFinish_;
  int statusBarUpdates_ = 0;
};

}  // namespace kit
