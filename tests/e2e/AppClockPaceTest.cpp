// How the app's clock moves in a walk's or a journey's waits: ahead at once, so that a transition
// ends in one look, but while a request is on its way no further than kMostAhead beyond real
// time, so that a slow reply is not taken for a lost one by its watchdog.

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

TEST_F(AppClockPaceTest, ARequestOnItsWayKeepsTheClockWithinReachOfRealTime) {
  support::AppClockPace pace;
  // Nothing on its way: a look lets a transition run to its end.
  double before = clock().now();
  pace.settle(driver());
  EXPECT_NEAR(clock().now() - before, kit::ViewController::kTransitionDuration, 1e-6);

  // A reply held back: a look still lets a transition end, but however many looks a wait takes,
  // the app's clock runs no further ahead of real time than kMostAhead, and the request's
  // watchdog stays unfired.
  HeldReply held(nlohmann::json{{"status", "success"}});
  server().reply("/apis/held", held.handler());
  bool timedOut = false;
  bool answered = false;
  ApiRequest::send(
      {.url = tavlin::ApiConfig::serviceURL("/apis/held")}, [&](const auto&) { answered = true; },
      [&] { timedOut = true; });
  ASSERT_TRUE(server().waitForRequests(1));
  const auto realStart = std::chrono::steady_clock::now();
  before = clock().now();
  pace.settle(driver());
  EXPECT_NEAR(clock().now() - before, kit::ViewController::kTransitionDuration, 1e-6);
  for (int look = 0; look < 200; ++look)
    pace.settle(driver());
  const double real =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
  EXPECT_LE(clock().now() - before, support::AppClockPace::kMostAhead + real + 1e-3)
      << "200 looks moved the app's clock too far ahead of real time";
  EXPECT_FALSE(timedOut) << "the reply on its way was taken for a lost one";

  held.release();
  waitFor([&] { return answered; });
  EXPECT_FALSE(timedOut);
}

}  // namespace
