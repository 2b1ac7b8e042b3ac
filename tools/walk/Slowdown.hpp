#pragma once
// How long a wait on the app may take in this build. Waits are written for the plain build; the
// sanitized build runs the app some times slower (TAVLIN_TEST_SLOWDOWN, which the build sets and
// which the tests' time limits in CTest follow too), so each wait grows by the same factor.
// A wait still ends as soon as what it waits for holds.

#ifndef TAVLIN_TEST_SLOWDOWN
#define TAVLIN_TEST_SLOWDOWN 1
#endif

namespace support {

inline constexpr double kBuildSlowdown = TAVLIN_TEST_SLOWDOWN;

// A wait of `seconds` in the plain build, in this one.
constexpr double scaledWait(double seconds) {
  return seconds * kBuildSlowdown;
}

}  // namespace support
