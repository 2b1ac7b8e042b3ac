/*
 * Runs animation blocks and answers how an animated view looks at a given time. run pushes a new
 * Animation onto a stack while the block runs, so that current() finds it and noteChanged can
 * snapshot each view before the block's first change to it. After the block, run compares each
 * snapshot with the view's own values to mark which properties changed, lists the animation as
 * unfinished if it touched any view, and, unless it repeats, sets a main-queue timer for delay
 * plus duration. Until then, present interpolates from what was shown before towards the view's
 * current model. finish detaches the animation from its views and hands the completion over
 * exactly once.
 */
#include "platform/ui/Animation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/View.hpp"

namespace kit {

namespace {

// The blocks running now, innermost last; null marks a block run without animation. Main thread
// only, like all view code.
std::vector<Animation*>& stack() {
  // A null entry pushed by runWithoutAnimation makes current() return null, so changes made inside
  // it are not recorded by an enclosing animation.
  static std::vector<Animation*> blocks;
  return blocks;
}

// The option's timing curve at `p` (0 to 1); a spring settles as an ease-out does.
double curved(AnimationOptions options, bool spring, double p) {
  // A spring uses the same quadratic ease-out as curveEaseOut, so it never overshoots.
  if (spring)
    return 1 - (1 - p) * (1 - p);
  // Linear must be tested first: curveLinear (3 << 16) contains the bits of both curveEaseIn (1 <<
  // 16) and curveEaseOut (2 << 16), so hasOption would report those for a linear curve as well.
  if (hasOption(options, AnimationOptions::curveLinear))
    return p;
  if (hasOption(options, AnimationOptions::curveEaseOut))
    return 1 - (1 - p) * (1 - p);
  if (hasOption(options, AnimationOptions::curveEaseIn))
    return p * p;
  // curveEaseInOut is 0, which hasOption never matches, so the default curve is this smoothstep: p
  // 0.25 gives 0.15625 and p 0.5 gives 0.5.
  return p * p * (3 - 2 * p);
}

// The unfinished animations that changed a view: what animatedViews() looks through. Never
// destroyed: an animation held by a view that outlives it at exit still takes itself out.
std::vector<Animation*>& unfinished() {
  static auto* animations = new std::vector<Animation*>();
  return *animations;
}

double between(double from, double to, double f) {
  return from + (to - from) * f;
}

// Only the size is interpolated; the origin is taken from `to`. For example, width 100 to 200 at f
// 0.25 gives 125.
Rect between(const Rect& from, const Rect& to, double f) {
  return Rect(to.origin, Size{between(from.size.width, to.size.width, f),
                              between(from.size.height, to.size.height, f)});
}

AffineTransform between(const AffineTransform& from, const AffineTransform& to, double f) {
  return {between(from.a, to.a, f), between(from.b, to.b, f),   between(from.c, to.c, f),
          between(from.d, to.d, f), between(from.tx, to.tx, f), between(from.ty, to.ty, f)};
}

// No colour fades as the colour made clear.
std::optional<Color> between(const std::optional<Color>& from,
                             const std::optional<Color>& to,
                             double f) {
  if (!from && !to)
    return std::nullopt;
  // The check above ensures at least one side is set. A missing side becomes the other colour at
  // alpha 0, so none to red at f 0.5 gives red at half its alpha.
  const Color a = from.value_or(to->withAlphaComponent(0));
  const Color b = to.value_or(from->withAlphaComponent(0));
  return Color{between(a.red, b.red, f), between(a.green, b.green, f), between(a.blue, b.blue, f),
               between(a.alpha, b.alpha, f)};
}

}  // namespace

Animation* Animation::current() {
  return stack().empty() ? nullptr : stack().back();
}

Animation::~Animation() {
  // Removing itself here keeps animatedViews from reading a freed animation; after finish the
  // erase does nothing.
  std::erase(unfinished(), this);
}

std::vector<std::shared_ptr<View>> Animation::animatedViews() {
  std::vector<std::shared_ptr<View>> views;
  for (const Animation* animation : unfinished()) {
    for (const Change& change : animation->changes_) {
      // A view the block touched without changing any property is skipped.
      if (change.properties == 0)
        continue;
      auto view = change.view.lock();
      if (view && std::find(views.begin(), views.end(), view) == views.end())
        views.push_back(std::move(view));
    }
  }
  return views;
}

void Animation::run(double duration,
                    double delay,
                    AnimationOptions options,
                    bool spring,
                    const std::function<void()>& changes,
                    std::function<void(bool)> completion) {
  // Created with new because the constructor is private. The block's noteChanged calls place it in
  // each view's list, and the timer's lambda also holds it.
  std::shared_ptr<Animation> animation(new Animation());
  animation->duration_ = std::max(0.0, duration);
  animation->delay_ = std::max(0.0, delay);
  animation->options_ = options;
  animation->spring_ = spring;
  animation->completion_ = std::move(completion);
  // Progress stays at 0 until start, which includes the delay.
  animation->start_ = MainQueue::main().now() + animation->delay_;
  stack().push_back(animation.get());
  if (changes)
    changes();
  stack().pop_back();
  for (auto& change : animation->changes_) {
    const auto view = change.view.lock();
    if (!view)
      continue;
    const ViewPresentation& before = change.modelBefore;
    const ViewPresentation now = view->ownValues();
    // Changes are found by comparing the values before the block with the values after it. For a
    // block that only sets alpha from 1 to 0, properties is kAlpha (8). Bounds compares only the
    // size, matching the interpolation above.
    change.properties = (before.bounds.size != now.bounds.size ? kBounds : 0u) |
                        (before.center != now.center ? kCenter : 0u) |
                        (before.transform != now.transform ? kTransform : 0u) |
                        (before.alpha != now.alpha ? kAlpha : 0u) |
                        (before.backgroundColor != now.backgroundColor ? kBackground : 0u);
  }
  // A block that touched no view is not listed as unfinished.
  if (!animation->changes_.empty())
    unfinished().push_back(animation.get());
  // Without a timer, a repeating animation finishes only through stop or finish.
  if (hasOption(options, AnimationOptions::repeat))
    return;  // held by the views it changed
  // The lambda's shared pointer keeps the animation alive until the timer fires. The completion
  // then runs at once, within that queue turn.
  animation->timer_ = MainQueue::main().asyncAfter(animation->delay_ + animation->duration_,
                                                   [animation] { animation->finish(true, false); });
}

void Animation::runWithoutAnimation(const std::function<void()>& changes) {
  stack().push_back(nullptr);
  if (changes)
    changes();
  stack().pop_back();
}

void Animation::noteChanged(View& view) {
  // A view still being built has no owner yet; its changes simply apply.
  auto owner = view.weak_from_this().lock();
  if (!owner)
    return;
  auto self = shared_from_this();
  auto& list = view.animations_;
  // Only the first change of a view in a block is snapshotted, so setting a property twice still
  // animates from its value before the block.
  if (std::find(list.begin(), list.end(), self) != list.end())
    return;
  // Taken before the block's first change of the view: what it shows now (where an earlier
  // animation of it is under way, the motion goes on from there) and its own values.
  Change change;
  change.view = std::static_pointer_cast<View>(owner);
  // The raw address lets changeOf match a const View& without locking the weak pointer.
  change.key = &view;
  change.shownBefore = view.presentation(MainQueue::main().now());
  change.modelBefore = view.ownValues();
  changes_.push_back(std::move(change));
  list.push_back(self);
}

const Animation::Change* Animation::changeOf(const View& view) const {
  for (const auto& change : changes_) {
    if (change.key == &view)
      return &change;
  }
  return nullptr;
}

// For example, with a duration of 2 and an elapsed time of 3: repeating gives fmod(3, 2) / 2 =
// 0.5; with autoreverse, fmod(3, 4) / 2 = 1.5, which folds back to 0.5.
double Animation::progress(double time) const {
  const double elapsed = time - start_;
  if (elapsed < 0)
    return 0;
  if (duration_ <= 0)
    return 1;
  double p = std::min(1.0, elapsed / duration_);
  if (hasOption(options_, AnimationOptions::repeat)) {
    const bool reverses = hasOption(options_, AnimationOptions::autoreverse);
    const double cycle = std::fmod(elapsed, reverses ? 2 * duration_ : duration_) / duration_;
    p = cycle <= 1 ? cycle : 2 - cycle;
  }
  return curved(options_, spring_, p);
}

void Animation::present(const View& view,
                        double time,
                        const ViewPresentation& model,
                        ViewPresentation& shown) const {
  const Change* change = changeOf(view);
  // Properties this animation did not change stay as the caller set them in `shown`.
  if (!change || change->properties == 0)
    return;
  const double f = progress(time);
  // The target is the model passed in, not a stored end value, so a later change of the model
  // redirects the motion.
  const ViewPresentation& from = change->shownBefore;
  if (change->properties & kBounds)
    shown.bounds = between(from.bounds, model.bounds, f);
  if (change->properties & kCenter) {
    shown.center = {between(from.center.x, model.center.x, f),
                    between(from.center.y, model.center.y, f)};
  }
  if (change->properties & kTransform)
    shown.transform = between(from.transform, model.transform, f);
  if (change->properties & kAlpha)
    shown.alpha = between(from.alpha, model.alpha, f);
  if (change->properties & kBackground)
    shown.backgroundColor = between(from.backgroundColor, model.backgroundColor, f);
}

bool Animation::moves(const View& view, double time) const {
  const Change* change = changeOf(view);
  if (finished_ || !change || change->properties == 0)
    return false;
  return hasOption(options_, AnimationOptions::repeat) || time < start_ + duration_;
}

void Animation::stop() {
  // later = true, so the completion runs on the queue's next turn rather than inside the caller.
  finish(false, true);
}

void Animation::finish(bool finished, bool later) {
  // Makes a second stop, or a timer firing after stop, do nothing.
  if (finished_)
    return;
  finished_ = true;
  std::erase(unfinished(), this);
  timer_.cancel();
  // Erasing from the views' lists may drop the last other owner, so self keeps this object alive
  // through the loop.
  auto self = shared_from_this();
  for (const auto& change : changes_) {
    if (auto view = change.view.lock())
      std::erase(view->animations_, self);
  }
  changes_.clear();
  // The completion is moved out before it is called, so it can run only once even if it stops or
  // starts animations.
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (!completion)
    return;
  if (later) {
    MainQueue::main().async(
        [completion = std::move(completion), finished] { completion(finished); });
  } else {
    completion(finished);
  }
}

}  // namespace kit
