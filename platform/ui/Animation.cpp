#include "platform/ui/Animation.hpp"

#include <algorithm>

#include "platform/ui/View.hpp"

namespace kit {

namespace {

// The blocks running now, innermost last; null marks a block run without animation. Main thread
// only, like all view code.
std::vector<Animation*>& stack() {
  static std::vector<Animation*> blocks;
  return blocks;
}

}  // namespace

Animation* Animation::current() {
  return stack().empty() ? nullptr : stack().back();
}

void Animation::run(double duration,
                    double delay,
                    AnimationOptions options,
                    bool spring,
                    const std::function<void()>& changes,
                    std::function<void(bool)> completion) {
  std::shared_ptr<Animation> animation(new Animation());
  animation->duration_ = std::max(0.0, duration);
  animation->delay_ = std::max(0.0, delay);
  animation->options_ = options;
  animation->spring_ = spring;
  animation->completion_ = std::move(completion);
  stack().push_back(animation.get());
  if (changes)
    changes();
  stack().pop_back();
  if (hasOption(options, AnimationOptions::repeat))
    return;  // held by the views it changed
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
  if (std::find(list.begin(), list.end(), self) != list.end())
    return;
  list.push_back(self);
  views_.push_back(std::static_pointer_cast<View>(owner));
}

void Animation::stop() {
  finish(false, true);
}

void Animation::finish(bool finished, bool later) {
  if (finished_)
    return;
  finished_ = true;
  timer_.cancel();
  auto self = shared_from_this();
  for (const auto& weak : views_) {
    if (auto view = weak.lock())
      std::erase(view->animations_, self);
  }
  views_.clear();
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
