// A subtree that did not change is composited from the layer kept of it; one that changed in any
// way it paints (text, picture, colour, a field of its layer set without a setter, a child added,
// removed, moved or hidden, a kind's own drawing, an animation's step, a GIF's next frame, what a
// text field, a text view or a page shows) is painted again: a frame painted with layers kept
// equals one painted afresh.

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/ControlPainter.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/AnimatedImage.hpp"
#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/HtmlView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Tween.hpp"
#include "platform/ui/Window.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

using kit::Color;
using kit::Rect;

class LayerCacheTest : public rendertest::RenderTestEnvironment {};

// Compositing a layer rounds partly covered pixels in another order than painting them afresh,
// and so does copying a picture's rendition: by a few steps of 255 where edges cross pixels.
constexpr int kLayerCacheRounding = 4;
// The smallest change of one channel a change in the scenes below makes somewhere.
constexpr int kLayerCacheChangeShows = 16;

std::shared_ptr<kit::Image> layerCacheStripes(int w, int h, const Color& color, int period) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool band = ((x + y) / period) % 2 == 0;
      std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      p[0] = static_cast<std::uint8_t>((band ? color.red : 1.0) * 255);
      p[1] = static_cast<std::uint8_t>((band ? color.green : 1.0) * 255);
      p[2] = static_cast<std::uint8_t>((band ? color.blue : 1.0) * 255);
      p[3] = 255;
    }
  }
  return std::make_shared<kit::Image>(w, h, std::move(rgba), 1);
}

// A swatch painted by its own draw() from a field no setter guards; it declares that field.
class LayerCacheStatedSwatch : public kit::View {
 public:
  using View::View;
  Color color = Color{0.1, 0.5, 0.9, 1};
  bool addDrawnState(kit::DrawingFingerprint& fingerprint) const override {
    fingerprint.add(color);
    return true;
  }
  void draw(kit::GraphicsContext& context, const Rect&) override {
    context.setFillColor(color);
    context.fillRect(bounds().insetBy(4, 4));
  }
};

// The same without declaring what it paints from: it is painted every frame.
class LayerCacheUnstatedSwatch : public kit::View {
 public:
  using View::View;
  Color color = Color{0.9, 0.5, 0.1, 1};
  void draw(kit::GraphicsContext& context, const Rect&) override {
    context.setFillColor(color);
    context.fillRect(bounds().insetBy(4, 4));
  }
};

struct LayerCacheScene {
  std::shared_ptr<kit::View> root = std::make_shared<kit::View>(Rect(0, 0, 200, 260));
  std::shared_ptr<kit::View> card = std::make_shared<kit::View>(Rect(20, 20, 160, 220));
  std::shared_ptr<kit::Label> title = std::make_shared<kit::Label>(Rect(10, 8, 140, 24));
  std::shared_ptr<kit::ImageView> picture = std::make_shared<kit::ImageView>(Rect(10, 36, 140, 90));
  std::shared_ptr<kit::View> badge = std::make_shared<kit::View>(Rect(110, 132, 36, 36));
  std::shared_ptr<LayerCacheStatedSwatch> stated =
      std::make_shared<LayerCacheStatedSwatch>(Rect(10, 132, 36, 36));
  std::shared_ptr<LayerCacheUnstatedSwatch> unstated =
      std::make_shared<LayerCacheUnstatedSwatch>(Rect(60, 132, 36, 36));
  std::shared_ptr<kit::Label> caption = std::make_shared<kit::Label>(Rect(10, 176, 140, 30));

  LayerCacheScene() {
    root->setBackgroundColor(Color::white());
    card->setBackgroundColor(Color{0.95, 0.93, 0.9, 1});
    card->layer().cornerRadius = 10;
    card->setClipsToBounds(true);
    title->setText("Linen shirt");
    title->setFont(kit::Font::boldSystemFont(17));
    title->setTextColor(Color::black());
    picture->setImage(layerCacheStripes(120, 80, Color{0.8, 0.1, 0.1, 1}, 6));
    picture->setContentMode(kit::ContentMode::scaleAspectFill);
    picture->setClipsToBounds(true);
    badge->setBackgroundColor(Color{0.2, 0.6, 0.3, 1});
    badge->layer().cornerRadius = 18;
    caption->setText("$148");
    caption->setTextColor(Color::darkGray());
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>{title, picture, badge, stated})
      card->addSubview(view);
    // The caption sits in a plain panel of its own, kept whole while the card changes.
    auto panel = std::make_shared<kit::View>(Rect(0, 0, 160, 220));
    panel->addSubview(caption);
    card->addSubview(panel);
    root->addSubview(card);
  }

  kit::Surface fresh() const { return kit::Renderer(2).render(*root); }
};

// Paints until the layers are made and used; returns the last frame.
// A tile of `fill` with a soft shadow and a label saying `text`.
std::shared_ptr<kit::View> layerCacheTile(const Rect& frame,
                                          const Color& fill,
                                          double shadowRadius,
                                          const std::string& text) {
  auto tile = std::make_shared<kit::View>(frame);
  tile->setBackgroundColor(fill);
  tile->layer().shadowOpacity = 0.4;
  tile->layer().shadowRadius = shadowRadius;
  auto label = std::make_shared<kit::Label>(Rect(10, 10, 160, 30));
  label->setText(text);
  tile->addSubview(label);
  return tile;
}

kit::Surface layerCacheWarm(kit::Renderer& renderer, kit::View& root) {
  const std::size_t composited = renderer.layersComposited();
  renderer.render(root);
  renderer.render(root);
  kit::Surface frame = renderer.render(root);
  EXPECT_GT(renderer.layersComposited(), composited) << "layers were used before the change";
  return frame;
}

template <typename Scene>
struct LayerCacheChange {
  const char* what;
  void (*apply)(Scene& scene);
};

// For each change, on a fresh scene with its layers made: the next three frames show the change
// and equal a frame painted afresh.
template <typename Scene, std::size_t N>
void expectEveryChangeShowsAndMatchesAFreshPaint(const LayerCacheChange<Scene> (&changes)[N]) {
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    Scene scene;
    kit::Renderer renderer(2);
    const kit::Surface before = layerCacheWarm(renderer, *scene.root);
    change.apply(scene);
    for (int frame = 0; frame < 3; ++frame) {
      const kit::Surface after = renderer.render(*scene.root);
      EXPECT_GT(rendertest::largestChannelDifference(after, before), kLayerCacheChangeShows)
          << "the change shows";
      EXPECT_LE(rendertest::largestChannelDifference(after, scene.fresh()), kLayerCacheRounding)
          << "never a stale layer, frame " << frame;
    }
  }
}

