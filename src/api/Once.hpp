#pragma once
// How every service settles its caller's completion: once(completion) gives a callable that runs
// the completion at most once and does nothing when the caller passed none. Copies share the one
// completion, so a request's reply and time-out handlers (and an early return) can all hold it;
// whichever settles first lets go of what the completion captured.

#include <functional>
#include <memory>
#include <utility>

namespace tavlin {

template <class Signature>
class Once;

template <class... Args>
class Once<void(Args...)> {
 public:
  using Completion = std::function<void(Args...)>;

  Once() = default;
  explicit Once(Completion completion)
      : completion_(std::make_shared<Completion>(std::move(completion))) {}

  void operator()(Args... args) const {
    if (!completion_ || !*completion_)
      return;
    // Taken out before the call: a completion that starts another request through the same
    // handler, or throws, cannot run it twice.
    auto completion = std::move(*completion_);
    *completion_ = nullptr;
    completion(std::forward<Args>(args)...);
  }

  // Whether the completion is still to run.
  bool isPending() const { return completion_ && *completion_; }

 private:
  std::shared_ptr<Completion> completion_;
};

// The Once that settles a completion of the given std::function type.
template <class Completion>
struct OnceOfCompletion;
template <class... Args>
struct OnceOfCompletion<std::function<void(Args...)>> {
  using type = Once<void(Args...)>;
};
template <class Completion>
using OnceFor = typename OnceOfCompletion<Completion>::type;

template <class... Args>
Once<void(Args...)> once(std::function<void(Args...)> completion) {
  return Once<void(Args...)>(std::move(completion));
}

}  // namespace tavlin
