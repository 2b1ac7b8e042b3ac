/*
 * Slides a centre screen right to uncover a left screen beneath it, and back again, by moving the
 * centre's view by an offset. Calls to open and close, and the pan recognizer's states in panned,
 * all follow one path: beginOpening or beginClosing, then moveTo, whose tween calls placeCenter at
 * each step, then finishOpening or finishClosing, which tell the delegate and run the queued
 * completions. target_ records what the drawer is becoming, shownSide_ whether the left view is in
 * the container, and opened_ whether the delegate last heard did-open. loadView builds the
 * container, the shadow edge, the tap cover and the pan recognizer, and their callbacks hold the
 * drawer only weakly.
 */
#include "platform/ui/DrawerController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/ContainerView.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Tween.hpp"

namespace kit {

namespace {

// A drag faster than this (points per second) decides the side by its direction alone.
constexpr double kFlingVelocity = 300;
// The strip under the centre's left edge whose shadow falls on the left side.
constexpr double kEdgeWidth = 8;

// Lets the drawer's drag begin only while panning is on and the fingers move sideways, so that
// vertical scrolling in the centre keeps working.
class SidewaysGate : public GestureRecognizerDelegate {
 public:
  explicit SidewaysGate(std::function<bool()> enabled) : enabled_(std::move(enabled)) {}
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
    // The drawer's own test runs first: with panning off or no left screen, no drag begins at all.
    if (!enabled_())
      return false;
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const Point moved = pan.translation(nullptr);
    // Only a sideways start begins the drag: a move of (10, 4) begins, while (3, 9) leaves the
    // touch to vertical scrolling.
    return std::abs(moved.x) > std::abs(moved.y);
  }

 private:
  std::function<bool()> enabled_;
};

}  // namespace

DrawerController::DrawerController(std::shared_ptr<ViewController> center,
                                   std::shared_ptr<ViewController> left)
    : center_(std::move(center)), left_(std::move(left)) {
  // Each screen given is attached as a child; a null one is skipped.
  if (center_)
    attachChild(center_);
  if (left_)
    attachChild(left_);
}

DrawerController::~DrawerController() {
  // Stops a tween that is still running, so it does not keep moving views after the drawer goes.
  if (motion_)
    motion_->cancel();
}

double DrawerController::leftDrawerWidth() const {
  const auto container = viewIfLoaded();
  // Before the view loads, the screen's width stands in for the drawer's own.
  const double available =
      container ? container->bounds().width() : Screen::main().bounds().width();
  double width = left_ ? left_->preferredContentSize.width : 0;
  if (width <= 0)
    width = kDefaultLeftWidth;
  // For example, no preferred width on a 375-point-wide drawer gives 280, and a preferred 500
  // gives 375.
  return std::min(width, available);
}

void DrawerController::setPanningEnabled(bool enabled) {
  panningEnabled_ = enabled;
  // A drag counts as under way in any recognizer state except possible; switching the recognizer
  // off and on is what cancels it.
  if (!enabled && pan_ && pan_->state() != GestureRecognizer::State::possible) {
    // Cancels the drag in flight, which settles the drawer on the nearer side.
    pan_->setEnabled(false);
    pan_->setEnabled(true);
  }
}

