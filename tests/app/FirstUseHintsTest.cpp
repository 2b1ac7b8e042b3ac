#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/Label.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/discovery/SwipeHintOverlayView.hpp"
#include "src/lookbooks/MyFoliosVC.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/ui/FirstUseHint.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/app/TabBarHarness.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using support::By;
using tavlin::MainTabBC;

class FirstUseHintsTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  static kit::Rect inWindow(const kit::View& view) {
    return view.convertRectTo(view.bounds(), nullptr);
  }
};

// A hint of a tab's screen dims the whole window, the tab bar too, and lies in front of it: a
// tap on the bar closes the hint rather than changing tabs.
TEST_F(FirstUseHintsTest, TheFeedsHintDimsTheTabBarTooAndTakesItsTaps) {
  tavlin::AppUtil::userDefaults().set(true, "kShouldShowNewVrellJourney");
  auto feed = std::make_shared<tavlin::MyVrellVC>();
  auto tabs = apptest::showInTabBar(window(), 2, feed);
  settle();
  apptest::tapTab(screen(), 2);
  settle();
  const auto cover = feed->newVrellJourneyOverlay();
  ASSERT_EQ(cover->alpha(), 1);
  ASSERT_NE(cover->window(), nullptr);
  EXPECT_EQ(inWindow(*cover), window().bounds());
  const auto shop = screen().find(By::identifier(MainTabBC::kButtonIdentifiers[1]));
  const kit::Point middle = inWindow(*shop).center();
  const auto hit = window().hitTest(middle);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == cover || hit->isDescendantOf(*cover)) << hit->kindName();

  // The arrow and the plus stay on the add button once the cover spans the window.
  const kit::Rect add = inWindow(*feed->addPostButton());
  EXPECT_LE(inWindow(*feed->pointRightImage()).maxX(), add.minX());

  screen().pressKey(kit::Key::escape);
  settle();
  EXPECT_EQ(cover->alpha(), 0);
  EXPECT_EQ(tabs->selectedIndex(), 2);
  // Away from the tab, nothing of the hint stays over the window.
  apptest::tapTab(screen(), 1);
  EXPECT_EQ(cover->window(), nullptr);
}

// Every first-use hint has one look: the same dimming, the words in one face and colour, laid in
// one column whose sides keep one margin from the window's.
TEST_F(FirstUseHintsTest, EveryHintHasOneLook) {
  tavlin::AppUtil::userDefaults().set(true, "kShouldShowNewVrellJourney");
  kit::UserDefaults::standard().set(true, tavlin::UserDefaultsKey::kShouldShowNewLookbookJourney);
  auto feed = push(std::make_shared<tavlin::MyVrellVC>());
  settle();
  auto lookbooks = push(std::make_shared<tavlin::MyFoliosVC>());
  settle();
  auto deck = tavlin::SwipeHintOverlayView::fromNib(window().bounds());
  window().addSubview(deck);
  window().layoutIfNeeded();

  struct Hint {
    const char* name;
    std::shared_ptr<kit::View> cover;
    std::vector<std::shared_ptr<kit::Label>> words;
  };
  auto lookbookWords = std::dynamic_pointer_cast<kit::Label>(
      screen().find(By::text(tavlin::MyFoliosVC::kOverlayText)));
  ASSERT_NE(lookbookWords, nullptr);
  const std::vector<Hint> hints{
      {"feed", feed->newVrellJourneyOverlay(), {feed->hintLabel()}},
      {"my lookbooks", lookbooks->newLookBookJourneyOverlay(), {lookbookWords}},
      {"deck", deck, {deck->leftLabel(), deck->rightLabel()}},
  };
  const double width = window().bounds().width();
  for (const auto& hint : hints) {
    SCOPED_TRACE(hint.name);
    ASSERT_TRUE(hint.cover->backgroundColor());
    EXPECT_EQ(*hint.cover->backgroundColor(),
              kit::Color::black().withAlphaComponent(tavlin::FirstUseHint::kDimmingAlpha));
    for (const auto& words : hint.words) {
      SCOPED_TRACE(words->text());
      EXPECT_EQ(words->font(), tavlin::FirstUseHint::font());
      EXPECT_EQ(words->textColor(), kit::Color::white());
      EXPECT_EQ(words->backgroundColor().value_or(kit::Color::clear()), kit::Color::clear());
      const kit::Rect frame = inWindow(*words);
      EXPECT_GE(frame.minX(), tavlin::FirstUseHint::kMargin);
      EXPECT_LE(frame.maxX(), width - tavlin::FirstUseHint::kMargin);
      EXPECT_FALSE(words->textLayout().isTruncated());
    }
  }
  // The deck's two sides start on one line, each at its own side of the column.
  EXPECT_EQ(inWindow(*deck->leftLabel()).minY(), inWindow(*deck->rightLabel()).minY());
  EXPECT_EQ(inWindow(*deck->leftLabel()).minX(), tavlin::FirstUseHint::kMargin);
  EXPECT_EQ(inWindow(*deck->rightLabel()).maxX(), width - tavlin::FirstUseHint::kMargin);
}

}  // namespace