TEST_F(LayerCacheTest, AStillSubtreeIsCompositedFromItsLayerAsPaintedAfresh) {
  LayerCacheScene scene;
  scene.root->addSubview(scene.unstated);  // painted every frame, beside the kept card
  kit::Renderer renderer(2);
  const kit::Surface first = renderer.render(*scene.root);
  const std::size_t madeAtOnce = renderer.layersPainted();
  EXPECT_GT(madeAtOnce, 0u) << "a subtree seen for the first time is painted into its layer";
  const std::size_t composited = renderer.layersComposited();
  renderer.render(*scene.root);
  EXPECT_EQ(renderer.layersPainted(), madeAtOnce) << "the next still frame only copies it";
  EXPECT_GT(renderer.layersComposited(), composited);
  const kit::Surface kept = layerCacheWarm(renderer, *scene.root);
  EXPECT_GT(renderer.cachedLayerCount(), 0u);
  EXPECT_GT(renderer.cachedLayerBytes(), 0u);
  const std::size_t painted = renderer.layersPainted();
  for (int i = 0; i < 3; ++i)
    renderer.render(*scene.root);
  EXPECT_EQ(renderer.layersPainted(), painted) << "a still frame paints no layer again";
  EXPECT_LE(rendertest::largestChannelDifference(kept, first), kLayerCacheRounding);
}

TEST_F(LayerCacheTest, AKeptLayerIsNotCopiedAtAnotherScaleDownOrAcross) {
  // The card, kept on its own beside a swatch painted every frame, is squeezed along one axis.
  for (const auto& squeeze :
       {kit::AffineTransform::scale(1, 0.6), kit::AffineTransform::scale(0.6, 1)}) {
    SCOPED_TRACE(squeeze.a == 1 ? "down" : "across");
    LayerCacheScene scene;
    scene.root->addSubview(scene.unstated);
    kit::Renderer renderer(2);
    layerCacheWarm(renderer, *scene.root);
    scene.card->setTransform(squeeze);
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*scene.root), scene.fresh()),
                kLayerCacheRounding)
          << "frame " << frame;
    }
  }
}

TEST_F(LayerCacheTest, EveryChangeToWhatASubtreePaintsPaintsItAgain) {
  const LayerCacheChange<LayerCacheScene> changes[] = {
      {"text", [](LayerCacheScene& s) { s.title->setText("Wool coat"); }},
      {"text nested in a kept panel", [](LayerCacheScene& s) { s.caption->setText("$990"); }},
      {"text colour",
       [](LayerCacheScene& s) {
         s.title->setTextColor(Color{0.9, 0.1, 0.1, 1});
       }},
      {"font", [](LayerCacheScene& s) { s.title->setFont(kit::Font::systemFont(24)); }},
      {"picture",
       [](LayerCacheScene& s) {
         s.picture->setImage(layerCacheStripes(120, 80, Color{0.1, 0.2, 0.8, 1}, 6));
       }},
      {"picture of the same colours, other stripes",
       [](LayerCacheScene& s) {
         s.picture->setImage(layerCacheStripes(120, 80, Color{0.8, 0.1, 0.1, 1}, 9));
       }},
      {"content mode",
       [](LayerCacheScene& s) { s.picture->setContentMode(kit::ContentMode::scaleAspectFit); }},
      {"background colour",
       [](LayerCacheScene& s) {
         s.card->setBackgroundColor(Color{0.3, 0.3, 0.5, 1});
       }},
      {"a child's colour",
       [](LayerCacheScene& s) {
         s.badge->setBackgroundColor(Color{0.9, 0.8, 0.1, 1});
       }},
      {"hidden", [](LayerCacheScene& s) { s.badge->setHidden(true); }},
      {"faded", [](LayerCacheScene& s) { s.badge->setAlpha(0.3); }},
      {"child added",
       [](LayerCacheScene& s) {
         auto dot = std::make_shared<kit::View>(Rect(60, 60, 30, 30));
         dot->setBackgroundColor(Color{0.1, 0.1, 0.1, 1});
         s.card->addSubview(dot);
       }},
      {"child removed", [](LayerCacheScene& s) { s.badge->removeFromSuperview(); }},
      {"child moved", [](LayerCacheScene& s) { s.badge->setFrame(Rect(60, 60, 36, 36)); }},
      {"child turned",
       [](LayerCacheScene& s) { s.title->setTransform(kit::AffineTransform::rotation(0.3)); }},
      {"child sent behind its siblings",
       [](LayerCacheScene& s) {
         s.badge->setFrame(Rect(60, 60, 36, 36));
         s.card->sendSubviewToBack(*s.badge);
       }},
      {"corner radius, a field without a setter",
       [](LayerCacheScene& s) { s.card->layer().cornerRadius = 40; }},
      {"border, fields without a setter",
       [](LayerCacheScene& s) {
         s.card->layer().borderWidth = 4;
         s.card->layer().borderColor = Color{0.1, 0.1, 0.9, 1};
       }},
      {"shadow", [](LayerCacheScene& s) { s.badge->layer().shadowOpacity = 0.8; }},
      {"a kind's own drawing, by a field it declares",
       [](LayerCacheScene& s) {
         s.stated->color = Color{0.9, 0.1, 0.6, 1};
       }},
  };
  expectEveryChangeShowsAndMatchesAFreshPaint<LayerCacheScene>(changes);
}

// Answers a page's picture addresses with one picture, which the test may swap.
class LayerCachePictureSource : public kit::HtmlViewDelegate {
 public:
  std::shared_ptr<const kit::Image> picture = layerCacheStripes(40, 20, Color{0.1, 0.6, 0.2, 1}, 4);
  std::shared_ptr<const kit::Image> htmlViewImageForAddress(kit::HtmlView&,
                                                            const std::string&) override {
    return picture;
  }
};

// Text fields (one being edited), a text view and a page in a window.
struct LayerCacheTextScene {
  static constexpr char kPage[] = "<p>Made in <b>Milan</b></p><img src=\"swatch.png\">";
  std::shared_ptr<kit::Window> root = std::make_shared<kit::Window>(Rect(0, 0, 200, 300));
  std::shared_ptr<kit::View> panel = std::make_shared<kit::View>(Rect(0, 0, 200, 300));
  std::shared_ptr<kit::TextField> edited = std::make_shared<kit::TextField>(Rect(10, 8, 180, 30));
  std::shared_ptr<kit::TextField> field = std::make_shared<kit::TextField>(Rect(10, 42, 180, 30));
  std::shared_ptr<kit::TextField> empty = std::make_shared<kit::TextField>(Rect(10, 76, 180, 30));
  std::shared_ptr<kit::TextView> textView = std::make_shared<kit::TextView>(Rect(10, 110, 180, 60));
  std::shared_ptr<kit::HtmlView> page = std::make_shared<kit::HtmlView>(Rect(10, 176, 180, 100));
  std::shared_ptr<LayerCachePictureSource> pictures = std::make_shared<LayerCachePictureSource>();

