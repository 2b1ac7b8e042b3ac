#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/render/TextPainter.hpp"
#include "platform/render/TextShaper.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::Color;
using kit::Rect;

class RendererTest : public rendertest::RenderTestEnvironment {};

::testing::AssertionResult near(const Color& actual,
                                const Color& expected,
                                double tolerance = 0.03) {
  const double worst =
      std::max({std::abs(actual.red - expected.red), std::abs(actual.green - expected.green),
                std::abs(actual.blue - expected.blue), std::abs(actual.alpha - expected.alpha)});
  if (worst <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "colour (" << actual.red << ", " << actual.green << ", " << actual.blue << ", "
         << actual.alpha << "), expected (" << expected.red << ", " << expected.green << ", "
         << expected.blue << ", " << expected.alpha << ")";
}

// A view with rounded corners, a border, a translucent child, a scaled child and a clipped child.
TEST_F(RendererTest, PicturesAreConvertedToPremultipliedPixelsExactly) {
  // Rows of a picture with no transparency, with some, and with none visible; each pixel must
  // come out as the alpha and the colour times alpha / 255, rounded.
  const int width = 37;  // not a multiple of any vector width
  const std::uint8_t alphas[][2] = {{255, 255}, {255, 128}, {0, 1}, {254, 255}};
  std::vector<std::uint8_t> rgba;
  for (const auto& alpha : alphas) {
    for (int x = 0; x < width; ++x) {
      rgba.push_back(static_cast<std::uint8_t>(7 * x));
      rgba.push_back(static_cast<std::uint8_t>(255 - 3 * x));
      rgba.push_back(static_cast<std::uint8_t>(40 + x));
      rgba.push_back(x == width - 1 ? alpha[1] : alpha[0]);
    }
  }
  const kit::Image image(width, 4, rgba, 1);
  const kit::Surface surface = kit::Surface::fromImage(image);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      const std::uint32_t a = p[3];
      const auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      const std::uint32_t expected = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
      ASSERT_EQ(surface.row(y)[x], expected) << "row " << y << ", pixel " << x;
    }
  }
}

TEST_F(RendererTest, PaintsLayerPropertiesWhereThePhoneWould) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 100, 100));
  auto card = std::make_shared<kit::View>(Rect(10, 10, 80, 80));
  card->setBackgroundColor(Color{1, 0, 0, 1});
  card->layer().cornerRadius = 20;
  card->layer().borderWidth = 4;
  card->layer().borderColor = Color{0, 0, 1, 1};
  card->setClipsToBounds(true);
  root->addSubview(card);
  auto faded = std::make_shared<kit::View>(Rect(20, 20, 20, 20));
  faded->setBackgroundColor(Color::white());
  faded->setAlpha(0.5);
  card->addSubview(faded);
  auto overflowing = std::make_shared<kit::View>(Rect(70, 40, 40, 10));  // cut at the card's edge
  overflowing->setBackgroundColor(Color{0, 1, 0, 1});
  card->addSubview(overflowing);
  auto scaled = std::make_shared<kit::View>(Rect(40, 50, 10, 10));
  scaled->setBackgroundColor(Color::black());
  scaled->setTransform(
      kit::AffineTransform::scale(2, 2));  // about its centre: 40..60 x 50..70 in card
  card->addSubview(scaled);

  for (double scale : {1.0, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    const kit::Surface s = kit::Renderer(scale).render(*root);
    ASSERT_EQ(s.pixelWidth(), static_cast<int>(100 * scale));
    const auto at = [&](double x, double y) {
      return s.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_TRUE(near(at(11, 11), Color::clear())) << "rounded corner";
    EXPECT_TRUE(near(at(50, 11), Color{0, 0, 1, 1})) << "border";
    EXPECT_TRUE(near(at(50, 20), Color{1, 0, 0, 1})) << "background";
    EXPECT_TRUE(near(at(35, 35), Color{1, 0.5, 0.5, 1}, 0.05)) << "half-transparent white";
    EXPECT_TRUE(near(at(85, 55), Color{0, 1, 0, 1})) << "child inside the card";
    EXPECT_TRUE(near(at(95, 55), Color::clear())) << "child cut by the card's clip";
    EXPECT_TRUE(near(at(52, 62), Color::black())) << "scaled child, outside its own frame";
  }
}

TEST_F(RendererTest, ShadowFallsBelowTheViewByItsOffset) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 100, 100));
  root->setBackgroundColor(Color::white());
  auto card = std::make_shared<kit::View>(Rect(20, 20, 60, 40));
  card->setBackgroundColor(Color::white());
  card->layer().shadowOpacity = 1;
  card->layer().shadowRadius = 0;
  card->layer().shadowOffset = {0, 6};
  card->layer().shadowColor = Color::black();
  root->addSubview(card);
  auto blurred = std::make_shared<kit::View>(Rect(20, 80, 60, 10));
  blurred->setBackgroundColor(Color::white());
  blurred->layer().shadowOpacity = 1;
  blurred->layer().shadowRadius = 4;
  blurred->layer().shadowOffset = {0, 0};
  root->addSubview(blurred);
  const kit::Surface s = kit::Renderer(2).render(*root);
  EXPECT_TRUE(near(s.pixel(100, 124), Color::black())) << "hard shadow below the card";
  EXPECT_TRUE(near(s.pixel(100, 100), Color::white())) << "the card itself";
  EXPECT_TRUE(near(s.pixel(100, 134), Color::white())) << "beyond the offset";
  const Color soft = s.pixel(100, 157);  // 1.5 points above the second view
  EXPECT_GT(soft.red, 0.2);
  EXPECT_LT(soft.red, 0.95) << "a blurred shadow fades out around the view";
}

