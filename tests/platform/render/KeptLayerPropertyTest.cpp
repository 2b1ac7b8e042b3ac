// Every property a kind of view paints from, changed on a view whose layer the renderer keeps,
// paints it again: the next frames show the change and equal the same tree painted the reference
// way (every view painted afresh). One table per kind the renderer paints: a plain view's own
// fields (background, corners, border, shadow, place, transform), pictures, labels, text fields
// and text views, switches, page dots, spinners, pickers, table cells with their table's
// separators, buttons, bars, pages of HTML and views that draw themselves. A property that a
// kind's painting reads and its fingerprint leaves out shows here as a frame that did not change.
// The tables of the kinds with a painter run once per registered painter (`KindPainters`), so a
// painter added without a table here fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/render/painters/KindPainters.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollapsibleTableSectionHeader.hpp"
#include "platform/ui/DatePicker.hpp"
#include "platform/ui/HtmlView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

using kit::Color;
using kit::Rect;

// Brings the environment's clock() into the public part, so table functions that receive the test
// by reference can move time on, as the spinner table does.
class KeptLayerPropertyTest : public rendertest::RenderTestEnvironment {
 public:
  using rendertest::RenderTestEnvironment::clock;
};

// The smallest change of one channel that each change below makes somewhere.
constexpr int kKeptLayerChangeShows = 16;

// A picture of `w` x `h` pixels in diagonal stripes of `color` and white.
std::shared_ptr<kit::Image> keptLayerStripes(int w, int h, const Color& color, double scale = 1) {
  // Four bytes per pixel in rows of `w`. The cast happens before the multiply, so the size is
  // computed in size_t: 40 x 30 stripes take 4800 bytes.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Bands run along the diagonals x + y and are four pixels wide. Where x + y is 0..3 the
      // pixel takes `color`, where it is 4..7 it is white, and so on.
      const bool band = ((x + y) / 4) % 2 == 0;
      // Row-major offset: in a 40-pixel-wide picture, pixel (2, 1) starts at (1 * 40 + 2) * 4 =
      // 168.
      std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      // Components in 0..1 are scaled to 0..255 and truncated, so the red's 0.85 becomes 216 (from
      // 216.75) and white's 1.0 becomes 255.
      p[0] = static_cast<std::uint8_t>((band ? color.red : 1.0) * 255);
      p[1] = static_cast<std::uint8_t>((band ? color.green : 1.0) * 255);
      p[2] = static_cast<std::uint8_t>((band ? color.blue : 1.0) * 255);
      // Every pixel is opaque, so a change behind a picture never shows through it.
      p[3] = 255;
    }
  }
  // The scale goes to the picture unchanged, so the same pixels can be handed over at another
  // scale, as the "twice the scale" change does.
  return std::make_shared<kit::Image>(w, h, std::move(rgba), scale);
}

// The three colours differ pairwise by well over 16 steps in some channel (red against blue in
// red: 0.85 - 0.1 of 255 is about 191), so swapping one for another clears kKeptLayerChangeShows.
constexpr Color kKeptLayerRed{0.85, 0.1, 0.1, 1};
constexpr Color kKeptLayerBlue{0.1, 0.2, 0.85, 1};
constexpr Color kKeptLayerGreen{0.1, 0.6, 0.2, 1};

// A white window of 200 x 150 points: what every scene below is painted in.
std::shared_ptr<kit::Window> keptLayerWindow() {
  // Every scene paints on white, so a view taken away or moved leaves white where it was.
  auto window = std::make_shared<kit::Window>(Rect(0, 0, 200, 150));
  window->setBackgroundColor(Color::white());
  return window;
}

// One entry of a kind's table: `what` names the change in the failure trace and `apply` makes the
// change on a scene that was already painted.
template <typename Scene>
struct KeptLayerChange {
  const char* what;
  std::function<void(Scene&)> apply;
};