  LayerCacheTextScene() {
    root->setBackgroundColor(Color::white());
    panel->setBackgroundColor(Color{0.95, 0.93, 0.9, 1});
    edited->setText("Cotton");
    field->setText("Linen");
    empty->setPlaceholder("Search");
    textView->setText("A long coat in washed wool, lined with silk, with deep pockets.");
    page->setDelegate(pictures);
    page->setHTML(kPage);
    for (const auto& view :
         std::vector<std::shared_ptr<kit::View>>{edited, field, empty, textView, page})
      panel->addSubview(view);
    root->addSubview(panel);
    root->layoutIfNeeded();
    EXPECT_TRUE(edited->becomeFirstResponder());
  }

  kit::Surface fresh() const { return kit::Renderer(2).render(*root); }
};

TEST_F(LayerCacheTest, TextFieldsTextViewsAndPagesAreKeptAndPaintedAgainOnEveryChange) {
  {
    LayerCacheTextScene scene;
    kit::Renderer renderer(2);
    const kit::Surface kept = layerCacheWarm(renderer, *scene.root);
    EXPECT_EQ(renderer.paintedViewCount(), 1u) << "the still window is copied from its layer";
    EXPECT_LE(rendertest::largestChannelDifference(kept, scene.fresh()), kLayerCacheRounding);
  }
  const LayerCacheChange<LayerCacheTextScene> changes[] = {
      {"a field's text", [](LayerCacheTextScene& s) { s.field->setText("Wool"); }},
      {"a field's text colour",
       [](LayerCacheTextScene& s) {
         s.field->setTextColor(Color{0.9, 0.1, 0.1, 1});
       }},
      {"a field's font",
       [](LayerCacheTextScene& s) { s.field->setFont(kit::Font::systemFont(24)); }},
      {"a field's alignment",
       [](LayerCacheTextScene& s) { s.field->setTextAlignment(kit::TextAlignment::right); }},
      {"a field made secure", [](LayerCacheTextScene& s) { s.field->isSecureTextEntry = true; }},
      {"an empty field's placeholder",
       [](LayerCacheTextScene& s) { s.empty->setPlaceholder("Find a designer"); }},
      {"the edited field's caret moved",
       [](LayerCacheTextScene& s) {
         s.edited->setSelectedRange({1, 0});
       }},
      {"the edited field's text selected",
       [](LayerCacheTextScene& s) {
         s.edited->setSelectedRange({0, 4});
       }},
      {"typed into the edited field", [](LayerCacheTextScene& s) { s.edited->insertText("s"); }},
      {"the edited field left", [](LayerCacheTextScene& s) { s.edited->resignFirstResponder(); }},
      {"a field begun editing", [](LayerCacheTextScene& s) { s.field->becomeFirstResponder(); }},
      {"a text view's text", [](LayerCacheTextScene& s) { s.textView->setText("Short."); }},
      {"a text view's inset",
       [](LayerCacheTextScene& s) {
         s.textView->setTextContainerInset({12, 20, 0, 0});
       }},
      {"a text view scrolled",
       [](LayerCacheTextScene& s) {
         s.textView->setContentOffset({0, 14});
       }},
      {"a page's markup",
       [](LayerCacheTextScene& s) { s.page->setHTML("<p>Made in <i>Lagos</i></p>"); }},
      {"a page's picture handed in",
       [](LayerCacheTextScene& s) {
         s.page->setImage("swatch.png", layerCacheStripes(40, 20, Color{0.8, 0.1, 0.5, 1}, 4));
       }},
      {"a page made again, its delegate answering another picture",
       [](LayerCacheTextScene& s) {
         s.pictures->picture = layerCacheStripes(40, 20, Color{0.1, 0.1, 0.9, 1}, 7);
         s.page->setHTML(LayerCacheTextScene::kPage);
       }},
      {"a page longer than its view",
       [](LayerCacheTextScene& s) {
         s.page->setHTML("<p>" + std::string(60, 'w') + " a coat " + std::string(400, 'x') +
                         "</p>");
       }},
  };
  expectEveryChangeShowsAndMatchesAFreshPaint<LayerCacheTextScene>(changes);
}

TEST_F(LayerCacheTest, AKindThatDrawsWithoutDeclaringItsStateIsPaintedEveryFrame) {
  LayerCacheScene scene;
  scene.card->addSubview(scene.unstated);
  kit::Renderer renderer(2);
  renderer.render(*scene.root);
  const kit::Surface before = renderer.render(*scene.root);
  renderer.render(*scene.root);
  scene.unstated->color = Color{0.2, 0.2, 0.9, 1};
  const kit::Surface after = renderer.render(*scene.root);
  EXPECT_GT(rendertest::largestChannelDifference(after, before), 40);
  EXPECT_LE(rendertest::largestChannelDifference(after, scene.fresh()), kLayerCacheRounding);
}

TEST_F(LayerCacheTest, AnimationStepsAndGifFramesArePaintedAsTheClockMoves) {
  LayerCacheScene scene;
  std::vector<kit::AnimatedImage::Frame> frames;
  for (int i = 0; i < 3; ++i)
    frames.push_back({kit::Image::filled({40, 30}, Color{0.3 * i, 0.8 - 0.3 * i, 0.5, 1}), 0.1});
  scene.picture->setAnimatedImage(std::make_shared<kit::AnimatedImage>(std::move(frames), 0));
  kit::Renderer renderer(2);
  layerCacheWarm(renderer, *scene.root);
  auto tween = kit::Tween::run(0.5, kit::Tween::Curve::linear, [&scene](double p) {
    scene.badge->setCenter({128 - 80 * p, 150});
    scene.badge->setAlpha(1 - 0.5 * p);
  });
  kit::Surface previous = renderer.render(*scene.root);
  int changed = 0;
  for (int i = 0; i < 36; ++i) {
    clock().advance(1.0 / 60);
    kit::Surface frame = renderer.render(*scene.root);
    ASSERT_LE(rendertest::largestChannelDifference(frame, scene.fresh()), kLayerCacheRounding)
        << "frame " << i;
    changed += rendertest::largestChannelDifference(frame, previous) > 40;
    previous = std::move(frame);
  }
  EXPECT_GE(changed, 30) << "the badge moved and the picture played on most frames";
  EXPECT_FALSE(tween->isRunning());
}