TEST_F(RendererTest, PaintsOnlyWhatIsOnScreen) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 100, 100));
  auto strip = std::make_shared<kit::View>(Rect(0, 0, 100, 100));
  strip->setClipsToBounds(true);
  root->addSubview(strip);
  for (int i = 0; i < 50; ++i) {
    auto row = std::make_shared<kit::View>(Rect(0, i * 20.0, 100, 20));
    row->setBackgroundColor(Color::gray());
    strip->addSubview(row);
  }
  auto hidden = std::make_shared<kit::View>(Rect(0, 0, 10, 10));
  hidden->setBackgroundColor(Color::black());
  hidden->setHidden(true);
  root->addSubview(hidden);
  kit::Renderer renderer(2);
  const kit::Surface s = renderer.render(*root);
  // The root, the strip and the five rows inside it.
  EXPECT_EQ(renderer.paintedViewCount(), 7u);
  EXPECT_TRUE(near(s.pixel(5, 5), Color::gray()));
}

// Rows of a list below its visible part are skipped with what is inside them (a row's label, its
// shadow to blur), unless something inside reaches into what is shown.
TEST_F(RendererTest, RowsOutsideTheListsVisiblePartAreSkippedWithTheirSubviews) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 100, 100));
  root->setBackgroundColor(Color::white());
  auto list = std::make_shared<kit::View>(Rect(0, 0, 100, 100));
  list->setClipsToBounds(true);
  root->addSubview(list);
  for (int i = 0; i < 10; ++i) {
    // Each a little narrower than the one before, so that no two shadows are alike.
    auto row = std::make_shared<kit::View>(Rect(5, 5 + i * 30.0, 90 - i, 25));
    row->setBackgroundColor(Color{0.9, 0.9, 0.7, 1});
    row->layer().shadowOpacity = 0.5;
    row->layer().shadowRadius = 3;
    auto label = std::make_shared<kit::Label>(Rect(5, 5, 80, 15));
    label->setText("Row " + std::to_string(i));
    row->addSubview(label);
    list->addSubview(row);
  }
  // Below the list's visible part too, but with a badge hanging up into it.
  auto holder = std::make_shared<kit::View>(Rect(0, 150, 100, 20));
  auto badge = std::make_shared<kit::View>(Rect(70, -70, 20, 20));
  badge->setBackgroundColor(Color{0, 0, 1, 1});
  holder->addSubview(badge);
  list->addSubview(holder);
  kit::Renderer renderer(2);
  const kit::Surface s = renderer.render(*root);
  // The four rows in view (the fourth starts at 95) are blurred, the six below are not.
  EXPECT_EQ(renderer.shadowsBlurred(), 4u);
  // The root, the list, four rows with their labels, the holder and its badge.
  EXPECT_EQ(renderer.paintedViewCount(), 12u);
  EXPECT_TRUE(near(s.pixel(2 * 80, 2 * 90), Color{0, 0, 1, 1})) << "the badge";
  EXPECT_TRUE(near(s.pixel(2 * 50, 2 * 20), Color{0.9, 0.9, 0.7, 1})) << "the first row";
}