// For each change, on a fresh scene painted until its still frames are copied from the layers
// kept of it (for the kinds that are kept): the next two frames show the change and equal the
// scene painted the reference way, and so does a frame kept from before the change and painted
// again only where the change is (as the desktop window paints).
template <typename Scene>
void expectEachChangePaintsAgain(const std::vector<KeptLayerChange<Scene>>& changes) {
  // The index goes into the names of the compared images, so a failing change can be told from its
  // neighbours.
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto& change = changes[i];
    SCOPED_TRACE(change.what);
    // A fresh scene per change: changes never pile up, and each is measured against the scene as
    // built.
    Scene scene;
    // Laid out before the first frame, so the frames before and after a change differ only by the
    // change.
    scene.root->layoutIfNeeded();
    // This renderer, the window one below and each reference one are built with the same argument,
    // so their surfaces line up pixel for pixel.
    kit::Renderer renderer(2);
    // Two frames before the counters are read. By the third frame, `before`, a kept kind's layers
    // exist, and the third frame can be checked to paint none again.
    renderer.render(*scene.root);
    renderer.render(*scene.root);
    // Counters taken after the second frame, so the checks below measure the third frame alone.
    const std::size_t painted = renderer.layersPainted();
    const std::size_t composited = renderer.layersComposited();
    // The unchanged picture that every later frame is compared with.
    const kit::Surface before = renderer.render(*scene.root);
    // Only kinds marked kept are held to this. Switches, spinners and pickers are painted every
    // frame, so their painted count rises on a still frame.
    if (Scene::kKept) {
      EXPECT_EQ(renderer.layersPainted(), painted) << "the still scene paints no layer again";
      EXPECT_GT(renderer.layersComposited(), composited);
      // With each layer kept, only the window itself counts as painted in the still frame. Every
      // other view is composited from its layer.
      EXPECT_EQ(renderer.paintedViewCount(), 1u) << "the still window is copied from its layer";
    }
    // A window's frame kept from frame to frame, painted again only where the scene changed.
    kit::Renderer window(2);
    // Starts empty; the first renderChanges fills it with a whole frame, and later calls paint
    // into it in place.
    std::unique_ptr<kit::Surface> kept;
    window.renderChanges(*scene.root, kept);
    // The second call meets an unchanged scene. For a kept kind it must report that it painted
    // nothing.
    const auto still = window.renderChanges(*scene.root, kept);
    if (Scene::kKept) {
      EXPECT_FALSE(still) << "a still scene paints nothing of a kept frame";
    }
    // Layout again after the change, because frame, bounds and inset changes move subviews only
    // once laid out.
    change.apply(scene);
    scene.root->layoutIfNeeded();
    // The window paints only where this change is, into the frame it kept from before. That frame
    // is checked against the reference once, below.
    window.renderChanges(*scene.root, kept);
    // Two frames after the change. The first has to paint the change, and the second, copied from
    // the layers kept again, must still show it and not an older layer.
    for (int frame = 0; frame < 2; ++frame) {
      const kit::Surface after = renderer.render(*scene.root);
      // Each frame must differ from `before` by more than 16 in some channel somewhere. A property
      // left out of a kind's fingerprint lets the old layer through, and the frame then equals
      // `before`.
      EXPECT_GT(rendertest::largestChannelDifference(after, before), kKeptLayerChangeShows)
          << "the change shows in frame " << frame;
      // A new reference renderer for each frame paints every view afresh, so nothing it shows
      // comes from a kept layer.
      const kit::Surface reference =
          kit::Renderer(2, kit::Renderer::Mode::reference).render(*scene.root);
      // Gives names such as "kept-layer-APlainViewsOwnFields-3-0": test, change index, frame.
      const std::string name = std::string("kept-layer-") +
                               testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                               std::to_string(i) + "-" + std::to_string(frame);
      const auto comparison = rendertest::compareWithReference(after, reference, name);
      EXPECT_TRUE(comparison.matches) << comparison.message;
      // The kept window frame was painted once after the change, so it is compared only on the
      // first pass.
      if (frame == 0) {
        const auto inPart = rendertest::compareWithReference(*kept, reference, name + "-in-part");
        EXPECT_TRUE(inPart.matches) << "painted again where it changed: " << inPart.message;
      }
    }
  }
}

// --- A plain view: what the renderer paints of every view ---

struct KeptLayerPlainScene {
  // Read as a compile-time constant by expectEachChangePaintsAgain to decide whether the
  // still-frame checks apply.
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::View> box = std::make_shared<kit::View>(Rect(20, 20, 80, 60));
  // In the box's coordinates the dot spans x 50 to 100 and y 40 to 70, past the box's 80 x 60.
  // Clipping and rounding the box's corners therefore change what shows of it.
  std::shared_ptr<kit::View> dot = std::make_shared<kit::View>(Rect(50, 40, 50, 30));
  std::shared_ptr<kit::View> card = std::make_shared<kit::View>(Rect(120, 30, 50, 50));

  KeptLayerPlainScene() {
    box->setBackgroundColor(Color{0.6, 0.7, 0.9, 1});
    box->layer().borderWidth = 2;
    box->layer().borderColor = Color::black();
    dot->setBackgroundColor(kKeptLayerRed);
    box->addSubview(dot);  // reaches past the box's bottom right corner
    card->setBackgroundColor(Color{0.95, 0.9, 0.8, 1});
    // The card has a shadow from the start, so changing the shadow's colour, opacity, offset or
    // radius changes pixels. The box has none until "shadow shown".
    card->layer().shadowOpacity = 0.6;
    card->layer().shadowRadius = 4;
    root->addSubview(box);
    root->addSubview(card);
  }
};

// Runs by itself: a plain view's fields are painted for every view, not by one kind's painter, so
// this table has no painter's name.
TEST_F(KeptLayerPropertyTest, APlainViewsOwnFields) {
  using S = KeptLayerPlainScene;
  expectEachChangePaintsAgain<S>({
      {"background colour", [](S& s) { s.box->setBackgroundColor(kKeptLayerGreen); }},
      {"background taken away", [](S& s) { s.box->setBackgroundColor(std::nullopt); }},
      {"corner radius", [](S& s) { s.box->layer().cornerRadius = 20; }},
      {"clips to its bounds", [](S& s) { s.box->setClipsToBounds(true); }},
      {"border width", [](S& s) { s.box->layer().borderWidth = 6; }},
      {"border colour", [](S& s) { s.box->layer().borderColor = kKeptLayerBlue; }},
      {"shadow shown", [](S& s) { s.box->layer().shadowOpacity = 0.8; }},
      {"shadow colour", [](S& s) { s.card->layer().shadowColor = kKeptLayerRed; }},
      {"shadow opacity", [](S& s) { s.card->layer().shadowOpacity = 1; }},
      {"shadow offset across",
       [](S& s) {
         // Moves the shadow along both axes, unlike the change below, which moves it along one.
         s.card->layer().shadowOffset = {8, -3};
       }},
      {"shadow offset down",
       [](S& s) {
         // Only the vertical part of the offset changes, from zero to 8.
         s.card->layer().shadowOffset = {0, 8};
       }},
      {"shadow radius", [](S& s) { s.card->layer().shadowRadius = 12; }},
      {"a child hidden", [](S& s) { s.dot->setHidden(true); }},
      {"a child faded", [](S& s) { s.dot->setAlpha(0.3); }},
      {"a child moved across",
       [](S& s) {
         // The dot's centre starts at (75, 55), its origin plus half of 50 x 30. Here only x
         // changes, 75 to 50.
         s.dot->setCenter({50, 55});
       }},
      {"a child moved down",
       [](S& s) {
         // Only the y of the centre changes, 55 to 30.
         s.dot->setCenter({75, 30});
       }},
      {"a child resized", [](S& s) { s.dot->setBounds(Rect(0, 0, 20, 20)); }},
      // A quarter turn keeps its edges on whole pixels, where any way of painting it agrees.
      {"a child turned",
       [](S& s) { s.dot->setTransform(kit::AffineTransform::rotation(std::numbers::pi / 2)); }},
      {"the origin of its bounds (scrolled)", [](S& s) { s.box->setBounds(Rect(10, 10, 80, 60)); }},
  });
}