TEST_F(LayerCacheTest, ScrolledContentIsCopiedFromItsLayersWithoutPaintingThemAgain) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 300));
  root->setBackgroundColor(Color::white());
  auto scroll = std::make_shared<kit::ScrollView>(Rect(0, 0, 200, 300));
  scroll->setContentSize({200, 900});
  root->addSubview(scroll);
  for (int i = 0; i < 8; ++i) {
    auto tile = layerCacheTile(Rect(10, 10 + 110.0 * i, 180, 100),
                               Color{0.9, 0.9 - 0.08 * i, 0.8, 1}, 3, "Look " + std::to_string(i));
    tile->layer().cornerRadius = 8;
    scroll->addSubview(tile);
  }
  kit::Renderer renderer(2);
  layerCacheWarm(renderer, *root);
  // Scrolled by 20 points (40 pixels) a frame: the tiles painted into the still screen's layer
  // get layers of their own at the first step (one each at most), then are copied; the fourth
  // tile, below the screen until the last step, gets its layer when it comes into view.
  std::size_t painted = renderer.layersPainted();
  for (int step = 1; step <= 4; ++step) {
    scroll->setContentOffset({0, 20.0 * step});
    const kit::Surface frame = renderer.render(*root);
    EXPECT_LE(rendertest::largestChannelDifference(frame, kit::Renderer(2).render(*root)),
              kLayerCacheRounding)
        << "copied by whole pixels, step " << step;
    if (step == 1) {
      EXPECT_LE(renderer.layersPainted(), painted + 8);
      painted = renderer.layersPainted();
    }
  }
  EXPECT_EQ(renderer.layersPainted(), painted + 1);
  // A fraction of a pixel: painted afresh, exactly.
  scroll->setContentOffset({0, 80.25});
  renderer.render(*root);
  scroll->setContentOffset({0, 80.5});
  EXPECT_LE(
      rendertest::largestChannelDifference(renderer.render(*root), kit::Renderer(2).render(*root)),
      kLayerCacheRounding);
}

TEST_F(LayerCacheTest, ATurnedSubtreeIsResampledFromAnUprightLayerPaintedAgainOnChange) {
  LayerCacheScene scene;
  scene.card->setTransform(kit::AffineTransform::rotation(0.12));
  kit::Renderer renderer(2);
  renderer.render(*scene.root);
  EXPECT_GT(renderer.layersComposited(), 0u) << "a turned subtree goes through its layer";
  const kit::Surface turned = renderer.render(*scene.root);
  const std::size_t painted = renderer.layersPainted();
  renderer.render(*scene.root);
  EXPECT_EQ(renderer.layersPainted(), painted) << "turned again the same: the same layer";
  scene.card->setTransform(kit::AffineTransform::rotation(0.2));
  renderer.render(*scene.root);
  EXPECT_EQ(renderer.layersPainted(), painted) << "turned further: the same layer";
  scene.title->setText("Wool coat");
  const kit::Surface after = renderer.render(*scene.root);
  EXPECT_GT(renderer.layersPainted() + renderer.layersRepaintedInPart(), painted);
  EXPECT_LE(rendertest::largestChannelDifference(after, scene.fresh()), kLayerCacheRounding);
  EXPECT_GT(rendertest::largestChannelDifference(after, turned), 40);
}

