#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keyboard.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Key;
using kit::PickerView;
using kit::Point;
using kit::Rect;

constexpr double kRow = PickerView::kRowHeight;

// Sizes in one column, or sizes beside colours in two. Picks of the colours count from 100.
class Sizes : public kit::PickerViewDataSource, public kit::PickerViewDelegate {
 public:
  int numberOfComponents(PickerView&) override { return withColours ? 2 : 1; }
  int pickerViewNumberOfRows(PickerView&, int component) override {
    return static_cast<int>(component == 0 ? titles.size() : colours.size());
  }
  std::optional<std::string> pickerViewTitleForRow(PickerView&, int row, int component) override {
    return (component == 0 ? titles : colours)[static_cast<std::size_t>(row)];
  }
  void pickerViewDidSelectRow(PickerView&, int row, int component) override {
    picked.push_back(component == 0 ? row : 100 + row);
  }
  std::vector<std::string> titles{"XS", "S", "M", "L", "XL", "XXL"};
  std::vector<std::string> colours{"Ink", "Sand", "Rust"};
  bool withColours = false;
  std::vector<int> picked;
};

class PickerViewTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    page = std::make_shared<kit::ScrollView>(Rect(0, 0, 375, 812));
    page->setContentSize({375, 2000});
    window->addSubview(page);
    picker = std::make_shared<PickerView>(Rect(0, 500, 375, 216));
    picker->setDataSource(sizes);
    picker->setDelegate(sizes);
    page->addSubview(picker);
    driver = std::make_unique<support::ScreenDriver>(window);
  }
  // Lets every turn that was set going come to rest.
  void settle() { driver->wait(PickerView::kWheelPause + PickerView::kLongestSettle); }
  Point centre() const { return support::ScreenDriver::frameInWindow(*picker).center(); }
  void startAt(int row) {
    picker->selectRow(row, 0);
    sizes->picked.clear();
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::ScrollView> page;
  std::shared_ptr<PickerView> picker;
  std::shared_ptr<Sizes> sizes = std::make_shared<Sizes>();
  std::unique_ptr<support::ScreenDriver> driver;
};

TEST_F(PickerViewTest, ADragTurnsTheColumnAndRestsOnTheNearestRow) {
  struct Case {
    double drag;      // points, negative: upwards
    double velocity;  // points per second as the finger lifts
    int row;
  };
  const Case cases[] = {
      {-64, 0, 2},   {-75, 0, 2},      {-85, 0, 3},  // to the nearest row
      {50, 0, 0},    {-1000, 0, 5},                  // held at the ends
      {-40, 0, 1},   {-40, -1500, 5},                // a quick release carries on
  };
  for (const Case& c : cases) {
    startAt(0);
    driver->dragFrom(centre(), {0, c.drag}, {0, c.velocity});
    settle();
    EXPECT_EQ(picker->selectedRow(0), c.row) << c.drag << " at " << c.velocity;
    EXPECT_EQ(picker->wheelPosition(0), c.row) << "at rest on a row";
    EXPECT_EQ(sizes->picked, c.row == 0 ? std::vector<int>{} : std::vector<int>{c.row})
        << c.drag << " at " << c.velocity;
    EXPECT_EQ(page->contentOffset(), (Point{0, 0})) << "the page under the picker stays";
  }
}

TEST_F(PickerViewTest, ATurnIsHeardOfOnceWhenItComesToRest) {
  auto finger = driver->press(*picker);
  finger.moveTo({0, -40});
  finger.moveTo({0, -72});
  EXPECT_DOUBLE_EQ(picker->wheelPosition(0), 2.25) << "follows the finger";
  EXPECT_EQ(picker->selectedRow(0), 0);
  EXPECT_TRUE(sizes->picked.empty()) << "nothing while the finger is down";
  finger.lift();
  EXPECT_TRUE(sizes->picked.empty()) << "nor while it rolls to the row";
  settle();
  EXPECT_EQ(sizes->picked, std::vector<int>{2});
  EXPECT_EQ(picker->visibleText(), "M");

  // Turned away and back again before it rested: nothing changed, nobody is told.
  auto again = driver->press(*picker);
  again.moveTo({0, -70});
  again.moveTo({0, 2});
  again.lift();
  settle();
  EXPECT_EQ(sizes->picked, std::vector<int>{2});
}

TEST_F(PickerViewTest, ATapOnARowBringsItIntoTheBand) {
  startAt(2);
  driver->tapAt(centre() + Point{0, 2 * kRow});
  settle();
  EXPECT_EQ(picker->selectedRow(0), 4);
  driver->tapAt(centre() + Point{0, -kRow});
  settle();
  driver->tapAt(centre());  // the row in the band: nothing changes
  settle();
  EXPECT_EQ(picker->selectedRow(0), 3);
  EXPECT_EQ(sizes->picked, (std::vector<int>{4, 3}));
}

