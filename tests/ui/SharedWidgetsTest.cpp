/*
 * Tests the app's shared widgets one by one on the test screen: pinch zoom on image views, the
 * card and title bar looks, button loading spinners, rounded buttons, the notched border, the text
 * cell's borders, hashtag finding and hit-testing taps on a label's text. Gesture tests drive
 * fingers through window() and screen() and move time with clock() and queue(). Drawing is checked
 * by handing a view a PathRecorder in place of a real graphics context.
 */
#include <gmock/gmock.h>

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "kelbrin/PaddingLabel.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/ui/ButtonLoading.hpp"
#include "src/ui/Hashtags.hpp"
#include "src/ui/ImageViewZoom.hpp"
#include "src/ui/RoundedButton.hpp"
#include "src/ui/SimpleTextCollectionCell.hpp"
#include "src/ui/TapOnText.hpp"
#include "src/ui/TrianglePointDownBorderView.hpp"
#include "src/ui/ViewStyles.hpp"
#include "tests/support/NullGraphicsContext.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using tavlin::Hashtags;
using tavlin::ImageViewZoom;
using testing::ElementsAre;

class SharedWidgetsTest : public support::ScreenTestEnvironment<> {
 protected:
  // A picture in the middle of the home screen, zoomable.
  std::shared_ptr<kit::ImageView> zoomablePicture() {
    // A 200 by 200 red picture at (80, 200); settle lets the window lay it out before touches are
    // aimed at its centre.
    auto picture = std::make_shared<kit::ImageView>(kit::Image::filled({200, 200}, {1, 0, 0, 1}));
    picture->setFrame({80, 200, 200, 200});
    home()->view()->addSubview(picture);
    ImageViewZoom::setPinchZoomEnabled(*picture, true);
    settle();
    return picture;
  }
};

TEST_F(SharedWidgetsTest, APinchZoomsWhileTheFingersStayAndSpringsBackWhenTheyLift) {
  auto picture = zoomablePicture();
  const kit::Point c = support::ScreenDriver::frameInWindow(*picture).center();
  // The two fingers start 80 points apart around the centre, then move 15 points outward each in
  // four 0.02-second steps, ending 200 apart.
  auto a = window().touchDown({c.x - 40, c.y});
  auto b = window().touchDown({c.x + 40, c.y});
  for (int step = 1; step <= 4; ++step) {
    clock().advance(0.02);
    window().touchesMove({{a, {c.x - 40 - 15 * step, c.y}}, {b, {c.x + 40 + 15 * step, c.y}}});
  }
  const double scale = ImageViewZoom::currentScale(*picture);
  EXPECT_GT(scale, 1.5);
  // The zoom is applied to the layer's 3D transform: the x scale matches currentScale, and the z
  // entry holds kDepthScale.
  EXPECT_DOUBLE_EQ(picture->layer().transform().m[0][0], scale);
  EXPECT_DOUBLE_EQ(picture->layer().transform().m[2][2], ImageViewZoom::kDepthScale);

  // Lifting both fingers snaps the picture back to scale 1 and the identity transform, with an
  // animation of kSnapBackDuration still running.
  window().touchUp(a);
  window().touchUp(b);
  queue().runUntilIdle();
  EXPECT_EQ(ImageViewZoom::currentScale(*picture), 1);
  EXPECT_TRUE(picture->transform().isIdentity());
  ASSERT_FALSE(picture->runningAnimations().empty());
  EXPECT_DOUBLE_EQ(picture->runningAnimations().front()->duration(),
                   ImageViewZoom::kSnapBackDuration);
}

TEST_F(SharedWidgetsTest, APanMovesOnlyAZoomedPictureAndAPinchInwardsChangesNothing) {
  auto picture = zoomablePicture();
  // A drag on an unzoomed picture leaves its layer transform unchanged. A pinch inward to half
  // size also leaves it unchanged, and the scale stays 1.
  screen().drag(*picture, {30, 30});
  EXPECT_TRUE(picture->layer().transform().isIdentity());
  screen().pinch(*picture, 0.5);
  EXPECT_TRUE(picture->layer().transform().isIdentity());
  EXPECT_EQ(ImageViewZoom::currentScale(*picture), 1);
}

