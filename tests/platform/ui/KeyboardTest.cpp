/*
 * Checks how the keyboard's notifications reach screens and text fields. FormScreen listens on the
 * default notification center, insets its scroll view by the keyboard's overlap on will-show and
 * clears the inset on will-hide. The first test places FormScreen in a navigation controller
 * inside a tab bar controller and checks that the inset and scroll leave the field above the
 * keyboard. The second test records the order of show, hide and frame-change notifications as
 * focus changes and the test clock advances. The third test checks that field delegates hear begin
 * and end editing around each will-show.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/TextViewDelegate.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Keyboard;
using kit::Rect;

// A long form with a field low on the screen, handling the keyboard the usual way: inset the
// content by the keyboard's overlap, then scroll the field into view.
class FormScreen : public kit::ViewController {
 public:
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    // The form fills the screen's view and resizes with it. Its 1200-point content is taller than
    // the view, so the field at y 520, given in the form's content coordinates, can be scrolled.
    form = std::make_shared<kit::ScrollView>(view()->bounds());
    form->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                              kit::AutoresizingMask::flexibleHeight);
    form->setContentSize({375, 1200});
    field = std::make_shared<kit::TextField>(Rect(20, 520, 335, 40));
    field->accessibilityIdentifier = "FormScreen.lastField";
    form->addSubview(field);
    view()->addSubview(form);
    auto& center = kit::NotificationCenter::defaultCenter();
    // The observers are added only after `form` exists, because both handlers use it.
    shown_ = center.addObserver(Keyboard::willShowNotification, nullptr,
                                [this](const kit::Notification& n) { keyboardWillShow(n); });
    hidden_ = center.addObserver(Keyboard::willHideNotification, nullptr,
                                 [this](const kit::Notification&) { form->setContentInset({}); });
  }
  void keyboardWillShow(const kit::Notification& n) {
    // The inset is the overlap, not the keyboard's height, so a form that ends above a bar is
    // inset only by the part the keyboard really covers. Scrolling the field's frame afterwards
    // counts on that new inset.
    form->setContentInset({0, 0, Keyboard::overlap(*form, n), 0});
    form->scrollRectToVisible(field->frame(), false);
  }
  std::shared_ptr<kit::ScrollView> form;
  std::shared_ptr<kit::TextField> field;

 private:
  kit::ObserverToken shown_;
  kit::ObserverToken hidden_;
};

class KeyboardTest : public support::TestEnvironment {};

TEST_F(KeyboardTest, AFieldScrollsAboveTheKeyboardInsideANavigationAndTabBar) {
  auto window = std::make_shared<kit::Window>();
  auto screen = std::make_shared<FormScreen>();
  auto tabs = std::make_shared<kit::TabBarController>();
  tabs->setViewControllers({std::make_shared<kit::NavigationController>(screen)}, false);
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  support::ScreenDriver driver(window);
  driver.pump();

  // The form ends above the tab bar, so the keyboard covers less of it than its own height.
  const Rect formInWindow = support::ScreenDriver::frameInWindow(*screen->form);
  ASSERT_LT(formInWindow.maxY(), 812 - 49);
  // This is the part of the form below the keyboard's top edge. For example, a form ending at 700
  // with a keyboard starting at 500 gives 200.
  const double covered = formInWindow.maxY() - Keyboard::shownFrame().minY();
  EXPECT_EQ(Keyboard::overlap(*screen->form, Keyboard::shownFrame()), covered);
  // The hidden frame covers nothing. This matches the will-hide handler, which resets the inset to
  // zero.
  EXPECT_EQ(Keyboard::overlap(*screen->form, Keyboard::hiddenFrame()), 0);

  // Typing into the field brings up the keyboard, so keyboardWillShow has already run when the
  // checks below read the field's position and the form's inset.
  driver.type(*screen->field, "x");
  const Rect fieldInWindow = support::ScreenDriver::frameInWindow(*screen->field);
  EXPECT_LE(fieldInWindow.maxY(), Keyboard::shownFrame().minY());
  EXPECT_GE(fieldInWindow.minY(), formInWindow.minY());
  EXPECT_EQ(screen->form->contentInset().bottom, covered);
  // The end of the form can be reached above the keyboard too.
  driver.scroll(*screen->form, {0, 2000});
  // Scrolling far past the end stops at the largest offset, which is the content height plus the
  // bottom inset minus the visible height. For example, covered 200 and height 700 give 1200 + 200
  // - 700 = 700.
  EXPECT_EQ(screen->form->contentOffset().y, 1200 + covered - screen->form->bounds().height());
}

TEST_F(KeyboardTest, DidNotificationsFollowTheAnimationAndComeFirstWhenInterrupted) {
  std::vector<std::string> posted;
  std::vector<kit::ObserverToken> tokens;
  for (const char* name : {Keyboard::willChangeFrameNotification, Keyboard::willShowNotification,
                           Keyboard::didShowNotification, Keyboard::willHideNotification,
                           Keyboard::didHideNotification}) {
    // Each observer appends the name it was added for, so `posted` keeps the order in which the
    // notifications arrived.
    tokens.push_back(kit::NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [&posted, name](const kit::Notification&) { posted.push_back(name); }));
  }
  // The will-notifications come at once, but didShow waits until the animation's duration has
  // passed on the test clock.
  Keyboard::focusDidChange(true);
  EXPECT_EQ(posted, (std::vector<std::string>{Keyboard::willChangeFrameNotification,
                                              Keyboard::willShowNotification}));
  clock().advance(Keyboard::kAnimationDuration);
  EXPECT_EQ(posted.back(), Keyboard::didShowNotification);

  posted.clear();
  Keyboard::focusDidChange(false);
  // The show comes before the hide's animation is over. The pending didHide is posted first, ahead
  // of the new show's notifications.
  Keyboard::focusDidChange(true);  // back up before the hide finished
  clock().advance(Keyboard::kAnimationDuration);
  EXPECT_EQ(posted, (std::vector<std::string>{
                        Keyboard::willChangeFrameNotification, Keyboard::willHideNotification,
                        Keyboard::didHideNotification, Keyboard::willChangeFrameNotification,
                        Keyboard::willShowNotification, Keyboard::didShowNotification}));
}

// Writes down, in order, the editing events of the fields it is the delegate of.
class EditingLog : public kit::TextFieldDelegate, public kit::TextViewDelegate {
 public:
  // Only a reference is kept, so the vector must outlive every call the fields make into this log.
  explicit EditingLog(std::vector<std::string>& events) : events_(events) {}
  void textFieldDidBeginEditing(kit::TextField& field) override {
    events_.push_back("begin " + field.accessibilityIdentifier);
  }
  void textFieldDidEndEditing(kit::TextField& field) override {
    events_.push_back("end " + field.accessibilityIdentifier);
  }
  // The text view's end of editing is not logged, so the expected list below ends with the
  // keyboard's will-show after "begin notes".
  void textViewDidBeginEditing(kit::TextView& view) override {
    events_.push_back("begin " + view.accessibilityIdentifier);
  }

 private:
  std::vector<std::string>& events_;
};

TEST_F(KeyboardTest, AFieldBeginsEditingBeforeTheKeyboardSaysItWillShow) {
  auto window = std::make_shared<kit::Window>();
  window->setRootViewController(std::make_shared<kit::ViewController>());
  window->makeKeyAndVisible();
  support::ScreenDriver driver(window);
  driver.pump();
  std::vector<std::string> events;
  auto log = std::make_shared<EditingLog>(events);
  const auto root = window->rootViewController()->view();
  auto first = std::make_shared<kit::TextField>(Rect(20, 100, 335, 40));
  first->accessibilityIdentifier = "first";
  auto second = std::make_shared<kit::TextField>(Rect(20, 160, 335, 40));
  second->accessibilityIdentifier = "second";
  auto notes = std::make_shared<kit::TextView>(Rect(20, 220, 335, 120));
  notes->accessibilityIdentifier = "notes";
  // Both fields share one log, so their entries interleave in the order of the taps.
  for (const auto& field : {first, second}) {
    field->setDelegate(log);
    root->addSubview(field);
  }
  notes->setDelegate(log);
  root->addSubview(notes);
  // Will-show goes into the same list as the delegate calls, so its place between them shows which
  // came first.
  const auto token = kit::NotificationCenter::defaultCenter().addObserver(
      Keyboard::willShowNotification, nullptr,
      [&events](const kit::Notification&) { events.push_back("will show"); });

  driver.tap(*first);
  driver.tap(*second);
  driver.tap(*notes);
  // Moving from one field to the next posts will-show again each time. That notice comes after the
  // new field's begin and before the previous field's end is logged on the next tap.
  EXPECT_EQ(events,
            (std::vector<std::string>{"begin first", "will show", "end first", "begin second",
                                      "will show", "end second", "begin notes", "will show"}));
}

}  // namespace