// --- Pictures ---

struct KeptLayerImageScene {
  // Also a kept kind: the renderer keeps its layers.
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  // Its 40 x 30 picture sits centred in the 60 x 40 view with 10 points to each side and 5 above
  // and below.
  std::shared_ptr<kit::ImageView> picture = std::make_shared<kit::ImageView>(Rect(40, 10, 60, 40));
  // A picture larger than its view, cut at its bounds.
  std::shared_ptr<kit::ImageView> overflowing =
      std::make_shared<kit::ImageView>(Rect(70, 100, 60, 30));

  KeptLayerImageScene() {
    picture->setImage(keptLayerStripes(40, 30, kKeptLayerRed));
    picture->setContentMode(kit::ContentMode::center);
    overflowing->setImage(keptLayerStripes(100, 44, kKeptLayerBlue));
    overflowing->setContentMode(kit::ContentMode::center);
    root->addSubview(picture);
    root->addSubview(overflowing);
  }
};

// Not a test of its own. The painter test below calls it through the table under the painter's
// name, so the fixture parameter is part of the shared signature even when unused.
void keptLayerImageViewChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerImageScene;
  expectEachChangePaintsAgain<S>({
      {"picture", [](S& s) { s.picture->setImage(keptLayerStripes(40, 30, kKeptLayerBlue)); }},
      {"picture taken away", [](S& s) { s.picture->setImage(nullptr); }},
      {"picture at twice the scale",
       [](S& s) { s.picture->setImage(keptLayerStripes(40, 30, kKeptLayerRed, 2)); }},
      {"larger picture",
       [](S& s) { s.picture->setImage(keptLayerStripes(80, 60, kKeptLayerRed)); }},
      {"content mode", [](S& s) { s.picture->setContentMode(kit::ContentMode::scaleToFill); }},
      {"drawn as a template, the same pixels",
       [](S& s) {
         // The picture's pixels are kept and only its rendering mode changes, so the frame changes
         // only if the mode is read when painting.
         s.picture->setImage(
             s.picture->image()->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate));
       }},
      {"highlighted, with a picture for it",
       [](S& s) {
         // Both steps in one change: the highlighted picture is set first, then the view is
         // highlighted, so the green stripes take the place of the red.
         s.picture->setHighlightedImage(keptLayerStripes(40, 30, kKeptLayerGreen));
         s.picture->setHighlighted(true);
       }},
      {"paints beyond its bounds", [](S& s) { s.overflowing->setPaintsBeyondBounds(true); }},
  });
}

// A template picture's tint, set on the window, reaches the picture.
struct KeptLayerTemplateScene {
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::ImageView> picture = std::make_shared<kit::ImageView>(Rect(40, 30, 60, 40));

  KeptLayerTemplateScene() {
    // Drawn as a template from the start, so its colour comes from a tint, not from the red of its
    // stripes.
    picture->setImage(keptLayerStripes(40, 30, kKeptLayerRed)
                          ->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate));
    root->addSubview(picture);
  }
};

void keptLayerTemplateTintChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerTemplateScene;
  expectEachChangePaintsAgain<S>({
      {"the window's tint", [](S& s) { s.root->setTintColor(kKeptLayerRed); }},
      {"the view's own tint", [](S& s) { s.picture->setTintColor(kKeptLayerGreen); }},
      {"drawn as it is again",
       [](S& s) {
         // Back to its own pixels: the red stripes replace the tint.
         s.picture->setImage(
             s.picture->image()->withRenderingMode(kit::Image::RenderingMode::alwaysOriginal));
       }},
  });
}

// --- Labels ---

// A label whose text sits inside insets a screen sets as a plain field.
class KeptLayerInsetLabel : public kit::Label {
 public:
  using Label::Label;
  // A plain public field. Changing it calls nothing on the label, so the change shows only if
  // painting reads textRect() afresh.
  kit::EdgeInsets insets{4, 6, 4, 6};
  // Painting takes the text's rectangle from here. Bounds of 150 x 26 less insets of 6 on each
  // side and 4 above and below leave 138 x 18.
  Rect textRect() const override { return bounds().inset(insets); }
};

kit::AttributedString keptLayerAttributed(const kit::TextAttributes& middle) {
  // The whole string takes a 15-point system font, and only the middle range gets the attributes
  // under test.
  kit::AttributedString text("Linen shirt with a collar",
                             {{kit::TextAttribute::font, kit::Font::systemFont(15)}});
  // Taking the pair as start and length, {6, 5} covers "shirt" in "Linen shirt with a collar".
  text.addAttributes(middle, {6, 5});
  return text;
}

// Too long for one line of 180 points at these sizes. The wrapped, one-line and paragraph scenes
// all rely on that.
constexpr char kKeptLayerLongText[] =
    "A linen shirt with a wide collar and deep pockets, washed soft";

struct KeptLayerLabelScene {
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<KeptLayerInsetLabel> label =
      std::make_shared<KeptLayerInsetLabel>(Rect(10, 4, 150, 26));
  // Two lines, so lowering the count to one drops its second line.
  std::shared_ptr<kit::Label> wrapped = std::make_shared<kit::Label>(Rect(10, 32, 180, 40));
  // One line with the long text, so how it is cut shows, and a change of the line break mode moves
  // the cut.
  std::shared_ptr<kit::Label> oneLine = std::make_shared<kit::Label>(Rect(10, 74, 180, 20));
  std::shared_ptr<kit::Label> styled = std::make_shared<kit::Label>(Rect(10, 96, 180, 50));

