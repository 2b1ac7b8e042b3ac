#include <algorithm>

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Rect;
using kit::TextField;
using kit::TextRange;

// Records every delegate call and event as a line, and refuses what it is told to.
class FieldRecorder : public kit::TextFieldDelegate {
 public:
  bool textFieldShouldBeginEditing(TextField&) override {
    log.push_back("should begin");
    return allowBegin;
  }
  void textFieldDidBeginEditing(TextField&) override { log.push_back("did begin"); }
  bool textFieldShouldEndEditing(TextField&) override {
    log.push_back("should end");
    return allowEnd;
  }
  void textFieldDidEndEditing(TextField&) override { log.push_back("did end"); }
  bool textFieldShouldChangeCharacters(TextField&,
                                       TextRange range,
                                       const std::string& replacement) override {
    log.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) +
                  " '" + replacement + "'");
    return replacement != refuse;
  }
  bool textFieldShouldReturn(TextField&) override {
    log.push_back("should return");
    return allowReturn;
  }
  bool textFieldShouldClear(TextField&) override {
    log.push_back("should clear");
    return allowClear;
  }
  std::vector<std::string> log;
  bool allowBegin = true;
  bool allowEnd = true;
  bool allowReturn = true;
  bool allowClear = true;
  std::string refuse = "#";
};

class TextInputTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->makeKeyAndVisible();
    field = std::make_shared<TextField>(Rect(20, 100, 300, 40));
    field->accessibilityIdentifier = "email";
    field->setPlaceholder("Email");
    field->setDelegate(recorder);
    field->addAction(kit::ControlEvent::editingChanged, [this](kit::Control&) {
      recorder->log.push_back("editing changed: " + field->text());
    });
    window->addSubview(field);
  }
  std::shared_ptr<kit::Window> window;
  std::shared_ptr<TextField> field;
  std::shared_ptr<FieldRecorder> recorder = std::make_shared<FieldRecorder>();
};

TEST_F(TextInputTest, TypingGoesThroughTheDelegateAndSendsEditingChangedPerCharacter) {
  support::ScreenDriver driver(window);
  driver.type(support::By::text("Email"), "a#b");
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"should begin", "did begin", "change 0+0 'a'",
                                                     "editing changed: a", "change 1+0 '#'",
                                                     "change 1+0 'b'", "editing changed: ab"}));

  // Text set by code asks nobody and sends nothing.
  recorder->log.clear();
  field->setText("from code");
  EXPECT_TRUE(recorder->log.empty());

  driver.deleteBackward(*field, 4);
  EXPECT_EQ(field->text(), "from ");
  EXPECT_EQ(recorder->log.front(), "change 8+1 ''");
  EXPECT_EQ(recorder->log.size(), 8u);
}

TEST_F(TextInputTest, RangesAreUtf16AndDeletionRemovesWholeCharacters) {
  support::ScreenDriver driver(window);
  driver.type(*field, "é😀");
  EXPECT_EQ(recorder->log[4], "change 1+0 '😀'");
  recorder->log.clear();
  driver.deleteBackward(*field);
  EXPECT_EQ(recorder->log.front(), "change 1+2 ''");
  EXPECT_EQ(field->text(), "é");

  // A paste is one insertion over the selection.
  field->setSelectedRange({0, 1});
  recorder->log.clear();
  driver.paste(*field, "ab");
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"change 0+1 'ab'", "editing changed: ab"}));
}

TEST_F(TextInputTest, OneFirstResponderPerWindowAndDelegatesMayRefuse) {
  auto other = std::make_shared<TextField>(Rect(20, 200, 300, 40));
  window->addSubview(other);
  support::ScreenDriver driver(window);
  driver.tap(*field);
  EXPECT_TRUE(field->isFirstResponder());
  recorder->log.clear();
  driver.tap(*other);
  EXPECT_TRUE(other->isFirstResponder());
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"should end", "did end"}));

  // A field whose delegate refuses to begin never gets the keyboard.
  recorder->allowBegin = false;
  driver.tap(*field);
  EXPECT_TRUE(other->isFirstResponder());
  EXPECT_THROW(driver.type(*field, "x"), support::DriverError);

  // One that refuses to end keeps it, unless editing is ended by force.
  recorder->allowBegin = true;
  driver.tap(*field);
  recorder->allowEnd = false;
  EXPECT_FALSE(other->becomeFirstResponder());
  EXPECT_FALSE(window->endEditing(false));
  EXPECT_TRUE(field->isFirstResponder());
  recorder->log.clear();
  EXPECT_TRUE(window->endEditing(true));
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(recorder->log, std::vector<std::string>{"did end"});
}