void DrawerController::loadView() {
  // Callbacks reach the drawer through a weak pointer, so the views and recognizers it owns do not
  // keep it alive.
  std::weak_ptr<Object> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<DrawerController>(weak.lock()); };
  // The container calls layoutContainer whenever it lays out, so a change of size re-places every
  // view.
  auto container = std::make_shared<ContainerView>(Screen::main().bounds(), [self] {
    if (auto drawer = self())
      drawer->layoutContainer();
  });
  container->setBackgroundColor(Color::black());

  // Lies under the centre's left edge and casts its shadow onto the left side.
  edge_ = std::make_shared<View>();
  edge_->setBackgroundColor(Color::black());
  edge_->layer().shadowColor = Color::black();
  edge_->layer().shadowOpacity = 0.3;
  edge_->layer().shadowRadius = 6;
  edge_->setHidden(true);
  edge_->setUserInteractionEnabled(false);
  edge_->markInternal();
  // edge_ goes in before the centre's view, so the centre covers it and only its shadow shows on
  // the left side.
  container->addSubview(edge_);

  if (center_)
    container->addSubview(center_->view());

  cover_ = std::make_shared<View>();
  cover_->accessibilityIdentifier = kCenterCoverIdentifier;
  cover_->setHidden(true);
  auto closeTap = std::make_shared<TapGestureRecognizer>([self](GestureRecognizer& r) {
    if (auto drawer = self(); drawer && r.state() == GestureRecognizer::recognized)
      drawer->close(true);
  });
  closeTap->closesOverlay = true;
  cover_->addGestureRecognizer(closeTap);
  // Added after the centre's view, the cover lies above it and catches taps only while shown.
  container->addSubview(cover_);

  pan_ = std::make_shared<PanGestureRecognizer>([self](GestureRecognizer& r) {
    if (auto drawer = self())
      drawer->panned(static_cast<PanGestureRecognizer&>(r));
  });
  panGate_ = std::make_shared<SidewaysGate>([self] {
    auto drawer = self();
    return drawer && drawer->panningEnabled_ && drawer->left_;
  });
  // panGate_ keeps the gate as a member, so it lives as long as the drawer.
  pan_->setDelegate(panGate_);
  container->addGestureRecognizer(pan_);

  setView(container);
  // When the side was opened before the view loaded, the left view is put in now, under the edge
  // and so under the centre.
  if (shownSide_ == DrawerSide::left && left_)
    container->insertSubviewBelow(left_->view(), *edge_);
  layoutContainer();
}

void DrawerController::layoutContainer() {
  const auto container = viewIfLoaded();
  if (!container)
    return;
  // An open side follows a change of width; a side in motion or being dragged stays put.
  if (opened_ && target_ == DrawerSide::left && !isMoving() && !dragging_)
    offset_ = leftDrawerWidth();
  if (shownSide_ == DrawerSide::left && left_) {
    const Rect bounds = container->bounds();
    // The left view keeps the drawer's left edge and the left width, whatever the centre's offset.
    left_->view()->setFrame(Rect(bounds.minX(), bounds.minY(), leftDrawerWidth(), bounds.height()));
  }
  placeCenter(offset_);
}

bool DrawerController::isMoving() const {
  return motion_ && motion_->isRunning();
}

void DrawerController::placeCenter(double offset) {
  // offset_ is stored even before the view loads, so loadView's first layout starts from it.
  offset_ = offset;
  const auto container = viewIfLoaded();
  if (!container)
    return;
  const Rect bounds = container->bounds();
  // With a 375-point-wide container and an offset of 280, the centre spans 280 to 655, and the
  // cover set below is 95 points wide.
  const Rect frame(bounds.minX() + offset, bounds.minY(), bounds.width(), bounds.height());
  if (center_)
    center_->view()->setFrame(frame);
  // The edge rides on the centre's left edge and is hidden when closed, so no shadow shows at
  // offset 0.
  edge_->setFrame(Rect(frame.minX(), frame.minY(), kEdgeWidth, frame.height()));
  edge_->setHidden(offset <= 0);
  // Only the part of the centre that still shows takes the tap.
  cover_->setFrame(frame.intersection(bounds).value_or(Rect(frame.origin, Size{0, 0})));
}

void DrawerController::showCover(bool shown) {
  // cover_ is null until loadView runs, so calls before that do nothing.
  if (cover_)
    cover_->setHidden(!shown);
}

void DrawerController::endMotion() {
  // A motion in flight is brought to its end before a new call or drag changes course.
  if (motion_)
    motion_->finish();
}

void DrawerController::moveTo(double offset, bool animated, std::function<void()> done) {
  if (!isViewLoaded()) {
    // Without a view there is nothing to animate: the offset is stored and done runs at once.
    offset_ = offset;
    if (done)
      done();
    return;
  }
  const double from = offset_;
  // The floor of 1 keeps the division below finite when the left width is 0.
  const double width = std::max(1.0, leftDrawerWidth());
  // A drag released halfway finishes in the time the rest of the way takes.
  const double duration =
      animated ? kAnimationDuration * std::min(1.0, std::abs(offset - from) / width) : 0;
  std::weak_ptr<Object> weak = weak_from_this();
  motion_ = Tween::run(
      duration, Tween::Curve::easeOut,
      [weak, from, offset](double p) {
        if (auto self = std::static_pointer_cast<DrawerController>(weak.lock()))
          self->placeCenter(from + (offset - from) * p);
      },
      std::move(done));
}