  KeptLayerLabelScene() {
    label->setText("Linen shirt");
    label->setFont(kit::Font::systemFont(15));
    wrapped->setText(kKeptLayerLongText);
    wrapped->setFont(kit::Font::systemFont(13));
    wrapped->setNumberOfLines(2);
    oneLine->setText(kKeptLayerLongText);
    oneLine->setFont(kit::Font::systemFont(13));
    // Set before its text, as in the paragraph scene.
    styled->setNumberOfLines(0);
    styled->setAttributedText(
        keptLayerAttributed({{kit::TextAttribute::foregroundColor, kKeptLayerRed}}));
    // Each label is placed in the window. The inset label goes in as a plain view through the
    // shared pointer's conversion.
    for (const auto& view :
         std::vector<std::shared_ptr<kit::View>>{label, wrapped, oneLine, styled})
      root->addSubview(view);
  }
};

void keptLayerLabelChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerLabelScene;
  using kit::TextAttribute;
  expectEachChangePaintsAgain<S>({
      {"text", [](S& s) { s.label->setText("Wool coat"); }},
      {"font size", [](S& s) { s.label->setFont(kit::Font::systemFont(22)); }},
      {"font face", [](S& s) { s.label->setFont(kit::Font::boldSystemFont(15)); }},
      {"text colour", [](S& s) { s.label->setTextColor(kKeptLayerRed); }},
      {"alignment", [](S& s) { s.label->setTextAlignment(kit::TextAlignment::right); }},
      {"insets of its text",
       [](S& s) {
         // Moves the text 40 points right and 4 down, with the font and text kept as they were.
         s.label->insets = {8, 40, 0, 6};
       }},
      {"number of lines", [](S& s) { s.wrapped->setNumberOfLines(1); }},
      {"line break mode",
       [](S& s) { s.oneLine->setLineBreakMode(kit::LineBreakMode::byTruncatingHead); }},
      {"attributed text set",
       [](S& s) {
         // Replaces the plain text with styled text whose middle is blue.
         s.label->setAttributedText(
             keptLayerAttributed({{TextAttribute::foregroundColor, kKeptLayerBlue}}));
       }},
      {"attributed text's string",
       [](S& s) {
         // Copied out, lengthened and set back, so the setter sees a new string whose colour run
         // is the same.
         auto text = *s.styled->attributedText();
         text.append(kit::AttributedString(" and cuffs"));
         s.styled->setAttributedText(text);
       }},
      {"attributed colour",
       [](S& s) {
         s.styled->setAttributedText(
             keptLayerAttributed({{TextAttribute::foregroundColor, kKeptLayerBlue}}));
       }},
      {"attributed colour behind the letters in place of their own",
       [](S& s) {
         // The red now fills behind "shirt" instead of colouring its letters.
         s.styled->setAttributedText(
             keptLayerAttributed({{TextAttribute::backgroundColor, kKeptLayerRed}}));
       }},
      {"attributed colour moved to other letters",
       [](S& s) {
         // Same text and colour, but the red moves: with {12, 5} it covers "with " instead of
         // "shirt".
         kit::AttributedString text("Linen shirt with a collar",
                                    {{TextAttribute::font, kit::Font::systemFont(15)}});
         text.addAttributes({{TextAttribute::foregroundColor, kKeptLayerRed}}, {12, 5});
         s.styled->setAttributedText(text);
       }},
      {"attributed colour over more letters",
       [](S& s) {
         kit::AttributedString text("Linen shirt with a collar",
                                    {{TextAttribute::font, kit::Font::systemFont(15)}});
         // Starts where the scene's run starts, but with {6, 10} it also covers " with" after
         // "shirt".
         text.addAttributes({{TextAttribute::foregroundColor, kKeptLayerRed}}, {6, 10});
         s.styled->setAttributedText(text);
       }},
      {"attributed font size",
       [](S& s) {
         // The coloured run also gets a 24-point font, larger than the 15 points around it.
         s.styled->setAttributedText(
             keptLayerAttributed({{TextAttribute::foregroundColor, kKeptLayerRed},
                                  {TextAttribute::font, kit::Font::systemFont(24)}}));
       }},
      {"attributed font face",
       [](S& s) {
         s.styled->setAttributedText(
             keptLayerAttributed({{TextAttribute::foregroundColor, kKeptLayerRed},
                                  {TextAttribute::font, kit::Font::boldSystemFont(15)}}));
       }},
      {"attributed underline",
       [](S& s) {
         s.styled->setAttributedText(
             keptLayerAttributed({{TextAttribute::foregroundColor, kKeptLayerRed},
                                  {TextAttribute::underlineStyle, 1}}));
       }},
      {"attributed letter spacing",
       [](S& s) {
         // Letter spacing on the coloured run alone; the letters and colours stay the same.
         s.styled->setAttributedText(keptLayerAttributed(
             {{TextAttribute::foregroundColor, kKeptLayerRed}, {TextAttribute::kern, 4.0}}));
       }},
  });
}

// A label's paragraph style alone, the text and everything else the same.
struct KeptLayerParagraphScene {
  static constexpr bool kKept = true;
  // Builds the same long text with nothing but the given paragraph style, so two scenes differ
  // only in that style.
  static kit::AttributedString text(kit::ParagraphStyle style) {
    return kit::AttributedString(kKeptLayerLongText, {{kit::TextAttribute::paragraphStyle, style}});
  }
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::Label> label = std::make_shared<kit::Label>(Rect(10, 10, 180, 120));