TEST_F(TextInputTest, ReturnKeyAndClearButton) {
  support::ScreenDriver driver(window);
  driver.type(*field, "hi");
  // Without a listener for the end-on-exit event, return keeps the keyboard.
  driver.pressReturn(*field);
  EXPECT_TRUE(field->isFirstResponder());
  int exits = 0;
  field->addAction(kit::ControlEvent::editingDidEndOnExit, [&](kit::Control&) { ++exits; });
  recorder->allowReturn = false;
  driver.pressReturn(*field);
  EXPECT_EQ(exits, 0);
  recorder->allowReturn = true;
  driver.pressReturn(*field);
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(field->isFirstResponder());

  recorder->log.clear();
  EXPECT_TRUE(field->tapClearButton());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"should clear", "should begin", "did begin",
                                                     "editing changed: "}));
}

// The clear button shows per mode while there is text, takes its end of the field from the text,
// and a click on it (not on the text beside it) clears through the delegate.
TEST_F(TextInputTest, TheClearButtonShowsPerModeAndAClickOnItClears) {
  using Mode = kit::TextFieldViewMode;
  struct Case {
    Mode mode;
    bool shownIdle;
    bool shownEditing;
  };
  for (const Case& c : {Case{Mode::never, false, false}, Case{Mode::whileEditing, false, true},
                        Case{Mode::unlessEditing, true, false}, Case{Mode::always, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    field->clearButtonMode = c.mode;
    field->setText("");
    EXPECT_FALSE(field->showsClearButton()) << "nothing to clear";
    field->setText("hi");
    EXPECT_EQ(field->showsClearButton(), c.shownIdle);
    EXPECT_EQ(field->textRect().width() < field->bounds().width(), c.shownIdle);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(field->showsClearButton(), c.shownEditing);
    ASSERT_TRUE(field->resignFirstResponder());
  }

  support::ScreenDriver driver(window);
  const Rect frame = support::ScreenDriver::frameInWindow(*field);
  const Rect button = field->clearButtonRect();
  const kit::Point onButton{frame.minX() + button.midX(), frame.minY() + button.midY()};
  EXPECT_LT(button.maxX(), field->bounds().maxX());
  field->clearButtonMode = Mode::unlessEditing;

  // Refused: the text stays and the field does not begin editing.
  recorder->allowClear = false;
  recorder->log.clear();
  driver.tapAt(onButton);
  EXPECT_EQ(field->text(), "hi");
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(recorder->log, std::vector<std::string>{"should clear"});

  recorder->allowClear = true;
  recorder->log.clear();
  driver.tapAt(onButton);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"should clear", "should begin", "did begin",
                                                     "editing changed: "}));
  ASSERT_TRUE(field->resignFirstResponder());

  // A click on the text beside the button edits, and the button's place is empty text while
  // it is hidden.
  field->setText("hi");
  recorder->log.clear();
  driver.tapAt({frame.minX() + 20, frame.midY()});
  EXPECT_EQ(field->text(), "hi");
  EXPECT_TRUE(field->isFirstResponder());
  driver.tapAt(onButton);
  EXPECT_EQ(field->text(), "hi") << "unlessEditing hides the button while editing";
  EXPECT_EQ(std::count(recorder->log.begin(), recorder->log.end(), "should clear"), 0);
}

// The clear button takes a click anywhere on its disc, within its slop of 8 points before it,
// above and below it, and up to the field's right end; just beyond, the click edits the text.
TEST_F(TextInputTest, TheClearButtonTakesClicksOnItsDiscAndItsSlopAndNothingBeyond) {
  field->clearButtonMode = kit::TextFieldViewMode::always;
  field->setText("hi");
  const Rect disc = field->clearButtonRect();  // in the field's own coordinates
  ASSERT_EQ(disc, Rect(300 - 6 - 19, 20 - 9.5, 19, 19));
  struct Case {
    const char* where;
    kit::Point at;  // in the field's own coordinates
    bool clears;
  };
  const Case cases[] = {
      {"the disc's centre", {disc.midX(), disc.midY()}, true},
      {"the disc's left edge", {disc.minX() + 0.5, disc.midY()}, true},
      {"the disc's right edge", {disc.maxX() - 0.5, disc.midY()}, true},
      {"between the disc and the field's end", {299, disc.midY()}, true},
      {"the slop before the disc", {disc.minX() - 7.5, disc.midY()}, true},
      {"just before the slop", {disc.minX() - 9, disc.midY()}, false},
      {"the slop above the disc", {disc.midX(), disc.minY() - 7.5}, true},
      {"just above the slop", {disc.midX(), disc.minY() - 9}, false},
      {"the slop below the disc", {disc.midX(), disc.maxY() + 7.5}, true},
      {"just below the slop", {disc.midX(), disc.maxY() + 9}, false},
      {"the text", {40, disc.midY()}, false},
  };
  support::ScreenDriver driver(window);
  const Rect frame = support::ScreenDriver::frameInWindow(*field);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    field->setText("hi");
    recorder->log.clear();
    driver.tapAt({frame.minX() + c.at.x, frame.minY() + c.at.y});
    EXPECT_EQ(field->text(), c.clears ? "" : "hi");
    EXPECT_EQ(std::count(recorder->log.begin(), recorder->log.end(), "should clear"),
              c.clears ? 1 : 0);
    EXPECT_TRUE(field->isFirstResponder()) << "either way the field is focused";
    ASSERT_TRUE(field->resignFirstResponder());
    queue().runFor(kit::Window::kMultiTapInterval + 0.1);  // each click a tap of its own
  }
}

