#include "src/model/Globals.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace tavlin {
namespace {

class GlobalsTest : public support::TestEnvironment {};

TEST_F(GlobalsTest, ContestIsShownUntilTheSettingsSayOtherwise) {
  EXPECT_TRUE(shouldShowContest());
  defaults().set(false, UserDefaultsKey::kShouldShowContest);
  EXPECT_FALSE(shouldShowContest());
  kit::resetAll();  // the flag outlives a restart
  EXPECT_FALSE(shouldShowContest());
  defaults().set(true, UserDefaultsKey::kShouldShowContest);
  EXPECT_TRUE(shouldShowContest());
}

TEST_F(GlobalsTest, LengthsReturnToTheirInitialValues) {
  statusBarHeight = 44;
  bottomSafeAreaInset = 34;
  kit::resetAll();
  EXPECT_EQ(statusBarHeight, 20);
  EXPECT_EQ(bottomSafeAreaInset, 0);
  EXPECT_EQ(voteItemSlideHeight, 335.0);
}

}  // namespace
}  // namespace tavlin