  KeptLayerParagraphScene() {
    label->setNumberOfLines(0);
    // A default paragraph style to start from, so each change alters one field of it.
    label->setAttributedText(text({}));
    root->addSubview(label);
  }
};

void keptLayerParagraphStyleChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerParagraphScene;
  expectEachChangePaintsAgain<S>({
      {"alignment",
       [](S& s) { s.label->setAttributedText(S::text({kit::TextAlignment::center})); }},
      {"line spacing",
       [](S& s) {
         kit::ParagraphStyle style;
         // Extra space between the wrapped lines of the long text, whose line breaks stay the
         // same.
         style.lineSpacing = 12;
         s.label->setAttributedText(S::text(style));
       }},
  });
}

// --- Text fields and text views ---

struct KeptLayerFieldScene {
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::TextField> field = std::make_shared<kit::TextField>(Rect(10, 8, 180, 30));
  std::shared_ptr<kit::TextField> empty = std::make_shared<kit::TextField>(Rect(10, 44, 180, 30));
  std::shared_ptr<kit::TextField> edited = std::make_shared<kit::TextField>(Rect(10, 80, 180, 30));

  KeptLayerFieldScene() {
    field->setText("Linen");
    empty->setPlaceholder("Search");
    edited->setText("Cotton");
    // All three share the window before layout, so each field has its frame and a window when
    // asked to become first responder.
    for (const auto& view : {field, empty, edited})
      root->addSubview(view);
    root->layoutIfNeeded();
    // Fails the test if the field refuses to begin editing. The caret changes below need it
    // editing.
    EXPECT_TRUE(edited->becomeFirstResponder());
    // The caret at the start, selecting nothing, as the position the caret changes move from.
    edited->setSelectedRange({0, 0});
  }
};

void keptLayerTextFieldChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerFieldScene;
  expectEachChangePaintsAgain<S>({
      {"text", [](S& s) { s.field->setText("Wool"); }},
      {"placeholder", [](S& s) { s.empty->setPlaceholder("Find a designer"); }},
      {"made secure", [](S& s) { s.field->isSecureTextEntry = true; }},
      {"font size", [](S& s) { s.field->setFont(kit::Font::systemFont(24)); }},
      {"font face", [](S& s) { s.field->setFont(kit::Font::boldSystemFont(17)); }},
      {"text colour", [](S& s) { s.field->setTextColor(kKeptLayerRed); }},
      {"alignment", [](S& s) { s.field->setTextAlignment(kit::TextAlignment::right); }},
      {"begun editing", [](S& s) { s.field->becomeFirstResponder(); }},
      {"left", [](S& s) { s.edited->resignFirstResponder(); }},
      {"the caret moved",
       [](S& s) {
         // The caret moves from before the first letter to after the second, still selecting
         // nothing.
         s.edited->setSelectedRange({2, 0});
       }},
      {"text selected",
       [](S& s) {
         // Selects the first four letters, "Cott".
         s.edited->setSelectedRange({0, 4});
       }},
      {"the caret's tint", [](S& s) { s.edited->setTintColor(kKeptLayerRed); }},
      {"clear button shown",
       [](S& s) { s.field->clearButtonMode = kit::TextFieldViewMode::always; }},
  });
}

// The text views' text is as tall after each change as before, so that only the property changed
// tells the frames apart.
struct KeptLayerTextViewScene {
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::TextView> note = std::make_shared<kit::TextView>(Rect(10, 4, 180, 36));
  std::shared_ptr<kit::TextView> text = std::make_shared<kit::TextView>(Rect(10, 44, 180, 56));
  std::shared_ptr<kit::TextView> edited = std::make_shared<kit::TextView>(Rect(10, 104, 180, 40));

  // Text in the view's own font, some of its words in `color`.
  static kit::AttributedString attributed(const Color& color) {
    // Twelve-point text throughout, the same size as "font face" below uses.
    kit::AttributedString text("A long coat in washed wool, lined with silk, with deep pockets.",
                               {{kit::TextAttribute::font, kit::Font::systemFont(12)}});
    // {7, 14} covers "coat in washed", the only words whose colour the change swaps.
    text.addAttributes({{kit::TextAttribute::foregroundColor, color}}, {7, 14});
    return text;
  }

  KeptLayerTextViewScene() {
    note->setText("Linen");
    note->setTextAlignment(kit::TextAlignment::center);
    text->setAttributedText(attributed(kKeptLayerRed));
    edited->setText("Short sleeves");
    for (const auto& view : {note, text, edited})
      root->addSubview(view);
    root->layoutIfNeeded();
    // As with the fields: it must accept, so the caret and selection changes have something to
    // move.
    EXPECT_TRUE(edited->becomeFirstResponder());
    edited->setSelectedRange({0, 0});
  }
};

void keptLayerTextViewChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerTextViewScene;
  expectEachChangePaintsAgain<S>({
      {"text", [](S& s) { s.note->setText("Wool"); }},
      {"attributed text's colour",
       [](S& s) { s.text->setAttributedText(S::attributed(kKeptLayerBlue)); }},
      {"font face", [](S& s) { s.note->setFont(kit::Font::boldSystemFont(12)); }},
      {"text colour", [](S& s) { s.note->setTextColor(kKeptLayerRed); }},
      {"alignment", [](S& s) { s.note->setTextAlignment(kit::TextAlignment::right); }},
      {"inset at the top",
       [](S& s) {
         // Text lowered by the top inset. The bottom one shrinks to keep the text's height, as the
         // scene's rule above asks.
         s.note->setTextContainerInset({14, 0, 2, 0});
       }},
      {"inset at the left",
       [](S& s) {
         // A left inset of 60 moves the centred "Linen" right.
         s.note->setTextContainerInset({8, 60, 8, 0});
       }},
      {"inset at the right",
       [](S& s) {
         // A right inset of 60 moves it left, so the two side insets are told apart.
         s.note->setTextContainerInset({8, 0, 8, 60});
       }},
      {"scrolled",
       [](S& s) {
         // Scrolls the wrapped text up by 14 points inside its 56-point height.
         s.text->setContentOffset({0, 14});
       }},
      {"begun editing", [](S& s) { s.text->becomeFirstResponder(); }},
      {"the caret moved",
       [](S& s) {
         s.edited->setSelectedRange({2, 0});
       }},
      {"text selected",
       [](S& s) {
         // Selects "Short", the first five letters.
         s.edited->setSelectedRange({0, 5});
       }},
      {"the caret's tint", [](S& s) { s.edited->setTintColor(kKeptLayerRed); }},
  });
}

