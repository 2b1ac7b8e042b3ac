/*
 * Defines the app-wide values and registers one reset that puts each of them, and the remembered
 * first accent colour, back to its initial value. navigationTitleColor holds on to the accent
 * colour it first sees, so which colour titles keep depends on whether the accent colour is set
 * before or after that first read.
 */
#include "src/model/Globals.hpp"

#include <optional>

#include "kelbrin/HexColor.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace tavlin {

kit::Color accentColor = kit::Color::black();
kit::Color favoritedTintColor = kit::Color::black();
kit::Color unfavoritedTintColor = kit::Color::black();
double statusBarHeight = 20;
double bottomSafeAreaInset = 0;
double voteItemSlideHeight = 335.0;

namespace {

std::optional<kit::Color> firstReadAccentColor;

// The flag only makes the lambda register while statics are set up. Clearing firstReadAccentColor
// lets the next navigationTitleColor call take the accent colour again.
const bool globalsResetRegistered = kit::registerReset([] {
  accentColor = kit::Color::black();
  favoritedTintColor = kit::Color::black();
  unfavoritedTintColor = kit::Color::black();
  firstReadAccentColor.reset();
  statusBarHeight = 20;
  bottomSafeAreaInset = 0;
  voteItemSlideHeight = 335.0;
});

}  // namespace

// Example: if this is first called while accentColor is still black, it returns black from then
// on, even after launch stores another accent colour.
kit::Color navigationTitleColor() {
  if (!firstReadAccentColor)
    firstReadAccentColor = accentColor;
  return *firstReadAccentColor;
}

kit::Color likedGreen() {
  // Built on the first call and reused afterwards.
  static const kit::Color green = kelbrin::HexColor::fromHex(0x538917);
  return green;
}

bool shouldShowContest() {
  // A missing key counts as true; only a stored value is read as the flag.
  if (!defaults().hasValueForKey(UserDefaultsKey::kShouldShowContest))
    return true;
  return defaults().boolForKey(UserDefaultsKey::kShouldShowContest);
}

}  // namespace tavlin