TEST_F(SharedWidgetsTest, SwitchingZoomOffAndOnReusesTheSameRecognizers) {
  auto picture = zoomablePicture();
  ASSERT_EQ(picture->gestureRecognizers().size(), 2u);
  // The pinch is first and the pan second, and the pinch may be recognised together with the pan.
  const auto pinch = picture->gestureRecognizers()[0];
  const auto pan = picture->gestureRecognizers()[1];
  EXPECT_TRUE(pinch->canRecognizeSimultaneously(*pan));

  // Switching zoom off removes both recognisers but leaves user interaction on. Switching it back
  // on attaches the very same two objects again.
  ImageViewZoom::setPinchZoomEnabled(*picture, false);
  EXPECT_TRUE(picture->gestureRecognizers().empty());
  EXPECT_FALSE(ImageViewZoom::isPinchZoomEnabled(*picture));
  EXPECT_TRUE(picture->isUserInteractionEnabled());
  ImageViewZoom::setPinchZoomEnabled(*picture, true);
  ASSERT_EQ(picture->gestureRecognizers().size(), 2u);
  EXPECT_EQ(picture->gestureRecognizers()[0], pinch);
  EXPECT_EQ(picture->gestureRecognizers()[1], pan);
  EXPECT_TRUE(ImageViewZoom::isPinchZoomEnabled(*picture));
}

TEST_F(SharedWidgetsTest, AViewAtTheAddressOfAGoneOneStartsUnzoomable) {
  // Both views are made in one block of memory, so the second lies at the first's address, as the
  // allocator often (not always) places a view made after another has gone.
  alignas(kit::ImageView) static std::byte block[sizeof(kit::ImageView)];
  const auto inBlock = [] {
    return std::shared_ptr<kit::ImageView>(new (block) kit::ImageView(),
                                           [](kit::ImageView* view) { view->~ImageView(); });
  };
  {
    auto gone = inBlock();
    ImageViewZoom::setPinchZoomEnabled(*gone, true);
    ASSERT_TRUE(ImageViewZoom::isPinchZoomEnabled(*gone));
  }
  auto fresh = inBlock();
  // A view built where a zoomable one used to be must not inherit its zoom state or recognisers.
  EXPECT_FALSE(ImageViewZoom::isPinchZoomEnabled(*fresh));
  EXPECT_TRUE(fresh->gestureRecognizers().empty());
}

TEST_F(SharedWidgetsTest, TheCardLookAndTheTitleBarLook) {
  kit::View card({0, 0, 100, 60});
  // The card look sets a 3-point corner radius, a shadow at 0.8 opacity with radius 3 and a
  // 2-point downward offset, and leaves clipping off. After the call the no-argument query reports
  // true.
  tavlin::ViewStyles::setMaterialDesign(card, true);
  EXPECT_FALSE(card.clipsToBounds());
  EXPECT_EQ(card.layer().cornerRadius, 3);
  EXPECT_EQ(card.layer().shadowOpacity, 0.8);
  EXPECT_EQ(card.layer().shadowRadius, 3);
  EXPECT_EQ(card.layer().shadowOffset.height, 2);
  EXPECT_DOUBLE_EQ(card.layer().shadowColor->red, 0.615686274509804);
  EXPECT_TRUE(tavlin::ViewStyles::materialDesign());

  card.setClipsToBounds(true);
  // Switching the look off clears the radius, the shadow opacity and the shadow colour, but leaves
  // clipping as it was set.
  tavlin::ViewStyles::setMaterialDesign(card, false);
  EXPECT_EQ(card.layer().cornerRadius, 0);
  EXPECT_EQ(card.layer().shadowOpacity, 0);
  EXPECT_FALSE(card.layer().shadowColor);
  EXPECT_TRUE(card.clipsToBounds()) << "switching the look off leaves clipping alone";

  kit::View bar({0, 0, 375, 44});
  tavlin::ViewStyles::setNavBarDesign(bar, false);
  EXPECT_TRUE(bar.subviews().empty());
  // The title bar look adds one line, 1 point high, along the bottom of the 44-high bar; switching
  // it off beforehand added nothing.
  tavlin::ViewStyles::setNavBarDesign(bar, true);
  ASSERT_EQ(bar.subviews().size(), 1u);
  EXPECT_EQ(bar.subviews()[0]->frame(), kit::Rect(0, 43, 375, 1));
}

