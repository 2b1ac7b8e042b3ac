#include "src/discovery/FeedPager.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tavlin {
namespace {

constexpr double kWidth = 375;

// Drags the pager through `offsets` and returns the visible page after each.
std::vector<int> drag(FeedPager& pager, const std::vector<double>& offsets) {
  std::vector<int> pages;
  for (double x : offsets) {
    pager.scrolled(x, kWidth);
    pages.push_back(pager.visiblePage());
  }
  return pages;
}

TEST(FeedPagerTest, TheVisiblePageChangesOnlyWhereThePagerSettlesNearAPage) {
  FeedPager pager;
  EXPECT_EQ(pager.visiblePage(), 0);  // the women's page is on screen at load
  EXPECT_DOUBLE_EQ(pager.indicatorOffset(7), 3.5);
  // Towards the men's page the index holds at 0 until the pager reaches it, then holds at 1 on
  // the way back until the offset is 10 or less.
  EXPECT_EQ(drag(pager, {7, 100, 300, 374, 375, 385}), (std::vector<int>{0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(drag(pager, {300, 100, 11, 10}), (std::vector<int>{1, 1, 1, 0}));
}

TEST(FeedPagerTest, APagerWithoutWidthOrBeyondItsPagesKeepsItsPage) {
  FeedPager pager;
  ASSERT_TRUE(pager.scrolled(kWidth, kWidth));
  EXPECT_FALSE(pager.scrolled(0, 0));
  EXPECT_FALSE(pager.scrolled(0, -1));
  EXPECT_FALSE(pager.scrolled(std::numeric_limits<double>::quiet_NaN(), kWidth));
  EXPECT_FALSE(pager.scrolled(2 * kWidth, kWidth));  // a bounce past the last page
  EXPECT_EQ(pager.visiblePage(), 1);
}

TEST(FeedPagerTest, IndicatorRestsUnderTheVisibleTitle) {
  FeedPager pager;
  EXPECT_DOUBLE_EQ(pager.indicatorOffset(0, kWidth), 0);
  EXPECT_DOUBLE_EQ(pager.indicatorOffset(1, kWidth), 187.5);
  EXPECT_DOUBLE_EQ(FeedPager::contentOffsetForTab(1, kWidth), kWidth);
  EXPECT_DOUBLE_EQ(FeedPager::contentOffsetForTab(0, kWidth), 0);
}

TEST(FeedPagerTest, OnlyTheVisiblePagesHeaderVideoPlaysWhileItsHeaderIsOnScreen) {
  using Video = FeedPager::HeaderVideo;
  struct Case {
    int page;
    double offsetY;
    bool initialized;
    Video expected;
  };
  FeedPager pager;
  // At the first appearance the women's page is on screen: its video plays, the men's waits.
  for (const auto& c : std::vector<Case>{{0, 0, false, Video::resume},
                                         {0, 299, true, Video::resume},
                                         {0, 300, true, Video::pause},
                                         {0, 300, false, Video::none},
                                         {1, 0, true, Video::pause},
                                         {1, 0, false, Video::none}}) {
    EXPECT_EQ(pager.headerVideo(c.page, 300, c.offsetY, c.initialized), c.expected)
        << "page " << c.page << " offset " << c.offsetY;
  }
  pager.scrolled(kWidth, kWidth);
  EXPECT_EQ(pager.headerVideo(1, 300, 0, false), Video::resume);
  EXPECT_EQ(pager.headerVideo(0, 300, 0, true), Video::pause);
}

}  // namespace
}  // namespace tavlin
