#pragma once
// A side drawer: a centre screen over a left screen. Opening the left side slides the centre to
// the right by the left side's width, uncovering the left screen; closing slides it back. The
// width is the left screen's preferredContentSize.width (kDefaultLeftWidth when it has none), read
// each time the drawer lays out or opens; whoever builds the drawer sets it. While the side is
// open, a tap on the part of the centre that still shows closes it. Dragging the centre opens
// and closes the side too, unless panning is switched off.
//
// The left screen appears when its side starts to open and disappears once it has closed; the
// centre appears and disappears with the drawer. The delegate (held weakly) may refuse an opening.
// A screen finds its drawer with drawerOf(); presenting from the drawer covers both sides, and the
// side is still open when the presented screen goes. Status-bar preferences are the centre's
// (childForStatusBarStyle); a subclass that wants the left screen's while it shows names that
// child instead.
//
//   auto menu = std::make_shared<MenuScreen>();
//   menu->preferredContentSize = {std::min(0.85 * Screen::main().bounds().width(), 270.0),
//                                 Screen::main().bounds().height()};
//   auto drawer = std::make_shared<kit::DrawerController>(tabs, menu);
//   drawer->setPanningEnabled(false);
//   ...
//   if (auto drawer = kit::DrawerController::drawerOf(*this);
//       drawer && drawer->openedSide() == kit::DrawerSide::none)
//     drawer->open(kit::DrawerSide::left, true);

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/DrawerControllerDelegate.hpp"
#include "platform/ui/DrawerSide.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class GestureRecognizerDelegate;
class PanGestureRecognizer;
class Tween;

class DrawerController : public ViewController {
 public:
  // How long an animated opening or closing takes.
  static constexpr double kAnimationDuration = 0.3;
  static constexpr double kDefaultLeftWidth = 280;
  // The see-through cover over the centre while a side is open (a tap on it closes the side).
  static constexpr char kCenterCoverIdentifier[] = "DrawerController.centerCover";

  DrawerController(std::shared_ptr<ViewController> center, std::shared_ptr<ViewController> left);
  ~DrawerController() override;

  const std::shared_ptr<ViewController>& centerViewController() const { return center_; }
  const std::shared_ptr<ViewController>& leftViewController() const { return left_; }

  // The left side's width: the left screen's preferred width, at most the drawer's own width.
  double leftDrawerWidth() const;

  bool isPanningEnabled() const { return panningEnabled_; }
  void setPanningEnabled(bool enabled);

  void setDelegate(std::weak_ptr<DrawerControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::shared_ptr<DrawerControllerDelegate> delegate() const { return delegate_.lock(); }

  // The side that is open or opening; none while closed or closing.
  DrawerSide openedSide() const { return target_; }
  // Opens `side` (after asking the delegate). The completion hears whether it opened: false when
  // the delegate refused, the drawer has no screen on that side or another side is open; true
  // at once when the side is already open. A motion in flight ends first.
  void open(DrawerSide side, bool animated, std::function<void(bool)> completion = {});
  // Closes the open side; the completion hears whether a side was closed.
  void close(bool animated, std::function<void(bool)> completion = {});

  // The drawer that holds `screen` (the screen itself or one of its ancestors), or null.
  static std::shared_ptr<DrawerController> drawerOf(const ViewController& screen);

  void loadView() override;
  std::shared_ptr<ViewController> childForStatusBarStyle() const override { return center_; }
  std::shared_ptr<ViewController> childForStatusBarHidden() const override { return center_; }
  StatusBarStyle preferredStatusBarStyle() const override;
  bool prefersStatusBarHidden() const override;

 private:
  void layoutContainer();
  // Where the centre's left edge is: 0 closed, the left width open.
  void placeCenter(double offset);
  void beginOpening(bool animated);
  void finishOpening();
  void beginClosing(bool animated);
  void finishClosing();
  void moveTo(double offset, bool animated, std::function<void()> done);
  void endMotion();
  bool isMoving() const;
  void runCompletions(bool result);
  void panned(PanGestureRecognizer& pan);
  void showCover(bool shown);

  std::shared_ptr<ViewController> center_;
  std::shared_ptr<ViewController> left_;
  std::weak_ptr<DrawerControllerDelegate> delegate_;
  bool panningEnabled_ = true;
  DrawerSide target_ = DrawerSide::none;     // what the drawer is, or is becoming
  DrawerSide shownSide_ = DrawerSide::none;  // whose view is in the container
  double offset_ = 0;
  double panStart_ = 0;
  std::shared_ptr<Tween> motion_;
  std::vector<std::function<void(bool)>> completions_;
  bool opened_ = false;
  bool dragging_ = false;  // the delegate heard did-open and not yet did-close
  std::shared_ptr<View> edge_;
  std::shared_ptr<View> cover_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::shared_ptr<GestureRecognizerDelegate> panGate_;
};

}  // namespace kit