TEST_F(SharedWidgetsTest, AButtonShowsASpinnerInPlaceOfItsTitleWhileLoading) {
  auto button = std::make_shared<kit::Button>(kit::Rect{20, 100, 200, 44});
  button->setTitle("Sign in", kit::ControlState::normal);
  home()->view()->addSubview(button);
  tavlin::ButtonLoading::setLoading(*button, true);
  settle();
  std::shared_ptr<kit::ActivityIndicatorView> spinner;
  for (const auto& view : button->subviews()) {
    if (auto found = std::dynamic_pointer_cast<kit::ActivityIndicatorView>(view))
      spinner = found;
  }
  ASSERT_TRUE(spinner);
  EXPECT_TRUE(spinner->isAnimating());
  // The spinner sits at (100, 22), the middle of the button's 200 by 44 bounds. The button is made
  // untappable and its title clear, so only the spinner shows.
  EXPECT_EQ(spinner->center(), kit::Point(100, 22));
  EXPECT_FALSE(button->isUserInteractionEnabled());
  EXPECT_EQ(button->titleColor(kit::ControlState::normal), kit::Color::clear());

  // A second setLoading(true) adds another spinner. setLoading(false) removes every spinner and
  // restores interaction and a black title.
  tavlin::ButtonLoading::setLoading(*button, true);  // a second spinner, as on the phone
  tavlin::ButtonLoading::setLoading(*button, false);
  for (const auto& view : button->subviews())
    EXPECT_FALSE(std::dynamic_pointer_cast<kit::ActivityIndicatorView>(view));
  EXPECT_TRUE(button->isUserInteractionEnabled());
  EXPECT_EQ(button->titleColor(kit::ControlState::normal), kit::Color::black());
}

TEST_F(SharedWidgetsTest, ARoundedButtonsCornersHideItsShadowWhenSetAfterIt) {
  tavlin::RoundedButton button({0, 0, 120, 40});
  button.setBorderWidth(2);
  button.setBorderColor(kit::Color::white());
  EXPECT_EQ(button.layer().borderWidth, 2);
  EXPECT_EQ(button.layer().borderColor, kit::Color::white());
  // The shadow look leaves masksToBounds off so the shadow can show. A corner radius set
  // afterwards turns masking on, and a radius of 0 turns it off again.
  button.setShadowDesign(true);
  EXPECT_FALSE(button.layer().masksToBounds);
  EXPECT_EQ(button.layer().shadowOpacity, 0.8);
  button.setCornerRadius(8);
  EXPECT_TRUE(button.layer().masksToBounds);
  button.setCornerRadius(0);
  EXPECT_FALSE(button.layer().masksToBounds);
  button.setShadowDesign(false);
  EXPECT_EQ(button.layer().shadowOpacity, 0);
  EXPECT_FALSE(button.layer().shadowColor);
}

// Records the segments a view strokes.
class PathRecorder : public support::NullGraphicsContext {
 public:
  std::vector<std::pair<kit::Point, kit::Point>> segments;
  kit::Point at;
  bool stroked = false;
  bool filled = false;
  kit::Color stroke;
  double width = 0;

  void setStrokeColor(const kit::Color& color) override { stroke = color; }
  void setLineWidth(double w) override { width = w; }
  void beginPath() override { segments.clear(); }
  void moveTo(kit::Point p) override { at = p; }
  // Each line is recorded from the current point, which then moves to the line's end.
  void addLineTo(kit::Point p) override {
    segments.emplace_back(at, p);
    at = p;
  }
  void fillPath() override { filled = true; }
  void strokePath() override { stroked = true; }
};