// --- Controls ---

// Painted every frame: what it paints never comes from a kept layer.
struct KeptLayerSwitchScene {
  // Not kept, so the still-frame checks are skipped, but each frame must still show the change and
  // equal the reference.
  static constexpr bool kKept = false;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::Switch> control = std::make_shared<kit::Switch>(Rect(40, 40, 0, 0));

  KeptLayerSwitchScene() { root->addSubview(control); }
};

void keptLayerSwitchChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerSwitchScene;
  expectEachChangePaintsAgain<S>({
      {"turned on", [](S& s) { s.control->setOn(true); }},
      {"disabled",
       [](S& s) {
         // Both steps in one change: the frame is compared with the switch as built, off and
         // enabled.
         s.control->setOn(true);
         s.control->setEnabled(false);
       }},
      {"its tint when on",
       [](S& s) {
         s.control->setOn(true);
         // Set with the switch on as well, since the on tint colours the track only of an on
         // switch.
         s.control->onTintColor = kKeptLayerBlue;
       }},
      {"its thumb's tint", [](S& s) { s.control->thumbTintColor = kKeptLayerRed; }},
  });
}

struct KeptLayerPageControlScene {
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::PageControl> dots = std::make_shared<kit::PageControl>();
  std::shared_ptr<kit::PageControl> single = std::make_shared<kit::PageControl>();

  KeptLayerPageControlScene() {
    // The only scene whose window is not white.
    root->setBackgroundColor(Color{0.2, 0.2, 0.25, 1});
    dots->setFrame(Rect(20, 20, 160, 30));
    dots->setNumberOfPages(4);
    single->setFrame(Rect(20, 80, 160, 30));
    // One page, which the "hidden for a single page" change hides.
    single->setNumberOfPages(1);
    root->addSubview(dots);
    root->addSubview(single);
  }
};

void keptLayerPageControlChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerPageControlScene;
  expectEachChangePaintsAgain<S>({
      {"current page", [](S& s) { s.dots->setCurrentPage(2); }},
      {"number of pages", [](S& s) { s.dots->setNumberOfPages(6); }},
      {"hidden for a single page", [](S& s) { s.single->hidesForSinglePage = true; }},
      {"the pages' tint", [](S& s) { s.dots->pageIndicatorTintColor = kKeptLayerRed; }},
      {"the current page's tint",
       [](S& s) { s.dots->currentPageIndicatorTintColor = kKeptLayerGreen; }},
  });
}

// Painted every frame, from the clock.
struct KeptLayerSpinnerScene {
  static constexpr bool kKept = false;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::ActivityIndicatorView> stopped =
      std::make_shared<kit::ActivityIndicatorView>();
  std::shared_ptr<kit::ActivityIndicatorView> turning =
      std::make_shared<kit::ActivityIndicatorView>();

  KeptLayerSpinnerScene() {
    // Shown though stopped, since hidesWhenStopped is turned off, so starting it changes its
    // spokes in place.
    stopped->setCenter({60, 75});
    stopped->setHidesWhenStopped(false);
    turning->setCenter({140, 75});
    // Turning from the start, so moving the clock alone must change its frame.
    turning->startAnimating();
    root->addSubview(stopped);
    root->addSubview(turning);
  }
};

void keptLayerSpinnerChanges(KeptLayerPropertyTest& test) {
  using S = KeptLayerSpinnerScene;
  expectEachChangePaintsAgain<S>({
      // (At the clock's start it shows the spokes a stopped one shows.)
      {"started, the clock a quarter turn on",
       [&test](S& s) {
         // The clock moves before the start, so the started spinner does not look as it would at
         // the clock's start, where it shows the stopped spokes.
         test.clock().advance(3.0 / 12);
         s.stopped->startAnimating();
       }},
      {"a step of the clock while it turns", [&test](S&) { test.clock().advance(1.0 / 12); }},
      {"style", [](S& s) { s.stopped->setStyle(kit::ActivityIndicatorView::Style::large); }},
      {"colour", [](S& s) { s.stopped->color = kKeptLayerRed; }},
  });
}

// Rows of sizes, whose titles the test may change.
class KeptLayerSizes : public kit::PickerViewDataSource, public kit::PickerViewDelegate {
 public:
  // Changed by the test without telling the picker, so new titles show only after
  // reloadAllComponents.
  std::string prefix = "Size ";
  // Twenty rows in every component, titled from "Size 0" to "Size 19".
  int pickerViewNumberOfRows(kit::PickerView&, int) override { return 20; }
  std::optional<std::string> pickerViewTitleForRow(kit::PickerView&, int row, int) override {
    return prefix + std::to_string(row);
  }
};

// Painted every frame, from its data source.
struct KeptLayerPickerScene {
  static constexpr bool kKept = false;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  // Held by the scene, so the data source and delegate last as long as the picker they serve.
  std::shared_ptr<KeptLayerSizes> sizes = std::make_shared<KeptLayerSizes>();
  std::shared_ptr<kit::PickerView> picker = std::make_shared<kit::PickerView>(Rect(0, 0, 200, 75));
  std::shared_ptr<kit::DatePicker> date = std::make_shared<kit::DatePicker>(Rect(0, 75, 200, 75));