// A stamp fading in on a card that is dragged and turned, as on a swipe deck (over the card's
// rounded corner, where the layer is transparent): the card's layer is painted again only where
// the stamp is, and shows what painting it all again shows. A change to the card itself, or to a
// subview over most of it, paints it all again.
TEST_F(LayerCacheTest, ATurnedSubtreeIsPaintedAgainOnlyWhereASubviewChanged) {
  LayerCacheScene scene;
  auto stamp = std::make_shared<kit::View>(Rect(112, 2, 56, 24));
  stamp->setBackgroundColor(Color{1, 1, 1, 0.6});
  stamp->layer().borderWidth = 2;
  stamp->layer().borderColor = Color{0.1, 0.6, 0.2, 1};
  stamp->layer().cornerRadius = 4;
  stamp->setTransform(kit::AffineTransform::rotation(-0.3));
  stamp->setAlpha(0);
  scene.card->addSubview(stamp);
  scene.card->setTransform(kit::AffineTransform::rotation(0.05));
  kit::Renderer renderer(2);
  renderer.render(*scene.root);
  renderer.render(*scene.root);
  // The stamp's own layer is made as it first shows.
  stamp->setAlpha(0.1);
  renderer.render(*scene.root);
  const std::size_t painted = renderer.layersPainted();
  const std::size_t inPartAtFirst = renderer.layersRepaintedInPart();
  constexpr long kCardPixels = 320 * 440;
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    stamp->setAlpha(0.1 + 0.2 * step);
    auto turn = kit::AffineTransform::rotation(0.05 + 0.02 * step);
    turn.tx = 6.0 * step;
    scene.card->setTransform(turn);
    const std::size_t pixelsBefore = renderer.pixelsRepaintedInPart();
    const kit::Surface frame = renderer.render(*scene.root);
    EXPECT_EQ(renderer.layersPainted(), painted);
    EXPECT_EQ(renderer.layersRepaintedInPart(), inPartAtFirst + static_cast<std::size_t>(step));
    EXPECT_LT(static_cast<long>(renderer.pixelsRepaintedInPart() - pixelsBefore), kCardPixels / 8);
    EXPECT_LE(rendertest::largestChannelDifference(frame, scene.fresh()), kLayerCacheRounding);
  }
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"the card's own background", [&] { scene.card->setBackgroundColor(Color::white()); }},
      {"a subview over all of the card", [&] { scene.caption->setText("$150"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::size_t inPart = renderer.layersRepaintedInPart();
    const std::size_t whole = renderer.layersPainted();
    change.make();
    const kit::Surface frame = renderer.render(*scene.root);
    EXPECT_EQ(renderer.layersRepaintedInPart(), inPart);
    EXPECT_GT(renderer.layersPainted(), whole);
    EXPECT_LE(rendertest::largestChannelDifference(frame, scene.fresh()), kLayerCacheRounding);
  }
}

TEST_F(LayerCacheTest, OnlyAnOpaqueCoverHidesTheSiblingsBelowIt) {
  struct Cover {
    const char* what;
    double alpha;
    Color background;
    bool redShowsAtCentre;
  };
  const Cover covers[] = {
      {"opaque", 1, Color::white(), false},
      {"faded", 0.5, Color::white(), true},
      {"translucent background", 1, Color::white(1, 0.5), true},
  };
  for (const Cover& cover : covers) {
    SCOPED_TRACE(cover.what);
    auto root = std::make_shared<kit::View>(Rect(0, 0, 120, 120));
    auto under = std::make_shared<kit::View>(Rect(10, 10, 100, 100));
    under->setBackgroundColor(Color{1, 0, 0, 1});
    auto over = std::make_shared<kit::View>(Rect(10, 10, 100, 100));
    over->setBackgroundColor(cover.background);
    over->setAlpha(cover.alpha);
    over->layer().cornerRadius = 30;
    root->addSubview(under);
    root->addSubview(over);
    const kit::Surface frame = kit::Renderer(2).render(*root);
    const auto centre = frame.pixel(120, 120);
    EXPECT_EQ(centre.green < 0.9, cover.redShowsAtCentre);
    const auto corner = frame.pixel(22, 22);
    EXPECT_GT(corner.red, 0.9) << "the rounded corner shows what is below";
    EXPECT_LT(corner.green, 0.3);
  }
}

TEST_F(LayerCacheTest, ABackgroundShowsEverywhereItsSubviewsDoNotCoverItWhole) {
  // A list's background around its rows, left out under each opaque row: in the gaps between
  // them, under a translucent row, and along the edge pixels a row only partly covers, it shows.
  auto root = std::make_shared<kit::View>(Rect(0, 0, 100, 120));
  auto list = std::make_shared<kit::View>(Rect(0, 0, 100, 120));
  list->setBackgroundColor(Color{0, 0, 1, 1});
  const auto row = [&](Rect frame, double alpha) {
    auto r = std::make_shared<kit::View>(frame);
    r->setBackgroundColor(Color{1, 1, 1, alpha});
    list->addSubview(r);
  };
  row(Rect(0, 0, 100, 30), 1);
  row(Rect(0, 40, 100, 30), 1);
  row(Rect(0, 80.25, 100, 29.5), 1);  // its top and bottom edges inside a pixel
  row(Rect(10, 112, 80, 6), 0.5);
  root->addSubview(list);
  const kit::Surface frame = kit::Renderer(2).render(*root);
  const auto isColour = [&](int x, int y, double red, double blue) {
    const Color c = frame.pixel(x, y);
    return std::abs(c.red - red) < 0.02 && std::abs(c.blue - blue) < 0.02 && c.alpha > 0.99;
  };
  EXPECT_TRUE(isColour(50, 20, 1, 1)) << "inside the first row";
  EXPECT_TRUE(isColour(50, 70, 0, 1)) << "the gap between the first two";
  EXPECT_TRUE(isColour(50, 130, 1, 1)) << "inside the third row";
  EXPECT_TRUE(isColour(50, 160, 0.5, 1)) << "the third row's top edge pixel, half covered";
  EXPECT_TRUE(isColour(50, 219, 0.5, 1)) << "the third row's bottom edge pixel, half covered";
  EXPECT_TRUE(isColour(50, 230, 0.5, 1)) << "under the translucent row";
  EXPECT_TRUE(isColour(5, 230, 0, 1)) << "beside it";
}

// A frame `renderer` painted with a bright screen over all of `root`, the screen taken out of
// `root` again: nothing of it may show in what is painted into the frame next.
std::unique_ptr<kit::Surface> layerCacheFrameThatShowedABrightScreen(kit::Renderer& renderer,
                                                                     kit::View& root) {
  auto bright = std::make_shared<kit::View>(root.bounds());
  bright->setBackgroundColor(Color{1, 0, 1, 1});
  root.addSubview(bright);
  auto frame = std::make_unique<kit::Surface>(renderer.newFrame(root));
  renderer.render(root, frame);
  bright->removeFromSuperview();
  return frame;
}

TEST_F(LayerCacheTest, AKeptFrameIsClearedFirstUnlessOpaqueViewsCoverEveryPixelOfIt) {
  // A frame showing a bright screen is painted again with another one. Where opaque views cover
  // every pixel (through plain containers, or two of them side by side) nothing of the bright
  // screen may show without the frame being cleared first; anything else is cleared.
  struct NextScreen {
    const char* what;
    Rect screen;
    double alpha;
    double cornerRadius;
    bool barBelow;  // an opaque bar under a screen that stops short of the bottom
    bool coversEveryPixel;
  };
  const NextScreen cases[] = {
      {"a screen in two plain containers", Rect(0, 0, 120, 90), 1, 0, false, true},
      {"a screen and a bar below it", Rect(0, 0, 120, 70), 1, 0, true, true},
      {"a screen short of the bottom", Rect(0, 0, 120, 70), 1, 0, false, false},
      {"an edge inside a pixel", Rect(0.25, 0, 119.75, 90), 1, 0, false, false},
      {"a translucent screen", Rect(0, 0, 120, 90), 0.5, 0, false, false},
      {"round corners", Rect(0, 0, 120, 90), 1, 8, false, false},
  };
  for (const NextScreen& next : cases) {
    SCOPED_TRACE(next.what);
    auto root = std::make_shared<kit::View>(Rect(0, 0, 120, 90));
    kit::Renderer renderer(2);
    auto frame = layerCacheFrameThatShowedABrightScreen(renderer, *root);

    auto outer = std::make_shared<kit::View>(Rect(0, 0, 120, 90));
    auto inner = std::make_shared<kit::View>(Rect(0, 0, 120, 90));
    auto screen = std::make_shared<kit::View>(next.screen);
    screen->setBackgroundColor(Color{0.9, 0.9, 0.95, next.alpha});
    screen->layer().cornerRadius = next.cornerRadius;
    auto title = std::make_shared<kit::Label>(Rect(16, 16, 80, 30));
    title->setText("Next");
    screen->addSubview(title);
    inner->addSubview(screen);
    if (next.barBelow) {
      auto bar = std::make_shared<kit::View>(Rect(0, 70, 120, 20));
      bar->setBackgroundColor(Color{0.1, 0.1, 0.1, 1});
      inner->addSubview(bar);
    }
    outer->addSubview(inner);
    root->addSubview(outer);
    EXPECT_EQ(kit::Renderer::paintsEveryPixel(*root, 2), next.coversEveryPixel);
    renderer.render(*root, frame);
    EXPECT_EQ(rendertest::largestChannelDifference(*frame, kit::Renderer(2).render(*root)), 0);
  }
}

// A picture held premultiplied, every pixel opaque unless `seeThroughCorner` leaves its first
// one half transparent.
std::shared_ptr<kit::Image> layerCachePhoto(int w, int h, bool seeThroughCorner) {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto shade = static_cast<std::uint32_t>(40 + (x * 3 + y * 5) % 160);
      argb[static_cast<std::size_t>(y) * w + x] = 0xff000000u | shade << 16 | 0x30u << 8 | 0x80u;
    }
  }
  if (seeThroughCorner)
    argb[0] = 0x80100040u;
  return std::make_shared<kit::Image>(kit::Image::PremultipliedTag{}, w, h, std::move(argb), 1);
}

TEST_F(LayerCacheTest, AnOpaquePictureCoversWhatIsBelowItAsAnOpaqueBackgroundDoes) {
  // A window showing only a picture over a bright screen it replaced: where the picture is
  // opaque over all of the window, its frame need not be cleared first; anything else is.
  struct Picture {
    const char* what;
    bool seeThroughCorner;
    kit::ContentMode mode;
    bool template_;
    bool coversEveryPixel;
  };
  const Picture pictures[] = {
      {"opaque, filling the view", false, kit::ContentMode::scaleAspectFill, false, true},
      {"one pixel half transparent", true, kit::ContentMode::scaleAspectFill, false, false},
      {"opaque, fitted with bars beside it", false, kit::ContentMode::scaleAspectFit, false, false},
      {"drawn as a tinted mask", false, kit::ContentMode::scaleAspectFill, true, false},
  };
  for (const Picture& picture : pictures) {
    SCOPED_TRACE(picture.what);
    auto root = std::make_shared<kit::View>(Rect(0, 0, 100, 120));
    kit::Renderer renderer(2);
    auto frame = layerCacheFrameThatShowedABrightScreen(renderer, *root);
    auto photo = std::make_shared<kit::ImageView>(Rect(0, 0, 100, 120));
    auto image = layerCachePhoto(60, 60, picture.seeThroughCorner);
    if (picture.template_) {
      image = image->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate);
      photo->setTintColor(Color{0.2, 0.5, 0.3, 1});
    }
    photo->setImage(image);
    photo->setContentMode(picture.mode);
    root->addSubview(photo);
    EXPECT_EQ(kit::Renderer::paintsEveryPixel(*root, 2), picture.coversEveryPixel);
    renderer.render(*root, frame);
    EXPECT_EQ(rendertest::largestChannelDifference(*frame, kit::Renderer(2).render(*root)), 0);
  }
}

