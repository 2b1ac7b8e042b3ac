#include "platform/foundation/Check.hpp"

#include <gtest/gtest.h>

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
  EXPECT_DEATH(KIT_CHECK(size == 4, "a raster of the wrong size"),
               "check failed: a raster of the wrong size \\(size == 4\\)");
}
#endif

}  // namespace