class CrossView : public kit::View {
 public:
  using kit::View::View;
  void draw(kit::GraphicsContext& g, const Rect& rect) override {
    drawnRect = rect;
    g.setStrokeColor(Color{0, 0.5, 0, 1});
    g.setLineWidth(4);
    g.beginPath();
    g.moveTo({0, 0});
    g.addLineTo({bounds().width(), bounds().height()});
    g.strokePath();
  }
  Rect drawnRect;
};

// Sizes on a wheel that a finger holds between two rows.
TEST_F(RendererTest, APickerMidTurnPaintsInsideItsFrameWithTheBandRowDarkest) {
  struct Sizes : kit::PickerViewDataSource, kit::PickerViewDelegate {
    int pickerViewNumberOfRows(kit::PickerView&, int) override { return 40; }
    std::optional<std::string> pickerViewTitleForRow(kit::PickerView&, int row, int) override {
      return "Size " + std::to_string(row);
    }
  };
  auto sizes = std::make_shared<Sizes>();
  auto window = std::make_shared<kit::Window>(Rect(0, 0, 300, 400));
  window->setBackgroundColor(Color::white());
  auto picker = std::make_shared<kit::PickerView>(Rect(50, 100, 200, 150));
  picker->setDataSource(sizes);
  picker->setDelegate(sizes);
  picker->selectRow(20, 0);
  window->addSubview(picker);
  support::ScreenDriver driver(window);
  auto finger = driver.press(*picker);
  finger.moveTo({0, -kit::PickerView::kRowHeight * 0.4});
  ASSERT_NEAR(picker->wheelPosition(0), 20.4, 1e-9);

  const kit::Surface s = kit::Renderer(2).render(*window);
  const Rect frame = picker->frame();
  const auto darkest = [&](Rect area) {
    double least = 1;
    for (int y = static_cast<int>(area.minY() * 2); y < static_cast<int>(area.maxY() * 2); ++y) {
      for (int x = static_cast<int>(area.minX() * 2); x < static_cast<int>(area.maxX() * 2); ++x) {
        const Color c = s.pixel(x, y);
        least = std::min(least, (c.red + c.green + c.blue) / 3);
      }
    }
    return least;
  };
  // Rows reach past the top and bottom of the frame, which cuts them.
  EXPECT_EQ(darkest(Rect(0, 0, 300, frame.minY())), 1) << "above";
  EXPECT_EQ(darkest(Rect(0, frame.maxY(), 300, 400 - frame.maxY())), 1) << "below";
  EXPECT_EQ(darkest(Rect(0, frame.minY(), frame.minX(), frame.height())), 1) << "left";
  // The row nearest the band is drawn darkest, and those further off fade.
  const double bandTop = frame.midY() - kit::PickerView::kRowHeight / 2;
  const double inBand = darkest(Rect(frame.minX(), bandTop + 4, frame.width(), 20));
  const double twoBelow = darkest(Rect(frame.minX(), bandTop + 2 * 32 - 6, frame.width(), 20));
  EXPECT_LT(inBand, 0.3);
  EXPECT_GT(twoBelow, inBand + 0.25);
  finger.lift();
}

TEST_F(RendererTest, ViewsDrawTheirOwnPathsOverTheirBackground) {
  auto view = std::make_shared<CrossView>(Rect(0, 0, 40, 40));
  view->setBackgroundColor(Color::white());
  const kit::Surface s = kit::Renderer(2).render(*view);
  EXPECT_EQ(view->drawnRect, Rect(0, 0, 40, 40));
  EXPECT_TRUE(near(s.pixel(40, 40), Color{0, 0.5, 0, 1}));
  EXPECT_TRUE(near(s.pixel(70, 10), Color::white()));
}

// Fills far past its bounds whatever it is asked to draw.
class SpillingView : public kit::View {
 public:
  using kit::View::View;
  void draw(kit::GraphicsContext& g, const Rect&) override {
    g.setFillColor(Color{0, 0, 1, 1});
    g.fillRect(bounds().insetBy(-20, -20));
  }
};