void DrawerController::beginOpening(bool animated) {
  if (shownSide_ == DrawerSide::left)
    return;
  shownSide_ = DrawerSide::left;
  if (const auto container = viewIfLoaded()) {
    // Inserted below the edge, the left view lies under the centre and its shadow.
    container->insertSubviewBelow(left_->view(), *edge_);
    layoutContainer();
    // The left view is laid out before the tween starts, so it is in place as the centre uncovers
    // it.
    left_->view()->layoutIfNeeded();
    // Appearance calls go to the left screen only while the drawer itself is visible.
    if (isVisible())
      left_->beginAppearanceTransition(true, animated);
  }
}

void DrawerController::finishOpening() {
  // The strong reference keeps the drawer alive while the delegate and completions run, even if
  // one of them drops its last other owner.
  const auto keepAlive = sharedAs<DrawerController>();
  placeCenter(leftDrawerWidth());
  left_->endAppearanceTransition();
  showCover(true);
  // opened_ makes did-open fire once, so a drag that ends open on a side already open sends
  // nothing.
  if (!opened_) {
    opened_ = true;
    if (auto delegate = delegate_.lock())
      delegate->drawerDidOpen(*this, DrawerSide::left);
  }
  runCompletions(true);
}

void DrawerController::beginClosing(bool animated) {
  // The cover hides as closing starts, so taps on the centre no longer close it mid-motion.
  showCover(false);
  if (isVisible() && shownSide_ == DrawerSide::left)
    left_->beginAppearanceTransition(false, animated);
}

void DrawerController::finishClosing() {
  const auto keepAlive = sharedAs<DrawerController>();
  placeCenter(0);
  if (shownSide_ == DrawerSide::left) {
    shownSide_ = DrawerSide::none;
    // The left view is removed only if it is still in this drawer's container.
    if (auto view = left_->viewIfLoaded(); view && view->superview() == viewIfLoaded())
      view->removeFromSuperview();
    left_->endAppearanceTransition();
  }
  // Did-close is sent only after a did-open, mirroring finishOpening.
  if (opened_) {
    opened_ = false;
    if (auto delegate = delegate_.lock())
      delegate->drawerDidClose(*this, DrawerSide::left);
  }
  runCompletions(true);
}

void DrawerController::runCompletions(bool result) {
  // Moving the list out first means a completion that calls open or close queues into a fresh
  // list, which this loop does not run. Clearing leaves completions_ empty, since a moved-from
  // vector's contents are unspecified.
  auto completions = std::move(completions_);
  completions_.clear();
  for (auto& completion : completions) {
    if (completion)
      completion(result);
  }
}

void DrawerController::open(DrawerSide side, bool animated, std::function<void(bool)> completion) {
  const auto keepAlive = sharedAs<DrawerController>();
  endMotion();
  // Asking for the side that is already open or opening answers true at once, with no new motion.
  if (side == DrawerSide::left && target_ == DrawerSide::left) {
    if (completion)
      completion(true);
    return;
  }
  // Only the left side is handled; any other side, or a missing left screen, answers false.
  if (side != DrawerSide::left || !left_) {
    if (completion)
      completion(false);
    return;
  }
  if (auto delegate = delegate_.lock(); delegate && !delegate->drawerWillOpen(*this, side)) {
    if (completion)
      completion(false);
    return;
  }
  target_ = DrawerSide::left;
  // The completion waits in completions_ until finishOpening runs it with true.
  completions_.push_back(std::move(completion));
  beginOpening(animated);
  std::weak_ptr<Object> weak = weak_from_this();
  moveTo(leftDrawerWidth(), animated, [weak] {
    if (auto self = std::static_pointer_cast<DrawerController>(weak.lock()))
      self->finishOpening();
  });
}

