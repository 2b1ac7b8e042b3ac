// The screen tour as a test: every screen of the app walk, pictured and checked, must show no
// finding that the tour's allow-list does not hold as meant, and every screen must be reached.
// A failure lists the findings by screen and view; the pictures and the contact sheet of the run
// are left in the folder it names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/tour/Tour.hpp"

namespace {

TEST(ScreenTourTest, EveryScreenShowsItsTextsWholeApartAndInsideTheWindow) {
  const auto out =
      std::filesystem::temp_directory_path() / ("tavlin-screen-tour-" + std::to_string(::getpid()));
  std::filesystem::remove_all(out);
  const auto result = tour::runTour(out);
  EXPECT_FALSE(result.screens.empty());
  EXPECT_TRUE(result.walkFailures.empty() && result.findings.empty())
      << tour::reportText(result) << "\nThe pictures and the contact sheet: " << out.string();
  if (!::testing::Test::HasFailure())
    std::filesystem::remove_all(out);
}

}  // namespace
