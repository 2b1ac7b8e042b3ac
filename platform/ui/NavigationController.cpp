/*
 * Holds the stack of screens and sends every change (push, pop, pop to, or a new stack) through
 * moveTo, which swaps the stack, refreshes the bar, puts the new top's view in the container and,
 * once runTransition calls back, finishes in completeMove. The bar and the container view are made
 * in loadView; until then a move completes at once with no transition. refreshBar listens to the
 * top screen's navigation item, so edits to it redraw the bar. layoutContainer sets the bar below
 * the top inset and gives every screen view in the container the content frame.
 */
#include "platform/ui/NavigationController.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/Check.hpp"
#include "platform/ui/ContainerView.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"

namespace kit {

namespace {

// Compares by pointer, so it finds the same screen object and not an equal one.
bool contains(const std::vector<std::shared_ptr<ViewController>>& list,
              const std::shared_ptr<ViewController>& controller) {
  return std::find(list.begin(), list.end(), controller) != list.end();
}

}  // namespace

// The bar exists from construction, so navigationBar() can be configured before the view loads.
NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>()) {}

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : NavigationController() {
  // A null root or a navigation controller as root leaves the stack empty, with no message, unlike
  // a push.
  if (rootViewController && !std::dynamic_pointer_cast<NavigationController>(rootViewController)) {
    stack_.push_back(rootViewController);
    attachChild(rootViewController);
  }
}

void NavigationController::loadView() {
  // The layout callback and the back action hold a weak pointer so they do not keep this
  // controller alive; the cast is valid because the pointer is to this object.
  std::weak_ptr<Object> weak = weak_from_this();
  setView(std::make_shared<ContainerView>(Screen::main().bounds(), [weak] {
    if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
      self->layoutContainer();
  }));
  bar_->setHidden(isNavigationBarHidden());
  bar_->setBackAction([weak] {
    if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
      self->popViewController(true);
  });
  const auto container = viewIfLoaded();
  // The bar is added first and the top view is inserted at index 0, so the bar stays above it.
  container->addSubview(bar_);
  if (auto top = topViewController())
    container->insertSubview(top->view(), 0);
  // refreshBar fills the bar only once the view is loaded, so this is the first call that does.
  refreshBar();
  layoutContainer();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  if (auto presented = presentedViewController())
    return presented;
  return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
  if (auto top = topViewController())
    return {top};
  return {};
}

// Example: bounds 0,0,375,667 and a top inset of 20 give a bar at y 20 and content at y 64, 603
// high; a height short of the bar clamps to 0.
Rect NavigationController::contentFrame() const {
  const auto container = viewIfLoaded();
  const Rect bounds = container ? container->bounds() : Screen::main().bounds();
  if (isNavigationBarHidden())
    return bounds;
  const double top = topInsetInWindow() + NavigationBar::kHeight;
  return Rect(bounds.minX(), bounds.minY() + top, bounds.width(),
              std::max(0.0, bounds.height() - top));
}

void NavigationController::layoutContainer() {
  const auto container = viewIfLoaded();
  if (!container)
    return;
  const Rect bounds = container->bounds();
  bar_->setFrame(Rect(bounds.minX(), bounds.minY() + topInsetInWindow(), bounds.width(),
                      NavigationBar::kHeight));
  const Rect content = contentFrame();
  for (const auto& controller : stack_) {
    // Only screen views that are in the container are framed; views of screens below the top have
    // been taken out.
    if (auto view = controller->viewIfLoaded(); view && view->superview() == container)
      view->setFrame(content);
  }
}

void NavigationController::refreshBar() {
  bar_->setHidden(isNavigationBarHidden());
  // The old top's item stops reporting to this bar before the new top's item is hooked, so only
  // one item at a time drives it.
  if (auto old = barItemOwner_.lock())
    old->navigationItem().setChangeHandler(nullptr);
  barItemOwner_.reset();
  const auto top = topViewController();
  // With no view the handler stays unset; loadView's call hooks it.
  if (!top || !isViewLoaded())
    return;
  barItemOwner_ = top;
  std::weak_ptr<Object> weak = weak_from_this();
  top->navigationItem().setChangeHandler([weak] {
    if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
      self->refreshBar();
  });
  std::optional<std::string> backTitle;
  // The back title comes from the screen below: its back button title, else its item title, else
  // its title. Example: none set and a title of Inbox gives Inbox; an empty result, including an
  // explicitly empty back title, becomes Back.
  if (stack_.size() > 1) {
    const auto& below = stack_[stack_.size() - 2];
    backTitle = below->navigationItem().backButtonTitle().value_or(
        below->navigationItem().title().value_or(below->title()));
    if (backTitle->empty())
      backTitle = "Back";
  }
  bar_->show(top->navigationItem(), top->navigationItem().title().value_or(top->title()),
             backTitle);
}

