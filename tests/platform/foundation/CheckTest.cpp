/*
 * Tests KIT_CHECK and KIT_CHECK_MAIN_QUEUE, and asserts only what is observable under the current
 * KIT_CHECKS setting.
 */
#include "platform/foundation/Check.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"

namespace {

TEST(CheckTest, AHoldingCheckDoesNothing) {
  int evaluated = 0;
  KIT_CHECK(++evaluated > 0, "always holds");
#if defined(KIT_CHECKS)
  EXPECT_EQ(evaluated, 1);
#else
  // Off, a check's condition is not evaluated at all.
  EXPECT_EQ(evaluated, 0);
#endif
}

#if defined(KIT_CHECKS)
TEST(CheckDeathTest, AFailingCheckAbortsNamingWhatFailed) {
  const int size = 3;
  // The expected message is the given text followed by the condition's source in parentheses,
  // escaped here because the pattern is a regex.
  EXPECT_DEATH(KIT_CHECK(size == 4, "a raster of the wrong size"),
               "check failed: a raster of the wrong size \\(size == 4\\)");
}

TEST(CheckDeathTest, AMainQueueObjectUsedFromAnotherThreadAborts) {
  // The queue is installed inside the death statement, so only the process that is expected to die
  // uses it.
  EXPECT_DEATH(
      {
        kit::MainQueue::install(
            std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>()));
        std::thread([] { KIT_CHECK_MAIN_QUEUE(); }).join();
      },
      "used off the main queue");
}
#endif

}  // namespace
