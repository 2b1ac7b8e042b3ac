#pragma once
// A loopback reply (JSON or any other) that the server holds back until the test calls release(): lets a test close
// a screen, move the virtual clock or start another request while one is in flight. Released at
// the latest when it goes out of scope, so the server never waits on a finished test.

#include <nlohmann/json.hpp>

#include <future>
#include <memory>

#include "tests/support/LoopbackServer.hpp"

namespace support {

class HeldReply {
 public:
  explicit HeldReply(nlohmann::json body) : HeldReply(LoopbackServer::Reply::json(std::move(body))) {}
  explicit HeldReply(LoopbackServer::Reply reply)
      : HeldReply([reply = std::move(reply)](const LoopbackServer::Request&) { return reply; }) {}
  // The reply `answer` makes of the request, made once the test lets it go.
  explicit HeldReply(LoopbackServer::Handler answer)
      : state_(std::make_shared<State>(std::move(answer))) {}
  ~HeldReply() { release(); }
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;

  // What to give LoopbackServer::reply for the path.
  LoopbackServer::Handler handler() const {
    return [state = state_](const LoopbackServer::Request& request) {
      state->gate.wait();
      return state->answer(request);
    };
  }
  void release() {
    if (!state_->released) {
      state_->released = true;
      state_->open.set_value();
    }
  }

 private:
  struct State {
    explicit State(LoopbackServer::Handler a) : answer(std::move(a)), gate(open.get_future()) {}
    LoopbackServer::Handler answer;
    std::promise<void> open;
    std::shared_future<void> gate;
    bool released = false;  // test thread only
  };
  std::shared_ptr<State> state_;
};

}  // namespace support
