/*
 * Runs a screen controller's life: it loads its root view on first use, passes will/did appear and
 * disappear calls down to the child controllers whose views lie inside its own, and carries out
 * modal presentation and dismissal. Each present or dismiss goes through the top-most ancestor,
 * the presentation host, and links presenter and presented through presented_ and presenting_, so
 * that several presented screens form a chain above the host. A transition's finish block runs
 * when a main-queue timer fires after kTransitionDuration, or earlier when any later transition
 * flushes it, so callers first finish what is pending. Children are owned through children_; their
 * parent_ is a plain pointer that detachChild and the destructor clear.
 */
#include "platform/ui/ViewController.hpp"

#include <algorithm>

#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

ViewController::ViewController() : navigationItem_(std::make_unique<NavigationItem>()) {}

ViewController::~ViewController() {
  // Cancelled so the pending finish block never runs for a controller that is gone; the children's
  // plain back pointers are cleared for the same reason.
  transitionTimer_.cancel();
  for (const auto& child : children_)
    child->parent_ = nullptr;
}

// parent_ is a plain pointer, so a shared pointer is rebuilt from it; this is null when the parent
// is not held by a shared pointer.
std::shared_ptr<ViewController> ViewController::parent() const {
  return parent_ ? std::static_pointer_cast<ViewController>(parent_->weak_from_this().lock())
                 : nullptr;
}

// --- View ---

std::shared_ptr<View> ViewController::view() {
  loadViewIfNeeded();
  return view_;
}

// loadView may be overridden without setting a view, in which case a plain screen-sized view is
// used. viewDidLoad runs once, after view_ is set, so a view() call inside it returns at once
// instead of loading again.
void ViewController::loadViewIfNeeded() {
  if (view_)
    return;
  loadView();
  if (!view_)
    setView(std::make_shared<View>(Screen::main().bounds()));
  viewDidLoad();
}

void ViewController::setView(std::shared_ptr<View> view) {
  // The old view must stop routing its responder chain to this controller before it is dropped.
  if (view_)
    view_->setOwningResponder({});
  view_ = std::move(view);
  if (view_)
    view_->setOwningResponder(std::static_pointer_cast<Responder>(weak_from_this().lock()));
}

void ViewController::loadView() {
  setView(std::make_shared<View>(Screen::main().bounds()));
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
  // The view names this controller as its next responder, and the controller goes on to the view's
  // superview; this is null when the view is not loaded or has no superview.
  return view_ ? view_->superview() : nullptr;
}

// --- Title ---

void ViewController::setTitle(std::string title) {
  title_ = std::move(title);
  // A bar showing this screen's item reads the title through it.
  navigationItem_->setTitle(navigationItem_->title());
}

