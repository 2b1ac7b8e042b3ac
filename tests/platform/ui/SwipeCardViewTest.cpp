/*
 * Tests for a draggable card that follows a finger, tilts and fades in a stamp for its side, and
 * on release flies out or springs back depending on how far it was dragged against the threshold.
 * Each test starts from a fixture that builds a window, an area and one card, with a recording
 * delegate and a pan callback that collects every reported state. A ScreenDriver sends touches and
 * advances time frame by frame, so each check reads the card's state at a known moment. The later
 * tests cover refusal by the delegate, disabled dragging, programmatic swipes, construction limits
 * and a card destroyed while in flight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/SwipeCardView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Point;
using kit::Rect;
using kit::SwipeCardDirection;
using kit::SwipeCardView;

// Ratios in the tests are translation.x divided by this, in magnitude: 50 gives 0.5 and -250 gives
// 2.5.
constexpr double kThreshold = 100;

// Answers as told and writes down what it was asked and told.
class Decider : public kit::SwipeCardDelegate {
 public:
  // When refusing, putsBack runs before false is returned, so the card is already at rest by the
  // time the view reads the answer.
  bool shouldBeChosen(SwipeCardView&, SwipeCardDirection direction) override {
    asked.push_back(direction);
    if (!allow && putsBack)
      putsBack();
    return allow;
  }
  void wasChosen(SwipeCardView& card, SwipeCardDirection direction) override {
    chosen.push_back(direction);
    // Recorded at the moment of the call; a null here shows the card had left its area before the
    // delegate was told.
    superviewWhenChosen = card.superview();
  }
  void didCancelSwipe(SwipeCardView&) override { ++cancelled; }

  bool allow = true;
  std::function<void()> putsBack;
  std::vector<SwipeCardDirection> asked;
  std::vector<SwipeCardDirection> chosen;
  std::shared_ptr<kit::View> superviewWhenChosen;
  int cancelled = 0;
};

class SwipeCardViewTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    build();
  }

  // A fresh window holding one card in an area below the status bar.
  void build() {
    // build runs again for each case of a table test, so earlier cases' reports must not leak into
    // later ones.
    reports.clear();
    window = std::make_shared<kit::Window>();
    area = std::make_shared<kit::View>(Rect(0, 100, 375, 600));
    window->addSubview(area);
    decider = std::make_shared<Decider>();
    kit::SwipeCardOptions options;
    options.likeText = "DAZZO";
    options.passText = "PASS";
    options.threshold = kThreshold;
    options.delegate = decider;
    // The lambda reads card when it is called, so after a rebuild it compares against the new
    // card.
    options.onPan = [this](const kit::SwipeCardPanState& state) {
      EXPECT_EQ(state.view, card);
      reports.push_back(state);
    };
    card = SwipeCardView::make(Rect(16, 20, 343, 460), options);
    ASSERT_NE(card, nullptr);
    area->addSubview(card);
    window->layoutIfNeeded();
  }

  double rotationOf(const SwipeCardView& view) const {
    // The rotation angle is recovered from the transform's a and b entries; for a pure rotation
    // they are its cosine and sine.
    return std::atan2(view.transform().b, view.transform().a);
  }
  // The last report must carry ratio 0, so a return to rest ends with a report to the followers.
  void expectAtRest() const {
    EXPECT_TRUE(card->transform().isIdentity());
    EXPECT_EQ(card->likeOverlay()->alpha(), 0);
    EXPECT_EQ(card->passOverlay()->alpha(), 0);
    EXPECT_FALSE(card->isMoving());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().thresholdRatio, 0);
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::View> area;
  std::shared_ptr<Decider> decider;
  std::shared_ptr<SwipeCardView> card;
  std::vector<kit::SwipeCardPanState> reports;
};

TEST_F(SwipeCardViewTest, TheCardFollowsTheFingerAndFadesInTheStampOfItsSide) {
  support::ScreenDriver driver(window);
  auto finger = driver.press(*card);
  finger.moveTo({50, 10});
  EXPECT_DOUBLE_EQ(card->translation().x, 50);
  EXPECT_DOUBLE_EQ(card->translation().y, 10);
  // Halfway to the threshold the tilt is half kRotationAtThreshold.
  EXPECT_NEAR(rotationOf(*card), 0.5 * SwipeCardView::kRotationAtThreshold, 1e-9);
  EXPECT_DOUBLE_EQ(card->likeOverlay()->alpha(), 0.5);
  EXPECT_EQ(card->passOverlay()->alpha(), 0);
  ASSERT_FALSE(reports.empty());
  EXPECT_DOUBLE_EQ(reports.back().thresholdRatio, 0.5);
  EXPECT_EQ(reports.back().translation, (Point{50, 10}));

  // Past the threshold on the other side: the ratio is not clamped, the stamp's alpha is, and
  // the tilt stops at its limit.
  finger.moveTo({-250, 0});
  EXPECT_DOUBLE_EQ(reports.back().thresholdRatio, 2.5);
  EXPECT_EQ(card->likeOverlay()->alpha(), 0);
  EXPECT_EQ(card->passOverlay()->alpha(), 1);
  EXPECT_NEAR(rotationOf(*card), -0.3, 1e-9);
  finger.moveTo({-400, 0});
  EXPECT_NEAR(rotationOf(*card), -SwipeCardView::kMaxRotation, 1e-9);
  // Choosing happens only on release.
  EXPECT_TRUE(decider->asked.empty());  // nothing is decided while the finger is down
  finger.lift();
  // Released at -400, past the threshold on the left, so the delegate is asked once, for left.
  EXPECT_EQ(decider->asked, std::vector{SwipeCardDirection::left});
}

// Only the distance decides; a fast release short of the threshold springs back.
TEST_F(SwipeCardViewTest, AReleasedDragChoosesPastTheThresholdAndSpringsBackBelowIt) {
  struct Case {
    Point translation;
    Point velocity;
    SwipeCardDirection chosen;  // none: springs back
  };
  // The threshold distance itself chooses; velocity never tips a short drag over; a long vertical
  // drag with little sideways movement does not choose.
  const Case cases[] = {
      {{150, 0}, {0, 0}, SwipeCardDirection::right},
      {{kThreshold, 0}, {0, 0}, SwipeCardDirection::right},
      {{-120, 40}, {-1500, 300}, SwipeCardDirection::left},
      {{99, 0}, {3000, 0}, SwipeCardDirection::none},
      {{-60, -20}, {-2500, 0}, SwipeCardDirection::none},
      {{20, 200}, {0, 900}, SwipeCardDirection::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.translation.x << ", " << c.translation.y);
    // Each case gets a fresh card and delegate, so the counts start at zero.
    build();
    support::ScreenDriver driver(window);
    driver.drag(*card, c.translation, c.velocity);
    if (c.chosen == SwipeCardDirection::none) {
      EXPECT_TRUE(decider->asked.empty());
      EXPECT_EQ(decider->cancelled, 1);
      // After 0.05 s the card is partway back: more than a point from rest but short of where it
      // was released.
      driver.wait(0.05);  // on its way back, frame by frame
      EXPECT_TRUE(card->isMoving());
      EXPECT_GT(std::abs(card->translation().x), 1);
      EXPECT_LT(std::abs(card->translation().x), std::abs(c.translation.x));
      driver.wait(SwipeCardView::kSpringBackDuration);
      expectAtRest();
      EXPECT_EQ(card->superview(), area);
      EXPECT_TRUE(decider->chosen.empty());
      continue;
    }
    EXPECT_EQ(decider->asked, std::vector{c.chosen});
    EXPECT_EQ(decider->cancelled, 0);
    EXPECT_EQ(card->superview(), area);  // still flying
    EXPECT_TRUE(decider->chosen.empty());
    // The longest exit plus a margin, so any case has finished flying.
    driver.wait(SwipeCardView::kMaximumExitDuration + 0.05);
    EXPECT_EQ(decider->chosen, std::vector{c.chosen});
    EXPECT_EQ(decider->superviewWhenChosen, nullptr);  // it left before the delegate heard
    EXPECT_EQ(card->superview(), nullptr);
    // Gone from the area entirely, on the chosen side, and the followers were told ratio 1.
    const Rect frame = card->frame();
    if (c.chosen == SwipeCardDirection::right)
      EXPECT_GE(frame.minX(), area->bounds().maxX());
    else
      EXPECT_LE(frame.maxX(), 0);
    EXPECT_EQ(reports.back().thresholdRatio, 1);
    EXPECT_FALSE(card->isMoving());
  }
}

TEST_F(SwipeCardViewTest, AFlingLeavesFasterThanASlowRelease) {
  // Counts frames until the card leaves its area, stopping at one second; both flings start from
  // the same 150-point drag, so only speed differs.
  const auto timeToLeave = [&](Point velocity) {
    build();
    support::ScreenDriver driver(window);
    driver.drag(*card, {150, 0}, velocity);
    double waited = 0;
    while (card->superview() && waited < 1) {
      driver.wait(SwipeCardView::kFrameInterval);
      waited += SwipeCardView::kFrameInterval;
    }
    return waited;
  };
  const double slow = timeToLeave({0, 0});
  const double fast = timeToLeave({4000, 0});
  // Two frames of slack cover the time being stepped in whole frames.
  EXPECT_LE(slow, SwipeCardView::kMaximumExitDuration + 2 * SwipeCardView::kFrameInterval);
  EXPECT_LT(fast, slow);
}

TEST_F(SwipeCardViewTest, ARefusedSwipeSpringsBackAndIsNeitherChosenNorCancelled) {
  decider->allow = false;
  support::ScreenDriver driver(window);
  driver.drag(*card, {180, 0});
  EXPECT_EQ(decider->asked, std::vector{SwipeCardDirection::right});
  EXPECT_TRUE(card->isMoving());
  driver.wait(SwipeCardView::kSpringBackDuration + 0.05);
  expectAtRest();
  EXPECT_EQ(card->superview(), area);
  EXPECT_TRUE(decider->chosen.empty());
  // A refusal is not a cancel; cancelled counts only drags ended short of the threshold or stopped
  // by turning dragging off.
  EXPECT_EQ(decider->cancelled, 0);

  // A delegate that puts the card back itself ends the swipe at once.
  decider->putsBack = [&] {
    card->setTransform(kit::AffineTransform::identity());
    card->likeOverlay()->setAlpha(0);
  };
  // The card is already at rest when the delegate returns, so no waiting is needed before the
  // check.
  driver.drag(*card, {-180, 0});
  expectAtRest();
}

// A pile lets only its front card be dragged.
TEST_F(SwipeCardViewTest, ACardThatMayNotBeDraggedIgnoresTheFingerAndOneTurnedOffMidDragGoesBack) {
  support::ScreenDriver driver(window);
  EXPECT_TRUE(card->isDraggable());
  card->setDraggable(false);
  // With dragging off, even a drag past the threshold with a fling produces no report and no
  // question.
  driver.drag(*card, {180, 0}, {900, 0});
  driver.wait(SwipeCardView::kMaximumExitDuration + 0.05);
  EXPECT_TRUE(card->transform().isIdentity());
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(decider->asked.empty());
  EXPECT_EQ(card->superview(), area);

  card->setDraggable(true);
  auto finger = driver.press(*card);
  finger.moveTo({150, 0});
  EXPECT_DOUBLE_EQ(card->translation().x, 150);
  // Turning dragging off mid-drag cancels at once, before the finger lifts; the lift then springs
  // the card back without asking the delegate.
  card->setDraggable(false);
  EXPECT_EQ(decider->cancelled, 1);
  finger.lift();
  driver.wait(SwipeCardView::kSpringBackDuration + 0.05);
  expectAtRest();
  EXPECT_TRUE(decider->asked.empty());
}

TEST_F(SwipeCardViewTest, AProgrammaticSwipeMovesToTheThresholdThenDecides) {
  // None is rejected, and a second swipe is rejected while the first is still running.
  EXPECT_FALSE(card->swipe(SwipeCardDirection::none));
  ASSERT_TRUE(card->swipe(SwipeCardDirection::right));
  EXPECT_FALSE(card->swipe(SwipeCardDirection::left));  // one at a time
  support::ScreenDriver driver(window);
  driver.wait(SwipeCardView::kApproachDuration / 2);
  EXPECT_GT(card->translation().x, 0);
  EXPECT_LT(card->translation().x, kThreshold);
  EXPECT_GT(card->likeOverlay()->alpha(), 0);
  EXPECT_LT(card->likeOverlay()->alpha(), 1);
  EXPECT_TRUE(decider->asked.empty());
  // After the whole approach plus one frame the card has reached the threshold: the stamp is fully
  // shown and the delegate has been asked.
  driver.wait(SwipeCardView::kApproachDuration / 2 + SwipeCardView::kFrameInterval);
  EXPECT_EQ(decider->asked, std::vector{SwipeCardDirection::right});
  EXPECT_EQ(card->likeOverlay()->alpha(), 1);
  driver.wait(SwipeCardView::kMaximumExitDuration + 0.05);
  EXPECT_EQ(decider->chosen, std::vector{SwipeCardDirection::right});
  EXPECT_EQ(card->superview(), nullptr);

  // Refused: back to rest; a finger on the card meanwhile does not move it.
  area->addSubview(card);
  card->setTransform(kit::AffineTransform::identity());
  decider->allow = false;
  ASSERT_TRUE(card->swipe(SwipeCardDirection::left));
  // A finger dragging down during the approach does not push the card to the right.
  driver.drag(*card, {0, 150});
  EXPECT_LE(card->translation().x, 0);
  driver.wait(SwipeCardView::kApproachDuration + SwipeCardView::kSpringBackDuration + 0.1);
  EXPECT_EQ(decider->asked.back(), SwipeCardDirection::left);
  expectAtRest();
  // Still only the first, accepted swipe.
  EXPECT_EQ(decider->chosen.size(), 1u);
}

TEST_F(SwipeCardViewTest, CardsAreMadeOnlyFromFramesAndThresholdsTheyCanUse) {
  kit::SwipeCardOptions options;
  EXPECT_NE(SwipeCardView::make(Rect(0, 0, 300, 400), options), nullptr);
  // A zero-size frame is usable; a negative or NaN width, or a zero or infinite threshold, gives
  // no card.
  EXPECT_NE(SwipeCardView::make(Rect(0, 0, 0, 0), options), nullptr);
  EXPECT_EQ(SwipeCardView::make(Rect(0, 0, -1, 400), options), nullptr);
  EXPECT_EQ(SwipeCardView::make(Rect(0, 0, NAN, 400), options), nullptr);
  options.threshold = 0;
  EXPECT_EQ(SwipeCardView::make(Rect(0, 0, 300, 400), options), nullptr);
  options.threshold = INFINITY;
  EXPECT_EQ(SwipeCardView::make(Rect(0, 0, 300, 400), options), nullptr);

  class Faced : public SwipeCardView {
   public:
    using SwipeCardView::SwipeCardView;
  };
  options.threshold = 80;
  // make can build a subclass through its inherited constructors; the image view fills the card's
  // bounds.
  auto faced = SwipeCardView::make<Faced>(Rect(0, 0, 300, 400), options);
  ASSERT_NE(faced, nullptr);
  EXPECT_EQ(faced->imageView()->frame(), Rect(0, 0, 300, 400));
}

TEST_F(SwipeCardViewTest, ACardThatGoesAwayMidFlightStopsQuietly) {
  support::ScreenDriver driver(window);
  driver.drag(*card, {150, 0});
  // The weak pointer proves the fixture held the last reference, so the remaining flight frames
  // must run without reaching the delegate.
  std::weak_ptr<SwipeCardView> weak = card;
  reports.clear();
  card->removeFromSuperview();
  card.reset();
  EXPECT_TRUE(weak.expired());
  driver.wait(1);
  EXPECT_TRUE(decider->chosen.empty());
}

}  // namespace