void NavigationController::updateBottomBar() {
  if (auto tabs = tabBarController())
    tabs->updateTabBarVisibility();
}

bool NavigationController::isNavigationBarHidden() const {
  const auto top = topViewController();
  return barHidden_ || (top && top->hidesNavigationBar);
}

// The change is applied at once; the animation flag is not read.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  bar_->setHidden(isNavigationBarHidden());
  layoutContainer();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::moveTo(
    std::vector<std::shared_ptr<ViewController>> stack,
    bool animated) {
  finishTransition();
  // A strong reference held for the whole move, since delegate calls or releasing screens may drop
  // the last other owner.
  const auto keepAlive = std::static_pointer_cast<NavigationController>(shared_from_this());
  const auto oldStack = stack_;
  StackMove move;
  move.oldTop = topViewController();
  move.animated = animated;
  move.removed = replaceStack(std::move(stack));
  move.newTop = topViewController();
  // Example: old stack A, B and new stack A, B, C is a push; new stack A is not, and B is removed.
  move.pushed = move.newTop && !contains(oldStack, move.newTop);
  const bool topChanged = move.newTop != move.oldTop;

  const auto delegate = delegate_.lock();
  // willShow runs only when a different, non-null screen comes to the top, and before the bar
  // shows it.
  if (topChanged && move.newTop && delegate)
    delegate->willShow(*this, *move.newTop, animated);
  refreshBar();

  // No view, or the same top (say, screens below the top replaced): everything completes now.
  if (!viewIfLoaded() || !topChanged) {
    completeWithoutTransition(move, topChanged, delegate);
    return move.removed;
  }
  showNewTop(move);
  // Taken once so that completeMove ends only the appearance transitions begun here.
  move.onScreen = isVisible();
  if (move.onScreen) {
    if (move.oldTop)
      move.oldTop->beginAppearanceTransition(false, animated);
    if (move.newTop)
      move.newTop->beginAppearanceTransition(true, animated);
  }
  // Going back, the screen that leaves goes from the window at once, as a pushed screen comes at
  // once: the next frame shows the screen uncovered and nothing reaches the one leaving. The
  // transition's time only delays the did- callbacks.
  if (!move.pushed && move.oldTop)
    removeFromContainer(*move.oldTop);
  // The closure holds a weak pointer: if the controller is released before the transition ends,
  // nothing more happens.
  std::weak_ptr<NavigationController> weak = keepAlive;
  const auto kind = move.pushed ? TransitionKind::bringsIn : TransitionKind::goesBack;
  runTransition(animated, kind, [weak, move] {
    if (auto self = weak.lock())
      self->completeMove(move);
  });
  return move.removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::replaceStack(
    std::vector<std::shared_ptr<ViewController>> stack) {
  // Collected in old-stack order, so the removed screens come bottom first.
  std::vector<std::shared_ptr<ViewController>> removed;
  for (const auto& controller : stack_) {
    if (!contains(stack, controller))
      removed.push_back(controller);
  }
  stack_ = std::move(stack);
  for (const auto& controller : stack_)
    attachChild(controller);
  // The flag stays set until the move completes, for screens taken off.
  for (const auto& controller : removed)
    controller->movingFromParent_ = true;
  updateBottomBar();
  return removed;
}

void NavigationController::completeWithoutTransition(
    const StackMove& move,
    bool topChanged,
    const std::shared_ptr<NavigationControllerDelegate>& delegate) {
  for (const auto& controller : move.removed) {
    detachChild(controller);
    controller->movingFromParent_ = false;
  }
  // The old top's view goes only when it was loaded; the new top's view is not added on this path.
  if (viewIfLoaded() && topChanged && move.oldTop && move.oldTop->viewIfLoaded())
    move.oldTop->viewIfLoaded()->removeFromSuperview();
  if (topChanged && move.newTop && delegate)
    delegate->didShow(*this, *move.newTop, move.animated);
}

void NavigationController::showNewTop(const StackMove& move) {
  if (!move.newTop)
    return;
  const auto container = viewIfLoaded();
  const auto view = move.newTop->view();
  bar_->setHidden(isNavigationBarHidden());  // loading the view may have set hidesNavigationBar
  view->setFrame(contentFrame());
  const auto oldView = move.oldTop ? move.oldTop->viewIfLoaded() : nullptr;
  // Pushed views go above the old top, popped-to views below it; with no old view in the
  // container, index 0 keeps the view under the bar.
  if (oldView && oldView->superview() == container) {
    if (move.pushed)
      container->insertSubviewAbove(view, *oldView);
    else
      container->insertSubviewBelow(view, *oldView);
  } else {
    container->insertSubview(view, 0);
  }
  // Laid out before the transition so its first frame is complete.
  view->layoutIfNeeded();
}

void NavigationController::removeFromContainer(ViewController& controller) {
  if (auto view = controller.viewIfLoaded(); view && view->superview() == viewIfLoaded())
    view->removeFromSuperview();
}

void NavigationController::completeMove(const StackMove& move) {
  // Checked against the stack as it is now: a screen back on top keeps its view, and one back in
  // the stack stays a child.
  if (move.oldTop && move.oldTop != topViewController())
    removeFromContainer(*move.oldTop);
  for (const auto& controller : move.removed) {
    if (!contains(stack_, controller))
      detachChild(controller);
  }
  // Appearance ends only where it began, in moveTo with onScreen set.
  if (move.onScreen) {
    if (move.oldTop)
      move.oldTop->endAppearanceTransition();
    if (move.newTop)
      move.newTop->endAppearanceTransition();
  }
  // Cleared only after the end of appearance, so the flag is still set while those callbacks run.
  for (const auto& controller : move.removed)
    controller->movingFromParent_ = false;
  // The delegate is looked up again here, so a delegate set during the transition hears didShow.
  if (auto delegate = delegate_.lock(); delegate && move.newTop)
    delegate->didShow(*this, *move.newTop, move.animated);
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers,
    bool animated) {
  // Drops null entries, navigation controllers and repeats, keeping the first. Example: A, null,
  // B, A becomes A, B.
  std::vector<std::shared_ptr<ViewController>> stack;
  for (auto& controller : controllers) {
    if (controller && !contains(stack, controller) &&
        !std::dynamic_pointer_cast<NavigationController>(controller)) {
      stack.push_back(std::move(controller));
    }
  }
  moveTo(std::move(stack), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
  finishTransition();
  if (!controller)
    return;
  // A push that cannot be done is refused, never silently: a stack pushed on a stack is a
  // programming error; a screen already shown (a second tap, say) is only noted.
  const bool isStack = std::dynamic_pointer_cast<NavigationController>(controller) != nullptr;
  const char* refusal = nullptr;
  if (isStack)
    refusal = "it is a navigation controller";
  else if (contains(stack_, controller))
    refusal = "it is already in the stack";
  else if (controller->parent())
    refusal = "it is shown in another container";
  else if (controller->presentingViewController())
    refusal = "it is presented";
  if (refusal) {
    // The platform layer has no log of its own.
    std::fprintf(stderr, "navigation controller: push ignored: %s\n", refusal);
    KIT_CHECK(!isStack, "a navigation controller pushed on a navigation controller");
    return;
  }
  // The new stack is a copy of the current one with the screen on top.
  auto stack = stack_;
  stack.push_back(std::move(controller));
  moveTo(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  // The root is never popped; with one screen or none nothing moves.
  if (stack_.size() < 2)
    return nullptr;
  auto stack = stack_;
  stack.pop_back();
  const auto removed = moveTo(std::move(stack), animated);
  // The one removed screen is the old top.
  return removed.empty() ? nullptr : removed.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(
    bool animated) {
  if (stack_.size() < 2)
    return {};
  // Keeps only the root; every other screen is returned.
  return moveTo({stack_.front()}, animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller,
    bool animated) {
  const auto found = std::find(stack_.begin(), stack_.end(), controller);
  // A screen not in the stack, or already on top, means no move.
  if (found == stack_.end() || found + 1 == stack_.end())
    return {};
  // Example: stack A, B, C, D popped to B leaves A, B and returns C, D.
  return moveTo(std::vector<std::shared_ptr<ViewController>>(stack_.begin(), found + 1), animated);
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
  const auto top = topViewController();
  // Without a top screen the base class's preference applies.
  return top ? top->preferredStatusBarStyle() : ViewController::preferredStatusBarStyle();
}

bool NavigationController::prefersStatusBarHidden() const {
  const auto top = topViewController();
  return top ? top->prefersStatusBarHidden() : ViewController::prefersStatusBarHidden();
}

InterfaceOrientationMask NavigationController::supportedInterfaceOrientations() const {
  const auto top = topViewController();
  return top ? top->supportedInterfaceOrientations()
             : ViewController::supportedInterfaceOrientations();
}

InterfaceOrientation NavigationController::preferredInterfaceOrientationForPresentation() const {
  const auto top = topViewController();
  return top ? top->preferredInterfaceOrientationForPresentation()
             : ViewController::preferredInterfaceOrientationForPresentation();
}

}  // namespace kit