// A view's own picture, text, control or drawing shows within its bounds, however much larger it
// is than the view (a button collapsed to no width shows no picture at all); only a view that
// says it paints beyond its bounds shows more.
TEST_F(RendererTest, NothingPaintsPastItsViewsBoundsUnlessTheViewSaysSo) {
  const auto red = kit::Image::filled({30, 30}, Color{1, 0, 0, 1});
  const auto picture = [&](Rect frame) {
    auto view = std::make_shared<kit::ImageView>(frame);
    view->setImage(red);
    view->setContentMode(kit::ContentMode::center);
    return view;
  };
  auto label = std::make_shared<kit::Label>(Rect(0, 0, 40, 6));
  label->setText("MMMM");
  label->setFont(kit::Font::systemFont(20));
  auto collapsed = std::make_shared<kit::Button>(Rect(0, 0, 0, 30));
  collapsed->setImage(red, kit::ControlState::normal);
  auto dots = std::make_shared<kit::PageControl>(Rect(0, 0, 20, 6));
  dots->setNumberOfPages(10);
  dots->pageIndicatorTintColor = Color::black();
  auto spilling = picture(Rect(0, 0, 10, 10));
  spilling->setPaintsBeyondBounds(true);
  const struct {
    const char* name;
    std::shared_ptr<kit::View> view;
    bool beyond;
  } cases[] = {
      {"image view", picture(Rect(0, 0, 10, 10)), false},
      {"label", label, false},
      {"switch", std::make_shared<kit::Switch>(), false},
      {"page control", dots, false},
      {"own drawing", std::make_shared<SpillingView>(Rect(0, 0, 10, 10)), false},
      {"button of no width", collapsed, false},
      {"image view that paints beyond its bounds", spilling, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = std::make_shared<kit::View>(Rect(0, 0, 100, 100));
    root->setBackgroundColor(Color::white());
    if (dynamic_cast<kit::Switch*>(c.view.get()))
      c.view->setFrame(Rect(0, 0, 20, 10));
    c.view->setCenter({50, 50});
    root->addSubview(c.view);
    root->layoutIfNeeded();
    const kit::Surface s = kit::Renderer(2).render(*root);
    // Every pixel outside the view's frame stays white.
    const Rect frame = c.view->frame();
    int painted = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        const kit::Point p{(x + 0.5) / 2, (y + 0.5) / 2};
        if (!frame.insetBy(-0.5, -0.5).contains(p) && !near(s.pixel(x, y), Color::white()))
          ++painted;
      }
    }
    if (c.beyond)
      EXPECT_GT(painted, 0);
    else
      EXPECT_EQ(painted, 0);
  }
}

TEST_F(RendererTest, BitmapContextComposesPicturesAtItsScale) {
  kit::BitmapContext base({20, 10}, true, 2);
  const auto photo = base.image();
  kit::BitmapContext bitmap(photo->size(), false, 3);
  bitmap.context().drawImage(*photo, Rect({0, 0}, photo->size()));
  auto pin = kit::Image::filled({4, 4}, Color{1, 0, 0, 1});
  bitmap.context().drawImage(*pin, Rect(8, 3, 4, 4));
  const auto image = bitmap.image();
  EXPECT_EQ(image->pixelWidth(), 60);
  EXPECT_EQ(image->scale(), 3);
  EXPECT_TRUE(near(image->pixel(30, 15), Color{1, 0, 0, 1}));
  EXPECT_TRUE(near(image->pixel(5, 5), Color::white()));
}

TEST_F(RendererTest, SpinnerShowsTheFrameOfTheClocksTime) {
  auto spinner = std::make_shared<kit::ActivityIndicatorView>();
  spinner->startAnimating();
  const auto frame = [&] { return kit::Renderer(2).render(*spinner).toImage()->rgba(); };
  const auto first = frame();
  clock().advance(1.0 / 12);
  EXPECT_NE(frame(), first);
  clock().advance(7.0 / 12);  // a whole turn of eight steps
  EXPECT_EQ(frame(), first);
}

