#pragma once
// Ties callbacks to the life of their owner, as a weak-pointer factory does: wrap(fn) gives a
// callable that runs fn while the scope lives and does nothing once the scope is destroyed or
// invalidated. A screen declares one last among its members, so that it goes first when the
// screen is released, and wraps every completion and timer that touches the screen:
//
//   class FollowersVC : public kit::TableViewController {
//     ...
//     kit::CallbackScope replies_;  // last: replies stop before the members above go
//   };
//
//   FollowService::getFollowersOfUser(id, replies_.wrap([this](auto, auto, bool ok, auto users) {
//     users_ = std::move(users);  // never runs once the screen is gone
//   }));
//
// The wrapped callable holds neither the owner nor the scope, so a pending reply keeps nothing
// alive. A reload that supersedes earlier requests calls invalidate() first. Main queue only:
// the scope and its callables are created, called and destroyed there.

#include <memory>
#include <utility>

namespace kit {

class CallbackScope {
 public:
  // What wrap() returns: calls `fn` with any arguments while its scope is valid.
  template <class Fn>
  class Wrapped {
   public:
    Wrapped(std::shared_ptr<bool> alive, Fn fn) : alive_(std::move(alive)), fn_(std::move(fn)) {}
    template <class... Args>
    void operator()(Args&&... args) {
      if (*alive_)
        fn_(std::forward<Args>(args)...);
    }
    template <class... Args>
    void operator()(Args&&... args) const {
      if (*alive_)
        fn_(std::forward<Args>(args)...);
    }

   private:
    std::shared_ptr<bool> alive_;
    Fn fn_;
  };

  CallbackScope() : alive_(std::make_shared<bool>(true)) {}
  ~CallbackScope() { *alive_ = false; }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;

  // A callable taking any arguments that forwards them to `fn` (which returns nothing) while
  // this scope lives and has not been invalidated since.
  template <class Fn>
  Wrapped<Fn> wrap(Fn fn) const {
    return Wrapped<Fn>(alive_, std::move(fn));
  }

  // Silences every callable wrapped so far; those wrapped later run again.
  void invalidate() {
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
  }

 private:
  std::shared_ptr<bool> alive_;
};

}  // namespace kit