TEST_F(LayerCacheTest, ASiblingAllOfWhoseInkACoverHidesIsNotPaintedAtAll) {
  // A deck below a list that takes turns with it: the list is an opaque view inside a bare
  // container, as a screen's content often is.
  struct Case {
    const char* what;
    double listAlpha;
    double containerCornerRadius;
    bool cardHangsOut;
    bool deckPainted;
  };
  const Case cases[] = {
      {"hidden whole", 1, 0, false, false},
      {"list faded", 0.5, 0, false, true},
      {"container clips round corners", 1, 40, false, true},
      {"a card reaching past the list", 1, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 220));
    root->setBackgroundColor(Color::white());
    auto deck = std::make_shared<kit::View>(Rect(0, 10, 200, 200));
    deck->setBackgroundColor(Color{1, 0, 0, 1});
    auto card = std::make_shared<kit::View>(Rect(20, 20, 160, c.cardHangsOut ? 200 : 160));
    card->setBackgroundColor(Color{0, 0, 1, 1});
    auto title = std::make_shared<kit::Label>(Rect(10, 10, 140, 30));
    title->setText("Linen shirt");
    card->addSubview(title);
    deck->addSubview(card);
    auto container = std::make_shared<kit::View>(Rect(0, 10, 200, 200));
    container->layer().cornerRadius = c.containerCornerRadius;
    container->setClipsToBounds(c.containerCornerRadius > 0);
    auto list = std::make_shared<kit::View>(Rect(0, 0, 200, 200));
    list->setBackgroundColor(Color::white(0.96));
    list->setAlpha(c.listAlpha);
    container->addSubview(list);
    root->addSubview(deck);
    root->addSubview(container);
    kit::Renderer renderer(2);
    const kit::Surface shown = renderer.render(*root);
    const std::size_t painted = renderer.paintedViewCount();
    deck->setHidden(true);
    kit::Renderer without(2);
    const kit::Surface expected = without.render(*root);
    EXPECT_EQ(painted > without.paintedViewCount(), c.deckPainted);
    EXPECT_EQ(rendertest::largestChannelDifference(shown, expected) > 0, c.deckPainted);
  }
}

TEST_F(LayerCacheTest, RowsUnderAnOpaqueBarAcrossTheBottomAreNotPainted) {
  // A screen's list with a tab bar over its bottom, or in a container that ends where the bar
  // begins while the list runs on beneath it: the last row lies wholly under the bar, the one
  // before it partly.
  for (const bool inContainer : {false, true}) {
    SCOPED_TRACE(inContainer ? "in a container beside the bar" : "under the bar");
    const auto screen = [inContainer](bool lastRow) {
      auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 300));
      root->setBackgroundColor(Color::white());
      auto list = std::make_shared<kit::View>(Rect(0, 0, 200, 300));
      auto content = std::make_shared<kit::View>(Rect(0, 0, 200, inContainer ? 220 : 300));
      content->addSubview(list);
      for (int i = 0; i < (lastRow ? 4 : 3); ++i) {
        list->addSubview(layerCacheTile(Rect(10, 10 + 75.0 * i, 180, 70),
                                        Color{0.9, 0.8 - 0.1 * i, 0.7, 1}, 2,
                                        "Row " + std::to_string(i)));
      }
      auto bar = std::make_shared<kit::View>(Rect(0, 220, 200, 80));
      bar->setBackgroundColor(Color{0.95, 0.95, 0.95, 1});
      root->addSubview(content);
      root->addSubview(bar);
      return root;
    };
    const auto withLast = screen(true);
    const auto without = screen(false);
    kit::Renderer a(2);
    kit::Renderer b(2);
    EXPECT_EQ(rendertest::largestChannelDifference(a.render(*withLast), b.render(*without)), 0);
    EXPECT_EQ(a.paintedViewCount(), b.paintedViewCount()) << "the row under the bar is skipped";
  }
}

TEST_F(LayerCacheTest, AWindowShowingOnlyAKeptScreenMakesNoLayerOfItsOwn) {
  // The window shows its screen through a plain container, as a navigation controller's view.
  LayerCacheScene scene;
  auto container = std::make_shared<kit::View>(Rect(0, 0, 200, 260));
  scene.card->removeFromSuperview();
  container->addSubview(scene.card);
  scene.root->addSubview(container);
  kit::Renderer renderer(2);
  layerCacheWarm(renderer, *scene.root);
  // Another screen: the window and the container changed, the screen is new and kept at first
  // sight.
  LayerCacheScene next;
  next.title->setText("Wool coat");
  next.card->removeFromSuperview();
  scene.card->removeFromSuperview();
  container->addSubview(next.card);
  renderer.render(*scene.root);
  const std::size_t painted = renderer.layersPainted();
  const std::size_t bytes = renderer.cachedLayerBytes();
  for (int frame = 0; frame < 3; ++frame) {
    const kit::Surface still = renderer.render(*scene.root);
    EXPECT_EQ(renderer.paintedViewCount(), 3u) << "the window, the container, the screen copied";
    EXPECT_LE(rendertest::largestChannelDifference(still, scene.fresh()), kLayerCacheRounding);
  }
  EXPECT_EQ(renderer.layersPainted(), painted) << "no layer of the window, a copy of the screen's";
  EXPECT_LE(renderer.cachedLayerBytes(), bytes);
}

TEST_F(LayerCacheTest, AParentsLayerIsMadeFromTheLayersKeptOfItsChildren) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 260));
  root->setBackgroundColor(Color::white());
  for (int i = 0; i < 4; ++i) {
    auto tile = std::make_shared<kit::View>(Rect(10, 10 + 60.0 * i, 180, 50));
    tile->setBackgroundColor(Color{0.9, 0.9 - 0.1 * i, 0.8, 1});
    tile->layer().cornerRadius = 8;
    auto label = std::make_shared<kit::Label>(Rect(10, 10, 160, 30));
    label->setText("Look " + std::to_string(i));
    tile->addSubview(label);
    root->addSubview(tile);
  }
  kit::Renderer renderer(2);
  layerCacheWarm(renderer, *root);
  // The parent changes alone: its tiles get layers of their own while it is painted directly,
  // then its layer is made again by copying theirs.
  root->setBackgroundColor(Color{0.2, 0.2, 0.3, 1});
  renderer.render(*root);
  const kit::Surface remade = renderer.render(*root);
  EXPECT_EQ(renderer.paintedViewCount(), 5u) << "the parent and its four tiles, copied";
  EXPECT_LE(rendertest::largestChannelDifference(remade, kit::Renderer(2).render(*root)),
            kLayerCacheRounding);
  renderer.render(*root);
  EXPECT_EQ(renderer.paintedViewCount(), 1u) << "then the parent is copied whole";
}