// --- Appearance ---

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // Kept alive because the will/did callbacks may drop the last outside reference to this
  // controller.
  const auto keepAlive = sharedSelf();
  if (appearing) {
    // A second begin in the same direction is ignored, and so is not passed on to the children.
    // The view loads before viewWillAppear.
    if (isVisible())
      return;
    appearance_ = Appearance::appearing;
    appearanceAnimated_ = animated;
    loadViewIfNeeded();
    viewWillAppear(animated);
  } else {
    if (!isVisible())
      return;
    appearance_ = Appearance::disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  // childrenForAppearance returns a copy, so a callback that adds or removes children does not
  // disturb this loop.
  for (const auto& child : childrenForAppearance())
    child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  const auto keepAlive = sharedSelf();
  // Only a pending begin is completed, reporting the animated flag it saved; in any other state
  // the call just passes on to the children.
  if (appearance_ == Appearance::appearing) {
    appearance_ = Appearance::appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::disappearing) {
    appearance_ = Appearance::disappeared;
    viewDidDisappear(appearanceAnimated_);
  }
  for (const auto& child : childrenForAppearance())
    child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const {
  std::vector<std::shared_ptr<ViewController>> shown;
  if (!view_)
    return shown;
  for (const auto& child : children_) {
    // A child whose view is not loaded, or not inside this view's tree, such as a tab that is not
    // shown, hears no appearance calls.
    if (child->view_ && child->view_->isDescendantOf(*view_))
      shown.push_back(child);
  }
  return shown;
}

// --- Transitions ---

void ViewController::runTransition(bool animated,
                                   TransitionKind kind,
                                   std::function<void()> finish) {
  // Each controller has at most one pending transition; an earlier one's finish runs first.
  finishTransition();
  if (auto window = view_ ? view_->window() : nullptr; window && kind == TransitionKind::goesBack)
    window->wayBackActed();
  // Without animation the finish runs before this call returns.
  if (!animated) {
    if (finish)
      finish();
    return;
  }
  transitionFinish_ = std::move(finish);
  transitionKind_ = kind;
  // A weak capture, so the timer does not keep the controller alive; if it is gone when the timer
  // fires, nothing runs.
  std::weak_ptr<Object> weak = weak_from_this();
  transitionTimer_ = MainQueue::main().asyncAfter(kTransitionDuration, [weak] {
    if (auto self = std::static_pointer_cast<ViewController>(weak.lock()))
      self->finishTransition();
  });
}

bool ViewController::isInTransition() const {
  return anyTransition([](TransitionKind) { return true; });
}

bool ViewController::isBringingInAScreen() const {
  return anyTransition([](TransitionKind kind) { return kind == TransitionKind::bringsIn; });
}

bool ViewController::anyTransition(const std::function<bool(TransitionKind)>& match) const {
  // A live timer means a transition is pending. The search covers this controller, all its
  // children and the chain of presented screens.
  if (transitionTimer_ && match(transitionKind_))
    return true;
  for (const auto& child : children_) {
    if (child->anyTransition(match))
      return true;
  }
  return presented_ && presented_->anyTransition(match);
}

void ViewController::finishTransition() {
  // Safe to call again: a second call finds no block and no timer.
  transitionTimer_.cancel();
  transitionTimer_ = {};
  // Moved out first: the block may start another transition, and what it holds must be let go
  // when it is done.
  auto finish = std::move(transitionFinish_);
  transitionFinish_ = nullptr;
  if (finish)
    finish();
}

// --- Presentation ---

std::shared_ptr<ViewController> ViewController::presentationHost() {
  // Presentation is always hosted by the root of the parent chain, for example the navigation or
  // tab controller holding this screen.
  auto host = sharedSelf();
  while (auto up = host->parent())
    host = up;
  return host;
}

// How much of the screen's top safe inset this view still covers. Example: with a safe top of 44,
// a view whose origin lies at window y 20 gets 24, and one at y 100 gets 0. Outside a window the
// whole inset is returned.
double ViewController::topInsetInWindow() const {
  const double safeTop = Screen::main().safeAreaInsets().top;
  if (!view_ || !view_->window())
    return safeTop;
  const double top = view_->convertPointTo({0, 0}, nullptr).y;
  return std::max(0.0, safeTop - top);
}

Rect ViewController::presentedFrame(ModalPresentationStyle style, const Window& window) const {
  const Rect bounds = window.bounds();
  switch (style) {
    case ModalPresentationStyle::pageSheet:
    case ModalPresentationStyle::automatic: {
      // A sheet starts a little below the status bar and leaves the presenter showing above.
      const double top = Screen::main().statusBarHeight() + 10;
      return Rect(0, top, bounds.width(), bounds.height() - top);
    }
    case ModalPresentationStyle::popover: {
      Size size = preferredContentSize;
      // With no preferred size the popover takes 80% of the width and half the height. Both sides
      // are then capped to the window, so the clamp ranges below never turn negative.
      if (size.width <= 0 || size.height <= 0)
        size = {bounds.width() * 0.8, bounds.height() * 0.5};
      size.width = std::min(size.width, bounds.width());
      size.height = std::min(size.height, bounds.height());
      Rect anchor(bounds.center(), Size{0, 0});
      if (auto source = popoverAnchor.sourceView.lock(); source && source->window()) {
        anchor =
            source->convertRectTo(popoverAnchor.sourceRect.value_or(source->bounds()), nullptr);
      }
      // Below the anchor when it fits, else above it; always inside the window.
      double y = anchor.maxY();
      if (y + size.height > bounds.maxY())
        y = anchor.minY() - size.height;
      y = std::clamp(y, 0.0, bounds.maxY() - size.height);
      const double x = std::clamp(anchor.midX() - size.width / 2, 0.0, bounds.maxX() - size.width);
      return Rect(x, y, size.width, size.height);
    }
    case ModalPresentationStyle::fullScreen:
    case ModalPresentationStyle::overFullScreen:
      break;
  }
  // Full-screen styles take the whole window.
  return bounds;
}

void ViewController::present(std::shared_ptr<ViewController> viewController,
                             bool animated,
                             std::function<void()> completion) {
  if (!viewController)
    return;
  auto host = presentationHost();
  host->finishTransition();
  viewController->finishTransition();
  const bool shownElsewhere = !viewController->presenting_.expired() || viewController->parent_ ||
                              (viewController->view_ && viewController->view_->window());
  // Refused silently, with no completion call: presenting the host itself, a host that already
  // presents or is being dismissed, a controller presented, parented or in a window elsewhere, or
  // a host outside any window.
  if (viewController == host || host->presented_ || host->beingDismissed_ || shownElsewhere)
    return;
  auto window = host->view_ ? host->view_->window() : nullptr;
  if (!window)
    return;

  ModalPresentationStyle style = viewController->modalPresentationStyle;
  if (style == ModalPresentationStyle::automatic)
    style = ModalPresentationStyle::pageSheet;
  viewController->shownStyle_ = style;
  // The links are set before view() below, so viewDidLoad of the presented screen already sees its
  // presenter.
  viewController->presenting_ = host;
  host->presented_ = viewController;
  viewController->beingPresented_ = true;

  const auto view = viewController->view();
  view->setFrame(viewController->presentedFrame(style, *window));
  if (style == ModalPresentationStyle::pageSheet) {
    // The presenter stays in view above the sheet, dimmed, so that its bar does not read as part
    // of the sheet; the dimming takes the touches meant for it, as a sheet is dismissed only by
    // its own controls.
    auto backdrop = std::make_shared<View>(window->bounds());
    backdrop->accessibilityIdentifier = kSheetDimmingIdentifier;
    backdrop->setBackgroundColor(Color::black().withAlphaComponent(kSheetDimmingAlpha));
    // A sheet is a card with rounded top corners. Its foot lies on the window's bottom edge and
    // stays square: the dimming fills the corners its rounding leaves there in the sheet's colour.
    view->layer().cornerRadius = kSheetCornerRadius;
    view->setClipsToBounds(true);
    const Rect sheet = view->frame();
    const double r = kSheetCornerRadius;
    // Two r-by-r squares at the sheet's bottom-left and bottom-right corners, in the sheet's
    // background colour (white when it has none); they take no touches, so touches go to the
    // backdrop under them.
    for (const double x : {sheet.minX(), sheet.maxX() - r}) {
      auto foot = std::make_shared<View>(Rect(x, sheet.maxY() - r, r, r));
      foot->setBackgroundColor(view->backgroundColor().value_or(Color::white()));
      foot->setUserInteractionEnabled(false);
      backdrop->addSubview(foot);
    }
    // The backdrop goes in first so that the presented view added next lies in front of it.
    window->addSubview(backdrop);
    viewController->backdrop_ = std::move(backdrop);
  } else if (style == ModalPresentationStyle::popover) {
    // The rest of the window stays visible, dimmed when the popover asks; a tap on it dismisses
    // the popover.
    auto backdrop = std::make_shared<View>(window->bounds());
    if (viewController->popoverDimming)
      backdrop->setBackgroundColor(*viewController->popoverDimming);
    // A weak capture breaks the loop of popover, backdrop, recognizer and closure. The
    // beingDismissed_ check stops a second tap during the dismissal from dismissing again.
    std::weak_ptr<ViewController> weakPopover = viewController;
    auto tap = std::make_shared<TapGestureRecognizer>([weakPopover](GestureRecognizer& recognizer) {
      auto popover = weakPopover.lock();
      if (popover && recognizer.state() == GestureRecognizer::recognized &&
          !popover->beingDismissed_) {
        popover->dismiss(true);
      }
    });
    tap->closesOverlay = true;
    backdrop->addGestureRecognizer(tap);
    window->addSubview(backdrop);
    viewController->backdrop_ = std::move(backdrop);
  }
  window->addSubview(view);
  // Laid out before the appearance calls, so viewWillAppear sees final frames.
  view->layoutIfNeeded();

  // The order the phone uses: the covered screen hears first that it goes, then the new one
  // that it comes; once shown, the new one hears first.
  const bool coversHost = style == ModalPresentationStyle::fullScreen;
  // Only full screen hides the host; over-full-screen, sheets and popovers leave it visible, and
  // it hears nothing.
  if (coversHost)
    host->beginAppearanceTransition(false, animated);
  viewController->beginAppearanceTransition(true, animated);

  std::weak_ptr<ViewController> weakHost = host;
  // The transition runs on the host. The block holds the presented controller strongly until it
  // finishes, and the host only weakly.
  host->runTransition(animated, TransitionKind::bringsIn,
                      [viewController, weakHost, coversHost, completion = std::move(completion)] {
                        viewController->beingPresented_ = false;
                        viewController->endAppearanceTransition();
                        if (coversHost) {
                          if (auto host = weakHost.lock()) {
                            host->endAppearanceTransition();
                            // The presenter's views leave the window while it is covered.
                            if (host->presented_ == viewController && host->view_)
                              host->view_->removeFromSuperview();
                          }
                        }
                        if (completion)
                          completion();
                      });
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
  // Works on either side: if the root presents something, that is dismissed; otherwise the root's
  // presenter dismisses the root.
  auto root = presentationHost();
  std::shared_ptr<ViewController> host;
  root->finishTransition();
  if (root->presented_) {
    host = root;
  } else if (auto presenter = root->presenting_.lock()) {
    host = presenter;
  }
  if (host)
    host->finishTransition();
  if (!host || !host->presented_) {
    // With nothing to dismiss, the completion still runs, but on a later turn of the main queue
    // and never within this call.
    if (completion)
      MainQueue::main().async(std::move(completion));
    return;
  }

  // Every screen presented on top of the first goes with it, in one transition.
  std::vector<std::shared_ptr<ViewController>> chain;
  for (auto v = host->presented_; v; v = v->presented_) {
    v->finishTransition();
    chain.push_back(v);
  }
  const auto first = chain.front();
  const bool uncoversHost = first->shownStyle_ == ModalPresentationStyle::fullScreen;
  // The host's view may be out of the window because it was covered; it is put back just below the
  // top-most chain view still in the window, so it is shown when that one leaves.
  if (uncoversHost && host->view_ && !host->view_->window()) {
    // The screen on view is the chain's top-most one in the window: a full-screen screen
    // presented over another took that one's view out of the window.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const auto& shown = (*it)->view_;
      if (auto window = shown ? shown->window() : nullptr) {
        window->insertSubviewBelow(host->view_, *shown);
        break;
      }
    }
  }
  // Top-most screen first, each marked as being dismissed before its willDisappear.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->beingDismissed_ = true;
    (*it)->beginAppearanceTransition(false, animated);
  }
  if (uncoversHost)
    host->beginAppearanceTransition(true, animated);
  // What is dismissed leaves the window at once (as a presented screen comes at once), so the
  // next frame shows what it uncovers and nothing reaches it; the transition's time only delays
  // the did- callbacks and the completion.
  for (const auto& v : chain)
    v->removePresentedViews();

  std::weak_ptr<ViewController> weakHost = host;
  host->runTransition(animated, TransitionKind::goesBack,
                      [chain, weakHost, uncoversHost, completion = std::move(completion)] {
                        const auto host = weakHost.lock();
                        // Cleared only if the host still presents this chain's first screen, so
                        // that a newer presentation made in between stays linked.
                        if (host && host->presented_ == chain.front())
                          host->presented_.reset();
                        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                          const auto& v = *it;
                          v->removePresentedViews();
                          v->presented_.reset();
                          v->presenting_.reset();
                        }
                        // The uncovered screen hears first that it is back, then the dismissed ones
                        // that they went.
                        if (host && uncoversHost)
                          host->endAppearanceTransition();
                        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                          // Still being dismissed while it hears that it went.
                          (*it)->endAppearanceTransition();
                          (*it)->beingDismissed_ = false;
                        }
                        if (completion)
                          completion();
                      });
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  const ViewController* v = this;
  // Climbs parents until one presents something, so a screen inside a navigation controller sees
  // what its container presented.
  while (!v->presented_ && v->parent_)
    v = v->parent_;
  return v->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  // The nearest presenter of this controller or of any ancestor.
  for (const ViewController* v = this; v; v = v->parent_) {
    if (auto presenter = v->presenting_.lock())
      return presenter;
  }
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::topMostPresentedViewController() {
  auto top = sharedSelf();
  // Follows the presented links to the last one in the chain.
  while (auto next = top->presentedViewController())
    top = next;
  return top;
}

