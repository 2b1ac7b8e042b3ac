#pragma once
// The app-wide values every layer reads: the accent colour and the tints made from it, the
// like green, the status-bar and bottom-inset lengths the splash screen measures, the vote
// carousel's height, and the contest switch from the app settings. Main thread only; each
// returns to its initial value on kit::resetAll().

#include "platform/ui/Color.hpp"

namespace tavlin {

// The accent colour: black until launch reads "kAccentColor" (the app's own colour when none is
// stored yet) or the app settings bring one.
extern kit::Color accentColor;
// The tints of favourite buttons; both become the accent colour at launch and on new settings.
extern kit::Color favoritedTintColor;
extern kit::Color unfavoritedTintColor;
// The accent colour as it was when this was first read; it does not follow later changes.
kit::Color navigationTitleColor();
// The colour of a like, a positive check and a changed field: 0x538917.
kit::Color likedGreen();

// Points; the splash screen stores the real values each time it is shown.
extern double statusBarHeight;      // 20 until measured
extern double bottomSafeAreaInset;  // 0 until measured
// Points: the first vote carousel of the home screen is this tall, the second 20 more.
extern double voteItemSlideHeight;  // 335

// The "kShouldShowContest" flag of the app settings: true when nothing is stored.
bool shouldShowContest();

}  // namespace tavlin