// A deck of tiles running past the bottom of a 200 by 300 screen, in a plain panel.
struct LayerCacheTallDeck {
  std::shared_ptr<kit::View> root = std::make_shared<kit::View>(Rect(0, 0, 200, 300));
  std::shared_ptr<kit::View> panel = std::make_shared<kit::View>(Rect(0, 0, 200, 300));
  std::shared_ptr<kit::View> deck = std::make_shared<kit::View>(Rect(10, 140, 180, 420));

  LayerCacheTallDeck() {
    root->setBackgroundColor(Color::white());
    deck->setBackgroundColor(Color{0.95, 0.93, 0.9, 1});
    deck->layer().cornerRadius = 12;
    deck->setClipsToBounds(true);
    for (int i = 0; i < 4; ++i) {
      auto tile = std::make_shared<kit::ImageView>(Rect(10, 10 + 100.0 * i, 160, 90));
      tile->setImage(layerCacheStripes(80, 45, Color{0.8, 0.2 * i, 0.1, 1}, 5));
      tile->setContentMode(kit::ContentMode::scaleAspectFill);
      auto label = std::make_shared<kit::Label>(Rect(10, 60, 140, 24));
      label->setText("Tile " + std::to_string(i));
      tile->addSubview(label);
      deck->addSubview(tile);
    }
    auto title = std::make_shared<kit::Label>(Rect(10, 20, 180, 30));
    title->setText("Deck");
    panel->addSubview(title);
    panel->addSubview(deck);
    root->addSubview(panel);
  }

  kit::Surface fresh() const { return kit::Renderer(2).render(*root); }
};

TEST_F(LayerCacheTest, ASubtreeRunningPastTheScreenKeepsItsPartOnScreenWhileItStaysThere) {
  LayerCacheTallDeck scene;
  kit::Renderer renderer(2);
  EXPECT_LE(
      rendertest::largestChannelDifference(layerCacheWarm(renderer, *scene.root), scene.fresh()),
      kLayerCacheRounding);
  const std::size_t painted = renderer.layersPainted();
  renderer.render(*scene.root);
  EXPECT_EQ(renderer.layersPainted(), painted);
  EXPECT_LE(renderer.paintedViewCount(), 3u) << "the deck's tiles are not painted again";
  // Moved by whole points, by a fraction of a pixel, or so far that hidden tiles show: each frame
  // equals a fresh one, and once still again the deck is kept again.
  for (const double y : {110.0, 60.0, 60.25, -10.0, 140.0}) {
    scene.deck->setFrame(Rect(10, y, 180, 420));
    EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*scene.root), scene.fresh()),
              kLayerCacheRounding)
        << "moved to " << y;
    EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*scene.root), scene.fresh()),
              kLayerCacheRounding)
        << "still at " << y;
    const std::size_t made = renderer.layersPainted();
    EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*scene.root), scene.fresh()),
              kLayerCacheRounding);
    EXPECT_EQ(renderer.layersPainted(), made) << "kept at " << y;
  }
  // A change inside it, where it stays, is painted too.
  scene.deck->subviews()[1]->setHidden(true);
  EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*scene.root), scene.fresh()),
            kLayerCacheRounding);
}

TEST_F(LayerCacheTest, APartKeptOfASubtreeIsNotCopiedWhereMoreOfItShows) {
  // The panel, clipping, shows only the deck's top; then it grows and shows more of the deck,
  // which stays where it was: the part kept does not hold what now shows. (A swatch painted every
  // frame keeps the panel from being kept whole, so that the deck is kept on its own.)
  LayerCacheTallDeck scene;
  scene.panel->setClipsToBounds(true);
  scene.panel->setFrame(Rect(0, 0, 200, 220));
  scene.panel->addSubview(std::make_shared<LayerCacheUnstatedSwatch>(Rect(150, 10, 40, 40)));
  kit::Renderer renderer(2);
  layerCacheWarm(renderer, *scene.root);
  scene.panel->setFrame(Rect(0, 0, 200, 300));
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*scene.root), scene.fresh()),
              kLayerCacheRounding)
        << "frame " << frame;
  }
}

TEST_F(LayerCacheTest, AParentsLayerCopiesThePartKeptOfAChildRunningPastTheScreen) {
  LayerCacheTallDeck scene;
  kit::Renderer renderer(2);
  layerCacheWarm(renderer, *scene.root);
  // The panel changes alone and is painted directly, then its layer is made again: the deck's
  // kept part is copied into it, its tiles are not painted again.
  scene.panel->setBackgroundColor(Color{0.9, 0.95, 1, 1});
  renderer.render(*scene.root);
  const std::size_t made = renderer.layersPainted();
  const kit::Surface remade = renderer.render(*scene.root);
  EXPECT_LE(renderer.layersPainted(), made + 2) << "the panel's layer, and at most the root's";
  EXPECT_LE(renderer.paintedViewCount(), 4u) << "root, panel, title and the deck's copy";
  EXPECT_LE(rendertest::largestChannelDifference(remade, scene.fresh()), kLayerCacheRounding);
}

TEST_F(LayerCacheTest, TheKeyboardIsPaintedOnceAndCopiedWhileItShows) {
  auto window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
  window->setBackgroundColor(Color{0.9, 0.3, 0.2, 1});
  // As painted straight onto the frame.
  kit::Surface direct = kit::Renderer(2).render(*window);
  cairo_t* cr = cairo_create(direct.cairo());
  cairo_scale(cr, 2, 2);
  kit::ControlPainter::paintKeyboard(cr, kit::Keyboard::shownFrame());
  cairo_destroy(cr);
  cairo_surface_mark_dirty(direct.cairo());

  kit::Keyboard::focusDidChange(true);
  ASSERT_TRUE(kit::Keyboard::isVisible());
  kit::Renderer renderer(2);
  EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*window), direct),
            kLayerCacheRounding);
  const std::size_t made = renderer.layersPainted();
  EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*window), direct),
            kLayerCacheRounding);
  EXPECT_EQ(renderer.layersPainted(), made) << "copied, not painted again";
  kit::Keyboard::focusDidChange(false);
  EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*window),
                                                 kit::Renderer(2).render(*window)),
            0);
}