// A label sized by layout shows all of its text: painting it in a wider box changes nothing.
TEST_F(RendererTest, LabelsSizedByLayoutAreNeverCut) {
  const struct {
    const char* text;
    const char* face;
    double size;
  } cases[] = {
      {"Oversized wool coat", "AvenirNext-DemiBold", 17},
      {"iiiiiiiiiiilllll WWWWW", "System", 13},
      {"Señora ¿qué tal? — 45 €", "HelveticaNeue-Bold", 22},
      {"细节 details", "AvenirNext-Regular", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto label = std::make_shared<kit::Label>();
    label->setText(c.text);
    label->setFont(kit::Font::namedOrSystem(c.face, c.size));
    label->sizeToFit();
    const Rect fitted = label->frame();
    EXPECT_GT(fitted.width(), 0);
    auto wide = std::make_shared<kit::View>(Rect(0, 0, fitted.width() + 50, fitted.height()));
    wide->addSubview(label);
    const kit::Surface narrowPicture = kit::Renderer(2).render(*wide);
    label->setFrame(Rect(0, 0, fitted.width() + 50, fitted.height()));
    const kit::Surface widePicture = kit::Renderer(2).render(*wide);
    const auto result =
        rendertest::compareWithin(narrowPicture, widePicture, std::string("label-") + c.face, 0);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

// A field's placeholder is painted as a one-line label in the placeholder grey would be: whole when
// it fits, ending in an ellipsis when it is longer than the field, never cut through a letter.
TEST_F(RendererTest, AFieldsPlaceholderEndsInAnEllipsisWhenItDoesNotFit) {
  const Color placeholderGrey{0.78, 0.78, 0.80, 1};
  for (const char* placeholder : {"Search", "Search designers, items and people"}) {
    SCOPED_TRACE(placeholder);
    const Rect frame(0, 0, 200, 36);
    const kit::Font font = kit::Font::systemFont(15);
    auto fieldRoot = std::make_shared<kit::View>(frame);
    fieldRoot->setBackgroundColor(Color::white());
    auto field = std::make_shared<kit::TextField>(frame);
    field->setFont(font);
    field->setPlaceholder(placeholder);
    fieldRoot->addSubview(field);
    auto labelRoot = std::make_shared<kit::View>(frame);
    labelRoot->setBackgroundColor(Color::white());
    auto label = std::make_shared<kit::Label>(frame);
    label->setFont(font);
    label->setText(placeholder);
    label->setTextColor(placeholderGrey);
    labelRoot->addSubview(label);
    const auto result =
        rendertest::compareWithin(kit::Renderer(2).render(*fieldRoot),
                                  kit::Renderer(2).render(*labelRoot), "field-placeholder", 0);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

// A shown clear button is a grey disc crossed in white at the field's end, and the text stops
// short of it instead of running beneath.
TEST_F(RendererTest, AFieldsClearButtonIsACrossedDiscThatTheTextStopsShortOf) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 36));
  root->setBackgroundColor(Color::white());
  auto field = std::make_shared<kit::TextField>(root->bounds());
  field->setText(std::string(40, 'W'));
  field->setTextColor(Color::black());
  field->clearButtonMode = kit::TextFieldViewMode::always;
  root->addSubview(field);
  const Rect disc = field->clearButtonRect();
  const Rect text = field->textRect();
  ASSERT_LT(text.maxX(), disc.minX());
  const kit::Surface s = kit::Renderer(2).render(*root);
  const auto at = [&s](double x, double y) { return s.pixel(int(x * 2), int(y * 2)); };
  const Color grey{0.70, 0.70, 0.73, 1};
  EXPECT_TRUE(near(at(disc.midX(), disc.midY()), Color::white())) << "the cross";
  EXPECT_TRUE(near(at(disc.midX(), disc.maxY() - 2), grey)) << "the disc";
  for (double x = text.maxX() + 0.5; x < disc.minX(); x += 0.5)
    EXPECT_TRUE(near(at(x, disc.midY()), Color::white())) << x;
}

// The measure breaks lines where painting breaks them and finds the character under a point.
TEST_F(RendererTest, MeasuredLayoutMatchesThePaintedLines) {
  const kit::Font font = kit::Font::systemFont(16);
  const std::string text = "Linen shirts and wide trousers for warm days";
  const kit::TextLayout layout(text, font, 120, 0, kit::LineBreakMode::byWordWrapping);
  ASSERT_GT(layout.lines().size(), 1u);
  kit::TextRequest request;
  request.text = text;
  request.font = font;
  request.width = 120;
  const auto painted = kit::TextShaper::shared().layout(request);
  ASSERT_EQ(static_cast<std::size_t>(pango_layout_get_line_count(painted.get())),
            layout.lines().size());
  std::size_t covered = 0;
  for (const auto& line : layout.lines()) {
    EXPECT_EQ(line.range.location, covered);
    EXPECT_LE(line.width, 120);
    covered = line.range.end();
  }
  EXPECT_EQ(covered, text.size());
  // Two lines kept of several: cut and marked.
  const kit::TextLayout two(text, font, 120, 2, kit::LineBreakMode::byWordWrapping);
  EXPECT_EQ(two.lines().size(), 2u);
  EXPECT_TRUE(two.isTruncated());
  EXPECT_NEAR(two.size().height, 2 * kit::TextLayout::lineHeight(font), 1.0);
  // The first character of the second line, found by a point just inside it.
  const auto& second = layout.lines()[1];
  EXPECT_EQ(layout.characterIndex({1, second.y + 2}, 120, kit::TextAlignment::left),
            second.range.location);
}

// A label in a box tall enough for all its lines paints no more of them than its limit, however
// its mode breaks them: nothing below the last line kept, and that line painted.
TEST_F(RendererTest, ALabelPaintsNoMoreLinesThanItsLimit) {
  const kit::Font font = kit::Font::systemFont(15);
  const double line = kit::TextLayout::lineHeight(font);
  const kit::LineBreakMode modes[] = {kit::LineBreakMode::byWordWrapping,
                                      kit::LineBreakMode::byCharWrapping,
                                      kit::LineBreakMode::byTruncatingTail};
  for (const kit::LineBreakMode mode : modes) {
    for (const int limit : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << ", " << limit);
      auto label = std::make_shared<kit::Label>(Rect(0, 0, 120, 8 * line));
      label->setBackgroundColor(Color::white());
      label->setTextColor(Color::black());
      label->setFont(font);
      label->setNumberOfLines(limit);
      label->setLineBreakMode(mode);
      label->setText("Linen shirts and wide trousers for warm days by the sea");
      const kit::Surface s = kit::Renderer(2).render(*label);
      const auto inkInRows = [&s](double top, double bottom) {
        int ink = 0;
        for (int y = static_cast<int>(2 * top); y < static_cast<int>(2 * bottom); ++y) {
          for (int x = 0; x < s.pixelWidth(); ++x)
            ink += s.pixel(x, y).red < 0.5;
        }
        return ink;
      };
      // The lines kept are centred down the box.
      const double top = (8 - limit) * line / 2;
      EXPECT_GT(inkInRows(top + (limit - 1) * line, top + limit * line), 0) << "the last line kept";
      EXPECT_EQ(inkInRows(top + limit * line, 8 * line), 0) << "below it";
    }
  }
}

// A label whose text keeps margins from its edges.
class InsetLabel : public kit::Label {
 public:
  using Label::Label;
  kit::Rect textRect() const override { return bounds().inset({6, 14, 6, 10}); }
};

// Where a tap finds a character must be where the renderer paints it: every character of labels
// aligned left, centred and right, wrapped, with margins and in a box taller than the text.
TEST_F(RendererTest, ATapOnALabelFindsTheCharacterPaintedThere) {
  struct Case {
    const char* name;
    kit::TextAlignment alignment;
    int lines;
    bool inset;
    Rect frame;
  };
  const Case cases[] = {
      {"one line, left", kit::TextAlignment::natural, 1, false, Rect(0, 0, 340, 24)},
      {"one line, centred", kit::TextAlignment::center, 1, false, Rect(0, 0, 340, 24)},
      {"one line, right, margins", kit::TextAlignment::right, 1, true, Rect(0, 0, 340, 40)},
      {"wrapped, left, tall", kit::TextAlignment::natural, 0, false, Rect(0, 0, 150, 160)},
      {"wrapped, centred, margins", kit::TextAlignment::center, 0, true, Rect(0, 0, 170, 150)},
      {"wrapped, right", kit::TextAlignment::right, 0, false, Rect(0, 0, 150, 120)},
  };
  const std::string text = "Walk in #linen, a #summer_2026 look";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<kit::Label> label =
        c.inset ? std::make_shared<InsetLabel>(c.frame) : std::make_shared<kit::Label>(c.frame);
    label->setText(text);
    label->setFont(kit::Font::systemFont(15));
    label->setTextAlignment(c.alignment);
    label->setNumberOfLines(c.lines);
    const Rect box = label->textRect();
    // The request the renderer paints a label with.
    kit::TextRequest request;
    request.text = label->text();
    request.font = label->font();
    request.width = box.width();
    request.maxLines = label->numberOfLines();
    request.mode = label->lineBreakMode();
    request.alignment = label->textAlignment();
    request.ellipsize = true;
    const kit::TextPainter painter(request);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ')
        continue;
      // A character that starts a line also marks the end of the line before, zero wide.
      auto rects = painter.selectionRects(i, i + 1, box, true);
      std::erase_if(rects, [](const Rect& r) { return r.width() <= 0; });
      ASSERT_EQ(rects.size(), 1u) << i;
      const kit::Point centre{rects[0].midX(), rects[0].midY()};
      EXPECT_EQ(label->characterIndex(centre), std::optional<std::size_t>(i))
          << "'" << text[i] << "' at " << centre.x << "," << centre.y;
    }
  }
}

