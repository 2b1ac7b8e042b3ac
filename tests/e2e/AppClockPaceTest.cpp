// How the app's clock moves in a walk's or a journey's waits: ahead at once while no request is
// on its way, so that a transition ends in one look, and no faster than real time while one is,
// so that a slow reply is not taken for a lost one by its watchdog.

#include "tools/walk/AppClockPace.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/ui/ViewController.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/api/ApiRequest.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using tavlin::ApiRequest;

class AppClockPaceTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {};

TEST_F(AppClockPaceTest, TheClockRunsAheadOnlyWhileNoRequestIsOnItsWay) {
  support::AppClockPace pace;
  // Nothing on its way: a look lets a transition run to its end.
  double before = clock().now();
  pace.settle(driver());
  EXPECT_NEAR(clock().now() - before, kit::ViewController::kTransitionDuration, 1e-6);

  // A reply held back: however many looks a wait takes, the app's clock moves no further than
  // real time has, and the request's watchdog stays unfired.
  HeldReply held(nlohmann::json{{"status", "success"}});
  server().reply("/apis/held", held.handler());
  bool timedOut = false;
  bool answered = false;
  ApiRequest::send({.url = tavlin::ApiConfig::serviceURL("/apis/held")},
                   [&](const auto&) { answered = true; }, [&] { timedOut = true; });
  ASSERT_TRUE(server().waitForRequests(1));
  const auto realStart = std::chrono::steady_clock::now();
  before = clock().now();
  for (int look = 0; look < 200; ++look)
    pace.settle(driver());
  const double real =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
  EXPECT_LE(clock().now() - before, real + kit::ViewController::kTransitionDuration)
      << "200 looks moved the app's clock ahead of real time";
  EXPECT_FALSE(timedOut) << "the reply on its way was taken for a lost one";

  held.release();
  waitFor([&] { return answered; });
  EXPECT_FALSE(timedOut);
}

}  // namespace