void ViewController::removePresentedViews() {
  if (view_)
    view_->removeFromSuperview();
  // The backdrop is released as well as taken out, so the next presentation builds a fresh one.
  if (backdrop_) {
    backdrop_->removeFromSuperview();
    backdrop_.reset();
  }
}

void ViewController::removeAsRoot() {
  // Tears the whole chain down without animation, top-most first, giving each screen a complete
  // disappear pair before unlinking it, then this one.
  finishTransition();
  std::vector<std::shared_ptr<ViewController>> chain;
  for (auto v = presented_; v; v = v->presented_) {
    v->finishTransition();
    chain.push_back(v);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const auto& v = *it;
    v->beginAppearanceTransition(false, false);
    v->removePresentedViews();
    v->endAppearanceTransition();
    v->presented_.reset();
    v->presenting_.reset();
  }
  presented_.reset();
  beginAppearanceTransition(false, false);
  if (view_)
    view_->removeFromSuperview();
  endAppearanceTransition();
}

// --- Children ---

void ViewController::attachChild(const std::shared_ptr<ViewController>& child) {
  // A child held by another parent is taken from it first, and it is never listed twice.
  if (child->parent_ && child->parent_ != this)
    child->parent_->detachChild(child);
  if (std::find(children_.begin(), children_.end(), child) == children_.end())
    children_.push_back(child);
  child->parent_ = this;
}