TEST_F(PickerViewTest, TheMouseWheelTurnsTheColumnUnderItANotchARow) {
  driver->wheel(*picker, 1);
  EXPECT_EQ(picker->wheelPosition(0), 1);
  EXPECT_TRUE(sizes->picked.empty()) << "the wheel may still be turning";
  settle();
  EXPECT_EQ(sizes->picked, std::vector<int>{1});

  // Three notches in a row are one turn.
  for (int i = 0; i < 3; ++i)
    driver->wheel(*picker, 1);
  settle();
  EXPECT_EQ(sizes->picked, (std::vector<int>{1, 4}));
  EXPECT_EQ(page->contentOffset(), (Point{0, 0})) << "the picker took the wheel, not the page";

  // At its last row the picker has nothing more to give, and the page scrolls.
  driver->wheel(*picker, 2);
  settle();
  driver->wheel(*picker, 1);
  EXPECT_EQ(picker->selectedRow(0), 5);
  EXPECT_EQ(page->contentOffset(), (Point{0, kit::Window::kWheelStep}));
  EXPECT_EQ(sizes->picked, (std::vector<int>{1, 4, 5}));
}

TEST_F(PickerViewTest, ArrowsTurnItOnceATouchGaveItFocus) {
  sizes->withColours = true;
  picker->reloadAllComponents();
  auto field = std::make_shared<kit::TextField>(Rect(20, 100, 300, 40));
  page->addSubview(field);
  driver->tap(*field);
  ASSERT_TRUE(kit::Keyboard::isVisible());

  driver->pressKey(Key::down);
  settle();
  EXPECT_TRUE(sizes->picked.empty()) << "the field has focus, not the picker";

  driver->tapAt(centre() + Point{-90, 0});  // on the sizes' band
  EXPECT_TRUE(picker->isFirstResponder());
  EXPECT_FALSE(field->isFirstResponder());
  settle();
  EXPECT_FALSE(kit::Keyboard::isVisible()) << "a picker takes no typing";

  driver->pressKey(Key::down);
  driver->pressKey(Key::down);
  settle();
  driver->pressKey(Key::up);
  settle();
  driver->pressKey(Key::right);
  driver->pressKey(Key::right);  // no column further right
  driver->pressKey(Key::down);
  settle();
  EXPECT_EQ(sizes->picked, (std::vector<int>{2, 1, 101}));
  EXPECT_EQ(picker->focusedComponent(), 1);

  // Out of sight it turns no more.
  picker->setAlpha(0);
  driver->pressKey(Key::down);
  settle();
  EXPECT_EQ(sizes->picked, (std::vector<int>{2, 1, 101}));
}

// A row that shows a picker in place of the keyboard takes no focus itself: the arrows go to the
// picker in view, the front one of those a tap could reach.
TEST_F(PickerViewTest, WithNothingFocusedTheArrowsTurnThePickerInView) {
  auto faded = std::make_shared<PickerView>(Rect(0, 500, 375, 216));
  auto other = std::make_shared<Sizes>();
  faded->setDataSource(other);
  faded->setDelegate(other);
  faded->setAlpha(0);
  page->addSubview(faded);
  ASSERT_FALSE(window->firstResponder());

  driver->pressKey(Key::down);
  settle();
  EXPECT_EQ(sizes->picked, std::vector<int>{1});
  EXPECT_TRUE(other->picked.empty()) << "a see-through picker is out of sight";

  // Behind a screen that covers the window, it is out of reach.
  auto cover = std::make_shared<kit::View>(window->bounds());
  window->addSubview(cover);
  driver->pressKey(Key::down);
  settle();
  EXPECT_EQ(sizes->picked, std::vector<int>{1});
}

TEST_F(PickerViewTest, CodeSelectsWithoutTellingAndReloadKeepsTheSelectionWithinTheRows) {
  picker->selectRow(9, 0, true);
  settle();
  EXPECT_EQ(picker->selectedRow(0), 5);
  EXPECT_EQ(picker->wheelPosition(0), 5);
  EXPECT_TRUE(sizes->picked.empty());
  EXPECT_EQ(driver->find(support::By::text("XXL")), picker);

  sizes->titles = {"One size"};
  picker->reloadAllComponents();
  EXPECT_EQ(picker->selectedRow(0), 0);
  EXPECT_EQ(picker->visibleText(), "One size");
  driver->wheel(*picker, 1);
  settle();
  EXPECT_TRUE(sizes->picked.empty());
}

}  // namespace
