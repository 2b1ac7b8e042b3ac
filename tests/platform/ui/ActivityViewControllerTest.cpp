/*
 * Drives ActivityViewController through a screen test environment. Each test presents it from a
 * button on the home view, taps and settles, then reads the static record shares() and the
 * outcomes gathered by the completion handler. ExternalBrowser's opener is replaced so that no
 * real browser starts: by default it records the address and answers success at once, and one test
 * keeps the answer to give it later. The tests cover the recorded items and source, cancelling by
 * a tap beside the card, a browser failure reported after the sheet has gone, addresses that are
 * refused or excluded, and popover placement on a wide screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActivityViewController.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Screen.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using kit::ActivityItem;
using kit::ActivityViewController;
using kit::Rect;
using support::By;

class ActivityViewControllerTest : public support::ScreenTestEnvironment<> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // Set before any sheet is shown, so choosing to open in a browser only lands in `opened`.
    kit::ExternalBrowser::setOpener(
        [this](const std::string& url, kit::ExternalBrowser::Completion done) {
          opened.push_back(url);
          done(true);
        });
    // The button at (300, 100), 44 points square, is the source every shared sheet points from.
    button = std::make_shared<kit::View>(Rect(300, 100, 44, 44));
    home()->view()->addSubview(button);
  }
  std::shared_ptr<ActivityViewController> share(std::vector<ActivityItem> items) {
    auto sheet = std::make_shared<ActivityViewController>(std::move(items));
    sheet->setSource(button);
    // Each call of the handler appends one (activity type, completed) pair, so its size counts the
    // times the outcome was reported.
    sheet->completionHandler = [this](std::optional<std::string> type, bool completed) {
      outcomes.emplace_back(type, completed);
    };
    return present(sheet);
  }
  std::vector<std::string> opened;
  std::vector<std::pair<std::optional<std::string>, bool>> outcomes;
  std::shared_ptr<kit::View> button;
};

TEST_F(ActivityViewControllerTest, WhatWasSharedIsRecordedWithItsSourceAndOutcome) {
  const auto picture = kit::Image::filled({20, 20}, kit::Color::white());
  share({ActivityItem::makeText("Wool coat by Mara"),
         ActivityItem::makeURL("https://shop.example.com/items/7"),
         ActivityItem::makeImage(picture)});
  EXPECT_TRUE(screen().exists(By::text("Wool coat by Mara")));
  ASSERT_EQ(ActivityViewController::shares().size(), 1u);
  {
    const auto& shown = ActivityViewController::shares().back();
    EXPECT_EQ(shown.items.size(), 3u);
    EXPECT_EQ(shown.items[2].image, picture);
    EXPECT_EQ(shown.sourceView.lock(), button);
    // setSource given only a view records no source rectangle.
    EXPECT_FALSE(shown.sourceRect);
    // Not finished while the sheet is still on screen.
    EXPECT_FALSE(shown.finished);
  }

  screen().tap(By::identifier(ActivityViewController::kOpenInBrowserActivity));
  settle();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://shop.example.com/items/7"}));
  const auto& done = ActivityViewController::shares().back();
  EXPECT_EQ(done.activityType,
            std::optional<std::string>(ActivityViewController::kOpenInBrowserActivity));
  EXPECT_TRUE(done.completed);
  EXPECT_TRUE(done.finished);
  EXPECT_EQ(outcomes.size(), 1u);
  // Choosing an activity takes the sheet away.
  EXPECT_EQ(home()->presentedViewController(), nullptr);
}

TEST_F(ActivityViewControllerTest, ATapBesideTheCardCancelsButATapOnItDoesNot) {
  share({ActivityItem::makeText("Ann, linen shirt")});
  // The only item is text, and with no web address the browser activity is not offered.
  EXPECT_FALSE(screen().exists(By::identifier(ActivityViewController::kOpenInBrowserActivity)))
      << "no web address, nothing to open";
  screen().tap(By::identifier(ActivityViewController::kCardIdentifier));
  settle();
  EXPECT_TRUE(outcomes.empty());
  // A tap beside the card cancels: no activity type and not completed, as the next checks require.
  screen().tapAt({180, 200});
  settle();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0], std::make_pair(std::optional<std::string>(), false));
  EXPECT_FALSE(ActivityViewController::shares().back().activityType);
  EXPECT_TRUE(opened.empty());
}

// The desktop answers after the sheet has gone (xdg-open exits 3: no browser); the person is told.
TEST_F(ActivityViewControllerTest, ABrowserThatCouldNotBeReachedIsToldOnceTheSheetHasGone) {
  kit::ExternalBrowser::Completion answer;
  kit::ExternalBrowser::setOpener(
      [&](const std::string&, kit::ExternalBrowser::Completion done) { answer = std::move(done); });
  share({ActivityItem::makeURL("https://shop.example.com/items/7")});
  screen().tap(By::identifier(ActivityViewController::kOpenInBrowserActivity));
  settle();
  ASSERT_TRUE(answer) << "the address was never handed over";
  EXPECT_EQ(home()->presentedViewController(), nullptr) << "the sheet waits for nothing";
  EXPECT_TRUE(outcomes.empty()) << "the outcome is told before it is known";
  // The late failure is what reports the outcome as not completed and brings up the alert on the
  // home view.
  answer(false);
  settle();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].second);
  EXPECT_FALSE(ActivityViewController::shares().back().completed);
  const auto told =
      std::dynamic_pointer_cast<kit::AlertController>(home()->presentedViewController());
  ASSERT_TRUE(told) << "nothing said after the browser could not be opened";
  EXPECT_EQ(told->message(), "Your web browser could not be opened.");
}

TEST_F(ActivityViewControllerTest, ExcludedActivitiesAreNotOffered) {
  // Built without being presented: the available activities depend on the items and exclusions
  // alone.
  ActivityViewController sheet({ActivityItem::makeURL("https://example.com")});
  EXPECT_EQ(sheet.availableActivityTypes(),
            (std::vector<std::string>{ActivityViewController::kOpenInBrowserActivity}));
  sheet.excludedActivityTypes = {ActivityViewController::kOpenInBrowserActivity};
  EXPECT_TRUE(sheet.availableActivityTypes().empty());
  // A file address and a web address with text before an @ in its host part must both give no
  // activity.
  for (const char* address : {"file:///etc/passwd", "https://shop.example@evil.example/coat"}) {
    EXPECT_TRUE(
        ActivityViewController({ActivityItem::makeURL(address)}).availableActivityTypes().empty())
        << address;
  }
}

TEST_F(ActivityViewControllerTest, OnAWideScreenTheSheetPointsAtItsSource) {
  // At 768 points wide the sheet's presentation style is popover.
  kit::Screen::main().setBounds(Rect(0, 0, 768, 1024));
  auto sheet = std::make_shared<ActivityViewController>(
      std::vector<ActivityItem>{ActivityItem::makeText("Trench")});
  EXPECT_EQ(sheet->modalPresentationStyle, kit::ModalPresentationStyle::popover);
  sheet->setSource(button, Rect(0, 0, 44, 10));
  present(sheet);
  const Rect frame = sheet->view()->frame();
  const Rect anchor = button->convertRectTo(Rect(0, 0, 44, 10), nullptr);
  // The sheet's top must meet the bottom of the 44 x 10 source rectangle, and the whole frame must
  // stay inside the window.
  EXPECT_DOUBLE_EQ(frame.minY(), anchor.maxY()) << "just below the source rectangle";
  EXPECT_TRUE(window().bounds().contains(frame));
  EXPECT_EQ(ActivityViewController::shares().back().sourceRect, Rect(0, 0, 44, 10));
}

}  // namespace
