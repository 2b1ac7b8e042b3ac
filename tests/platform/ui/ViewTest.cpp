#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <numbers>

#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::Point;
using kit::Rect;
using kit::TextRange;
using kit::View;

class ViewTest : public support::TestEnvironment {};

TEST_F(ViewTest, RectHelpersFollowThePlatformRules) {
  const Rect r(10, 20, 100, 50);
  EXPECT_EQ(r.maxX(), 110);
  EXPECT_EQ(r.midY(), 45);
  EXPECT_TRUE(r.contains(Point{10, 20}));
  EXPECT_FALSE(r.contains(Point{110, 40}));  // the far edge is outside
  EXPECT_EQ(Rect(0, 0, -10, -10).standardized(), Rect(-10, -10, 10, 10));
  EXPECT_EQ(r.intersection(Rect(100, 60, 50, 50)), Rect(100, 60, 10, 10));
  EXPECT_FALSE(r.intersection(Rect(110, 20, 5, 5)).has_value());
  EXPECT_EQ(r.inset({5, 10, 15, 20}), Rect(20, 25, 70, 30));
  EXPECT_EQ(r.unionWith(Rect(0, 0, 1, 1)), Rect(0, 0, 110, 70));
}

TEST_F(ViewTest, FrameFollowsCentreBoundsAndTransform) {
  auto view = std::make_shared<View>(Rect(10, 10, 100, 40));
  EXPECT_EQ(view->center(), (Point{60, 30}));
  view->setTransform(kit::AffineTransform::scale(2, 2));
  EXPECT_EQ(view->frame(), Rect(-40, -10, 200, 80));
  EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 40));  // bounds are untouched by the transform

  // A quarter turn about the centre swaps width and height on screen.
  view->setTransform(kit::AffineTransform::rotation(std::numbers::pi / 2));
  const Rect f = view->frame();
  EXPECT_NEAR(f.width(), 40, 1e-9);
  EXPECT_NEAR(f.height(), 100, 1e-9);
  EXPECT_NEAR(f.midX(), 60, 1e-9);
}

TEST_F(ViewTest, ConvertsPointsThroughOffsetsScrollOriginsAndTransforms) {
  auto window = std::make_shared<kit::Window>();
  auto outer = std::make_shared<View>(Rect(20, 100, 200, 200));
  auto inner = std::make_shared<View>(Rect(10, 10, 50, 50));
  window->addSubview(outer);
  outer->addSubview(inner);
  EXPECT_EQ(inner->convertPointTo({0, 0}, nullptr), (Point{30, 110}));
  EXPECT_EQ(inner->convertPointFrom({30, 110}, nullptr), (Point{0, 0}));

  // Moving the bounds origin (as scrolling does) moves the content the other way.
  outer->setBounds(Rect(0, 40, 200, 200));
  EXPECT_EQ(inner->convertPointTo({0, 0}, window.get()), (Point{30, 70}));

  inner->setTransform(kit::AffineTransform::scale(2, 2));
  const Point p = inner->convertPointTo({0, 0}, outer.get());  // corner moves out by half a size
  EXPECT_EQ(p, (Point{-15, -15}));
  EXPECT_EQ(inner->convertPointFrom(p, outer.get()), (Point{0, 0}));
}

TEST_F(ViewTest, SubviewOrderAndOwnership) {
  auto parent = std::make_shared<View>();
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
  parent->addSubview(a);
  parent->addSubview(b);
  parent->insertSubview(c, 0);
  EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
  parent->bringSubviewToFront(*c);
  parent->sendSubviewToBack(*b);
  EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));
  parent->insertSubviewAbove(b, *a);
  EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));

  // Adding to another parent moves the view; an ancestor cannot become a subview.
  auto other = std::make_shared<View>();
  other->addSubview(a);
  EXPECT_EQ(parent->subviews().size(), 2u);
  EXPECT_EQ(a->superview(), other);
  a->addSubview(other);
  EXPECT_TRUE(a->subviews().empty());

  // The superview link is weak: a released parent leaves its subviews without one.
  std::weak_ptr<View> weakParent = parent;
  parent.reset();
  EXPECT_TRUE(weakParent.expired());
  EXPECT_EQ(b->superview(), nullptr);
}