void ViewController::detachChild(const std::shared_ptr<ViewController>& child) {
  std::erase(children_, child);
  // parent_ is cleared only when it points here, so a child already moved elsewhere keeps its new
  // parent.
  if (child->parent_ == this)
    child->parent_ = nullptr;
}

void ViewController::addChild(std::shared_ptr<ViewController> child) {
  // Null, this controller itself and a current child are ignored. didMove is not called here; a
  // child only takes part in appearance through didMove(parent), once its view is inside the
  // parent's view.
  if (!child || child.get() == this || child->parent_ == this)
    return;
  if (child->parent_)
    child->removeFromParent();
  child->willMove(this);
  attachChild(child);
}

void ViewController::removeFromParent() {
  auto parent = this->parent();
  if (!parent)
    return;
  // Kept alive because detachChild may drop the last reference to this controller.
  const auto keepAlive = sharedSelf();
  // Set while the disappear calls run, so they can tell a removal from a parent apart from other
  // reasons.
  movingFromParent_ = true;
  if (isVisible()) {
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
  }
  parent->detachChild(keepAlive);
  movingFromParent_ = false;
  didMove(nullptr);
}

void ViewController::willMove(ViewController*) {}

void ViewController::didMove(ViewController* toParent) {
  if (!toParent || parent_ != toParent)
    return;
  // A child whose view went into a visible parent's view appears with it.
  const auto shown = toParent->childrenForAppearance();
  if (std::find(shown.begin(), shown.end(), sharedSelf()) == shown.end())
    return;
  // While the parent is still appearing, only the begin runs here; the parent's
  // endAppearanceTransition ends it through childrenForAppearance.
  if (toParent->appearance_ == Appearance::appearing) {
    beginAppearanceTransition(true, false);
  } else if (toParent->appearance_ == Appearance::appeared) {
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
  }
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // The search starts at the parent, so a navigation controller never returns itself.
  for (auto v = parent(); v; v = v->parent()) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(v))
      return nav;
  }
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  // The nearest tab bar controller among the ancestors, this controller excluded.
  for (auto v = parent(); v; v = v->parent()) {
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(v))
      return tabs;
  }
  return nullptr;
}

}  // namespace kit
