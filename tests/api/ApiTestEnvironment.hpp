#pragma once
// The fixture of the service tests: the test environment with the service and guest addresses
// pointing at the loopback server and a known API token, plus helpers to sign a user in, hold a
// reply until the test lets it go, and read what was sent.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/foundation/Settings.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/model/CurrentUser.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace support {

// What the services log when a reply comes after its request's watchdog gave up.
inline constexpr char kLateReply[] = "skip database response, reason: take too long.";

class ApiTestEnvironment : public TestEnvironment {
 protected:
  static constexpr char kToken[] = "Abcdefghij0123456789Abcdefghij0123456789Z";

  void SetUp() override {
    TestEnvironment::SetUp();
    useLoopbackService();
  }

  // Points the service settings at the loopback server; again after a kit::resetAll() that
  // stands for a relaunch.
  void useLoopbackService() {
    auto& settings = kit::Settings::shared();
    settings.set(tavlin::ApiConfig::kServiceURLSetting, server().url(""));
    settings.set(tavlin::ApiConfig::kGuestServiceURLSetting, server().url("/guest"));
    settings.set(tavlin::ApiConfig::kTokenSetting, kToken);
  }

  std::shared_ptr<tavlin::User> signIn(const std::string& id = "u-42",
                                       const std::string& username = "ada") {
    tavlin::currentUser = tavlin::User::make(id, username);
    return tavlin::currentUser;
  }

  // The only request sent so far, waiting for it to arrive; fails the test unless there is
  // exactly one.
  LoopbackServer::Request onlyRequest() {
    EXPECT_TRUE(server().waitForRequests(1));
    auto requests = server().requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? LoopbackServer::Request{} : requests.front();
  }

  // The requests sent to `path` so far, in the order they came.
  std::vector<LoopbackServer::Request> requestsTo(const std::string& path) {
    std::vector<LoopbackServer::Request> found;
    for (auto& request : server().requests())
      if (request.path == path)
        found.push_back(request);
    return found;
  }

  // Answers the request at `path` with `reply` and gives the values its completion (recorded by a
  // CompletionRecorder) was called with, once.
  template <typename Recorder, typename Request>
  typename Recorder::Values answer(const std::string& path,
                                   LoopbackServer::Reply reply,
                                   Request request) {
    server().reply(path, std::move(reply));
    Recorder recorder;
    request(recorder.callback());
    waitFor([&] { return recorder.count() == 1; });
    return recorder.only();
  }

  // Holds the request at `path` past the 50-second watchdog and gives its time-out values.
  template <typename Recorder, typename Request>
  typename Recorder::Values timeOut(const std::string& path, Request request) {
    server().reply(path, LoopbackServer::Reply::hang());
    Recorder recorder;
    const auto before = server().requestCount();
    request(recorder.callback());
    EXPECT_TRUE(server().waitForRequests(before + 1));
    clock().advance(50);
    return recorder.only();
  }

  // Waits until the reply or time-out of every request the services sent has been handled, those
  // then dropped included (nothing on screen tells when a superseded reply came), but for `held`
  // requests whose replies the test holds back; fails the test when more are still out after the
  // usual wait.
  void waitForReplies(std::size_t held = 0) {
    waitFor([held] { return tavlin::ApiRequest::awaitingReplies() <= held; });
  }

  // A reply the server holds back until the test lets it go.
  using HeldReply = support::HeldReply;
};

}  // namespace support