TEST_F(ViewTest, ViewWithTagSearchesDepthFirst) {
  auto root = std::make_shared<View>();
  auto child = std::make_shared<View>();
  auto grandchild = std::make_shared<View>();
  root->addSubview(child);
  child->addSubview(grandchild);
  grandchild->setTag(7);
  EXPECT_EQ(root->viewWithTag(7), grandchild);
  EXPECT_EQ(root->viewWithTag(8), nullptr);
}

class CountingView : public View {
 public:
  using View::View;
  void layoutSubviews() override {
    ++layouts;
    if (alsoMark)
      std::exchange(alsoMark, nullptr)->setNeedsLayout();
    if (!subviews().empty())
      subviews().front()->setFrame(Rect(0, 0, bounds().size.width / 2, 10));
  }
  void didMoveToWindow() override { windowMoves.push_back(window() != nullptr); }
  int layouts = 0;
  std::vector<bool> windowMoves;
  // Marked for layout by this view's next layout.
  View* alsoMark = nullptr;
};

TEST_F(ViewTest, LayoutRunsOnceOnTheNextTurnOfTheMainQueue) {
  auto window = std::make_shared<kit::Window>();
  auto view = std::make_shared<CountingView>(Rect(0, 0, 100, 100));
  view->addSubview(std::make_shared<View>());
  window->addSubview(view);
  queue().runUntilIdle();
  EXPECT_EQ(view->layouts, 1);
  EXPECT_EQ(view->subviews().front()->frame().size.width, 50);

  view->setFrame(Rect(0, 0, 300, 100));
  view->setNeedsLayout();
  EXPECT_EQ(view->layouts, 1);  // nothing until the queue turns (or layoutIfNeeded)
  queue().runUntilIdle();
  EXPECT_EQ(view->layouts, 2);
  EXPECT_EQ(view->subviews().front()->frame().size.width, 150);

  view->setCenter({10, 10});  // moving does not need a layout
  queue().runUntilIdle();
  EXPECT_EQ(view->layouts, 2);

  view->removeFromSuperview();
  EXPECT_EQ(view->windowMoves, (std::vector<bool>{true, false}));
}

