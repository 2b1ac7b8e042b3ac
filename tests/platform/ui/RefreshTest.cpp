/*
 * Tests the pull-to-refresh control and the load-more footer on a scroll view and on a table.
 * RecordingAnimator is handed to the control as its animator and records the pull progress, state
 * changes and begin/end calls it gets; its trigger of 80 and execute height of 40 give the numbers
 * the tests expect. A pull past the trigger arms the control, release runs the callback once and
 * holds a top inset until endRefreshing; the footer runs its callback when scrolled into sight,
 * once per load, until no more data is noticed.
 */
#include <gtest/gtest.h>

#include "platform/ui/LoadMoreFooter.hpp"
#include "platform/ui/RefreshControl.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Point;
using kit::Rect;
using kit::RefreshState;

// An animator that records what the control tells it.
class RecordingAnimator : public kit::View, public kit::RefreshAnimator {
 public:
  // The animator is itself a view, so it hands back itself as the view the control shows.
  std::shared_ptr<kit::View> view() override { return sharedAs<kit::View>(); }
  kit::EdgeInsets insets() const override { return {}; }
  void setInsets(kit::EdgeInsets) override {}
  double trigger() const override { return trigger_; }
  void setTrigger(double trigger) override { trigger_ = trigger; }
  // The execute height of 40 is the top inset held while refreshing: hence an inset of 40 and an
  // offset of -40 after release.
  double executeIncremental() const override { return 40; }
  void setExecuteIncremental(double) override {}
  RefreshState state() const override { return state_; }
  void setState(RefreshState state) override { state_ = state; }
  void refreshAnimationBegin() override { events.push_back("begin"); }
  void refreshAnimationEnd() override { events.push_back("end"); }
  void pullProgressDidChange(double progress) override { lastProgress = progress; }
  // Each change is recorded; the starting pullToRefresh is not, so the first entry is
  // releaseToRefresh.
  void stateDidChange(RefreshState state) override {
    state_ = state;
    states.push_back(state);
  }

  // With a trigger of 80, a pull of 60 gives a progress of 60 / 80 = 0.75 and a pull of 100 arms
  // the control.
  double trigger_ = 80;
  RefreshState state_ = RefreshState::pullToRefresh;
  std::vector<std::string> events;
  std::vector<RefreshState> states;
  double lastProgress = 0;
};

class RefreshTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    list = std::make_shared<kit::ScrollView>(Rect(0, 100, 375, 600));
    list->setContentSize({375, 1000});
    window->addSubview(list);
    driver = std::make_unique<support::ScreenDriver>(window);
  }
  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::ScrollView> list;
  std::unique_ptr<support::ScreenDriver> driver;
};

TEST_F(RefreshTest, ABouncingViewIsPulledPastItsRangeAndSettlesBackOnRelease) {
  struct Case {
    bool bounces;
    bool alwaysBounceVertical;
    double contentHeight;
    double offsetWhileHeld;
  };
  // offsetWhileHeld -120 means the whole 120-point drag pulled the content past its top; 0 means
  // the drag moved nothing.
  const Case cases[] = {
      {true, false, 1000, -120},  // long content bounces by default
      {false, false, 1000, 0},    // without bouncing the drag stops at the top
      {true, false, 300, 0},      // short content cannot scroll at all...
      {true, true, 300, -120},    // ...unless it always bounces vertically
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contentHeight);
    list->bounces = c.bounces;
    list->alwaysBounceVertical = c.alwaysBounceVertical;
    list->setContentSize({375, c.contentHeight});
    auto finger = driver->press(*list);
    finger.moveTo({0, 120});
    EXPECT_EQ(list->contentOffset().y, c.offsetWhileHeld);
    finger.lift();
    EXPECT_EQ(list->contentOffset().y, 0);
    // Lets the spring back finish so the next case starts from rest.
    driver->wait(kit::ScrollView::kDecelerationDuration);
  }
}

