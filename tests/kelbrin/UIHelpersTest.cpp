/*
 * Exercises the kelbrin helpers: alerts, fading, shaking and shadows, text and number checks,
 * label hit tests, borders, padding, image resizing, keyboard avoidance, release logging, the
 * share sheet and the image popover. UIHelpersTest gives each test a fresh key window with a root
 * controller. Time passes only when a test runs the queue, so animated steps are checked before
 * and after it runs. Alerts and sheets are driven as a user would, by tapping their actions
 * through a ControllerDriver or ScreenDriver over the window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/DisposeLog.hpp"
#include "kelbrin/ImageResize.hpp"
#include "kelbrin/KeyboardAvoidance.hpp"
#include "kelbrin/LabelExtensions.hpp"
#include "kelbrin/LayerBorder.hpp"
#include "kelbrin/PaddingLabel.hpp"
#include "kelbrin/PopoverVC.hpp"
#include "kelbrin/SocialSharing.hpp"
#include "kelbrin/UIUtil.hpp"
#include "kelbrin/Util.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ControllerDriver.hpp"

namespace {

using kit::Rect;

class UIHelpersTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->makeKeyAndVisible();
    root = std::make_shared<kit::ViewController>();
    window->setRootViewController(root);
  }
  // Runs the queue for one transition so animated presentations and dismissals have finished
  // before the next check.
  void settle() { queue().runFor(kit::ViewController::kTransitionDuration); }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::ViewController> root;
};

TEST_F(UIHelpersTest, OkayAlertsShowOverWhatTheScreenPresentsAndCallTheirHandler) {
  // The screen already shows a sheet: the alert goes over it instead of being lost.
  auto sheet = std::make_shared<kit::ViewController>();
  // Presented without animation so the sheet is already the root's presented controller when the
  // alert is asked for.
  root->present(sheet, false);
  int okays = 0;
  const auto alert = kelbrin::AlertStore::okayAlertWithTitle(
      "You are not signed in", "Please sign into your account to do more.", root.get(),
      std::nullopt, std::nullopt, std::nullopt, [&] { ++okays; });
  ASSERT_TRUE(alert);
  // The alert is presented by the sheet, the topmost controller, not by the root it was given.
  EXPECT_EQ(alert->presentingViewController(), sheet);
  support::ControllerDriver driver(window);
  EXPECT_EQ(driver.alert()->message(), "Please sign into your account to do more.");
  // Tapping the default okay title dismisses the alert and runs the handler exactly once.
  driver.tapAlertAction(kelbrin::AlertStore::kDefaultOkayTitle);
  EXPECT_EQ(okays, 1);

  // A screen that is not on screen shows nothing.
  auto offScreen = std::make_shared<kit::ViewController>();
  // A controller outside the window, or no controller at all, gets no alert back.
  EXPECT_FALSE(kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, "Hi", offScreen.get()));
  EXPECT_FALSE(kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, "Hi", nullptr));
}

TEST_F(UIHelpersTest, AnOkayAlertNeverShowsAnEmptyMessage) {
  support::ControllerDriver driver(window);
  // Absent, empty and whitespace-only messages are each replaced by the general failure text.
  const std::optional<std::string> messages[] = {std::nullopt, "", " \n\t"};
  for (const auto& message : messages) {
    SCOPED_TRACE(message.value_or("none"));
    const auto alert = kelbrin::AlertStore::okayAlertWithTitle("Error", message, root.get());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), kelbrin::AlertStore::kGeneralFailureText);
    // The alert is tapped away each round so the root is free to present the next one.
    driver.tapAlertAction(kelbrin::AlertStore::kDefaultOkayTitle);
  }
  // messageOr treats absent and blank text alike and returns the fallback; any other text is kept
  // as given.
  EXPECT_EQ(kelbrin::AlertStore::messageOr(std::nullopt, "Try later."), "Try later.");
  EXPECT_EQ(kelbrin::AlertStore::messageOr("  ", "Try later."), "Try later.");
  EXPECT_EQ(kelbrin::AlertStore::messageOr("Name taken", "Try later."), "Name taken");
}

TEST_F(UIHelpersTest, AConfirmationRunsOnlyTheHandlerOfTheChosenButton) {
  // Each round builds a fresh alert, and the driver taps only one of its two buttons.
  for (const std::string choice : {"No", "Yes"}) {
    std::vector<std::string> ran;
    const auto alert = kelbrin::AlertStore::showConfirmationAlertWithTitle(
        "Open in Browser", "This will open your browser and leave Tavlin. Are you sure?", "No",
        kit::AlertActionStyle::cancel, "Yes", root.get(), [&] { ran.push_back("cancel"); },
        [&] { ran.push_back("confirm"); });
    ASSERT_TRUE(alert);
    // The cancel button ("No") is the first action and keeps the cancel style it was given.
    EXPECT_EQ(alert->actions().front()->style(), kit::AlertActionStyle::cancel);
    support::ControllerDriver driver(window);
    driver.tapAlertAction(choice);
    // Exactly one handler ran, the one belonging to the tapped button.
    EXPECT_EQ(ran, std::vector<std::string>{choice == "Yes" ? "confirm" : "cancel"});
  }
}

TEST_F(UIHelpersTest, HideFadesAndEndsHiddenUnlessShownAgain) {
  auto view = std::make_shared<kit::View>(Rect(0, 0, 10, 10));
  window->addSubview(view);
  std::vector<bool> done;
  // Animated hide over 0.3 s: the view stays visible while it fades, then becomes hidden, and the
  // completion runs once with true.
  kelbrin::UIUtil::hide(true, *view, 0.3, true, [&](bool finished) { done.push_back(finished); });
  EXPECT_FALSE(view->isHidden()) << "still fading";
  queue().runFor(0.3);
  EXPECT_TRUE(view->isHidden());
  EXPECT_EQ(done, std::vector<bool>{true});

  // Showing with the defaults takes effect at once and restores full alpha.
  kelbrin::UIUtil::hide(false, *view);
  EXPECT_FALSE(view->isHidden());
  EXPECT_EQ(view->alpha(), 1);
  kelbrin::UIUtil::hide(true, *view, 0.3);
  // Showing again during a fade wins: after both durations have passed, the view is still visible.
  kelbrin::UIUtil::hide(false, *view, 0.1);  // shown again while it fades
  queue().runFor(0.5);
  EXPECT_FALSE(view->isHidden());

  // With the animated flag false, the view is hidden immediately, without running the queue.
  kelbrin::UIUtil::hide(true, *view, 0.3, false);
  EXPECT_TRUE(view->isHidden());
}

TEST_F(UIHelpersTest, ShakeAndShadowsShapeTheView) {
  auto view = std::make_shared<kit::View>(Rect(0, 0, 100, 30));
  window->addSubview(view);
  bool shaken = false;
  // The shake runs as an animation that leaves the transform at identity; its completion runs only
  // after kShakeDuration.
  kelbrin::UIUtil::shake(*view, 5, [&] { shaken = true; });
  EXPECT_EQ(view->transform(), kit::AffineTransform::identity()) << "it ends where it was";
  EXPECT_FALSE(view->runningAnimations().empty());
  queue().runFor(kelbrin::UIUtil::kShakeDuration);
  EXPECT_TRUE(shaken);

  struct Case {
    kelbrin::ShadowPosition position;
    std::optional<double> width;
    double height;
    kit::Size offset;
  };
  // Top shifts the shadow up by the height (0, -4) and bottom down by it (0, 4). All gives (0.5,
  // 0.5) here. Masking stays off in every case so the shadow can show outside the bounds.
  const Case cases[] = {
      {kelbrin::ShadowPosition::top, 375, 4, {0, -4}},
      {kelbrin::ShadowPosition::bottom, 375, 4, {0, 4}},
      {kelbrin::ShadowPosition::all, 0.5, 0.5, {0.5, 0.5}},
  };
  for (const Case& c : cases) {
    kelbrin::UIUtil::addShadowTo(*view, std::nullopt, c.position, c.width, c.height,
                                 kit::Color::black());
    EXPECT_EQ(view->layer().shadowOffset, c.offset);
    EXPECT_GT(view->layer().shadowOpacity, 0);
    EXPECT_FALSE(view->layer().masksToBounds);
  }
}

TEST(UtilTest, EmailChecksCharacterSetsAndNumberTexts) {
  struct Email {
    const char* text;
    bool valid;
  };
  // Rejected forms: no dot in the domain, two @, an empty local part, a one-letter ending, spaces
  // on either side, an empty text, and an empty label before the dot.
  const Email emails[] = {
      {"ann@example.com", true},
      {"a.b+c_d%e-f@mail.example.co", true},
      {"ann@example", false},
      {"ann@@example.com", false},
      {"@example.com", false},
      {"ann@example.c", false},
      {"ann example@x.com", false},
      {"ann@exa mple.com", false},
      {"", false},
      {"ann@.com", false},
  };
  for (const Email& e : emails)
    EXPECT_EQ(kelbrin::Util::isValidEmail(e.text), e.valid) << e.text;

  // check passes when every character is in the allowed set, and an empty text passes trivially.
  // It is case-sensitive, and é fails against the ASCII set but passes when the set holds it.
  const char* allowed = "abcdefghijklmnopqrstuvwxyz1234567890_";
  EXPECT_TRUE(kelbrin::Util::check("ann_99", allowed));
  EXPECT_TRUE(kelbrin::Util::check("", allowed));
  EXPECT_FALSE(kelbrin::Util::check("ann-99", allowed));
  EXPECT_FALSE(kelbrin::Util::check("Ann", allowed));
  EXPECT_FALSE(kelbrin::Util::check("\xC3\xA9", allowed));  // é
  EXPECT_TRUE(kelbrin::Util::check("\xC3\xA9", "\xC3\xA9t\xC3\xA9"));

  struct Number {
    std::int64_t value;
    std::int64_t threshold;
    bool separator;
    const char* text;
  };
  // Values below the threshold are printed whole, with a thousands separator only when asked
  // (12,345 vs 12345). Values at or above it are shortened to K, M or B with one decimal that
  // drops a trailing .0. 999999 gives 999.9K, so the decimal is cut rather than rounded up to
  // 1000.0K. The sign is kept.
  const Number numbers[] = {
      {0, 1000, true, "0"},
      {999, 1000, true, "999"},
      {1000, 1000, true, "1K"},
      {1234, 1000, true, "1.2K"},
      {15000, 1000, true, "15K"},
      {999999, 1000, true, "999.9K"},
      {2500000, 1000, true, "2.5M"},
      {12345, 1000000, true, "12,345"},
      {12345, 1000000, false, "12345"},
      {-1500, 1000, true, "-1.5K"},
      {3000000000, 1000, true, "3B"},
  };
  for (const Number& n : numbers)
    EXPECT_EQ(kelbrin::Util::formatNumber(n.value, n.threshold, n.separator), n.text) << n.value;
}

TEST(LabelExtensionsTest, ACloneKeepsTheTextAttributesAndTapsFindTheText) {
  kit::Label label(Rect(0, 0, 100, 40));
  label.setText("Hello");
  label.setFont(kit::Font::systemFont(10));  // 5 points a character, lines 12 high
  label.setTextColor(kit::Color::gray());
  label.setTextAlignment(kit::TextAlignment::left);
  // The clone copies the text, font, colour and frame. sizeToFit then gives 5 characters × 5 = 25
  // wide and one 12-high line.
  const auto copy = kelbrin::clone(label);
  EXPECT_EQ(copy->text(), "Hello");
  EXPECT_EQ(copy->font(), label.font());
  EXPECT_EQ(copy->textColor(), kit::Color::gray());
  EXPECT_EQ(copy->frame(), label.frame());
  copy->sizeToFit();
  EXPECT_EQ(copy->bounds().size, (kit::Size{25, 12}));

  struct Case {
    kit::Point point;
    bool textHeight;
    bool inside;
  };
  // The 12-high line is centred in the 40-high label, from y 14 to 26, and the text runs from x 0
  // to 25. (24.9, 14) is inside but (10, 26) is not, so the far edges are exclusive. Without the
  // text-height flag, y 2 above the line still counts.
  const Case cases[] = {
      {{10, 20}, true, true},   {{30, 20}, true, false},  // beside the text
      {{10, 2}, true, false},   {{10, 2}, false, true},   // above the text line
      {{24.9, 14}, true, true}, {{10, 26}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kelbrin::textAreaContains(label, c.point, c.textHeight), c.inside)
        << c.point.x << "," << c.point.y << " " << c.textHeight;
  }
  // Right-aligned, the text spans x 75 to 100, so 80 hits and 10 misses.
  label.setTextAlignment(kit::TextAlignment::right);
  EXPECT_TRUE(kelbrin::textAreaContains(label, {80, 20}, true));
  EXPECT_FALSE(kelbrin::textAreaContains(label, {10, 20}, true));

  // An attributed text's own alignment is the one drawn, whatever the label's.
  label.setTextAlignment(kit::TextAlignment::left);
  kit::AttributedString centred("Hello", {{kit::TextAttribute::font, kit::Font::systemFont(10)}});
  kit::ParagraphStyle style;
  style.alignment = kit::TextAlignment::center;
  centred.addAttribute(kit::TextAttribute::paragraphStyle, style, {0, centred.length()});
  // The centred paragraph style puts the text at x 37.5 to 62.5 even though the label itself is
  // left-aligned.
  label.setAttributedText(centred);
  EXPECT_TRUE(kelbrin::textAreaContains(label, {50, 20}, true));
  EXPECT_FALSE(kelbrin::textAreaContains(label, {10, 20}, true));
}

TEST(ViewHelpersTest, BordersPaddingAndResizedImages) {
  kit::View bar(Rect(0, 0, 375, 44));
  // A 0.5-thick bottom border sits at 44 - 0.5 = 43.5 across the full 375 width. It takes no
  // touches, so the bar beneath still receives them.
  const auto line =
      kelbrin::addBorder(bar, kelbrin::RectEdge::bottom, 0, 0, kit::Color::lightGray(), 0.5);
  EXPECT_EQ(line->frame(), Rect(0, 43.5, 375, 0.5));
  EXPECT_FALSE(line->isUserInteractionEnabled());
  const auto side =
      kelbrin::addBorder(bar, kelbrin::RectEdge::right, 0, 4, kit::Color::black(), 1, 20);
  EXPECT_EQ(side->frame(), Rect(374, 4, 1, 20));

  kelbrin::PaddingLabel padded(Rect(0, 0, 200, 30));
  padded.setFont(kit::Font::systemFont(10));
  padded.setText("Edit");
  // "Edit" is 4 × 5 = 20 wide and 12 high. The fitting size adds 20 across and 10 down, the same
  // 10 and 5 insets that textRect cuts from the 200 x 30 bounds.
  EXPECT_EQ(padded.sizeThatFits({0, 0}), (kit::Size{20 + 20, 12 + 10}));
  EXPECT_EQ(padded.textRect(), Rect(10, 5, 180, 20));

  // Left half red, right half blue, 4 x 2 pixels.
  std::vector<std::uint8_t> rgba;
  // Rows of RGBA bytes, opaque: the two left columns red, the two right columns blue.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool left = x < 2;
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(left ? 255 : 0), 0,
                               static_cast<std::uint8_t>(left ? 0 : 255), 255});
    }
  }
  const kit::Image image(4, 2, rgba);
  // Filling 2 x 1 squeezes each half into one pixel, so left stays red and right stays blue.
  const auto filled = kelbrin::resize(image, {2, 1}, kit::ContentMode::scaleToFill);
  ASSERT_TRUE(filled);
  EXPECT_EQ(filled->size(), (kit::Size{2, 1}));
  EXPECT_GT(filled->pixel(0, 0).red, 0.9);
  EXPECT_GT(filled->pixel(1, 0).blue, 0.9);
  // A 4 x 2 picture fitted into 4 x 4 keeps its ratio and is centred vertically, leaving row 0
  // transparent and row 1 red on the left.
  const auto fitted = kelbrin::resize(image, {4, 4}, kit::ContentMode::scaleAspectFit);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->pixel(0, 0).alpha, 0) << "letterboxed above the picture";
  EXPECT_GT(fitted->pixel(0, 1).red, 0.9);
  // A zero width gives no image.
  EXPECT_FALSE(kelbrin::resize(image, {0, 10}, kit::ContentMode::scaleToFill));
}

TEST_F(UIHelpersTest, TheKeyboardMovesTheViewJustEnoughForTheField) {
  auto field = std::make_shared<kit::View>(Rect(20, 600, 300, 40));
  root->view()->addSubview(field);
  kit::Notification shown;
  shown.name = kit::Keyboard::willShowNotification;
  shown.userInfo[kit::Keyboard::frameEndUserInfoKey] = kit::Keyboard::shownFrame();
  // The keyboard's top is at 812 - 335 = 477; the field's bottom 640 plus 32 must clear it.
  kelbrin::KeyboardAvoidance::moveViewForKeyboard(*root->view(), field.get(), shown, 32, 0.3);
  EXPECT_EQ(root->view()->transform(), kit::AffineTransform::translation(0, -(640 + 32 - 477)));
  // Announced again (focus moved): the same place, not twice as far.
  kelbrin::KeyboardAvoidance::moveViewForKeyboard(*root->view(), field.get(), shown, 32, 0.3);
  // The repeated announcement yields the same -195.
  EXPECT_EQ(root->view()->transform(), kit::AffineTransform::translation(0, -195));

  kit::Notification hidden;
  hidden.name = kit::Keyboard::willHideNotification;
  // Hiding the keyboard returns the view to identity whatever padding is passed.
  kelbrin::KeyboardAvoidance::moveViewForKeyboard(*root->view(), field.get(), hidden, 0, 0.3);
  EXPECT_EQ(root->view()->transform(), kit::AffineTransform::identity());

  // A field high enough does not move anything; no field, nothing.
  auto high = std::make_shared<kit::View>(Rect(20, 100, 300, 40));
  root->view()->addSubview(high);
  // The high field's bottom is 140 + 32 = 172, above the keyboard's top at 477, so nothing moves;
  // a null field changes nothing either.
  kelbrin::KeyboardAvoidance::moveViewForKeyboard(*root->view(), high.get(), shown, 32, 0.3);
  kelbrin::KeyboardAvoidance::moveViewForKeyboard(*root->view(), nullptr, shown, 32, 0.3);
  EXPECT_EQ(root->view()->transform(), kit::AffineTransform::identity());

  // A view to keep in the window stops the move at the window's top, announced once or again.
  auto close = std::make_shared<kit::View>(Rect(12, 150, 60, 44));
  root->view()->addSubview(close);
  for (int announced = 0; announced < 2; ++announced) {
    // The full move of 195 would lift the close view's top from 150 to -45, so the move is capped
    // at 150, leaving that top at the window's top.
    kelbrin::KeyboardAvoidance::moveViewForKeyboard(*root->view(), field.get(), shown, 32, 0.3,
                                                    close.get());
    EXPECT_EQ(root->view()->transform(), kit::AffineTransform::translation(0, -150));
  }
}

// Deriving privately from DisposeLog over its own type is what makes this screen log its release
// under its class name.
class DisposedScreen : public kit::ViewController, private kelbrin::DisposeLog<DisposedScreen> {};

class DisposeLogTest : public support::ScreenTestEnvironment<> {};

TEST_F(DisposeLogTest, AScreenThatAsksForItLogsItsReleaseOnce) {
  // Held only weakly so the test itself does not keep the popped screen alive.
  std::weak_ptr<DisposedScreen> disposed = push(std::make_shared<DisposedScreen>());
  navigation().popViewController(true);
  // The animated pop has not finished yet, so the screen is still alive and nothing is logged.
  EXPECT_EQ(logged("DisposedScreen", "dispose"), 0) << "still leaving";
  settle();
  EXPECT_TRUE(released(disposed));
  EXPECT_EQ(logged("DisposedScreen", "dispose"), 1);
  // Exactly one entry appears, the dispose line, at trace level.
  ASSERT_EQ(logEntries().size(), 1u) << "plain screens log nothing";
  EXPECT_EQ(logEntries().front().level, kelbrin::Log::Level::trace);
}

TEST_F(UIHelpersTest, TheShareSheetAndThePopoverShowOverTheScreen) {
  std::vector<std::optional<std::string>> chosen;
  auto button = std::make_shared<kit::View>(Rect(300, 40, 44, 44));
  root->view()->addSubview(button);
  const auto sheet = kelbrin::SocialSharing::shareSheet(
      root.get(), button, std::nullopt,
      {kit::ActivityItem::makeURL("https://example.com"), kit::ActivityItem::makeText("Ann, Coat")},
      {});
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->activityItems().size(), 2u);
  sheet->completionHandler = [&](std::optional<std::string> type, bool) { chosen.push_back(type); };
  // Choosing no activity cancels the sheet; after settling, the handler has received an absent
  // activity type once.
  sheet->chooseActivity(std::nullopt);
  settle();
  EXPECT_EQ(chosen, (std::vector<std::optional<std::string>>{std::nullopt}));
  // An empty item list gives no sheet.
  EXPECT_FALSE(kelbrin::SocialSharing::shareSheet(root.get(), button, std::nullopt, {}, {}));

  auto popover = std::make_shared<kelbrin::PopoverVC>(kelbrin::PopoverVC::PopoverType::image);
  popover->image = kit::Image::filled({10, 20}, kit::Color::white());
  // An image popover with no arrow, anchored to a zero-size point inside the button near the
  // window's top.
  ASSERT_TRUE(popover->presentPopOver(root.get(), button, Rect(22, 22, 0, 0),
                                      kelbrin::PopoverVC::ArrowDirection::none, 200, 150,
                                      kit::Color::white()));
  const Rect frame = popover->view()->frame();
  // It keeps its requested 200 x 150 size inside the window, and its image view shows the assigned
  // image.
  EXPECT_EQ(frame.size, (kit::Size{200, 150}));
  EXPECT_TRUE(window->bounds().contains(frame));
  EXPECT_EQ(popover->imageView()->image(), popover->image);
  // A tap beside the popover closes it.
  support::ScreenDriver driver(window);
  // The tap at (20, 700) lands outside the popover and dismisses it; after settling, the root
  // presents nothing and the popover's view has left the window.
  driver.tapAt({20, 700});
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_FALSE(popover->view()->window());
}

}  // namespace
