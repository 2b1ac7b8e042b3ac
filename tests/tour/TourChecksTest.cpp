// The tour's checks on small windows: each case lays out a few views and names the kinds of
// finding it must report, none where what looks suspicious from the frames alone is fine on
// screen (frames that overlap while their texts do not, text scrolled out of a scroll view,
// views covered by an opaque view, by a sheet's dimming or hidden).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/PangoTextMeasure.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/tour/TourChecks.hpp"

namespace {

using tour::FindingKind;

std::shared_ptr<kit::Label> label(kit::Rect frame,
                                  std::string text,
                                  kit::TextAlignment alignment = kit::TextAlignment::left) {
  auto made = std::make_shared<kit::Label>(frame);
  made->setText(std::move(text));
  made->setTextAlignment(alignment);
  return made;
}

std::shared_ptr<kit::Button> button(kit::Rect frame, std::string title) {
  auto made = std::make_shared<kit::Button>(frame);
  made->setTitle(std::move(title), kit::ControlState::normal);
  return made;
}

std::shared_ptr<kit::View> box(kit::Rect frame, bool opaque) {
  auto made = std::make_shared<kit::View>(frame);
  if (opaque)
    made->setBackgroundColor(kit::Color::white());
  return made;
}

struct Case {
  const char* what;
  std::function<void(kit::View& window)> build;
  std::vector<FindingKind> expected;
};

class TourChecksTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
  }
};

TEST_F(TourChecksTest, FindsWhatAPersonSeesWrongAndNothingElse) {
  const std::vector<Case> cases = {
      {"two texts drawn over each other",
       [](kit::View& w) {
         w.addSubview(label({20, 100, 200, 24}, "Summer dresses"));
         w.addSubview(label({60, 104, 200, 24}, "Winter coats"));
       },
       {FindingKind::overlappingText}},
      {"overlapping frames whose texts keep apart",
       [](kit::View& w) {
         w.addSubview(label({20, 100, 300, 24}, "Left"));
         w.addSubview(label({20, 100, 300, 24}, "Right", kit::TextAlignment::right));
       },
       {}},
      {"a text cut by an ellipsis",
       [](kit::View& w) {
         w.addSubview(label({20, 100, 60, 24}, "History of the house"));
       },
       {FindingKind::cutText}},
      {"a text taller than its view, lines left out",
       [](kit::View& w) {
         auto two = label({20, 100, 80, 24}, "History of the house and its makers");
         two->setNumberOfLines(2);
         w.addSubview(two);
       },
       {FindingKind::cutText}},
      {"a text wider than the view around it that clips",
       [](kit::View& w) {
         auto clip = box({20, 100, 50, 30}, false);
         clip->setClipsToBounds(true);
         clip->addSubview(label({0, 0, 200, 24}, "Add to lookbook"));
         w.addSubview(clip);
       },
       {FindingKind::cutText}},
      {"a text half scrolled out of a scroll view",
       [](kit::View& w) {
         auto scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 100, 375, 200});
         scroll->setClipsToBounds(true);
         scroll->addSubview(label({20, -10, 200, 24}, "Scrolled away"));
         w.addSubview(scroll);
       },
       {}},
      {"a glyph no font has",
       [](kit::View& w) {
         w.addSubview(label({20, 100, 200, 24}, "Tag \xF3\xB0\x80\x80"));
       },
       {FindingKind::missingGlyph}},
      {"overlapping texts under an opaque view or hidden",
       [](kit::View& w) {
         w.addSubview(label({20, 100, 200, 24}, "Summer dresses"));
         w.addSubview(label({60, 104, 200, 24}, "Winter coats"));
         auto hidden = label({20, 300, 200, 24}, "Summer dresses");
         w.addSubview(hidden);
         w.addSubview(label({60, 304, 200, 24}, "Winter coats"));
         hidden->setHidden(true);
         w.addSubview(box({0, 90, 375, 60}, true));
       },
       {}},
      {"a text on a solid ground over part of another, meeting it only there",
       [](kit::View& w) {
         w.addSubview(label({20, 100, 200, 24}, "Summer dresses"));
         auto callout = box({80, 96, 280, 32}, true);
         callout->addSubview(label({0, 4, 280, 24}, "Winter coats"));
         w.addSubview(callout);
       },
       {}},
      {"buttons covering each other, and a button with a text apart",
       [](kit::View& w) {
         w.addSubview(button({20, 100, 120, 44}, "Follow"));
         w.addSubview(button({100, 110, 120, 44}, "Share"));
         w.addSubview(button({20, 300, 120, 44}, "Like"));
       },
       {FindingKind::coveredButton}},
      {"buttons that overlap under a view that takes the touches there",
       [](kit::View& w) {
         w.addSubview(button({20, 100, 120, 44}, "Follow"));
         w.addSubview(button({100, 110, 120, 44}, "Share"));
         w.addSubview(box({0, 90, 375, 80}, false));
       },
       {}},
      {"a presenter's button and text under a sheet's dimming, meeting the sheet's",
       [](kit::View& w) {
         w.addSubview(button({12, 44, 60, 44}, "Back"));
         w.addSubview(label({20, 100, 200, 24}, "Summer dresses"));
         auto dimming = std::make_shared<kit::View>(w.bounds());
         dimming->accessibilityIdentifier = kit::ViewController::kSheetDimmingIdentifier;
         dimming->setBackgroundColor(kit::Color::black().withAlphaComponent(0.4));
         w.addSubview(dimming);
         auto sheet = box({0, 54, 375, 758}, true);
         sheet->addSubview(button({12, 12, 60, 22}, "Back"));
         sheet->addSubview(label({60, 50, 200, 24}, "Winter coats"));
         w.addSubview(sheet);
       },
       {}},
      {"a view partly outside the window, and one in a scroll view's content",
       [](kit::View& w) {
         w.addSubview(box({300, 100, 100, 40}, true));
         auto scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 200, 375, 200});
         scroll->addSubview(box({300, 0, 100, 40}, true));
         w.addSubview(scroll);
       },
       {FindingKind::outsideWindow}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
    c.build(*window);
    window->layoutIfNeeded();
    std::vector<FindingKind> found;
    std::string listed;
    for (const auto& finding : tour::checkWindow(*window, "case")) {
      found.push_back(finding.kind);
      listed += std::string("\n  ") + tour::kindName(finding.kind) + " " + finding.view + ": " +
                finding.detail;
    }
    auto expected = c.expected;
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << "found:" << listed;
  }
}

TEST(TourAllowListTest, HoldsWhatIsMeantOnTheScreensItNames) {
  struct Entry {
    tour::Finding finding;
    bool meant;
  };
  const std::vector<Entry> entries = {
      {{"side-menu", "FeedVC.view in NavigationController", FindingKind::outsideWindow, ""}, true},
      {{"home", "FeedVC.view in NavigationController", FindingKind::outsideWindow, ""}, false},
      {{"side-menu", "FeedVC.view in NavigationController", FindingKind::cutText, ""}, false},
      {{"favourites", "ClothItemCollectionCell.subtitleLabel_0 in DazzoableView.collectionView",
        FindingKind::cutText, ""},
       true},
      {{"favourites", "ClothItemCollectionCell.subtitleLabel_1 in DazzoableView.collectionView",
        FindingKind::cutText, ""},
       false},
  };
  for (const auto& entry : entries)
    EXPECT_EQ(!tour::allowedBecause(entry.finding).empty(), entry.meant)
        << entry.finding.screen << " / " << entry.finding.view << " / "
        << tour::kindName(entry.finding.kind);
}

}  // namespace