  KeptLayerPickerScene() {
    // The same object serves as data source and delegate: it gives the row count and the titles.
    picker->setDataSource(sizes);
    picker->setDelegate(sizes);
    root->addSubview(picker);
    root->addSubview(date);
  }
};

void keptLayerPickerChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerPickerScene;
  expectEachChangePaintsAgain<S>({
      {"row selected", [](S& s) { s.picker->selectRow(5, 0); }},
      {"titles reloaded",
       [](S& s) {
         // The prefix alone changes nothing on screen. The reload after it makes the picker ask
         // for the titles again.
         s.sizes->prefix = "EU ";
         s.picker->reloadAllComponents();
       }},
      {"focused", [](S& s) { s.picker->becomeFirstResponder(); }},
      {"a date picker's date", [](S& s) { s.date->setDate(s.date->date() + 40 * 86400.0); }},
  });
}

// --- Table cells and their table's separators ---

class KeptLayerRows : public kit::TableViewDataSource {
 public:
  // The cells the table shows are these very objects, so the scene's pointers change the cells on
  // screen.
  std::vector<std::shared_ptr<kit::TableViewCell>> cells;
  int numberOfRowsInSection(kit::TableView&, int) override {
    // Rows are counted from the cells, so the table asks only for rows 0 and 1 here.
    return static_cast<int>(cells.size());
  }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView&,
                                                   const kit::IndexPath& path) override {
    return cells[static_cast<std::size_t>(path.row)];
  }
};

struct KeptLayerCellScene {
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::TableView> table = std::make_shared<kit::TableView>(Rect(0, 0, 200, 150));
  std::shared_ptr<KeptLayerRows> rows = std::make_shared<KeptLayerRows>();
  std::shared_ptr<kit::TableViewCell> selected = std::make_shared<kit::TableViewCell>();
  std::shared_ptr<kit::TableViewCell> plain = std::make_shared<kit::TableViewCell>();

  KeptLayerCellScene() {
    selected->textLabel()->setText("Linen");
    plain->textLabel()->setText("Wool");
    rows->cells = {selected, plain};
    table->setDataSource(rows);
    root->addSubview(table);
    // Laid out first so the table has asked for and placed its cells before one is selected.
    root->layoutIfNeeded();
    // The first row starts selected, so "deselected" and "selection style none" have a selection
    // to take away.
    selected->setSelected(true, false);
  }
};

void keptLayerTableCellChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerCellScene;
  expectEachChangePaintsAgain<S>({
      {"selected", [](S& s) { s.plain->setSelected(true, false); }},
      {"highlighted", [](S& s) { s.plain->setHighlighted(true, false); }},
      {"deselected", [](S& s) { s.selected->setSelected(false, false); }},
      {"selection style none",
       [](S& s) { s.selected->selectionStyle = kit::TableViewCellSelectionStyle::none; }},
      {"separator inset at the left", [](S& s) { s.plain->separatorInset.left = 80; }},
      {"separator inset at the right", [](S& s) { s.plain->separatorInset.right = 80; }},
      {"the table's separator colour", [](S& s) { s.table->separatorColor = kKeptLayerRed; }},
      {"the table's separators taken away", [](S& s) { s.table->separatorStyleNone = true; }},
  });
}

// --- Buttons ---

struct KeptLayerButtonScene {
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::Button> button = std::make_shared<kit::Button>(Rect(20, 20, 120, 44));
  std::shared_ptr<kit::Button> pressed = std::make_shared<kit::Button>(Rect(20, 80, 120, 44));

  KeptLayerButtonScene() {
    for (const auto& b : {button, pressed}) {
      // Both buttons are built alike, so the only difference between them is the highlight set
      // below.
      b->setBackgroundColor(kKeptLayerBlue);
      b->layer().cornerRadius = 8;
      b->setTitle("Buy", kit::ControlState::normal);
      b->setTitleColor(Color::white(), kit::ControlState::normal);
      root->addSubview(b);
    }
    // The second button starts pressed, for the changes that need a highlighted button.
    pressed->setHighlighted(true);
  }
};

void keptLayerButtonChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerButtonScene;
  expectEachChangePaintsAgain<S>({
      {"pressed", [](S& s) { s.button->setHighlighted(true); }},
      {"let go", [](S& s) { s.pressed->setHighlighted(false); }},
      {"title", [](S& s) { s.button->setTitle("Sold out", kit::ControlState::normal); }},
      {"title colour",
       [](S& s) { s.button->setTitleColor(kKeptLayerRed, kit::ControlState::normal); }},
      {"image",
       [](S& s) {
         s.button->setImage(keptLayerStripes(20, 20, kKeptLayerRed), kit::ControlState::normal);
       }},
      {"background image",
       [](S& s) {
         s.button->setBackgroundImage(keptLayerStripes(20, 20, kKeptLayerGreen),
                                      kit::ControlState::normal);
       }},
      {"a pressed button's own title colour for it",
       [](S& s) { s.pressed->setTitleColor(kKeptLayerRed, kit::ControlState::highlighted); }},
      {"a pressed button's corners", [](S& s) { s.pressed->layer().cornerRadius = 22; }},
  });
}

// --- Bars ---

struct KeptLayerBarScene {
  static constexpr bool kKept = true;
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::NavigationBar> navigation = std::make_shared<kit::NavigationBar>();
  std::shared_ptr<kit::TabBar> tabs = std::make_shared<kit::TabBar>();
  // Held by the scene and passed to the bar by reference, so it lasts as long as the bar.
  kit::NavigationItem item;