TEST_F(TextInputTest, TappingAFieldInsideATappableViewFocusesIt) {
  int viewTaps = 0;
  window->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>([&](kit::GestureRecognizer&) {
        ++viewTaps;
        window->endEditing(true);
      }));
  support::ScreenDriver driver(window);
  driver.tap(*field);
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(viewTaps, 0);
  driver.tapAt({200, 600});  // elsewhere: the screen's tap ends editing
  EXPECT_EQ(viewTaps, 1);
  EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextInputTest, LeavingTheWindowEndsEditingAndSecureTextIsNotShown) {
  field->isSecureTextEntry = true;
  support::ScreenDriver driver(window);
  driver.type(*field, "pw");
  EXPECT_NE(driver.dump().find("TextField #email (20,100,300,40) \"\u2022\u2022\""),
            std::string::npos);
  EXPECT_FALSE(driver.exists(support::By::text("pw")));
  recorder->allowEnd = false;
  recorder->log.clear();
  field->removeFromSuperview();
  EXPECT_EQ(window->firstResponder(), nullptr);
  EXPECT_EQ(recorder->log, std::vector<std::string>{"did end"});
}

class TextViewRecorder : public kit::TextViewDelegate {
 public:
  bool textViewShouldChangeText(kit::TextView& v,
                                TextRange range,
                                const std::string& text) override {
    // A cap of 5 characters, as a screen with a length limit does.
    return kit::Utf16::characterCountReplacing(v.text(), range, text) <= 5;
  }
  void textViewDidChange(kit::TextView& v) override { changes.push_back(v.text()); }
  std::vector<std::string> changes;
};

TEST_F(TextInputTest, TextViewReportsUserEditsOnly) {
  auto view = std::make_shared<kit::TextView>(Rect(0, 300, 375, 200));
  auto delegate = std::make_shared<TextViewRecorder>();
  view->setDelegate(delegate);
  window->addSubview(view);
  int notifications = 0;
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      std::string(kit::TextView::kTextDidChangeNotification), view,
      [&](const kit::Notification&) { ++notifications; });

  view->setText("code");
  EXPECT_TRUE(delegate->changes.empty());
  EXPECT_EQ(notifications, 0);

  support::ScreenDriver driver(window);
  driver.type(*view, "xyz");
  EXPECT_EQ(view->text(), "codex");  // the cap refused the rest
  EXPECT_EQ(delegate->changes, std::vector<std::string>{"codex"});
  EXPECT_EQ(notifications, 1);
  driver.pressReturn(*view);
  EXPECT_EQ(view->text(), "codex");
  driver.deleteBackward(*view, 2);
  driver.pressReturn(*view);
  EXPECT_EQ(view->text(), "cod\n");
  EXPECT_EQ(view->contentSize().height, 2 * 12 * 1.2 + 16);
}

TEST_F(TextInputTest, TextViewKeepsTheCaretsLineInViewAsTheTextGrowsAndShrinks) {
  auto view = std::make_shared<kit::TextView>(Rect(0, 300, 200, 60));
  window->addSubview(view);
  support::ScreenDriver driver(window);
  const double line = 12 * 1.2;  // the deterministic measure's line at the default font
  const double insets = 16;

  driver.type(*view, "one");
  EXPECT_EQ(view->contentOffset().y, 0) << "a line that fits scrolls nothing";
  for (const char* next : {"two", "three", "four", "five"}) {
    driver.pressReturn(*view);
    driver.type(*view, next);
  }
  EXPECT_DOUBLE_EQ(view->contentOffset().y, 5 * line + insets - 60);
  EXPECT_LE(view->caretLineRect().maxY() + 8, view->contentOffset().y + 60);

  // A line break at the end opens an empty last line, and the caret goes down with it.
  driver.pressReturn(*view);
  EXPECT_DOUBLE_EQ(view->contentOffset().y, 6 * line + insets - 60);

  // Typing near the top brings the first line back into view.
  view->setSelectedRange({1, 0});
  driver.type(*view, "-");
  EXPECT_EQ(view->text().substr(0, 4), "o-ne");
  EXPECT_EQ(view->contentOffset().y, 0);

  // Deleting from the end scrolls back to the caret, never past the text.
  view->setSelectedRange({kit::Utf16::length(view->text()), 0});
  driver.deleteBackward(*view, 6);  // the empty line and "five" with its break
  EXPECT_EQ(view->text(), "o-ne\ntwo\nthree\nfour");
  EXPECT_DOUBLE_EQ(view->contentOffset().y, 4 * line + insets - 60);
}

}  // namespace
