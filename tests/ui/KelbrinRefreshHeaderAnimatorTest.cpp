/*
 * Tests the pull-to-refresh header animator: its starting look, how state changes set its text,
 * colours and arrow turn, the final no-more-data state, the spinner layout while refreshing, and a
 * whole pull on a table view. Each test gets a fresh 375 by 60 animator from SetUp, whose haptic
 * hook only counts into impacts_, so tests can assert how many impacts a transition fired. Time
 * and queued work move only when a test calls clock().advance, queue().runUntilIdle or settle,
 * which is how the animation and refresh checks reach a known point.
 */
#include <memory>

#include "platform/ui/Animation.hpp"
#include "platform/ui/RefreshControl.hpp"
#include "platform/ui/TableView.hpp"
#include "src/ui/KelbrinRefreshHeaderAnimator.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using kit::RefreshState;
using tavlin::KelbrinRefreshHeaderAnimator;

class KelbrinRefreshHeaderAnimatorTest : public support::ScreenTestEnvironment<> {
 protected:
  void SetUp() override {
    // The base SetUp runs before the animator is made, then the haptic hook is replaced so every
    // impact the animator fires adds one to impacts_.
    support::ScreenTestEnvironment<>::SetUp();
    animator_ = KelbrinRefreshHeaderAnimator::make({0, 0, 375, 60});
    animator_->hapticImpact = [this] { ++impacts_; };
  }

  KelbrinRefreshHeaderAnimator& animator() { return *animator_; }
  // For a rotation transform the b component is the sine of the angle, which is why the turn check
  // below compares it with sin(kTurnedOverAngle).
  double arrowAngle() const { return animator_->imageView()->transform().b; }

  std::shared_ptr<KelbrinRefreshHeaderAnimator> animator_;
  int impacts_ = 0;
};

TEST_F(KelbrinRefreshHeaderAnimatorTest, StartsEmptyWithTheGreyArrowAndAHiddenSpinner) {
  // The default trigger is 80 and the default incremental execution distance is 40.
  EXPECT_EQ(animator().trigger(), 80);
  EXPECT_EQ(animator().executeIncremental(), 40);
  EXPECT_EQ(animator().state(), RefreshState::pullToRefresh);
  EXPECT_EQ(animator().titleLabel()->text(), "");
  EXPECT_EQ(animator().imageView()->tintColor(), KelbrinRefreshHeaderAnimator::kGrey);
  EXPECT_TRUE(animator().indicatorView()->isHidden());
  ASSERT_EQ(animator().subviews().size(), 3u);
  // Only the first and third positions are pinned: the arrow is at index 0 and the spinner at
  // index 2.
  EXPECT_EQ(animator().subviews()[0], animator().imageView());
  EXPECT_EQ(animator().subviews()[2], animator().indicatorView());
  // With the empty texts the arrow and spinner sit in the middle.
  animator().layoutIfNeeded();
  // The header is 375 by 60, so its middle is (187.5, 30); an 18-point arrow centred there starts
  // at 187.5 - 9 = 178.5 and 30 - 9 = 21.
  EXPECT_EQ(animator().imageView()->frame(), kit::Rect(178.5, 21, 18, 18));
  EXPECT_EQ(animator().indicatorView()->center(), kit::Point(187.5, 30));
}

TEST_F(KelbrinRefreshHeaderAnimatorTest, ReleasingTurnsTheArrowOverOnceWithOneImpact) {
  animator().releaseToRefreshDescription = "Release";
  animator().stateDidChange(RefreshState::releaseToRefresh);
  EXPECT_EQ(impacts_, 1);
  EXPECT_EQ(animator().titleLabel()->text(), "Release");
  EXPECT_EQ(animator().titleLabel()->textColor(), kit::Color::black());
  EXPECT_EQ(animator().imageView()->tintColor(), kit::Color::black());
  ASSERT_EQ(animator().imageView()->runningAnimations().size(), 1u);
  EXPECT_DOUBLE_EQ(animator().imageView()->runningAnimations()[0]->duration(), 0.2);
  // The angle is compared through its sine with a tolerance, because it is read back from the
  // transform.
  EXPECT_NEAR(arrowAngle(), std::sin(KelbrinRefreshHeaderAnimator::kTurnedOverAngle), 1e-12);

  // Advancing by the animation's 0.2 seconds lets the turn finish, so no animation is left running
  // when the same state arrives again.
  clock().advance(0.2);
  animator().stateDidChange(RefreshState::releaseToRefresh);
  EXPECT_EQ(impacts_, 1) << "the same state again changes nothing";
  EXPECT_TRUE(animator().imageView()->runningAnimations().empty());

  // Going back to pullToRefresh resets the arrow to the identity transform and the title to grey.
  animator().stateDidChange(RefreshState::pullToRefresh);
  EXPECT_TRUE(animator().imageView()->transform().isIdentity());
  EXPECT_EQ(animator().titleLabel()->textColor(), KelbrinRefreshHeaderAnimator::kGrey);
}

