/*
 * Keeps one process-wide state: the reading stage, the decoded animation, the callbacks waiting
 * for it and a generation counter. readAhead moves the stage from none to reading and decodes on
 * the background queue. It then returns to the main queue to store the result and run the waiters,
 * and take hands the animation out once. A registered reset wipes the state but keeps the counter
 * moving forward.
 */
#include "src/accounts/LandingAnimation.hpp"

#include <utility>
#include <vector>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/accounts/NewLoginVC.hpp"

namespace tavlin::LandingAnimation {

namespace {

struct State {
  enum class Stage { none, reading, read } stage = Stage::none;
  std::shared_ptr<kit::AnimatedImage> animation;
  std::vector<std::function<void()>> waiting;
  // Tells a reading begun before a reset from the one after it.
  int reading = 0;
};

State& state() {
  static State shared;
  return shared;
}

// For example, a reading starts at generation 0 and a reset then sets the counter to 1. When the
// decode returns with 0, it no longer matches 1, so the result is dropped and the reset's empty
// state stays.
const bool kReset = kit::registerReset([] {
  const int reading = state().reading;
  state() = State{};
  state().reading = reading + 1;
});

}  // namespace

void readAhead(std::function<void()> ready) {
  KIT_CHECK_MAIN_QUEUE();
  (void)kReset;
  State& now = state();
  // Once the reading is over, the callback runs at once and nothing is queued.
  if (now.stage == State::Stage::read) {
    if (ready)
      ready();
    return;
  }
  if (ready)
    now.waiting.push_back(std::move(ready));
  if (now.stage == State::Stage::reading)
    return;
  now.stage = State::Stage::reading;
  kit::BackgroundQueue::shared().async(
      [reading = now.reading, queue = kit::MainQueue::shared()]() mutable {
        auto animation = kit::AnimatedImage::named(NewLoginVC::kLoginAnimationName);
        queue->async([reading, animation = std::move(animation)]() mutable {
          State& read = state();
          if (reading != read.reading)
            return;
          // The stage becomes read even when the animation is null because the file could not be
          // read, and the waiters still run.
          read.stage = State::Stage::read;
          read.animation = std::move(animation);
          // The list is swapped out before the callbacks run. A callback that calls readAhead
          // again then sees the stage as read and runs at once, rather than appending to the list
          // being iterated.
          for (auto& ready : std::exchange(read.waiting, {}))
            ready();
        });
      });
}

std::shared_ptr<kit::AnimatedImage> take() {
  KIT_CHECK_MAIN_QUEUE();
  // The stage stays read, so later readAhead calls run their callbacks at once, but later take
  // calls return null.
  return std::exchange(state().animation, nullptr);
}

}  // namespace tavlin::LandingAnimation