TEST_F(RefreshTest, APullPastTheTriggerRefreshesAndHoldsTheInsetUntilTheEnd) {
  auto animator = std::make_shared<RecordingAnimator>();
  int refreshes = 0;
  auto control = kit::RefreshControl::add(*list, animator, [&] { ++refreshes; });

  // Short of the trigger: back to rest, no refresh.
  auto finger = driver->press(*list);
  finger.moveTo({0, 60});
  EXPECT_EQ(control->state(), RefreshState::pullToRefresh);
  EXPECT_NEAR(animator->lastProgress, 0.75, 1e-9);
  finger.lift();
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(list->contentOffset().y, 0);

  // Past it: armed while held, refreshing on release, with the animator's view in sight.
  finger = driver->press(*list);
  finger.moveTo({0, 100});
  EXPECT_EQ(control->state(), RefreshState::releaseToRefresh);
  finger.lift();
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(control->isRefreshing());
  EXPECT_EQ(list->contentInset().top, 40);
  EXPECT_EQ(list->contentOffset().y, -40);
  // The control sits in the held inset just above the content: y from -40 up to 0, 40 high.
  EXPECT_EQ(control->frame(), Rect(0, -40, 375, 40));
  EXPECT_EQ(animator->events, std::vector<std::string>{"begin"});

  // The reply is slow; a scroll in the meantime keeps the held space.
  driver->wait(5);
  // Pulling further down while refreshing neither moves the held offset nor starts a second
  // refresh.
  driver->scroll(*list, {0, -50});
  EXPECT_EQ(list->contentOffset().y, -40);
  EXPECT_EQ(refreshes, 1);

  control->endRefreshing();
  EXPECT_EQ(list->contentInset().top, 0);
  EXPECT_EQ(list->contentOffset().y, 0);
  EXPECT_EQ(animator->events, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(animator->states,
            (std::vector<RefreshState>{RefreshState::releaseToRefresh, RefreshState::refreshing,
                                       RefreshState::pullToRefresh}));
}

TEST_F(RefreshTest, AnAnimatorOutOfDataRaisesItsTriggerBeyondAnyPull) {
  auto animator = std::make_shared<RecordingAnimator>();
  int refreshes = 0;
  kit::RefreshControl::add(*list, animator, [&] { ++refreshes; });
  // The trigger is raised after adding, so the control has to read it from the animator at each
  // pull; a pull of 300 never reaches 1000.
  animator->setTrigger(1000);
  driver->scroll(*list, {0, -300});
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(list->contentInset().top, 0);
}

TEST_F(RefreshTest, ARefreshStartedInCodeShowsTheControlAndRemovingItGivesTheInsetBack) {
  list->setContentInset({10, 0, 0, 0});
  int refreshes = 0;
  // Without an animator the control uses its own heights: the top inset grows from 10 to 70, so it
  // adds 60.
  auto control = kit::RefreshControl::add(*list, nullptr, [&] { ++refreshes; });
  control->beginRefreshing();
  // A second begin while refreshing runs no second callback.
  control->beginRefreshing();
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(control->state(), RefreshState::autoRefreshing);
  EXPECT_EQ(list->contentInset().top, 70);
  EXPECT_EQ(list->contentOffset().y, -70);
  // Removing the control gives back exactly the inset it found, 10.
  control->removeFromSuperview();
  EXPECT_EQ(list->contentInset().top, 10);
}

TEST_F(RefreshTest, TheFooterLoadsMoreAtTheEndUntilThereIsNoMoreData) {
  int loads = 0;
  auto footer = kit::LoadMoreFooter::add(*list, [&] { ++loads; });
  // The footer adds its own height to the bottom inset and sits at the content's end, 1000.
  EXPECT_EQ(list->contentInset().bottom, kit::LoadMoreFooter::kHeight);
  EXPECT_EQ(footer->frame().minY(), 1000);

  driver->scroll(*list, {0, 200});  // far from the end
  EXPECT_EQ(loads, 0);
  driver->scroll(*list, {0, 1000});  // to the end: the footer comes into sight
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(footer->isLoading());
  // Moving away from the end and back while a load runs must not start another.
  driver->scroll(*list, {0, -10});
  driver->scroll(*list, {0, 10});
  EXPECT_EQ(loads, 1) << "no second load while one is running";

  // The page arrived: the content grew and the footer followed it.
  list->setContentSize({375, 2000});
  // stopLoading after the content grew to 2000 moves the footer to the new end.
  footer->stopLoading();
  EXPECT_EQ(footer->frame().minY(), 2000);
  driver->scroll(*list, {0, 2000});
  EXPECT_EQ(loads, 2);

  // Once no more data is noticed the footer shows its default description and reaching the end
  // loads nothing; a reset hides the text and loads again.
  footer->noticeNoMoreData();
  EXPECT_TRUE(
      driver->exists(support::By::text(kit::LoadMoreFooter::kDefaultNoMoreDataDescription)));
  driver->scroll(*list, {0, -100});
  driver->scroll(*list, {0, 100});
  EXPECT_EQ(loads, 2) << "nothing more to load";

  footer->resetNoMoreData();
  EXPECT_FALSE(
      driver->exists(support::By::text(kit::LoadMoreFooter::kDefaultNoMoreDataDescription)));
  driver->scroll(*list, {0, -100});
  driver->scroll(*list, {0, 100});
  EXPECT_EQ(loads, 3);
}

}  // namespace

namespace {

// A table data source with a row count the test can change; each cell is dequeued under "Row".
class RefreshRows : public kit::TableViewDataSource {
 public:
  int numberOfRowsInSection(kit::TableView&, int) override { return rows; }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& table,
                                                   const kit::IndexPath& path) override {
    return table.dequeueReusableCell("Row", path);
  }
  int rows = 20;
};

TEST_F(RefreshTest, ATableKeepsBothControlsAcrossReloads) {
  auto rows = std::make_shared<RefreshRows>();
  auto table = std::make_shared<kit::TableView>(Rect(0, 100, 375, 600));
  table->registerCell<kit::TableViewCell>("Row");
  table->setDataSource(rows);
  window->addSubview(table);
  int refreshes = 0, loads = 0;
  auto refresh = kit::RefreshControl::add(*table, nullptr, [&] { ++refreshes; });
  auto footer = kit::LoadMoreFooter::add(*table, [&] { ++loads; });
  table->layoutIfNeeded();
  const double rowHeight = kit::TableViewCell::kDefaultHeight;
  // The footer follows the rows' total height: 20 rows of the default height.
  EXPECT_EQ(footer->frame().minY(), 20 * rowHeight);

  driver->scroll(*table, {0, 5000});
  EXPECT_EQ(loads, 1);
  rows->rows = 40;
  // After reloadData and layout, the footer moves to 40 rows' height and stays a subview of the
  // table.
  table->reloadData();
  table->layoutIfNeeded();
  footer->stopLoading();
  EXPECT_EQ(footer->frame().minY(), 40 * rowHeight);
  EXPECT_EQ(footer->superview(), table);

  // A pull far past the trigger refreshes once; the table rests with the control's full height
  // held above the content, its bottom edge at 0.
  driver->scroll(*table, {0, -10000});
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(refresh->superview(), table);
  EXPECT_EQ(table->contentOffset().y, -refresh->frame().height());
  EXPECT_EQ(refresh->frame().maxY(), 0);
}

}  // namespace