TEST_F(SharedWidgetsTest, TheNotchedBorderStrokesFourSegmentsWithTheNotchInTheMiddle) {
  tavlin::TrianglePointDownBorderView border({0, 0, 200, 8});
  PathRecorder recorder;
  border.draw(recorder, border.bounds());
  const double depth = tavlin::TrianglePointDownBorderView::kNotchDepth;
  using Segment = std::pair<kit::Point, kit::Point>;
  // The notch is centred on the 200-wide view at 100. Its sides start and end 12.5 either side, at
  // 87.5 and 112.5, and its point is kNotchDepth down.
  EXPECT_THAT(recorder.segments,
              ElementsAre(Segment{{0, 0}, {87.5, 0}}, Segment{{87.5, 0}, {100, depth}},
                          Segment{{100, depth}, {112.5, 0}}, Segment{{112.5, 0}, {200, 0}}));
  EXPECT_TRUE(recorder.stroked);
  EXPECT_FALSE(recorder.filled);
  EXPECT_EQ(recorder.width, 1);
  // The stroke colour's red and blue components are compared with byte values scaled to 0 to 1.
  EXPECT_NEAR(recorder.stroke.red, 0xC8 / 255.0, 1e-9);
  EXPECT_NEAR(recorder.stroke.blue, 0xCC / 255.0, 1e-9);
}

TEST_F(SharedWidgetsTest, TheTextCellShowsTheOneBorderItsStyleNames) {
  using Style = tavlin::SimpleTextCollectionCell::BorderStyle;
  tavlin::SimpleTextCollectionCell cell;
  struct Case {
    Style style;
    double notched, top, bottom;
  };
  // Each style shows at most one of the three borders at alpha 1 and leaves the others at 0. none
  // shows no border at all.
  for (const Case& c : {Case{Style::none, 0, 0, 0}, Case{Style::top, 0, 1, 0},
                        Case{Style::topPointDown, 1, 0, 0}, Case{Style::bottom, 0, 0, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.style));
    cell.configure(c.style, "Designers", "System", 15);
    EXPECT_EQ(cell.topPointDownBorder()->alpha(), c.notched);
    EXPECT_EQ(cell.topBorder()->alpha(), c.top);
    EXPECT_EQ(cell.bottomBorder()->alpha(), c.bottom);
    EXPECT_EQ(cell.simpleTextLabel()->text(), "Designers");
  }
  EXPECT_EQ(cell.simpleTextLabel()->font().size, 15);
  // An unknown face name keeps the previous 15-point font and ignores the new size, while the text
  // is still replaced.
  cell.configure(Style::none, "By country", "No-Such-Face", 22);
  EXPECT_EQ(cell.simpleTextLabel()->text(), "By country");
  EXPECT_EQ(cell.simpleTextLabel()->font().size, 15) << "an unknown face keeps the font";
}

TEST_F(SharedWidgetsTest, HashtagsAreFoundInOrderWithTheirHashSign) {
  struct Case {
    const char* text;
    std::vector<std::string> tags;
  };
  for (const Case& c : {
           // Tags keep their '#', come in text order and keep duplicates. Letters and digits of
           // other scripts count, a following '#' starts a new tag, a lone '#' is returned as "#",
           // and empty text gives none.
           Case{"Love #summer_2024 and #مرحبا!", {"#summer_2024", "#مرحبا"}},
           Case{"a # b", {"#"}},
           Case{"#red#blue", {"#red", "#blue"}},
           Case{"#red and #red again", {"#red", "#red"}},
           Case{"digits of any script #٣٤ and #१२", {"#٣٤", "#१२"}},
           Case{"no tags, #é stops at the accent", {"#"}},
           Case{"", {}},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Hashtags::hashtags(c.text), c.tags);
  }
}