// Every symbol and emoji the app's screens show has a glyph in the installed fonts (no
// missing-glyph boxes), and emoji paint in their own colours, whatever colour the text has.
TEST_F(RendererTest, SymbolsAndEmojiHaveGlyphsAndEmojiPaintInColour) {
  const struct {
    const char* text;
    bool emoji;
  } cases[] = {
      {"\u2039 \u203A \u2713 \u2714 \u2715 \u2630 \u2192 \u2197 \u2122 \u00a9 \u2022", false},
      {"\u25BE \u25B4 \u25C9 \u2665 \u2661 \u201C\u201D \u21e7 \u232b", false},
      {"\U0001F4F7", true},             // photo
      {"\U0001F3A5", true},             // video
      {"\U0001F4D6", true},             // lookbook
      {"\U0001F4CD", true},             // place
      {"\U0001F507 \U0001F50A", true},  // sound off and on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    kit::TextRequest request;
    request.text = c.text;
    request.font = kit::Font::systemFont(24);
    const auto layout = kit::TextShaper::shared().layout(request);
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.get()), 0) << "missing-glyph boxes";
    if (!c.emoji)
      continue;
    auto label = std::make_shared<kit::Label>();
    label->setText(c.text);
    label->setFont(request.font);
    label->setTextColor(Color::black());
    label->sizeToFit();
    const kit::Surface picture = kit::Renderer(2).render(*label);
    double mostColourful = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
      for (int x = 0; x < picture.pixelWidth(); ++x) {
        const Color p = picture.pixel(x, y);
        if (p.alpha < 0.5)
          continue;
        mostColourful = std::max(
            mostColourful, std::max({p.red, p.green, p.blue}) - std::min({p.red, p.green, p.blue}));
      }
    }
    EXPECT_GT(mostColourful, 0.3) << "the emoji painted in the text's own black";
  }
}