void DrawerController::close(bool animated, std::function<void(bool)> completion) {
  const auto keepAlive = sharedAs<DrawerController>();
  endMotion();
  // When the drawer is already closed or closing, close answers false and changes nothing.
  if (target_ == DrawerSide::none) {
    if (completion)
      completion(false);
    return;
  }
  target_ = DrawerSide::none;
  // Queued like open's completion; finishClosing runs it with true.
  completions_.push_back(std::move(completion));
  beginClosing(animated);
  std::weak_ptr<Object> weak = weak_from_this();
  moveTo(0, animated, [weak] {
    if (auto self = std::static_pointer_cast<DrawerController>(weak.lock()))
      self->finishClosing();
  });
}

void DrawerController::panned(PanGestureRecognizer& pan) {
  const auto keepAlive = sharedAs<DrawerController>();
  const auto container = viewIfLoaded();
  if (!container)
    return;
  const double width = leftDrawerWidth();
  switch (pan.state()) {
    case GestureRecognizer::State::began: {
      endMotion();
      if (target_ == DrawerSide::none) {
        // A drag from closed asks the delegate, as open does; a refusal cancels the recognizer by
        // switching it off and on.
        if (auto delegate = delegate_.lock();
            delegate && !delegate->drawerWillOpen(*this, DrawerSide::left)) {
          pan.setEnabled(false);
          pan.setEnabled(true);
          return;
        }
        target_ = DrawerSide::left;
        beginOpening(true);
        // The cover stays hidden during the drag; finishOpening shows it if the drag ends open.
        showCover(false);
      }
      // The drag continues from wherever the centre is: open at 280 and dragged by -100, the
      // centre sits at 180.
      panStart_ = offset_;
      dragging_ = true;
      break;
    }
    case GestureRecognizer::State::changed:
      // The position stays between 0 and the left width, so dragging past either end stops there.
      if (shownSide_ == DrawerSide::left)
        placeCenter(std::clamp(panStart_ + pan.translation(container.get()).x, 0.0, width));
      break;
    case GestureRecognizer::State::ended:
    case GestureRecognizer::State::cancelled: {
      dragging_ = false;
      if (shownSide_ != DrawerSide::left)
        return;
      // A cancelled drag has no velocity, so it settles by position alone.
      const double velocity =
          pan.state() == GestureRecognizer::State::ended ? pan.velocity(container.get()).x : 0;
      // For example, a velocity of -500 closes whatever the position, and a velocity of 100 at
      // offset 150 of a 280 width stays open, since 150 > 140.
      const bool staysOpen =
          std::abs(velocity) > kFlingVelocity ? velocity > 0 : offset_ > width / 2;
      std::weak_ptr<Object> weak = weak_from_this();
      if (staysOpen) {
        // The left view is already shown, so only the motion and finishOpening are needed here.
        target_ = DrawerSide::left;
        moveTo(width, true, [weak] {
          if (auto self = std::static_pointer_cast<DrawerController>(weak.lock()))
            self->finishOpening();
        });
      } else {
        target_ = DrawerSide::none;
        beginClosing(true);
        moveTo(0, true, [weak] {
          if (auto self = std::static_pointer_cast<DrawerController>(weak.lock()))
            self->finishClosing();
        });
      }
      break;
    }
    default:
      break;
  }
}

std::shared_ptr<DrawerController> DrawerController::drawerOf(const ViewController& screen) {
  // Walks from the screen itself up through its parents and returns the first that is a
  // DrawerController.
  for (auto v = std::const_pointer_cast<ViewController>(screen.sharedAs<ViewController>()); v;
       v = v->parent()) {
    if (auto drawer = std::dynamic_pointer_cast<DrawerController>(v))
      return drawer;
  }
  return nullptr;
}

StatusBarStyle DrawerController::preferredStatusBarStyle() const {
  // Without a centre, the base class's preference applies.
  return center_ ? center_->preferredStatusBarStyle() : ViewController::preferredStatusBarStyle();
}

bool DrawerController::prefersStatusBarHidden() const {
  return center_ ? center_->prefersStatusBarHidden() : ViewController::prefersStatusBarHidden();
}

}  // namespace kit