TEST_F(SharedWidgetsTest, ATapCountsOnlyOnTheCharactersOfTheRangeWhereTheLabelDrawsThem) {
  // Font size 10: every character 5 points wide, lines 12 high. The range is "#tag" in the
  // text "ab #tag"; `left` is where "#" is drawn and `top` where its line starts.
  struct Case {
    const char* name;
    kit::TextAlignment alignment;
    std::optional<kit::TextAlignment> paragraph;  // an attributed text's own alignment
    kit::EdgeInsets insets;
    kit::Size size;
    int lines;
    const char* text;
    double left;
    double top;
  };
  const kit::EdgeInsets none{0, 0, 0, 0};
  // "ab #tag" is 7 characters, 35 points wide, with '#' 15 points in. Centred in 200 it starts at
  // (200 - 35) / 2 = 82.5, so '#' is at 97.5; right-aligned it starts at 165, so '#' is at 180. A
  // 40-high label centres its 12-high line at top 14.
  const Case cases[] = {
      {"left", kit::TextAlignment::left, {}, none, {200, 12}, 1, "ab #tag", 15, 0},
      {"natural", kit::TextAlignment::natural, {}, none, {200, 12}, 1, "ab #tag", 15, 0},
      // 35 points of text in 200: centred from 82.5, right-aligned from 165.
      {"centre", kit::TextAlignment::center, {}, none, {200, 12}, 1, "ab #tag", 97.5, 0},
      {"right", kit::TextAlignment::right, {}, none, {200, 12}, 1, "ab #tag", 180, 0},
      {"paragraph",
       kit::TextAlignment::left,
       kit::TextAlignment::right,
       none,
       {200, 12},
       1,
       "ab #tag",
       180,
       0},
      // Margins of 4 above and 20 on the left move the text; a taller label centres it.
      {"margins", kit::TextAlignment::left, {}, {4, 20, 4, 20}, {200, 20}, 1, "ab #tag", 35, 4},
      {"centred block", kit::TextAlignment::left, {}, none, {200, 40}, 1, "ab #tag", 15, 14},
      // 40 points wide: "xxxxx xxxxx " fills the first line, "#tag" starts the second.
      {"wrapped", kit::TextAlignment::left, {}, none, {40, 24}, 0, "xxxxx #tag", 0, 12},
      {"wrapped right", kit::TextAlignment::right, {}, none, {40, 24}, 0, "xxxxx #tag", 20, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kelbrin::PaddingLabel label(kit::Rect({0, 0}, c.size));
    label.textInsets = c.insets;
    label.setFont(kit::Font::systemFont(10));
    label.setTextAlignment(c.alignment);
    label.setNumberOfLines(c.lines);
    kit::AttributedString text(c.text, {{kit::TextAttribute::font, kit::Font::systemFont(10)}});
    if (c.paragraph) {
      kit::ParagraphStyle style;
      style.alignment = *c.paragraph;
      // The paragraph style spans the whole text, so its alignment overrides the label's own in
      // the paragraph case.
      text.addAttribute(kit::TextAttribute::paragraphStyle, style, {0, text.length()});
    }
    label.setAttributedText(text);
    const std::string_view whole(c.text);
    // The range starts at the first '#' and covers the four characters of "#tag".
    const tavlin::TapOnText::Range range{whole.find('#'), 4};
    // y is the middle of the 12-high line holding the tag.
    const double y = c.top + 6;
    // The points are the middles of the character before '#' (-2.5), of '#' (+2.5) and of 'g'
    // (+17.5), and the middle of the character after 'g' (+22.5), so only points over the range's
    // own characters count.
    EXPECT_FALSE(tavlin::TapOnText::isPointOnText({c.left - 2.5, y}, label, range));
    EXPECT_TRUE(tavlin::TapOnText::isPointOnText({c.left + 2.5, y}, label, range));
    EXPECT_TRUE(tavlin::TapOnText::isPointOnText({c.left + 17.5, y}, label, range));
    EXPECT_FALSE(tavlin::TapOnText::isPointOnText({c.left + 22.5, y}, label, range));
    EXPECT_FALSE(tavlin::TapOnText::isPointOnText({c.left + 2.5, c.top - 1}, label, range))
        << "above the line";
  }
}

}  // namespace
