/*
 * Tests of the intro page controller. The `page` helper builds a page with a fixed title and
 * subtitle, and the first test pushes it and reads back its labels, background picture, overlay
 * alpha, three page indicators and status bar style. It then checks that a skip tap reaches the
 * delegate once, and that the page is released with one dispose logged after both the test's and
 * the stack's references go. The second test sets the hiding flags, then uses page numbers outside
 * the indicator row.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "src/app/IntroVC.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;
using tavlin::IntroVC;

// Counts `skipIntro` calls, so a single tap can be shown to produce exactly one.
class SkipCounter : public tavlin::IntroVCDelegate {
 public:
  void skipIntro() override { ++skips; }
  int skips = 0;
};

class IntroVCTest : public support::ScreenTestEnvironment<> {
 protected:
  // Builds an unpushed page; `number` chooses which indicator takes the current colour, so 1 marks
  // the second of three.
  std::shared_ptr<IntroVC> page(int number) {
    auto made = std::make_shared<IntroVC>();
    made->pageNumber = number;
    made->titleText = "Your style, your people";
    made->subtitleText = "Dazzo what you love";
    return made;
  }
  // A label counts as visible only when it is not hidden and has text.
  bool visible(const std::weak_ptr<kit::Label>& label) {
    return !label.lock()->isHidden() && !label.lock()->text().empty();
  }
};

TEST_F(IntroVCTest, APageShowsItsTextsPictureAndPlaceAndItsSkipAsksTheContainer) {
  auto skipper = std::make_shared<SkipCounter>();
  auto intro = page(1);
  // A 4 by 4 picture of 16 pixels at 4 bytes each, which is 64 bytes, every byte 255.
  intro->backgroundImage = std::make_shared<kit::Image>(4, 4, std::vector<std::uint8_t>(64, 255));
  intro->delegate = skipper;
  push(intro);
  EXPECT_TRUE(screen().exists(By::text("Your style, your people")));
  EXPECT_TRUE(screen().exists(By::text("Dazzo what you love")));
  EXPECT_TRUE(visible(intro->logoLabel));
  EXPECT_EQ(intro->backgroundImageView.lock()->image(), intro->backgroundImage);
  EXPECT_DOUBLE_EQ(intro->overlayView.lock()->alpha(), IntroVC::kOverlayAlpha);
  ASSERT_TRUE(intro->pageIndicators);
  ASSERT_EQ(intro->pageIndicators->size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto& indicator = (*intro->pageIndicators)[i];
    EXPECT_FALSE(indicator->isHidden());
    // Only index 1 matches the page number given to `page(1)`; the other two take the other
    // colour.
    EXPECT_EQ(*indicator->backgroundColor(),
              i == 1 ? IntroVC::kCurrentIndicatorColor : IntroVC::kOtherIndicatorColor);
  }
  EXPECT_EQ(intro->preferredStatusBarStyle(), kit::StatusBarStyle::lightContent);

  screen().tap(By::identifier(IntroVC::kSkipIdentifier));
  settle();
  EXPECT_EQ(skipper->skips, 1);

  // The weak handle is taken before the test drops its own reference. Once `goBack` also removes
  // the stack's reference, `released` shows that nothing else still holds the page.
  std::weak_ptr<IntroVC> gone = intro;
  intro.reset();
  driver().goBack();
  EXPECT_TRUE(released(gone));
  EXPECT_EQ(logged("IntroVC", "dispose"), 1);
}

TEST_F(IntroVCTest, LabelsAndIndicatorsHideOnRequestAndAPlaceOutsideTheRowColoursNone) {
  auto hidden = page(0);
  hidden->allLabelsHidden = true;
  hidden->pageIndicatorsIsHidden = true;
  push(hidden);
  EXPECT_TRUE(hidden->logoLabel.lock()->isHidden());
  EXPECT_TRUE(hidden->titleLabel.lock()->isHidden());
  EXPECT_TRUE(hidden->subtitleLabel.lock()->isHidden());
  for (const auto& indicator : *hidden->pageIndicators)
    EXPECT_TRUE(indicator->isHidden());
  // Hiding does not change the colouring: page 0 still gives its first indicator the current
  // colour.
  EXPECT_EQ(*(*hidden->pageIndicators)[0]->backgroundColor(), IntroVC::kCurrentIndicatorColor);

  // 3 is one past the last index of the three-indicator row and -1 is one before the first.
  // Neither may colour any indicator as current or as other.
  for (int outside : {3, -1}) {
    auto intro = push(page(outside));
    for (const auto& indicator : *intro->pageIndicators) {
      EXPECT_FALSE(indicator->isHidden());
      EXPECT_NE(*indicator->backgroundColor(), IntroVC::kCurrentIndicatorColor) << outside;
      EXPECT_NE(*indicator->backgroundColor(), IntroVC::kOtherIndicatorColor) << outside;
    }
  }
}

}  // namespace