// A window paints frame after frame into one surface: each frame equals one painted afresh, with
// nothing left of the frame before where the new one is clear, and the memory made ready for
// frames is blank.
TEST_F(RendererTest, AFramePaintedAgainIntoTheSameSurfaceEqualsAFreshOne) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 120, 90));
  auto card = std::make_shared<kit::View>(Rect(10, 10, 50, 40));
  card->setBackgroundColor(Color{0.2, 0.4, 0.8, 1});
  card->layer().cornerRadius = 6;
  root->addSubview(card);
  kit::Renderer::prepareFrames(*root, 2, 1);
  kit::BackgroundQueue::shared().waitUntilIdle();
  kit::Renderer renderer(2);
  auto frame = std::make_unique<kit::Surface>(renderer.newFrame(*root));
  ASSERT_EQ(frame->pixelWidth(), 240);
  ASSERT_EQ(frame->pixelHeight(), 180);
  for (int y = 0; y < frame->pixelHeight(); ++y) {
    ASSERT_TRUE(std::all_of(frame->row(y), frame->row(y) + frame->pixelWidth(),
                            [](std::uint32_t p) { return p == 0; }))
        << "row " << y << " of a new frame is not blank";
  }
  const kit::Surface* kept = frame.get();
  // Exactly the same pixels: no channel of any pixel apart.
  const auto sameAsAFreshFrame = [&] {
    const auto comparison =
        rendertest::compareWithin(*frame, kit::Renderer(2).render(*root), "frame-painted-again", 0);
    EXPECT_TRUE(comparison.matches) << comparison.message;
  };
  renderer.render(*root, frame);
  sameAsAFreshFrame();
  // The card moves and turns translucent; the root has no background, so where the card was the
  // frame must be clear again.
  card->setFrame(Rect(55, 35, 50, 40));
  card->setAlpha(0.5);
  renderer.render(*root, frame);
  EXPECT_EQ(frame.get(), kept) << "the same frame, painted again";
  sameAsAFreshFrame();
  EXPECT_EQ(frame->pixel(30, 30).alpha, 0) << "the card's old place";
}

}  // namespace