// noMoreData sets the text, raises the trigger to 1000 and removes the arrow from its superview. A
// later pullToRefresh is ignored, so the state, text, trigger and detached arrow all stay as they
// were.
TEST_F(KelbrinRefreshHeaderAnimatorTest, NoMoreDataIsFinal) {
  animator().stateDidChange(RefreshState::noMoreData);
  EXPECT_EQ(animator().titleLabel()->text(), "No more data");
  EXPECT_EQ(animator().trigger(), 1000);
  EXPECT_EQ(animator().imageView()->superview(), nullptr);

  animator().stateDidChange(RefreshState::pullToRefresh);
  EXPECT_EQ(animator().state(), RefreshState::noMoreData);
  EXPECT_EQ(animator().titleLabel()->text(), "No more data");
  EXPECT_EQ(animator().trigger(), 1000);
  EXPECT_EQ(animator().imageView()->superview(), nullptr);

  // A direct write of the state has the same effect.
  auto other = KelbrinRefreshHeaderAnimator::make();
  // setState reaches the same no-more-data result as stateDidChange, on an animator made with the
  // default frame.
  other->setState(RefreshState::noMoreData);
  EXPECT_EQ(other->trigger(), 1000);
  EXPECT_EQ(other->titleLabel()->text(), "No more data");
}

TEST_F(KelbrinRefreshHeaderAnimatorTest, RefreshingShowsTheSpinnerLeftOfALoadingText) {
  animator().loadingDescription = "Loading";
  animator().refreshAnimationBegin();
  animator().layoutIfNeeded();
  EXPECT_FALSE(animator().indicatorView()->isHidden());
  EXPECT_TRUE(animator().indicatorView()->isAnimating());
  EXPECT_TRUE(animator().imageView()->isHidden());
  EXPECT_EQ(animator().titleLabel()->text(), "Loading");
  const kit::Rect label = animator().titleLabel()->frame();
  // The spinner's centre sits 16 points left of the label's left edge, while the label itself is
  // centred at 187.5, the middle of the 375-wide header.
  EXPECT_DOUBLE_EQ(animator().indicatorView()->center().x, label.origin.x - 16);
  // The hidden arrow keeps its turned-over transform, and its frame's y still comes to 21 within
  // 1e-4.
  EXPECT_NEAR(animator().imageView()->frame().origin.y, 21, 1e-4);  // turned over
  EXPECT_DOUBLE_EQ(label.center().x, 187.5);

  // Ending the refresh undoes each step of the beginning: spinner hidden, arrow shown and
  // untransformed, title empty.
  animator().refreshAnimationEnd();
  EXPECT_TRUE(animator().indicatorView()->isHidden());
  EXPECT_FALSE(animator().imageView()->isHidden());
  EXPECT_TRUE(animator().imageView()->transform().isIdentity());
  EXPECT_EQ(animator().titleLabel()->text(), "");
}

// With hideImageView set, beginning a refresh neither hides nor shows the arrow but still turns
// it. A hidden flag set by hand survives the end of the refresh, while the turn is still undone.
TEST_F(KelbrinRefreshHeaderAnimatorTest, HidingTheImageViewLeavesItsHiddenFlagButStillTurnsIt) {
  animator().hideImageView = true;
  animator().refreshAnimationBegin();
  EXPECT_FALSE(animator().imageView()->isHidden());
  EXPECT_FALSE(animator().imageView()->transform().isIdentity());
  animator().imageView()->setHidden(true);
  animator().refreshAnimationEnd();
  EXPECT_TRUE(animator().imageView()->isHidden());
  EXPECT_TRUE(animator().imageView()->transform().isIdentity());
}

TEST_F(KelbrinRefreshHeaderAnimatorTest, APullOnATableGoesThroughTheStatesAndRefreshes) {
  auto table = std::make_shared<kit::TableView>(kit::Rect{0, 0, 375, 700});
  home()->view()->addSubview(table);
  int refreshes = 0;
  // The lambda captures refreshes by reference, so the count stays readable in this scope after
  // each refresh.
  auto control = kit::RefreshControl::add(*table, animator_, [&] { ++refreshes; });
  settle();
  auto finger = screen().press(*table);
  // Dragging the finger down to y 120 is enough to reach releaseToRefresh, with exactly one impact
  // fired on the way.
  finger.moveTo({0, 120});
  EXPECT_EQ(animator().state(), RefreshState::releaseToRefresh);
  EXPECT_EQ(impacts_, 1);
  finger.lift();
  // Queued work is run so the refresh has started before the callback count and the spinner are
  // checked.
  queue().runUntilIdle();
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(animator().indicatorView()->isHidden());
  // endRefreshing followed by settle brings the header back to pullToRefresh with the spinner
  // hidden.
  control->endRefreshing();
  settle();
  EXPECT_TRUE(animator().indicatorView()->isHidden());
  EXPECT_EQ(animator().state(), RefreshState::pullToRefresh);
}

}  // namespace
