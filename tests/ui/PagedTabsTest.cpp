/*
 * Tests the paging helpers that turn a scroll offset into a settled page and an indicator centre,
 * and the Follower that passes a page scroll view's movement on to a tab screen through callbacks.
 * The fixture uses a 300-wide scroll view with 900 points of content, so three pages, and records
 * every callback in PagedTabsRecord. Each case can then check exactly which centres, selections
 * and scrolls the follower reported.
 */
#include "src/ui/PagedTabs.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/ScrollView.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

namespace PagedTabs = tavlin::PagedTabs;

TEST(PagedTabsTest, APageIsReachedOnlyWithinFivePointsOfItsTab) {
  struct Case {
    double x, width;
    int tabs;
    std::optional<int> page;
  };
  // A page counts as settled when the offset, truncated to a page, lies within 5 points of that
  // page's offset divided by the tab count. For 390: page 1, 15 / 3 = 5, kept. For 1125: page 3 is
  // past the last of three tabs. Zero width and zero tabs give no page.
  const Case cases[] = {
      {0, 375, 3, 0},
      {375, 375, 3, 1},
      {750, 375, 3, 2},
      {390, 375, 3, 1},
      {391, 375, 3, std::nullopt},  // 16 / 3 > 5
      {374, 375, 3, std::nullopt},  // still page 0 by truncation, 124.7 points away
      {10, 375, 3, 0},
      {200, 0, 3, std::nullopt},     // no width: nothing divides by 0
      {1125, 375, 3, std::nullopt},  // past the last tab
      {-10, 375, 3, 0},
      {0, 375, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << c.width << " tabs " << c.tabs);
    EXPECT_EQ(PagedTabs::settledPage(c.x, c.width, c.tabs), c.page);
  }
  // The centre is width / tabs = 375 / 3 = 125, or 0 with no tabs. For a tab it is tab * width /
  // tabs = 2 * 375 / 3 = 250.
  EXPECT_DOUBLE_EQ(PagedTabs::indicatorCentre(375, 3), 125);
  EXPECT_DOUBLE_EQ(PagedTabs::indicatorCentre(375, 0), 0);
  EXPECT_DOUBLE_EQ(PagedTabs::indicatorCentreForTab(2, 3, 375), 250);
  // Tab 2 lies at 2 * 375 = 750, while tab 7 is expected to give 0.
  EXPECT_DOUBLE_EQ(PagedTabs::pageOffset(2, 375), 750);
  EXPECT_DOUBLE_EQ(PagedTabs::pageOffset(7, 375), 0);
}

// What a follower told its screen.
struct PagedTabsRecord {
  std::vector<double> centres;
  std::vector<int> selected;
  std::vector<int> willScroll;
  // Counts taps on the tab that is already current, once a handler for them is set.
  int currentTaps = 0;
};

class PagedTabsFollowerTest : public support::ScreenTestEnvironment<> {
 protected:
  // pages_ is the follower's scroll view, so its offsets drive the cases; the two callbacks append
  // to record_ instead of moving a real indicator.
  PagedTabsFollowerTest() {
    pages_->setFrame(kit::Rect(0, 0, 300, 400));
    pages_->setContentSize(kit::Size(900, 400));
    follower_.pages = pages_;
    follower_.tabCount = 3;
    follower_.moveIndicator = [this](double centre) { record_.centres.push_back(centre); };
    follower_.selectTab = [this](int tab) { record_.selected.push_back(tab); };
  }

  std::shared_ptr<kit::ScrollView> pages_ = std::make_shared<kit::ScrollView>();
  PagedTabs::Follower follower_;
  PagedTabsRecord record_;
};

TEST_F(PagedTabsFollowerTest, TheIndicatorFollowsEveryStepAndASettledPageSelectsItsTab) {
  struct Case {
    double x, width;
    double centre;
    std::optional<int> selected;
  };
  // The centre is always x / 3, even with zero width or out of range. A tab is selected only when
  // the offset settles within the 5-point rule: for 612, 12 / 3 = 4 gives tab 2, and for 616, 16 /
  // 3 = 5.3 gives nothing.
  const Case cases[] = {
      {0, 300, 0, 0},
      {300, 300, 100, 1},
      {600, 300, 200, 2},                     // settling on each tab
      {150.5, 300, 150.5 / 3, std::nullopt},  // half way between pages
      {612, 300, 204, 2},
      {616, 300, 616.0 / 3, std::nullopt},  // 4 and 5.3 points off
      {120, 0, 40, std::nullopt},           // no width yet
      {900, 300, 300, std::nullopt},
      {-600, 300, -200, std::nullopt},  // out of range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << c.width);
    // The record is cleared before each case, so each vector holds only that case's calls.
    record_ = {};
    follower_.scrolledTo(c.x, c.width);
    EXPECT_EQ(record_.centres, std::vector<double>{c.centre});
    EXPECT_EQ(record_.selected, c.selected ? std::vector<int>{*c.selected} : std::vector<int>{});
  }
  record_ = {};
  // With no tabs, scrolledTo reports neither a centre nor a selection.
  follower_.tabCount = 0;
  follower_.scrolledTo(300, 300);
  EXPECT_TRUE(record_.centres.empty() && record_.selected.empty()) << "no tabs, nothing follows";
}

TEST_F(PagedTabsFollowerTest, OnlyThePagesScrollsAreFollowed) {
  pages_->setContentOffset(kit::Point(300, 0));
  // The page scroll view at offset 300 selects tab 1. The other scroll view adds no centre, so the
  // count stays at one.
  follower_.scrolled(*pages_);
  EXPECT_EQ(record_.selected, std::vector<int>{1});
  auto other = std::make_shared<kit::ScrollView>(kit::Rect(0, 0, 300, 400));
  follower_.scrolled(*other);
  EXPECT_EQ(record_.centres.size(), 1u);
}

TEST_F(PagedTabsFollowerTest, ATapScrollsToAnotherTabsPageAndTheCurrentTabsTapIsTheScreens) {
  follower_.willScrollToTab = [this](int tab) { record_.willScroll.push_back(tab); };
  // A tap on tab 2 while tab 0 is current scrolls to the default offset, 300 * 2 = 600, and
  // announces tab 2 first.
  follower_.tabTapped(2, 0);
  EXPECT_EQ(pages_->contentOffset().x, 600) << "width x tab by default";
  EXPECT_EQ(record_.willScroll, std::vector<int>{2});

  // Without an onCurrentTabTap handler, a tap on the current tab neither scrolls nor announces
  // anything.
  follower_.tabTapped(2, 2);
  EXPECT_EQ(record_.willScroll.size(), 1u) << "a tap on the current tab scrolls nothing";

  follower_.onCurrentTabTap = [this] { ++record_.currentTaps; };
  follower_.tabTapped(2, 2);
  EXPECT_EQ(record_.currentTaps, 1);

  // With currentTabTapScrolls set, a tap on the current tab scrolls to tabPageOffset's value, 0
  // for tab 0, and is announced. The current-tab handler is not called again.
  follower_.currentTabTapScrolls = true;
  follower_.tabPageOffset = [](int tab, double width) { return tab == 1 ? width : 0.0; };
  follower_.tabTapped(0, 0);
  EXPECT_EQ(pages_->contentOffset().x, 0) << "the screen's page offset";
  EXPECT_EQ(record_.currentTaps, 1);
  EXPECT_EQ(record_.willScroll, (std::vector<int>{2, 0}));
}

}  // namespace
