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
      : state_(std::make_shared<State>(std::move(reply))) {}
  ~HeldReply() { release(); }
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;

  // What to give LoopbackServer::reply for the path.
  LoopbackServer::Handler handler() const {
    return [state = state_](const LoopbackServer::Request&) {
      state->gate.wait();
      return state->reply;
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
    explicit State(LoopbackServer::Reply r) : reply(std::move(r)), gate(open.get_future()) {}
    LoopbackServer::Reply reply;
    std::promise<void> open;
    std::shared_future<void> gate;
    bool released = false;  // test thread only
  };
  std::shared_ptr<State> state_;
};

}  // namespace support
