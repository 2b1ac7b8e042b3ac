#include "src/ui/PagedTabs.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace PagedTabs = tavlin::PagedTabs;

TEST(PagedTabsTest, APageIsReachedOnlyWithinFivePointsOfItsTab) {
  struct Case {
    double x, width;
    int tabs;
    std::optional<int> page;
  };
  const Case cases[] = {
      {0, 375, 3, 0},          {375, 375, 3, 1},          {750, 375, 3, 2},
      {390, 375, 3, 1},        {391, 375, 3, std::nullopt},  // 16 / 3 > 5
      {374, 375, 3, std::nullopt},  // still page 0 by truncation, 124.7 points away
      {10, 375, 3, 0},         {200, 0, 3, std::nullopt},  // no width: nothing divides by 0
      {1125, 375, 3, std::nullopt},  // past the last tab
      {-10, 375, 3, 0},        {0, 375, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << c.width << " tabs " << c.tabs);
    EXPECT_EQ(PagedTabs::settledPage(c.x, c.width, c.tabs), c.page);
  }
  EXPECT_DOUBLE_EQ(PagedTabs::indicatorCentre(375, 3), 125);
  EXPECT_DOUBLE_EQ(PagedTabs::indicatorCentre(375, 0), 0);
  EXPECT_DOUBLE_EQ(PagedTabs::indicatorCentreForTab(2, 3, 375), 250);
  EXPECT_DOUBLE_EQ(PagedTabs::pageOffset(2, 375), 750);
  EXPECT_DOUBLE_EQ(PagedTabs::pageOffset(7, 375), 0);
}

}  // namespace
