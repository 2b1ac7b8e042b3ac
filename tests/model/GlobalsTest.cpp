/*
 * Checks the app-wide globals: the contest flag kept in the user defaults, lengths and colours
 * that kit::resetAll() returns to their starting values, and a navigation title colour fixed at
 * its first read.
 */
#include "src/model/Globals.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace tavlin {
namespace {

class GlobalsTest : public support::TestEnvironment {};

// The contest shows while the defaults hold no setting, and an explicit true turns it back on.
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

TEST_F(GlobalsTest, ColoursStartBlack) {
  for (const auto& colour : {accentColor, favoritedTintColor, unfavoritedTintColor}) {
    EXPECT_EQ(colour, kit::Color::black());
  }
  EXPECT_EQ(likedGreen(), (kit::Color{0x53 / 255.0, 0x89 / 255.0, 0x17 / 255.0, 1.0}));
}

// navigationTitleColor keeps the accent seen at its first call, and later accent changes don't
// reach it until resetAll; after that reset the next first read fixes black.
TEST_F(GlobalsTest, NavigationTitleColourIsTheAccentOfItsFirstRead) {
  const kit::Color settingsAccent{0.1, 0.2, 0.3, 1.0};
  accentColor = settingsAccent;
  EXPECT_EQ(navigationTitleColor(), settingsAccent);
  accentColor = kit::Color::white();
  EXPECT_EQ(navigationTitleColor(), settingsAccent);

  kit::resetAll();
  EXPECT_EQ(navigationTitleColor(), kit::Color::black());  // read before any accent arrived
  accentColor = settingsAccent;
  EXPECT_EQ(navigationTitleColor(), kit::Color::black());
}

}  // namespace
}  // namespace tavlin