TEST_F(LayerCacheTest, LayersOfViewsThatAreGoneAreDropped) {
  auto scene = std::make_unique<LayerCacheScene>();
  auto root = scene->root;
  kit::Renderer renderer(2);
  layerCacheWarm(renderer, *root);
  ASSERT_GT(renderer.cachedLayerCount(), 0u);
  scene->card->removeFromSuperview();
  scene.reset();
  renderer.render(*root);
  renderer.render(*root);
  EXPECT_EQ(renderer.cachedLayerCount(), 0u);
  EXPECT_EQ(renderer.cachedLayerBytes(), 0u);
}

TEST_F(LayerCacheTest, AScreensLayerOnMemoryLeftByAnotherShowsNothingOfIt) {
  // The memory of a dropped layer (a bright screen) serves the next screen's layer. A screen with
  // an opaque, square background over all of its layer, or holding opaque views that cover it
  // all, writes every pixel; any other must find its layer blank where it paints nothing or only
  // partly covers a pixel. A panel the screen cuts at its edges covers nothing past them.
  struct NextScreen {
    const char* what;
    Rect frame;
    double alpha;
    double cornerRadius;
    double shadowOpacity;
    // When above 0, the screen has a clear background and holds, in a plain container, an
    // opaque panel 200 wide and this high.
    double panelHeight = 0;
    bool clips = false;
  };
  const NextScreen screens[] = {
      {"opaque, square, on whole pixels", Rect(0, 0, 200, 260), 1, 0, 0},
      {"round corners", Rect(0, 0, 200, 260), 1, 24, 0},
      {"edges inside a pixel", Rect(0.25, 0.25, 199.5, 259.5), 1, 0, 0},
      {"translucent background", Rect(0, 0, 200, 260), 0.5, 0, 0},
      {"shadowed", Rect(30, 30, 140, 200), 1, 0, 0.6},
      {"covered by a panel it holds", Rect(0, 0, 200, 260), 0, 0, 0, 260},
      {"a panel short of its bottom", Rect(0, 0, 200, 260), 0, 0, 0, 250},
      {"shadowed, holding a panel over part of it", Rect(30, 30, 140, 200), 0, 0, 0.6, 120},
      {"cutting a panel at edges inside a pixel", Rect(0.25, 0.25, 199.5, 259.5), 0, 0, 0, 260,
       true},
      {"shadowed, cutting a panel that runs past it", Rect(30, 30, 140, 200), 0, 0, 0.6, 260, true},
  };
  for (const NextScreen& next : screens) {
    SCOPED_TRACE(next.what);
    auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 260));
    auto bright = std::make_shared<kit::View>(Rect(0, 0, 200, 260));
    bright->setBackgroundColor(Color{1, 0, 1, 1});
    auto stripe = std::make_shared<kit::View>(Rect(0, 100, 200, 40));
    stripe->setBackgroundColor(Color{0, 1, 0, 1});
    bright->addSubview(stripe);
    auto heading = std::make_shared<kit::Label>(Rect(16, 16, 160, 30));
    heading->setText("Before");
    bright->addSubview(heading);
    root->addSubview(bright);
    kit::Renderer renderer(2);
    layerCacheWarm(renderer, *root);
    bright->removeFromSuperview();
    bright.reset();
    stripe.reset();
    heading.reset();
    renderer.render(*root);  // the bright screen's layer goes to the pool

    auto screen = std::make_shared<kit::View>(next.frame);
    screen->setBackgroundColor(Color{0.9, 0.9, 0.95, next.alpha});
    screen->layer().cornerRadius = next.cornerRadius;
    screen->layer().shadowOpacity = next.shadowOpacity;
    screen->layer().shadowRadius = 6;
    screen->setClipsToBounds(next.clips);
    auto title = std::make_shared<kit::Label>(Rect(16, 16, 160, 30));
    title->setText("Next");
    if (next.panelHeight > 0) {
      auto container = std::make_shared<kit::View>(Rect(0, 0, 200, 260));
      auto panel = std::make_shared<kit::View>(Rect(0, 0, 200, next.panelHeight));
      panel->setBackgroundColor(Color{0.2, 0.3, 0.4, 1});
      container->addSubview(panel);
      screen->addSubview(container);
    }
    screen->addSubview(title);
    root->addSubview(screen);
    const std::size_t made = renderer.layersPainted();
    const kit::Surface first = renderer.render(*root);
    EXPECT_GT(renderer.layersPainted(), made) << "the screen has a layer of its own";
    EXPECT_LE(rendertest::largestChannelDifference(first, kit::Renderer(2).render(*root)),
              kLayerCacheRounding);
  }
}

TEST_F(LayerCacheTest, ALayerOnMemoryFreshFromMallocShowsNothingOfWhatWasThere) {
  // Layers too small for memory mapped on their own come from malloc, whose memory holds what
  // was there before. With every byte malloc hands out set (M_PERTURB), a screen of small views
  // paints as it does on blank memory wherever nothing opaque covers its layer: around a
  // shadowed card holding a picture and a label, a round-cornered translucent badge, and a
  // shadowed strip holding a panel that runs past its shadow's reach, where it paints nothing.
  auto root = std::make_shared<kit::View>(Rect(0, 0, 160, 120));
  auto screen = std::make_shared<kit::View>(Rect(0, 0, 160, 120));
  root->addSubview(screen);
  auto card = std::make_shared<kit::View>(Rect(16, 16, 48, 56));
  card->layer().shadowOpacity = 0.5;
  card->layer().shadowRadius = 4;
  auto picture = std::make_shared<kit::ImageView>(Rect(0, 0, 48, 36));
  picture->setImage(layerCacheStripes(48, 36, Color{0.8, 0.2, 0.3, 1}, 6));
  card->addSubview(picture);
  auto label = std::make_shared<kit::Label>(Rect(2, 38, 44, 16));
  label->setText("Wool");
  card->addSubview(label);
  screen->addSubview(card);
  auto badge = std::make_shared<kit::View>(Rect(90, 20, 40, 40));
  badge->setBackgroundColor(Color{0.1, 0.4, 0.8, 0.6});
  badge->layer().cornerRadius = 12;
  badge->layer().shadowOpacity = 0.4;
  badge->layer().shadowRadius = 3;
  screen->addSubview(badge);
  auto strip = std::make_shared<kit::View>(Rect(10, 84, 30, 24));
  strip->layer().shadowOpacity = 0.5;
  strip->layer().shadowRadius = 2;
  auto panel = std::make_shared<kit::View>(Rect(0, 0, 140, 24));
  panel->setBackgroundColor(Color{0.2, 0.3, 0.4, 1});
  strip->addSubview(panel);
  screen->addSubview(strip);
  const kit::Surface onBlank = kit::Renderer(2).render(*root);
  mallopt(M_PERTURB, 0x5a);
  kit::Renderer renderer(2);
  const kit::Surface onUsed = renderer.render(*root);
  mallopt(M_PERTURB, 0);
  EXPECT_GT(renderer.layersPainted(), 0u);
  EXPECT_EQ(rendertest::largestChannelDifference(onBlank, onUsed), 0);
}

}  // namespace