// The root's layoutIfNeeded goes down only where a view was marked, yet reaches every marked
// one, however it came to be marked: deep in the tree, moved with its subtree from elsewhere, or
// by its superview's own layout while the pass is under way.
TEST_F(ViewTest, LayoutReachesEveryMarkedViewHoweverDeep) {
  struct Case {
    const char* how;
    std::function<void(View& root, CountingView& deep)> mark;
    int layouts;  // of the deep view, once the root is laid out
  };
  const Case cases[] = {
      {"nothing marked", [](View&, CountingView&) {}, 0},
      {"marked itself", [](View&, CountingView& deep) { deep.setNeedsLayout(); }, 1},
      {"moved, marked, from a tree of its own",
       [](View& root, CountingView& deep) {
         auto elsewhere = std::make_shared<View>();
         auto holder = std::make_shared<View>();
         elsewhere->addSubview(holder);
         holder->addSubview(deep.sharedAs<View>());
         deep.setNeedsLayout();
         root.subviews().front()->addSubview(holder);
       },
       1},
      {"marked by its superview's layout",
       [](View&, CountingView& deep) {
         auto parent = std::static_pointer_cast<CountingView>(deep.superview());
         parent->alsoMark = &deep;
         parent->setNeedsLayout();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto root = std::make_shared<View>(Rect(0, 0, 100, 100));
    std::shared_ptr<View> at = root;
    for (int depth = 0; depth < 6; ++depth) {
      auto next = std::make_shared<CountingView>(Rect(0, 0, 100, 100));
      at->addSubview(next);
      at = next;
    }
    auto deep = std::make_shared<CountingView>(Rect(0, 0, 10, 10));
    at->addSubview(deep);
    root->layoutIfNeeded();
    deep->layouts = 0;
    c.mark(*root, *deep);
    root->layoutIfNeeded();
    EXPECT_EQ(deep->layouts, c.layouts);
    root->layoutIfNeeded();
    EXPECT_EQ(deep->layouts, c.layouts) << "laid out once";
  }
}

TEST_F(ViewTest, LabelMeasuresWithTheDeterministicTextMeasure) {
  kit::Label label;
  label.setFont(kit::Font::systemFont(10));  // 5 points a character, 12 points a line
  label.setText("one two three");
  EXPECT_EQ(label.sizeThatFits({0, 0}), (kit::Size{65, 12}));

  // Several lines wrap at spaces within the width; trailing spaces take no room.
  label.setNumberOfLines(0);
  EXPECT_EQ(label.sizeThatFits({30, 0}), (kit::Size{25, 36}));
  label.setNumberOfLines(2);
  EXPECT_EQ(label.sizeThatFits({30, 0}), (kit::Size{15, 24}));

  label.setText("");
  EXPECT_EQ(label.sizeThatFits({100, 0}), (kit::Size{0, 0}));

  // Attributed runs measure in their own font.
  kit::AttributedString text("abcd");
  text.addAttribute(kit::TextAttribute::font, kit::Font::systemFont(20), {2, 2});
  label.setAttributedText(text);
  EXPECT_EQ(label.text(), "abcd");
  label.setNumberOfLines(1);
  EXPECT_EQ(label.sizeThatFits({0, 0}), (kit::Size{30, 24}));
  label.sizeToFit();
  EXPECT_EQ(label.frame().size, (kit::Size{30, 24}));
}

TEST_F(ViewTest, AttributedRunsAddressUtf16Ranges) {
  // "é" is one UTF-16 unit, the emoji two.
  kit::AttributedString text("é😀x");
  EXPECT_EQ(text.length(), 4u);
  EXPECT_TRUE(text.addAttribute(kit::TextAttribute::foregroundColor, kit::Color::white(), {1, 2}));
  EXPECT_FALSE(text.addAttribute(kit::TextAttribute::kern, 1.0, {3, 2}));  // past the end
  kit::TextRange effective;
  EXPECT_EQ(text.attribute<kit::Color>(kit::TextAttribute::foregroundColor, 2),
            kit::Color::white());
  text.attributes(1, &effective);
  EXPECT_EQ(effective, (kit::TextRange{1, 2}));
  EXPECT_FALSE(text.attribute<kit::Color>(kit::TextAttribute::foregroundColor, 3).has_value());
  EXPECT_EQ(kit::Utf16::replacing("é😀x", {1, 2}, "ab"), "éabx");
  EXPECT_FALSE(kit::Utf16::replacing("é😀x", {2, 1}, "").has_value());  // inside the pair
}

// Text limits count user-perceived characters of the text an edit would leave, whatever the
// UTF-16 range the edit replaces.
TEST_F(ViewTest, CountsTheCharactersAnEditWouldLeave) {
  const std::string flag = "\U0001F1EB\U0001F1F7";  // two code points, four UTF-16 units
  const std::string emoji = "\U0001F600";           // two UTF-16 units
  struct Case {
    std::string text;
    TextRange range;
    std::string replacement;
    std::size_t expected;
  };
  const std::vector<Case> cases{
      {"abc", {3, 0}, "d", 4},
      {"abc", {1, 1}, "", 2},
      {"ab" + emoji, {2, 2}, "x", 3},          // a selected emoji replaced by a letter
      {"ab" + flag, {2, 4}, "xy", 4},          // a selected flag replaced by two letters
      {"ab", {2, 0}, flag, 3},                 // a flag typed is one character
      {"ab" + emoji, {2, 2}, flag + flag, 4},  // an emoji replaced by two flags
      {"cafe", {4, 0}, "\u0301", 4},           // a combining accent joins the e before it
      {"e\u0301", {1, 1}, "", 1},              // removing the accent leaves the e
      {"abc", {2, 9}, "", 2},                  // a range past the end stops at the end
      {"a" + emoji, {2, 1}, "", 2},            // inside the pair: nothing counted as removed
      {"", {0, 0}, "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::Utf16::characterCountReplacing(c.text, c.range, c.replacement), c.expected)
        << c.text << " [" << c.range.location << "+" << c.range.length << "] " << c.replacement;
  }
}

TEST_F(ViewTest, FontsFallBackToTheSystemFace) {
  EXPECT_EQ(kit::Font::namedOrSystem("AvenirNext-DemiBold", 12).name, "AvenirNext-DemiBold");
  EXPECT_EQ(kit::Font::namedOrSystem("NoSuchFace", 12), kit::Font::systemFont(12));
  EXPECT_FALSE(kit::Font::named("NoSuchFace", 12).has_value());
}

}  // namespace