  KeptLayerBarScene() {
    navigation->setFrame(Rect(0, 0, 200, 44));
    navigation->show(item, "Looks", std::nullopt);
    // Placed at the bottom of the 150-point window, whatever the tab bar's height.
    tabs->setFrame(Rect(0, 150 - kit::TabBar::kHeight, 200, kit::TabBar::kHeight));
    tabs->setItems({{"Home", keptLayerStripes(20, 20, kKeptLayerRed), nullptr, 0, std::nullopt},
                    {"Shop", keptLayerStripes(20, 20, kKeptLayerBlue), nullptr, 1, std::nullopt}});
    // The first tab starts selected, so selecting the second moves the selection.
    tabs->setSelectedIndex(0);
    root->addSubview(navigation);
    root->addSubview(tabs);
  }
};

void keptLayerNavigationBarChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerBarScene;
  expectEachChangePaintsAgain<S>({
      {"a navigation bar's title", [](S& s) { s.navigation->show(s.item, "Shop", std::nullopt); }},
      {"a navigation bar's edge, taller",
       [](S& s) { s.navigation->setFrame(Rect(0, 0, 200, 60)); }},
  });
}

void keptLayerTabBarChanges(KeptLayerPropertyTest&) {
  using S = KeptLayerBarScene;
  expectEachChangePaintsAgain<S>({
      {"a tab bar's edge, taller", [](S& s) { s.tabs->setFrame(Rect(0, 80, 200, 70)); }},
      {"a tab selected", [](S& s) { s.tabs->setSelectedIndex(1); }},
  });
}

// --- Views that draw themselves ---

struct KeptLayerDrawnScene {
  static constexpr bool kKept = true;
  // The picture the markup names is given to the page under the same name in the constructor.
  static constexpr char kPage[] = "<p>Made in <b>Milan</b></p><img src=\"swatch.png\">";
  std::shared_ptr<kit::Window> root = keptLayerWindow();
  std::shared_ptr<kit::HtmlView> page = std::make_shared<kit::HtmlView>(Rect(10, 4, 180, 96));
  std::shared_ptr<kit::CollapsibleTableSectionHeader> header =
      std::make_shared<kit::CollapsibleTableSectionHeader>("header");

  KeptLayerDrawnScene() {
    page->setHTML(kPage);
    // Stripes under the name the markup's picture uses, so the page paints them in its picture's
    // place.
    page->setImage("swatch.png", keptLayerStripes(40, 20, kKeptLayerGreen));
    header->setFrame(Rect(0, 106, 200, 44));
    header->textLabel()->setText("Tops");
    root->addSubview(page);
    root->addSubview(header);
  }
};

TEST_F(KeptLayerPropertyTest, ViewsThatDrawThemselves) {
  using S = KeptLayerDrawnScene;
  expectEachChangePaintsAgain<S>({
      {"a page's markup", [](S& s) { s.page->setHTML("<p>Made in <i>Lagos</i></p>"); }},
      {"a page's picture",
       [](S& s) { s.page->setImage("swatch.png", keptLayerStripes(40, 20, kKeptLayerRed)); }},
      {"a section header collapsed", [](S& s) { s.header->setCollapsed(true); }},
  });
}

// --- Every kind of view the renderer has a painter for ---

using KeptLayerCases = void (*)(KeptLayerPropertyTest&);

// The changes of each painter's kind, by the painter's name: a painter added without its table
// here fails below.
const std::map<std::string_view, std::vector<KeptLayerCases>>& keptLayerCasesByPainter() {
  // Built once. A painter's name picks one or more table functions, and each of them runs its own
  // table on its own scenes.
  static const std::map<std::string_view, std::vector<KeptLayerCases>> cases = {
      {"ImageView", {keptLayerImageViewChanges, keptLayerTemplateTintChanges}},
      {"Label", {keptLayerLabelChanges, keptLayerParagraphStyleChanges}},
      {"TextField", {keptLayerTextFieldChanges}},
      {"TextView", {keptLayerTextViewChanges}},
      {"Switch", {keptLayerSwitchChanges}},
      {"PageControl", {keptLayerPageControlChanges}},
      {"ActivityIndicatorView", {keptLayerSpinnerChanges}},
      {"PickerView", {keptLayerPickerChanges}},
      {"TableViewCell", {keptLayerTableCellChanges}},
      {"Button", {keptLayerButtonChanges}},
      {"NavigationBar", {keptLayerNavigationBarChanges}},
      {"TabBar", {keptLayerTabBarChanges}},
  };
  return cases;
}

// The names of the registered painters, in their order.
std::vector<std::string> keptLayerPainterNames() {
  std::vector<std::string> names;
  // In the order the registered painters are listed.
  for (const kit::KindPainter* painter : kit::KindPainters::all())
    names.emplace_back(painter->name());
  return names;
}

class KeptLayerPainterTest : public KeptLayerPropertyTest,
                             public testing::WithParamInterface<std::string> {};

// One run per painter: it fails when the painter has no table, and otherwise runs every table
// listed for it.
TEST_P(KeptLayerPainterTest, EveryPropertyItPaintsFromPaintsAgain) {
  const auto& cases = keptLayerCasesByPainter();
  const auto found = cases.find(GetParam());
  // A painter added without an entry in the map fails here, under its own name.
  ASSERT_NE(found, cases.end()) << "no changes listed for the painter " << GetParam();
  for (const KeptLayerCases run : found->second)
    run(*this);
}

// The painters' names become the tests' names, so a name must also be a valid test name: letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(EveryPainter,
                         KeptLayerPainterTest,
                         testing::ValuesIn(keptLayerPainterNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The other way round: every name in the map must be a registered painter's. Together with the
// test above, the map and the painters match both ways.
TEST_F(KeptLayerPropertyTest, EveryListOfChangesIsOfAPainter) {
  const auto names = keptLayerPainterNames();
  for (const auto& [name, cases] : keptLayerCasesByPainter())
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
        << name << " is no painter's name";
}

}  // namespace
