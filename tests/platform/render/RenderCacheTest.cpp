// What the renderer keeps between frames (blurred shadows, pictures resampled for where they are
// drawn) is reused while it still shows the same thing and never once it would show something
// stale: a frame painted from the caches equals one painted afresh.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/WorkerPool.hpp"
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/ShadowBlur.hpp"
#include "platform/render/TextPainter.hpp"
#include "platform/render/TextShaper.hpp"
#include "platform/ui/AttributedString.hpp"
#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ParagraphStyle.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

using kit::Color;
using kit::Rect;

class RenderCacheTest : public rendertest::RenderTestEnvironment {};

// A picture of `w` x `h` pixels in stripes of `color` and white, so that resampling shows.
std::shared_ptr<kit::Image> renderCacheStripes(int w, int h, const Color& color) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool band = (x / 3 + y / 5) % 2 == 0;
      std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      p[0] = static_cast<std::uint8_t>((band ? color.red : 1.0) * 255);
      p[1] = static_cast<std::uint8_t>((band ? color.green : 1.0) * 255);
      p[2] = static_cast<std::uint8_t>((band ? color.blue : 1.0) * 255);
      p[3] = 255;
    }
  }
  return std::make_shared<kit::Image>(w, h, std::move(rgba), 1);
}

// A shadow blurred by the reference way and one put beneath the content by the normal way differ
// by pixman's rounding.
constexpr int kRenderCacheShadowRounding = 2;

struct RenderCacheShadowScene {
  std::shared_ptr<kit::View> root = std::make_shared<kit::View>(Rect(0, 0, 120, 160));
  std::shared_ptr<kit::View> card = std::make_shared<kit::View>(Rect(20, 20, 60, 40));

  RenderCacheShadowScene() {
    root->setBackgroundColor(Color::white());
    card->setBackgroundColor(Color{0.2, 0.4, 0.9, 1});
    card->layer().cornerRadius = 6;
    card->layer().shadowOpacity = 0.8;
    card->layer().shadowRadius = 4;
    card->layer().shadowOffset = {0, 5};
    card->layer().shadowColor = Color::black();
    root->addSubview(card);
  }
  // A frame painted by a renderer with nothing kept from before.
  kit::Surface fresh() const { return kit::Renderer(2).render(*root); }
};

TEST_F(RenderCacheTest, ShadowIsBlurredOnceAndReusedWhileItsCoverageStaysTheSame) {
  RenderCacheShadowScene scene;
  kit::Renderer renderer(2);
  const kit::Surface first = renderer.render(*scene.root);
  EXPECT_EQ(renderer.shadowsBlurred(), 1u);
  EXPECT_EQ(rendertest::largestChannelDifference(renderer.render(*scene.root), first), 0);
  EXPECT_EQ(renderer.shadowsBlurred(), 1u) << "a still frame blurs nothing";

  // Moved by whole pixels: the same blur, in the new place, exactly as painted afresh.
  scene.card->setFrame(Rect(30, 50, 60, 40));
  const kit::Surface moved = renderer.render(*scene.root);
  EXPECT_EQ(renderer.shadowsBlurred(), 1u);
  EXPECT_EQ(rendertest::largestChannelDifference(moved, scene.fresh()), 0);
  EXPECT_LT(moved.pixel(120, 2 * (50 + 40) + 4).red, 0.9) << "the shadow below the moved card";
  EXPECT_EQ(renderer.cachedShadowCount(), 1u);
  EXPECT_GT(renderer.cachedShadowBytes(), 0u);
}

TEST_F(RenderCacheTest, AnotherRendererReusesABlurOfTheSameCoverage) {
  RenderCacheShadowScene scene;
  kit::Renderer(2).render(*scene.root);
  ASSERT_EQ(kit::Renderer::cachedShadowCount(), 1u);
  // Another card of the same shape and shadow elsewhere, painted by a renderer of its own.
  RenderCacheShadowScene other;
  other.card->setFrame(Rect(40, 90, 60, 40));
  kit::Renderer renderer(2);
  const kit::Surface moved = renderer.render(*other.root);
  EXPECT_EQ(renderer.shadowsBlurred(), 0u);
  EXPECT_EQ(kit::Renderer::cachedShadowCount(), 1u);
  EXPECT_LT(moved.pixel(140, 2 * (90 + 40) + 4).red, 0.9) << "the shadow below the card";
}

TEST_F(RenderCacheTest, ShadowIsBlurredAgainWhenWhatItFollowsChanges) {
  struct Change {
    const char* what;
    void (*apply)(kit::View& card);
    bool blursAgain;
  };
  const Change changes[] = {
      {"size", [](kit::View& card) { card.setFrame(Rect(20, 20, 70, 60)); }, true},
      {"corner radius", [](kit::View& card) { card.layer().cornerRadius = 16; }, true},
      {"shadow radius", [](kit::View& card) { card.layer().shadowRadius = 8; }, true},
      {"shadow radius, its reach kept by a longer offset",
       [](kit::View& card) {
         card.layer().shadowRadius = 3;
         card.layer().shadowOffset = {2, 7};
       },
       true},
      {"content beyond the bounds",
       [](kit::View& card) {
         auto tab = std::make_shared<kit::View>(Rect(50, -10, 20, 20));
         tab->setBackgroundColor(Color{0.9, 0.2, 0.2, 1});
         card.addSubview(tab);
       },
       true},
      {"colour (applied to the same blur)",
       [](kit::View& card) {
         card.layer().shadowColor = Color{1, 0, 0, 1};
       },
       false},
      {"opacity (applied to the same blur)",
       [](kit::View& card) { card.layer().shadowOpacity = 0.3; }, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    RenderCacheShadowScene scene;
    kit::Renderer renderer(2);
    renderer.render(*scene.root);
    const std::size_t blurred = renderer.shadowsBlurred();
    change.apply(*scene.card);
    const kit::Surface after = renderer.render(*scene.root);
    EXPECT_EQ(renderer.shadowsBlurred() - blurred, change.blursAgain ? 1u : 0u);
    EXPECT_EQ(rendertest::largestChannelDifference(after, scene.fresh()), 0)
        << "never a stale shadow";
    // Blurred afresh, as the reference way blurs it (a fresh renderer shares the blurs kept).
    EXPECT_LE(rendertest::largestChannelDifference(
                  after, kit::Renderer(2, kit::Renderer::Mode::reference).render(*scene.root)),
              kRenderCacheShadowRounding);
  }
}

TEST_F(RenderCacheTest, ACardAClipCutsCastsTheShadowOfAllOfItInsideAKeptLayer) {
  // A panel kept as a layer clips a card with a tight shadow a point past its left edge: the
  // shadow inside the panel is blurred from the whole card, not from what the clip lets through.
  for (const double overhang : {1.0, 2.0}) {
    SCOPED_TRACE(overhang);
    auto root = std::make_shared<kit::View>(Rect(0, 0, 120, 100));
    root->setBackgroundColor(Color::white());
    auto panel = std::make_shared<kit::View>(Rect(10, 10, 100, 80));
    panel->setBackgroundColor(Color::white());
    panel->setClipsToBounds(true);
    auto card = std::make_shared<kit::View>(Rect(-overhang, 20, 60, 40));
    card->setBackgroundColor(Color{0.2, 0.4, 0.9, 1});
    card->layer().shadowOpacity = 1;
    card->layer().shadowRadius = 1;
    card->layer().shadowColor = Color::black();
    panel->addSubview(card);
    root->addSubview(panel);
    kit::Renderer renderer(2);
    const kit::Surface reference = kit::Renderer(2, kit::Renderer::Mode::reference).render(*root);
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_LE(rendertest::largestChannelDifference(renderer.render(*root), reference),
                kRenderCacheShadowRounding)
          << "frame " << frame;
    }
  }
}

// A card that draws a band across itself and declares nothing of it: it is never kept as a
// layer, so its shadow goes through a group of its own, as under any ancestor that is not kept.
class RenderCacheUnkeptCard : public kit::View {
 public:
  using kit::View::View;
  void draw(kit::GraphicsContext& context, const Rect&) override {
    context.setFillColor(Color{0.9, 0.8, 0.1, 0.6});
    context.fillRect(Rect(0, bounds().height() / 3, bounds().width(), bounds().height() / 3));
  }
};

class RenderCacheKeptCard : public RenderCacheUnkeptCard {
 public:
  using RenderCacheUnkeptCard::RenderCacheUnkeptCard;
  bool addDrawnState(kit::DrawingFingerprint&) const override { return true; }
};

TEST_F(RenderCacheTest, ShadowedCardPaintedIntoItsNewLayerEqualsOnePaintedThroughAGroup) {
  // Opaque and half-transparent backgrounds, content past a rounded clip, a subview beyond the
  // bounds, at whole and fractional places: a first frame paints the kept card into its new
  // layer with the shadow beneath; the unkept one is painted through a group.
  struct Case {
    const char* what;
    Rect frame;
    double backgroundAlpha;
    bool clips;
  };
  const Case cases[] = {
      {"opaque, whole pixels", Rect(20, 20, 60, 40), 1, true},
      {"half transparent, fractional place", Rect(20.3, 21.7, 60, 40), 0.5, true},
      {"content beyond the bounds", Rect(25.25, 30, 50, 44), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto scene = [&](std::shared_ptr<kit::View> card) {
      // The root is never kept either, so that the card is not painted into the root's layer.
      auto root = std::make_shared<RenderCacheUnkeptCard>(Rect(0, 0, 120, 120));
      root->setBackgroundColor(Color::white());
      card->setFrame(c.frame);
      card->setBackgroundColor(Color{0.2, 0.4, 0.9, c.backgroundAlpha});
      card->setClipsToBounds(c.clips);
      card->layer().cornerRadius = 8;
      card->layer().shadowOpacity = 0.7;
      card->layer().shadowRadius = 5;
      card->layer().shadowOffset = {2, 4};
      card->layer().shadowColor = Color::black();
      auto tab = std::make_shared<kit::View>(Rect(-6, -6, 24, 14));
      tab->setBackgroundColor(Color{0.9, 0.2, 0.2, 0.8});
      card->addSubview(tab);
      root->addSubview(card);
      return root;
    };
    const auto kept = scene(std::make_shared<RenderCacheKeptCard>(Rect()));
    const auto unkept = scene(std::make_shared<RenderCacheUnkeptCard>(Rect()));
    kit::Renderer keptRenderer(2);
    const kit::Surface layered = keptRenderer.render(*kept);
    EXPECT_EQ(keptRenderer.layersPainted(), 1u);
    kit::Renderer unkeptRenderer(2);
    const kit::Surface grouped = unkeptRenderer.render(*unkept);
    EXPECT_EQ(unkeptRenderer.layersPainted(), 0u);
    // The two sums round alike but for a step of 255 here and there.
    EXPECT_LE(rendertest::largestChannelDifference(layered, grouped), 1);
    EXPECT_LT(layered.pixel(2 * c.frame.midX(), 2 * (c.frame.maxY() + 4)).red, 0.9)
        << "the shadow below the card";
  }
}

TEST_F(RenderCacheTest, BigShadowedCardInAKeptLayerGoesThroughARasterLetGoOnceCopied) {
  // A page seen for the first time is painted into its layer at once, its shadowed cards into
  // that: a small card through a group, a card whose raster takes a megabyte or more through a
  // raster of its own, let go once copied. Under a page that is never kept, the card is painted
  // onto the frame through its own layer, which stays: the pixels are the same.
  struct Case {
    const char* what;
    Rect cardFrame;
    std::size_t layersMade;
  };
  const Case cases[] = {
      {"small card", Rect(30, 30, 60, 40), 1},
      {"big card", Rect(30.5, 30.25, 320, 300), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto scene = [&](std::shared_ptr<kit::View> page) {
      auto root = std::make_shared<RenderCacheUnkeptCard>(Rect(0, 0, 400, 400));
      root->setBackgroundColor(Color::white());
      page->setFrame(Rect(0, 0, 400, 400));
      auto card = std::make_shared<RenderCacheKeptCard>(c.cardFrame);
      card->setBackgroundColor(Color{0.2, 0.4, 0.9, 1});
      card->layer().cornerRadius = 8;
      card->layer().shadowOpacity = 0.7;
      card->layer().shadowRadius = 5;
      card->layer().shadowOffset = {2, 4};
      card->layer().shadowColor = Color::black();
      page->addSubview(card);
      root->addSubview(page);
      return root;
    };
    const auto kept = scene(std::make_shared<RenderCacheKeptCard>(Rect()));
    kit::Renderer renderer(2);
    const kit::Surface first = renderer.render(*kept);
    EXPECT_EQ(renderer.layersPainted(), c.layersMade);
    EXPECT_EQ(renderer.cachedLayerCount(), 1u) << "only the page's layer is kept";
    EXPECT_EQ(rendertest::largestChannelDifference(renderer.render(*kept), first), 0)
        << "the next frame copies the page's layer";

    const auto unkept = scene(std::make_shared<RenderCacheUnkeptCard>(Rect()));
    kit::Renderer direct(2);
    const kit::Surface onFrame = direct.render(*unkept);
    EXPECT_EQ(direct.cachedLayerCount(), 1u) << "the card's own layer";
    // Copied onto the page's layer first, or painted through a group, the sums round alike but
    // for a step of 255 here and there.
    EXPECT_LE(rendertest::largestChannelDifference(first, onFrame), 1);
  }
}

// The parts of a card in points (its bounds are 60 x 40): each a colour over the card's own
// background.
struct RenderCachePart {
  Rect frame;
  Color color;
};

// Builds a card of `parts` at `frame` under a root of the shadowed-card test's kind; the shadow
// (of `shadowRadius`) only when `shadowed`, the root's own band and background only when
// `backdrop`.
template <typename Card>
std::shared_ptr<kit::View> renderCacheCardScene(const Rect& frame,
                                                double backgroundAlpha,
                                                const std::vector<RenderCachePart>& parts,
                                                double shadowRadius,
                                                bool shadowed,
                                                bool withCard,
                                                bool backdrop) {
  std::shared_ptr<kit::View> root;
  if (backdrop) {
    root = std::make_shared<RenderCacheUnkeptCard>(Rect(0, 0, 120, 120));
    root->setBackgroundColor(Color::white());
  } else {
    root = std::make_shared<kit::View>(Rect(0, 0, 120, 120));
  }
  if (!withCard)
    return root;
  auto card = std::make_shared<Card>(frame);
  card->setBackgroundColor(Color{0.2, 0.4, 0.9, backgroundAlpha});
  card->layer().cornerRadius = 8;
  if (shadowed) {
    card->layer().shadowOpacity = 0.7;
    card->layer().shadowRadius = shadowRadius;
    card->layer().shadowOffset = {2, 4};
    card->layer().shadowColor = Color::black();
  }
  for (const RenderCachePart& part : parts) {
    auto view = std::make_shared<kit::View>(part.frame);
    view->setBackgroundColor(part.color);
    card->addSubview(view);
  }
  root->addSubview(card);
  return root;
}

TEST_F(RenderCacheTest, AShadowIsLeftOutOnlyWhereTheContentOverItIsOpaque) {
  // A shadow beneath fully covered pixels never shows, so it is not painted there; wherever the
  // content lets anything through, it must show as it would. Each card, painted through a group
  // and into its own new layer, equals one made by hand: the content painted alone, its alpha
  // within the shadow's reach blurred (a shadow of no radius is not) and painted in the shadow's
  // colour beneath it.
  struct Case {
    const char* what;
    Rect frame;
    double backgroundAlpha;
    std::vector<RenderCachePart> parts;
    double shadowRadius = 5;
  };
  const Color opaque{0.9, 0.6, 0.1, 1};
  const Color halfTransparent{0.9, 0.6, 0.1, 0.5};
  const std::vector<Case> cases = {
      {"opaque body, whole pixels", Rect(20, 20, 60, 40), 1, {}},
      {"opaque body, fractional place", Rect(20.3, 21.7, 60, 40), 1, {}},
      {"a half-transparent band above the middle",
       Rect(20, 20, 60, 40),
       0,
       {{Rect(0, 0, 60, 14), halfTransparent}, {Rect(0, 14, 60, 26), opaque}}},
      {"a transparent gap beside the middle",
       Rect(20, 20, 60, 40),
       0,
       {{Rect(0, 0, 33, 40), opaque}, {Rect(34, 0, 26, 40), opaque}}},
      {"content beyond the bounds",
       Rect(25.25, 30, 50, 44),
       1,
       {{Rect(-6, -6, 24, 14), Color{0.9, 0.2, 0.2, 0.8}}}},
      {"a hard shadow, a half-transparent band above the middle",
       Rect(20.3, 21.7, 60, 40),
       0,
       {{Rect(0, 0, 60, 14), halfTransparent}, {Rect(0, 14, 60, 26), opaque}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kit::Surface backdrop =
        kit::Renderer(2).render(*renderCacheCardScene<RenderCacheUnkeptCard>(
            c.frame, c.backgroundAlpha, c.parts, c.shadowRadius, false, false, true));
    const kit::Surface content =
        kit::Renderer(2).render(*renderCacheCardScene<RenderCacheUnkeptCard>(
            c.frame, c.backgroundAlpha, c.parts, c.shadowRadius, false, true, false));
    // The shadow's reach (the bounds grown by twice the radius, a point and the offset), in
    // device pixels, and the content's alpha over it, blurred.
    const double margin = 2 * c.shadowRadius + 1;
    const Rect reach = c.frame.insetBy(-margin - 2, -margin - 4);
    const int left = static_cast<int>(std::floor(2 * reach.minX()));
    const int top = static_cast<int>(std::floor(2 * reach.minY()));
    const int width = static_cast<int>(std::ceil(2 * reach.maxX())) - left;
    const int height = static_cast<int>(std::ceil(2 * reach.maxY())) - top;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_surface_flush(mask);
    unsigned char* alpha = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        alpha[y * stride + x] = static_cast<unsigned char>(content.row(top + y)[left + x] >> 24);
    }
    std::vector<unsigned char> scratch;
    if (c.shadowRadius > 0)
      kit::blurAlpha(alpha, width, height, stride, c.shadowRadius, scratch);
    cairo_surface_mark_dirty(mask);
    kit::Surface byHand(backdrop.pixelWidth(), backdrop.pixelHeight(), 2);
    cairo_t* cr = cairo_create(byHand.cairo());
    cairo_set_source_surface(cr, backdrop.cairo(), 0, 0);
    cairo_paint(cr);
    cairo_rectangle(cr, 2 * reach.minX(), 2 * reach.minY(), 2 * reach.width(), 2 * reach.height());
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
    cairo_mask_surface(cr, mask, left + 2 * 2, top + 2 * 4);
    cairo_set_source_surface(cr, content.cairo(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(mask);

    kit::Renderer keptRenderer(2);
    const kit::Surface layered = keptRenderer.render(*renderCacheCardScene<RenderCacheKeptCard>(
        c.frame, c.backgroundAlpha, c.parts, c.shadowRadius, true, true, true));
    EXPECT_EQ(keptRenderer.layersPainted(), 1u);
    EXPECT_LE(rendertest::largestChannelDifference(layered, byHand), 1) << "in a layer of its own";
    kit::Renderer unkeptRenderer(2);
    const kit::Surface grouped = unkeptRenderer.render(*renderCacheCardScene<RenderCacheUnkeptCard>(
        c.frame, c.backgroundAlpha, c.parts, c.shadowRadius, true, true, true));
    EXPECT_EQ(unkeptRenderer.layersPainted(), 0u);
    EXPECT_LE(rendertest::largestChannelDifference(grouped, byHand), 1) << "through a group";
  }
}

struct RenderCachePictureScene {
  std::shared_ptr<kit::View> root = std::make_shared<kit::View>(Rect(0, 0, 200, 200));
  std::shared_ptr<kit::ImageView> picture = std::make_shared<kit::ImageView>(Rect(10, 10, 90, 70));

  RenderCachePictureScene() {
    root->setBackgroundColor(Color::white());
    picture->setImage(renderCacheStripes(130, 110, Color{0.9, 0.1, 0.1, 1}));
    picture->setContentMode(kit::ContentMode::scaleAspectFill);
    picture->setClipsToBounds(true);
    picture->layer().cornerRadius = 8;
    root->addSubview(picture);
  }
  kit::Surface fresh() const {
    kit::ImageSurfaces::clear();
    kit::Surface surface = kit::Renderer(2).render(*root);
    kit::ImageSurfaces::clear();
    return surface;
  }
};

// Copying a rendition gives what resampling gives; where a rounded corner only partly covers a
// pixel, the two round that pixel in another order, by at most two steps of 255.
constexpr int kRenderCacheEdgeRounding = 2;

TEST_F(RenderCacheTest, PictureDrawnAgainInTheSamePlaceIsCopiedFromItsRendition) {
  RenderCachePictureScene scene;
  const kit::Surface direct = scene.fresh();
  const std::size_t made = kit::ImageSurfaces::renditionsMade();
  kit::Renderer(2).render(*scene.root);
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made) << "a picture drawn once is not copied";
  // Drawn again in the same place by another renderer, as on the next screen that shows it:
  // into the layer the picture's view is kept in, which later frames copy, so nothing else is.
  kit::Renderer renderer(2);
  renderer.render(*scene.root);
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made) << "a picture drawn into a kept layer";
  // Its view changing from frame to frame (its background, white on white under the picture),
  // it is painted directly each frame, from a rendition made once.
  bool odd = false;
  const auto changed = [&] {
    odd = !odd;
    scene.picture->setBackgroundColor(odd ? Color{1, 1, 1, 0.999} : Color::white());
    return renderer.render(*scene.root);
  };
  EXPECT_LE(rendertest::largestChannelDifference(changed(), direct), kRenderCacheEdgeRounding);
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made + 1);
  // Scrolled by whole pixels: the same rendition, in the new place.
  scene.picture->setFrame(Rect(40, 90, 90, 70));
  const kit::Surface moved = changed();
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made + 1);
  EXPECT_LE(rendertest::largestChannelDifference(moved, scene.fresh()), kRenderCacheEdgeRounding);
  scene.picture->setFrame(Rect(10, 10, 90, 70));
  EXPECT_LE(rendertest::largestChannelDifference(changed(), direct), kRenderCacheEdgeRounding);
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made + 1);
}

// A screen-sized animation (the landing's: 24 frames of 600 x 440 shown at 750 x 550 pixels) is
// resized once a frame while it shows: its frames and their renditions fit the pictures' cache
// together, so a cycle coming round finds every rendition still there.
TEST_F(RenderCacheTest, AScreenSizedAnimationIsResizedOnceAFrameWhileItShows) {
  kit::ImageSurfaces::clear();
  auto root = std::make_shared<kit::View>(Rect(0, 0, 375, 400));
  root->setBackgroundColor(Color::black());
  auto picture = std::make_shared<kit::ImageView>(Rect(0, 60, 375, 275));
  root->addSubview(picture);
  std::vector<std::shared_ptr<kit::Image>> frames;
  for (int i = 0; i < 24; ++i) {
    std::vector<std::uint8_t> rgba(600 * 440 * 4, 255);
    for (std::size_t p = 0; p < rgba.size(); p += 4)
      rgba[p] = static_cast<std::uint8_t>(10 * i + (p / 4) % 7);
    frames.push_back(std::make_shared<kit::Image>(600, 440, std::move(rgba)));
  }
  kit::Renderer renderer(2);
  std::unique_ptr<kit::Surface> frame;
  const auto cycle = [&] {
    for (const auto& image : frames) {
      picture->setImage(image);
      renderer.renderChanges(*root, frame);
    }
  };
  cycle();  // each frame's placement is seen once
  const std::size_t made = kit::ImageSurfaces::renditionsMade();
  cycle();
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made + frames.size()) << "each made once";
  for (int round = 0; round < 2; ++round) {
    cycle();
    EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made + frames.size()) << "round " << round;
  }
  kit::ImageSurfaces::clear();
}

TEST_F(RenderCacheTest, PictureIsNeverCopiedFromARenditionOfAnotherImageSizeOrPhase) {
  struct Change {
    const char* what;
    void (*apply)(kit::ImageView& picture);
  };
  const Change changes[] = {
      {"image",
       [](kit::ImageView& p) {
         p.setImage(renderCacheStripes(130, 110, Color{0.1, 0.7, 0.2, 1}));
       }},
      {"same-sized image of the same colours, other stripes",
       [](kit::ImageView& p) {
         auto image = renderCacheStripes(130, 110, Color{0.9, 0.1, 0.1, 1});
         std::vector<std::uint8_t> rgba = image->rgba();
         std::rotate(rgba.begin(), rgba.begin() + 4 * 130 * 2, rgba.end());
         p.setImage(std::make_shared<kit::Image>(130, 110, std::move(rgba), 1));
       }},
      {"size", [](kit::ImageView& p) { p.setFrame(Rect(10, 10, 120, 100)); }},
      {"a fraction of a pixel", [](kit::ImageView& p) { p.setFrame(Rect(10.25, 10.25, 90, 70)); }},
      {"content mode", [](kit::ImageView& p) { p.setContentMode(kit::ContentMode::scaleToFill); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    RenderCachePictureScene scene;
    kit::Renderer renderer(2);
    renderer.render(*scene.root);
    kit::Renderer(2).render(*scene.root);  // drawn again: the rendition is made
    change.apply(*scene.picture);
    const kit::Surface first = renderer.render(*scene.root);
    const kit::Surface second = renderer.render(*scene.root);
    const kit::Surface expected = scene.fresh();
    EXPECT_LE(rendertest::largestChannelDifference(first, expected), kRenderCacheEdgeRounding);
    EXPECT_LE(rendertest::largestChannelDifference(second, expected), kRenderCacheEdgeRounding);
  }
}

// A picture of `w` x `h` pixels in black and white squares of one pixel: shown at a fraction of
// its size, it is an even grey only where every pixel it covers is averaged in.
std::shared_ptr<kit::Image> renderCacheChecks(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      p[0] = p[1] = p[2] = (x + y) % 2 == 0 ? 0 : 255;
    }
  }
  return std::make_shared<kit::Image>(w, h, std::move(rgba), 1);
}

TEST_F(RenderCacheTest, APictureShownSmallAveragesEveryPixelItCoversAndIsShrunkOnce) {
  struct Case {
    const char* what;
    int width, height;      // the picture's pixels
    double shownW, shownH;  // its view's size in points, at scale 2
    bool shrunk;            // under half its size, across or down
  };
  const Case cases[] = {
      {"a little over half its size", 200, 160, 55.5, 44.5, false},
      {"a third", 300, 240, 50, 40, true},
      {"a seventh and a bit, sizes no multiple of it", 733, 517, 50, 35.5, true},
      {"squeezed across only", 400, 100, 50, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = std::make_shared<kit::View>(Rect(0, 0, 100, 100));
    root->setBackgroundColor(Color{1, 0, 0, 1});
    auto picture = std::make_shared<kit::ImageView>(Rect(10, 10, c.shownW, c.shownH));
    picture->setImage(renderCacheChecks(c.width, c.height));
    picture->setContentMode(kit::ContentMode::scaleToFill);
    root->addSubview(picture);
    const std::size_t made = kit::ImageSurfaces::shrunkMade();
    const kit::Surface frame = kit::Renderer(2).render(*root);
    int outside = 0;
    for (int y = 20; y < 20 + static_cast<int>(2 * c.shownH); ++y) {
      for (int x = 20; x < 20 + static_cast<int>(2 * c.shownW); ++x) {
        const Color p = frame.pixel(x, y);
        if (std::abs(p.red - 0.5) > 0.12 || std::abs(p.green - 0.5) > 0.12 ||
            std::abs(p.blue - 0.5) > 0.12) {
          ++outside;
        }
      }
    }
    EXPECT_EQ(outside, 0) << "pixels not an even grey";
    // Another screen showing it at the same size draws from the same shrunk copy.
    const std::size_t madeFirst = kit::ImageSurfaces::shrunkMade();
    EXPECT_EQ(madeFirst, made + (c.shrunk ? 1 : 0));
    EXPECT_LE(rendertest::largestChannelDifference(kit::Renderer(2).render(*root), frame),
              kRenderCacheEdgeRounding);
    EXPECT_EQ(kit::ImageSurfaces::shrunkMade(), madeFirst);
  }
}

// One picture shown in two places.
struct RenderCacheTwoPlaces {
  const char* what;
  Rect first, second;
};

// A white view of `bounds` showing `picture` stretched into each of `frames`, in that order.
std::shared_ptr<kit::View> renderCacheStretchedInto(const std::shared_ptr<kit::Image>& picture,
                                                    const Rect& bounds,
                                                    const std::vector<Rect>& frames) {
  auto root = std::make_shared<kit::View>(bounds);
  root->setBackgroundColor(Color::white());
  for (const Rect& frame : frames) {
    auto view = std::make_shared<kit::ImageView>(frame);
    view->setImage(picture);
    view->setContentMode(kit::ContentMode::scaleToFill);
    root->addSubview(view);
  }
  return root;
}

TEST_F(RenderCacheTest, OnePictureShownSmallAtTwoSizesIsShrunkForEachOfThem) {
  // The same picture in two views that share one side and differ in the other, each shrunk by
  // a whole factor along both: each is drawn from a copy shrunk for its own size, as painted
  // afresh, whichever is drawn first.
  const RenderCacheTwoPlaces cases[] = {
      {"two heights, one width", Rect(0, 0, 50, 50), Rect(60, 0, 50, 30)},
      {"two widths, one height", Rect(0, 0, 50, 50), Rect(0, 60, 30, 50)},
      {"one squeezed down only", Rect(0, 0, 50, 50), Rect(60, 0, 50, 120)},
  };
  for (const RenderCacheTwoPlaces& c : cases) {
    for (const bool swapped : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (swapped ? ", the other drawn first" : ""));
      const auto root = renderCacheStretchedInto(
          renderCacheStripes(400, 400, Color{0.1, 0.3, 0.8, 1}), Rect(0, 0, 120, 120),
          swapped ? std::vector{c.second, c.first} : std::vector{c.first, c.second});
      const std::size_t made = kit::ImageSurfaces::shrunkMade();
      const kit::Surface painted = kit::Renderer(2).render(*root);
      EXPECT_EQ(kit::ImageSurfaces::shrunkMade(), made + 2);
      const kit::Surface reference = kit::Renderer(2, kit::Renderer::Mode::reference).render(*root);
      EXPECT_LE(rendertest::largestChannelDifference(painted, reference), kRenderCacheEdgeRounding);
    }
  }
}

TEST_F(RenderCacheTest, AShrunkPictureIsEachBlocksRoundedAverage) {
  struct Case {
    int width, height, factorX, factorY;
  };
  // Whole blocks and cut ones along the edges; a block of over 4096 pixels and one of over 257
  // rows, whose sums are divided and held another way.
  const Case cases[] = {{64, 48, 2, 2},  {101, 67, 3, 3},    {97, 45, 7, 4},
                        {40, 300, 1, 9}, {300, 300, 70, 70}, {30, 700, 2, 300}};
  std::mt19937 random(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.width << " x " << c.height << " by " << c.factorX << " x " << c.factorY);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(c.width) * c.height);
    for (std::uint32_t& p : argb) {
      const std::uint32_t a = random() % 256;
      p = a << 24 | (random() % (a + 1)) << 16 | (random() % (a + 1)) << 8 | random() % (a + 1);
    }
    const auto image =
        std::make_shared<kit::Image>(kit::Image::PremultipliedTag{}, c.width, c.height, argb);
    cairo_surface_t* shrunk = kit::ImageSurfaces::shrunkOf(*image, c.factorX, c.factorY);
    ASSERT_NE(shrunk, nullptr);
    const int outWidth = (c.width + c.factorX - 1) / c.factorX;
    const int outHeight = (c.height + c.factorY - 1) / c.factorY;
    ASSERT_EQ(cairo_image_surface_get_width(shrunk), outWidth);
    ASSERT_EQ(cairo_image_surface_get_height(shrunk), outHeight);
    cairo_surface_flush(shrunk);
    const unsigned char* data = cairo_image_surface_get_data(shrunk);
    const int stride = cairo_image_surface_get_stride(shrunk);
    int wrong = 0;
    for (int oy = 0; oy < outHeight; ++oy) {
      for (int ox = 0; ox < outWidth; ++ox) {
        const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + oy * stride + ox * 4);
        for (int shift = 0; shift < 32; shift += 8) {
          std::uint32_t sum = 0;
          std::uint32_t count = 0;
          for (int y = oy * c.factorY; y < std::min(c.height, (oy + 1) * c.factorY); ++y) {
            for (int x = ox * c.factorX; x < std::min(c.width, (ox + 1) * c.factorX); ++x) {
              sum += (argb[static_cast<std::size_t>(y) * c.width + x] >> shift) & 0xff;
              ++count;
            }
          }
          wrong += ((pixel >> shift) & 0xff) != (sum + count / 2) / count;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(RenderCacheTest, ABigPictureDroppedFromTheCacheIsLetGoOnTheBackgroundQueue) {
  const auto bigPicture = [] {
    return std::make_shared<kit::Image>(kit::Image::PremultipliedTag{}, 2000, 2000,
                                        std::vector<std::uint32_t>(2000u * 2000u, 0xff336699u));
  };
  auto first = bigPicture();
  kit::ImageSurfaces::surfaceOf(*first);
  const std::weak_ptr<const void> firstPixels = first->pixelOwner();
  first.reset();  // the cache's entry alone keeps its pixels now
  ASSERT_FALSE(firstPixels.expired());
  // The worker is held while the cache fills up with pictures of 16 MB each.
  std::promise<void> go;
  std::shared_future<void> held = go.get_future().share();
  kit::BackgroundQueue::shared().async([held] { held.wait(); });
  std::vector<std::shared_ptr<kit::Image>> others;
  for (int i = 0; i < 5; ++i) {
    others.push_back(bigPicture());
    kit::ImageSurfaces::surfaceOf(*others.back());
  }
  EXPECT_FALSE(firstPixels.expired()) << "let go on the main thread";
  go.set_value();
  kit::BackgroundQueue::shared().waitUntilIdle();
  EXPECT_TRUE(firstPixels.expired()) << "never let go";
  kit::ImageSurfaces::clear();
}

TEST_F(RenderCacheTest, TemplateImagesAndTurnedPicturesAreResampledEveryTime) {
  RenderCachePictureScene scene;
  scene.picture->setTransform(kit::AffineTransform::rotation(0.2));
  kit::Renderer renderer(2);
  const std::size_t made = kit::ImageSurfaces::renditionsMade();
  for (int i = 0; i < 3; ++i)
    renderer.render(*scene.root);
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made);
  scene.picture->setTransform(kit::AffineTransform::identity());
  scene.picture->setImage(
      scene.picture->image()->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate));
  scene.picture->setTintColor(Color{0, 0, 1, 1});
  for (int i = 0; i < 3; ++i)
    renderer.render(*scene.root);
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made);
}

// A tilted card (painted into a layer of its own, turned as it is laid down) whose stamp fades in
// from frame to frame: the layer is painted anew each frame, its picture where it was, its edges
// inside pixels. The picture is resampled into a rendition of its whole box once, the second time
// the layer is painted again, and copied through its rect from then on, as the reference way
// paints it.
TEST_F(RenderCacheTest, APictureInALayerPaintedAgainWhereItWasIsResampledOnce) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 240));
  root->setBackgroundColor(Color::white());
  auto card = std::make_shared<kit::View>(Rect(20, 30, 150, 180));
  card->setBackgroundColor(Color{0.95, 0.9, 0.8, 1});
  card->setClipsToBounds(true);
  card->layer().cornerRadius = 5;
  root->addSubview(card);
  auto picture = std::make_shared<kit::ImageView>(Rect(0, 0, 150, 180));
  picture->setImage(renderCacheStripes(130, 110, Color{0.2, 0.3, 0.9, 1}));
  picture->setContentMode(kit::ContentMode::scaleAspectFit);  // its top and bottom inside pixels
  card->addSubview(picture);
  auto stamp = std::make_shared<kit::View>(Rect(8, 12, 60, 30));
  stamp->setBackgroundColor(Color{0.3, 0.55, 0.1, 1});
  stamp->setAlpha(0);
  card->addSubview(stamp);
  kit::ImageSurfaces::clear();
  kit::Renderer renderer(2);
  renderer.render(*root);  // upright, into its layer
  card->setTransform(kit::AffineTransform::rotation(0.1));
  const std::size_t made = kit::ImageSurfaces::renditionsMade();
  for (int frame = 1; frame <= 5; ++frame) {
    SCOPED_TRACE(frame);
    stamp->setAlpha(0.2 * frame);
    const kit::Surface painted = renderer.render(*root);
    EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made + (frame >= 3 ? 1 : 0)) << "made once";
    const auto result = rendertest::compareWithReference(
        painted, kit::Renderer(2, kit::Renderer::Mode::reference).render(*root),
        "turned-card-" + std::to_string(frame));
    EXPECT_TRUE(result.matches) << result.message;
  }
  kit::ImageSurfaces::clear();
}

// A view of a kind of its own, which the renderer cannot tell where it paints.
class RenderCacheAnyKind : public kit::View {
 public:
  using kit::View::View;
};

// A faded, tilted stamp with a border and a label on a tilted card that clips, as a swiped card
// shows it; `opaqueToRenderer` adds an empty view of a kind of its own to the stamp.
std::shared_ptr<kit::View> renderCacheStampScene(bool opaqueToRenderer) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 240));
  root->setBackgroundColor(Color::white());
  auto card = std::make_shared<kit::View>(Rect(20, 30, 150, 180));
  card->setBackgroundColor(Color{0.95, 0.9, 0.8, 1});
  card->layer().cornerRadius = 6;
  card->setClipsToBounds(true);
  card->setTransform(kit::AffineTransform::rotation(0.17));
  root->addSubview(card);
  auto stamp = std::make_shared<kit::View>(Rect(8, 12, 96, 40));
  stamp->layer().borderWidth = 4;
  stamp->layer().borderColor = Color{0.3, 0.55, 0.1, 1};
  stamp->layer().cornerRadius = 6;
  stamp->setTransform(kit::AffineTransform::rotation(-0.26));
  stamp->setAlpha(0.6);
  auto label = std::make_shared<kit::Label>(Rect(10, 4, 76, 32));
  label->setText("DAZZO");
  label->setFont(kit::Font::boldSystemFont(24));
  label->setTextColor(Color{0.3, 0.55, 0.1, 1});
  stamp->addSubview(label);
  if (opaqueToRenderer)
    stamp->addSubview(std::make_shared<RenderCacheAnyKind>(Rect(0, 0, 1, 1)));
  card->addSubview(stamp);
  return root;
}

TEST_F(RenderCacheTest, FadedStampPaintsTheSameInAGroupOfItsOwnSize) {
  const auto narrowed = renderCacheStampScene(false);
  const auto whole = renderCacheStampScene(true);
  for (const double scale : {1.0, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    EXPECT_EQ(rendertest::largestChannelDifference(kit::Renderer(scale).render(*narrowed),
                                                   kit::Renderer(scale).render(*whole)),
              0);
  }
}

}  // namespace

namespace {

// A decoded opaque picture is wrapped in the renderer's layout rather than converted: it paints
// exactly as the same pixels held as RGBA, at whole pixels and between them.
TEST_F(RenderCacheTest, PictureDecodedInTheRenderersLayoutPaintsAsItsRgbaBytes) {
  auto stripes = renderCacheStripes(130, 110, Color{0.9, 0.3, 0.1, 1});
  auto decoded = kit::Image::decode(*stripes->pngData());
  ASSERT_TRUE(decoded && decoded->premultiplied());
  for (const Rect frame : {Rect(10, 10, 65, 55), Rect(10.5, 10.25, 90, 70)}) {
    const auto paint = [&](std::shared_ptr<kit::Image> image) {
      auto root = std::make_shared<kit::View>(Rect(0, 0, 160, 140));
      root->setBackgroundColor(Color::white());
      auto picture = std::make_shared<kit::ImageView>(std::move(image));
      picture->setFrame(frame);
      root->addSubview(picture);
      return kit::Renderer(2).render(*root);
    };
    EXPECT_EQ(rendertest::largestChannelDifference(paint(decoded), paint(stripes)), 0);
  }
}

}  // namespace

namespace {

// Draws nothing. While `wait` is set, the frame goes on past it only once the worker pool has
// drawn everything handed to it: every piece asked for ahead is there when its picture is reached.
// How many pieces had been drawn then is kept.
class RenderCacheWorkersDone : public kit::View {
 public:
  using kit::View::View;
  bool wait = false;
  std::size_t piecesDrawnThen = 0;
  void draw(kit::GraphicsContext&, const Rect&) override {
    if (!wait)
      return;
    kit::WorkerPool::shared().waitUntilIdle();
    piecesDrawnThen = kit::ImageSurfaces::piecesDrawn();
  }
};

// Keeps every thread of the worker pool busy while it lives: nothing asked for ahead is started.
class RenderCacheWorkersBusy {
 public:
  RenderCacheWorkersBusy() {
    const std::shared_future<void> released = released_.get_future().share();
    for (int i = 0; i < kit::WorkerPool::shared().threadCount(); ++i)
      kit::WorkerPool::shared().async([released] { released.wait(); });
  }
  ~RenderCacheWorkersBusy() {
    released_.set_value();
    kit::WorkerPool::shared().waitUntilIdle();
  }
  RenderCacheWorkersBusy(const RenderCacheWorkersBusy&) = delete;
  RenderCacheWorkersBusy& operator=(const RenderCacheWorkersBusy&) = delete;

 private:
  std::promise<void> released_;
};

// A frame's pictures, resampled ahead as the parts of them that are painted: pictures between
// pixels, cropped by their view and cut by rounded corners, inside shadowed cards (painted into
// layers of their own), faded, shown at a small part of their size, and running off the frame.
// `decoded` pictures are held as the renderer's layout, which workers resample; the others are
// converted on the main thread first, and drawn where the frame reaches them.
std::shared_ptr<kit::View> renderCachePicturesScene(bool decoded,
                                                    std::shared_ptr<RenderCacheWorkersDone>& done) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 260));
  root->setBackgroundColor(Color::white());
  done = std::make_shared<RenderCacheWorkersDone>(Rect(0, 0, 1, 1));
  root->addSubview(done);
  const auto addPicture = [&](kit::View& parent, const Rect& frame, kit::ContentMode mode,
                              double cornerRadius) {
    auto stripes = renderCacheStripes(130, 110, Color{0.9, 0.2 + frame.minY() / 400, 0.1, 1});
    auto picture = std::make_shared<kit::ImageView>(frame);
    picture->setImage(decoded ? kit::Image::decode(*stripes->pngData()) : stripes);
    picture->setContentMode(mode);
    picture->setClipsToBounds(true);
    picture->layer().cornerRadius = cornerRadius;
    parent.addSubview(picture);
  };
  addPicture(*root, Rect(10.2, 12.225, 90, 70), kit::ContentMode::scaleAspectFill, 8);
  addPicture(*root, Rect(105, 12, 80, 60), kit::ContentMode::scaleToFill, 0);
  addPicture(*root, Rect(150.5, 215.3, 90, 70), kit::ContentMode::scaleAspectFill, 0);
  addPicture(*root, Rect(150.5, 180.25, 20, 16), kit::ContentMode::scaleToFill, 0);
  for (const double top : {92.725, 150.45}) {
    auto card = std::make_shared<kit::View>(Rect(10, top, 80, 52));
    card->layer().shadowOpacity = 0.5;
    card->layer().shadowRadius = 3;
    card->layer().shadowOffset = {0, 2};
    card->layer().shadowColor = Color::black();
    addPicture(*card, Rect(0, 0, 80, 40), kit::ContentMode::scaleAspectFill, 4);
    root->addSubview(card);
  }
  auto faded = std::make_shared<kit::View>(Rect(105, 90, 90, 80));
  faded->setAlpha(0.6);
  addPicture(*faded, Rect(5.25, 5, 70, 60), kit::ContentMode::scaleAspectFit, 0);
  root->addSubview(faded);
  return root;
}

// Resampled ahead, each picture is copied where the frame reaches it, from the same pixels whether
// a worker drew them or, with every worker busy, the main thread did as it got there: such frames
// are identical. They show what drawing each picture where it is reached shows, but for the
// resampling's rounding, which depends on where on the target it happens (by at most three steps
// of 255).
TEST_F(RenderCacheTest, PicturesResampledAheadPaintAsPicturesDrawnWhereTheyAreReached) {
  std::shared_ptr<RenderCacheWorkersDone> done;
  std::shared_ptr<RenderCacheWorkersDone> unused;
  const auto scene = renderCachePicturesScene(true, done);
  const auto unprepared = renderCachePicturesScene(false, unused);
  for (const double scale : {2.0, 3.0}) {
    SCOPED_TRACE(scale);
    // Each frame as the first to show its pictures: none of them is kept resampled from before.
    const auto fresh = [&](kit::View& root) {
      kit::ImageSurfaces::clear();
      return kit::Renderer(scale).render(root);
    };
    const std::size_t copied = kit::ImageSurfaces::piecesCopied();
    done->wait = true;
    const kit::Surface byWorkers = fresh(*scene);
    done->wait = false;
    EXPECT_EQ(kit::ImageSurfaces::piecesCopied(), copied + 7);
    std::optional<kit::Surface> byTheFrame;
    {
      const RenderCacheWorkersBusy busy;
      byTheFrame.emplace(fresh(*scene));
    }
    EXPECT_EQ(kit::ImageSurfaces::piecesCopied(), copied + 14);
    EXPECT_EQ(rendertest::largestChannelDifference(byWorkers, *byTheFrame), 0);
    const kit::Surface drawn = fresh(*unprepared);
    EXPECT_EQ(kit::ImageSurfaces::piecesCopied(), copied + 14);
    EXPECT_LE(rendertest::largestChannelDifference(byWorkers, drawn), 3);
  }
}

// One picture shown twice in a frame, at placements alike but for where it falls within a pixel
// down or for its scale down: each is resampled ahead for its own placement, never copied from a
// piece resampled for the other, whichever comes first.
TEST_F(RenderCacheTest, OnePictureShownTwiceIsResampledAheadForEachPlacement) {
  const RenderCacheTwoPlaces cases[] = {
      {"a quarter point lower", Rect(10, 10, 80, 60), Rect(100, 10.25, 80, 60)},
      {"a quarter point higher", Rect(10, 10.25, 80, 60), Rect(100, 10, 80, 60)},
      {"shorter", Rect(10, 10, 80, 60), Rect(100, 10, 80, 57)},
      {"taller", Rect(10, 10, 80, 57), Rect(100, 10, 80, 60)},
  };
  const auto image =
      kit::Image::decode(*renderCacheStripes(130, 110, Color{0.2, 0.3, 0.9, 1})->pngData());
  for (const RenderCacheTwoPlaces& c : cases) {
    SCOPED_TRACE(c.what);
    const auto root = renderCacheStretchedInto(image, Rect(0, 0, 200, 100), {c.first, c.second});
    kit::ImageSurfaces::clear();
    const std::size_t copied = kit::ImageSurfaces::piecesCopied();
    const kit::Surface painted = kit::Renderer(2).render(*root);
    EXPECT_EQ(kit::ImageSurfaces::piecesCopied(), copied + 2);
    EXPECT_LE(rendertest::largestChannelDifference(
                  painted, kit::Renderer(2, kit::Renderer::Mode::reference).render(*root)),
              3);
  }
}

// Pictures painted directly frame after frame (their views change) are resampled ahead until a
// rendition is kept of each, from the second frame on; from then on they are copied from those.
TEST_F(RenderCacheTest, PicturesKeptResampledAreNotResampledAheadAgain) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 100));
  std::vector<std::shared_ptr<kit::ImageView>> pictures;
  for (const double left : {10.0, 105.0}) {
    auto picture = std::make_shared<kit::ImageView>(Rect(left, 10, 80, 60));
    picture->setImage(
        kit::Image::decode(*renderCacheStripes(130, 110, Color{0.2, 0.3, 0.9, 1})->pngData()));
    picture->setContentMode(kit::ContentMode::scaleToFill);
    root->addSubview(picture);
    pictures.push_back(picture);
  }
  kit::ImageSurfaces::clear();
  kit::Renderer renderer(2);
  const std::size_t copied = kit::ImageSurfaces::piecesCopied();
  const std::size_t made = kit::ImageSurfaces::renditionsMade();
  for (int frame = 0; frame < 4; ++frame) {
    for (const auto& picture : pictures)
      picture->setBackgroundColor(frame % 2 ? Color{1, 1, 1, 0.999} : Color::white());
    renderer.render(*root);
  }
  EXPECT_EQ(kit::ImageSurfaces::piecesCopied(), copied + 4);
  EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made + 2);
}

// A pile of two cards changing from frame to frame (painted directly): the front one covers all of
// the back one but a band along its top, where the back card's picture does not reach. Only the
// front card's picture is resampled, once, and by the frame itself: a lone picture is not handed
// to the worker pool, which would draw it while the frame draws it too, and the pool is not kept
// busy with one nobody sees.
TEST_F(RenderCacheTest, APictureACardCoversIsNotResampledAhead) {
  auto root = std::make_shared<kit::View>(Rect(0, 0, 200, 260));
  root->setBackgroundColor(Color::white());
  auto done = std::make_shared<RenderCacheWorkersDone>(Rect(0, 0, 1, 1));
  root->addSubview(done);
  std::vector<std::shared_ptr<kit::View>> cards;
  for (const Rect& frame : {Rect(20, 20, 160, 200), Rect(10, 40, 180, 200)}) {
    auto card = std::make_shared<kit::View>(frame);
    card->setBackgroundColor(Color::white());
    card->setClipsToBounds(true);
    auto picture = std::make_shared<kit::ImageView>(Rect(10, 50, 140, 130));
    picture->setImage(
        kit::Image::decode(*renderCacheStripes(130, 110, Color{0.2, 0.3, 0.9, 1})->pngData()));
    picture->setContentMode(kit::ContentMode::scaleToFill);
    card->addSubview(picture);
    root->addSubview(card);
    cards.push_back(card);
  }
  kit::ImageSurfaces::clear();
  kit::Renderer renderer(2);
  renderer.render(*root);  // seen for the first time: into layers of their own
  for (const auto& card : cards)
    card->setBackgroundColor(Color{0.98, 0.98, 0.98, 1});
  const std::size_t copied = kit::ImageSurfaces::piecesCopied();
  const std::size_t drawn = kit::ImageSurfaces::piecesDrawn();
  done->wait = true;  // whatever the pool is given, it has drawn before the cards are reached
  const kit::Surface frame = renderer.render(*root);
  done->wait = false;
  EXPECT_LE(kit::ImageSurfaces::piecesDrawn() - drawn, 1u);
  EXPECT_EQ(kit::ImageSurfaces::piecesDrawn() - drawn, kit::ImageSurfaces::piecesCopied() - copied)
      << "a picture resampled ahead and not shown";
  kit::ImageSurfaces::clear();
  EXPECT_LE(rendertest::largestChannelDifference(frame, kit::Renderer(2).render(*root)), 3);
  kit::ImageSurfaces::clear();
}

// A picture of `w` x `h` pixels each of its own colour, so that a change of where resampling reads
// between them shows.
std::shared_ptr<kit::Image> renderCacheSpeckles(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(state >> 24);
  }
  return std::make_shared<kit::Image>(w, h, std::move(rgba), 1);
}

// The swipe deck as a card is dragged: a card with rounded corners and a picture (`picture`, in
// the card), under a card shifted by `frontShift` and turned by `turn` (its largest upright cover
// cuts a frame- or L-shaped clip). Beside them a picture that is copied as it is or, when
// `resampledToo`, one that needs resampling as well.
struct RenderCacheTurnedCoverScene {
  std::shared_ptr<kit::View> root = std::make_shared<kit::View>(Rect(0, 0, 240, 280));
  std::shared_ptr<RenderCacheWorkersDone> done =
      std::make_shared<RenderCacheWorkersDone>(Rect(0, 0, 1, 1));
  std::shared_ptr<kit::View> card = std::make_shared<kit::View>(Rect(20, 30, 160, 210));
  std::shared_ptr<kit::View> front = std::make_shared<kit::View>(Rect(30, 40, 140, 190));

  RenderCacheTurnedCoverScene(double frontShift,
                              double turn,
                              const Rect& picture,
                              bool resampledToo) {
    root->setBackgroundColor(Color::white());
    root->addSubview(done);
    // Own size on whole pixels at scale 2: copied as it is, resampled never.
    auto beside = std::make_shared<kit::ImageView>(Rect(190.5, 10, 40, 30));
    beside->setImage(
        std::make_shared<kit::Image>(80, 60, std::vector<std::uint8_t>(80 * 60 * 4, 200), 2));
    if (resampledToo) {
      beside->setImage(
          kit::Image::decode(*renderCacheStripes(61, 47, Color{0.1, 0.6, 0.3, 1})->pngData()));
      beside->setContentMode(kit::ContentMode::scaleToFill);
    }
    root->addSubview(beside);
    for (const auto& [view, frame, image] :
         {std::tuple{card, picture, renderCacheSpeckles(131, 109)},
          std::tuple{front, Rect(0, 12.25, 140, 150),
                     renderCacheStripes(130, 110, Color{0.8, 0.2, 0.3, 1})}}) {
      view->setBackgroundColor(Color::white());
      view->setClipsToBounds(true);
      view->layer().cornerRadius = 5;
      auto pictureView = std::make_shared<kit::ImageView>(frame);
      pictureView->setImage(kit::Image::decode(*image->pngData()));
      pictureView->setContentMode(kit::ContentMode::scaleToFill);
      pictureView->setClipsToBounds(true);
      view->addSubview(pictureView);
      root->addSubview(view);
    }
    front->setTransform(kit::AffineTransform::translation(frontShift, 4).rotatedBy(turn));
  }
  // Frames as in a drag: the first shows the cards for the first time (into layers of their
  // own); the next, the card under the turned one having changed, paints it directly.
  void firstFrame(kit::Renderer& renderer) {
    renderer.render(*root);
    card->setBackgroundColor(Color{0.98, 0.98, 0.98, 1});
  }
  kit::Surface nextFrame(kit::Renderer& renderer) {
    done->wait = true;
    kit::Surface frame = renderer.render(*root);
    done->wait = false;
    return frame;
  }
};

// Partly covered, the card's picture is resampled only where it shows: still one piece, but drawn
// only in the rectangles the cover leaves of its clip, far fewer pixels than the clip holds, and
// copied where the frame reaches it. Around the covering card the frame is the one painted where
// the picture is resampled whole, to the bit. Partly covered, a lone picture is still drawn by
// the frame as it reaches it, not by the worker pool; beside another picture to resample, the
// pool draws both.
TEST_F(RenderCacheTest, APictureUnderATurnedCardIsResampledOnlyWhereItShows) {
  struct Case {
    double shift;
    double turn;
    Rect picture;  // in the card, at (20, 30)
  };
  // Covered in the middle (rows above the cover and each side of it show), over the card's right
  // edge (rows above it and its left side), over all of the picture but its left side, and, not
  // turned, over all of a narrower picture but its top rows.
  for (const Case c :
       {Case{0, 0.12, Rect(0, 12.25, 160, 150)}, Case{45, 0.12, Rect(0, 12.25, 160, 150)},
        Case{45, 0.12, Rect(0, 40.25, 160, 110)}, Case{0, 0, Rect(15, 5.25, 130, 95)}}) {
    // The card's picture, on the device at scale 2.
    const Rect picture = c.picture.offsetBy(20, 30);
    const double pictureX0 = std::floor(2 * picture.minX());
    const double pictureX1 = std::ceil(2 * picture.maxX());
    const double pictureY0 = std::floor(2 * picture.minY());
    const double pictureY1 = std::ceil(2 * picture.maxY());
    const auto wholePicture =
        static_cast<std::size_t>((pictureX1 - pictureX0) * (pictureY1 - pictureY0));
    for (const bool resampledToo : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "shift " << c.shift << ", turn " << c.turn << ", picture at "
                   << c.picture.minY() << ", resampled too " << resampledToo);
      kit::ImageSurfaces::clear();
      RenderCacheTurnedCoverScene scene(c.shift, c.turn, c.picture, resampledToo);
      kit::Renderer renderer(2);
      scene.firstFrame(renderer);
      const std::size_t drawn = kit::ImageSurfaces::piecesDrawn();
      const std::size_t copied = kit::ImageSurfaces::piecesCopied();
      const std::size_t pixels = kit::ImageSurfaces::pixelsDrawn();
      const kit::Surface frame = scene.nextFrame(renderer);
      const std::size_t pieces = kit::ImageSurfaces::piecesDrawn() - drawn;
      EXPECT_EQ(pieces, kit::ImageSurfaces::piecesCopied() - copied)
          << "a piece resampled ahead and not shown, or drawn twice";
      EXPECT_EQ(pieces, resampledToo ? 2u : 1u);
      EXPECT_EQ(scene.done->piecesDrawnThen - drawn, resampledToo ? pieces : 0u)
          << "pieces handed to the worker pool";
      const std::size_t besidePixels = resampledToo ? 80 * 60 : 0;
      EXPECT_LT(kit::ImageSurfaces::pixelsDrawn() - pixels - besidePixels, wholePicture / 2);

      // Around the turned card, the card shows what its picture resampled whole shows: the same
      // frame with the turned card hidden.
      kit::ImageSurfaces::clear();
      RenderCacheTurnedCoverScene uncovered(c.shift, c.turn, c.picture, resampledToo);
      uncovered.front->setHidden(true);
      kit::Renderer whole(2);
      uncovered.firstFrame(whole);
      const std::size_t wholePixels = kit::ImageSurfaces::pixelsDrawn();
      const kit::Surface reference = uncovered.nextFrame(whole);
      EXPECT_EQ(kit::ImageSurfaces::pixelsDrawn() - wholePixels - besidePixels, wholePicture);
      const Rect nearTurned = scene.front->bounds().insetBy(-1, -1);
      int compared = 0;
      int differing = 0;
      for (int y = 0; y < frame.pixelHeight(); ++y) {
        for (int x = 0; x < frame.pixelWidth(); ++x) {
          const kit::Point p{(x + 0.5) / 2, (y + 0.5) / 2};
          if (nearTurned.contains(scene.front->convertPointFrom(p, scene.root.get())))
            continue;
          compared += picture.contains(p);
          differing += frame.row(y)[x] != reference.row(y)[x];
        }
      }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(compared, 4000) << "too little of the picture shows to compare";
    }
  }
  kit::ImageSurfaces::clear();
}

// A picture drawn at its own size on whole pixels (as the image cache decodes pictures for their
// views) is its decoded pixels, translucent ones too: copied as they are, never resampled, and
// with no rendition kept beside them.
TEST_F(RenderCacheTest, PictureAtItsOwnSizeOnWholePixelsIsCopiedAsItIs) {
  std::vector<std::uint8_t> rgba(130 * 110 * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const std::size_t n = i / 4;
    rgba[i] = static_cast<std::uint8_t>(n * 7);
    rgba[i + 1] = static_cast<std::uint8_t>(n * 13);
    rgba[i + 2] = static_cast<std::uint8_t>(n / 130 * 3);
    rgba[i + 3] = (n / 7) % 3 == 0 ? 128 : 255;
  }
  const auto image = std::make_shared<kit::Image>(130, 110, std::move(rgba), 2);
  const kit::Surface pixels = kit::Surface::sharing(*image);
  // Whole points, and half points (whole pixels at scale 2).
  for (const Rect frame : {Rect(10, 10, 65, 55), Rect(10.5, 20.5, 65, 55)}) {
    SCOPED_TRACE(frame.minX());
    auto root = std::make_shared<kit::View>(Rect(0, 0, 100, 90));
    auto picture = std::make_shared<kit::ImageView>(image);
    picture->setFrame(frame);
    root->addSubview(picture);
    const std::size_t made = kit::ImageSurfaces::renditionsMade();
    kit::Renderer renderer(2);
    for (int i = 0; i < 3; ++i) {
      const kit::Surface frameDrawn = renderer.render(*root);
      const int left = static_cast<int>(frame.minX() * 2);
      const int top = static_cast<int>(frame.minY() * 2);
      int differing = 0;
      for (int y = 0; y < frameDrawn.pixelHeight(); ++y) {
        for (int x = 0; x < frameDrawn.pixelWidth(); ++x) {
          const bool inside = x >= left && x < left + 130 && y >= top && y < top + 110;
          const std::uint32_t expected = inside ? pixels.row(y - top)[x - left] : 0;
          differing += frameDrawn.row(y)[x] != expected;
        }
      }
      EXPECT_EQ(differing, 0);
    }
    EXPECT_EQ(kit::ImageSurfaces::renditionsMade(), made);
  }
}

}  // namespace

namespace {

// A one-line text that fits its box is painted with the layout measured without a width, and its
// line lands where a layout made with the width puts it, to Pango's unit: the caret at each end
// of it is the same either way, whatever the alignment and however wide the box.
TEST_F(RenderCacheTest, OneLineTextPaintedWithItsMeasuredLayoutIsPlacedAsInItsWidth) {
  const kit::TextAlignment alignments[] = {kit::TextAlignment::left, kit::TextAlignment::center,
                                           kit::TextAlignment::right};
  for (const char* text : {"Linen shirt", "Follow", "Sale 20%"}) {
    for (const double width : {150.0, 149.37, 97.45, 83.5}) {
      for (const kit::TextAlignment alignment : alignments) {
        SCOPED_TRACE(testing::Message()
                     << text << " in " << width << " aligned " << static_cast<int>(alignment));
        kit::TextRequest request;
        request.text = text;
        request.font = kit::Font::namedOrSystem("AvenirNext-DemiBold", 15);
        request.width = width;
        request.maxLines = 1;
        request.mode = kit::LineBreakMode::byTruncatingTail;
        request.alignment = alignment;
        request.ellipsize = true;
        kit::TextRequest measured = request;
        measured.width = 0;
        measured.maxLines = 0;
        measured.ellipsize = false;
        measured.alignment = kit::TextAlignment::natural;
        const Rect box(10.25, 4, width, 30);
        const std::size_t end = std::string_view(text).size();

        kit::TextShaper::shared().clearCache();
        const kit::TextPainter fresh(request);
        kit::TextShaper::shared().clearCache();
        const kit::PangoLayoutPtr measuredLayout = kit::TextShaper::shared().layout(measured);
        ASSERT_EQ(kit::TextShaper::shared().layout(request).get(), measuredLayout.get());
        const kit::TextPainter reused(request);
        for (const std::size_t index : {std::size_t{0}, end}) {
          EXPECT_EQ(reused.caretRect(index, box, true).minX(),
                    fresh.caretRect(index, box, true).minX());
        }
      }
    }
  }
}

// A label painted just after layout measured it (its layout then comes from the measure's cache)
// paints exactly as one painted with nothing cached: one line that fits, one cut with an
// ellipsis, right to left, aligned (in boxes of whole and fractional widths) and wrapped ones, at
// each scale.
TEST_F(RenderCacheTest, LabelPaintsTheSameWhetherOrNotLayoutMeasuredItFirst) {
  struct Case {
    const char* text;
    int lines;
    kit::TextAlignment alignment;
    bool attributed;
    double width = 150;
  };
  const Case cases[] = {
      {"Linen shirt", 1, kit::TextAlignment::natural, false},
      {"Linen shirt", 1, kit::TextAlignment::left, true},
      {"Linen shirt", 1, kit::TextAlignment::center, false},
      {"Linen shirt", 1, kit::TextAlignment::right, false},
      {"Linen shirt", 1, kit::TextAlignment::center, false, 149.37},
      {"Linen shirt", 1, kit::TextAlignment::center, true, 83.5},
      {"Linen shirt", 1, kit::TextAlignment::right, false, 97.45},
      {"Follow", 1, kit::TextAlignment::center, false, 61},
      {"Café – über façade, naïve", 1, kit::TextAlignment::natural, false},
      {"A long name that will never fit in so small a box", 1, kit::TextAlignment::natural, false},
      {"\u0645\u0648\u0636\u0629 #\u0623\u0632\u064a\u0627\u0621", 1, kit::TextAlignment::natural,
       false},
      {"Two\nparagraphs", 1, kit::TextAlignment::natural, false},
      {"Trailing spaces   ", 1, kit::TextAlignment::natural, false},
      {"Linen shirts and wide trousers for warm days", 0, kit::TextAlignment::natural, false},
      {"Linen shirts and wide trousers for warm days", 2, kit::TextAlignment::center, false},
  };
  for (const Case& c : cases) {
    for (const double scale : {1.0, 2.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << c.text << " at " << scale);
      auto label = std::make_shared<kit::Label>(Rect(0, 0, c.width, 60));
      label->setBackgroundColor(Color::white());
      label->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
      label->setNumberOfLines(c.lines);
      label->setTextAlignment(c.alignment);
      if (c.attributed) {
        kit::AttributedString text(c.text);
        text.addAttribute(kit::TextAttribute::kern, 0.5, {0, 5});
        label->setAttributedText(text);
      } else {
        label->setText(c.text);
      }
      kit::TextShaper::shared().clearCache();
      const kit::Surface fresh = kit::Renderer(scale).render(*label);
      kit::TextShaper::shared().clearCache();
      label->sizeThatFits({0, 0});
      label->sizeThatFits({c.width, 0});
      const kit::Surface afterMeasure = kit::Renderer(scale).render(*label);
      EXPECT_EQ(rendertest::largestChannelDifference(afterMeasure, fresh), 0);
    }
  }
}

// Attributed texts alike but for one attribute's value are laid out each for itself: two labels
// showing them one above the other paint as they do with nothing kept.
TEST_F(RenderCacheTest, AttributedTextsThatDifferInOneAttributeAreEachLaidOutAsTheyAre) {
  using kit::TextAttribute;
  struct Case {
    const char* what;
    TextAttribute attribute;
    kit::TextAttributeValue first;
    kit::TextAttributeValue second;
  };
  const kit::ParagraphStyle spaced{kit::TextAlignment::natural, kit::LineBreakMode::byWordWrapping,
                                   6};
  const kit::ParagraphStyle centred{kit::TextAlignment::center, kit::LineBreakMode::byWordWrapping,
                                    0};
  const Case cases[] = {
      {"text colour, red", TextAttribute::foregroundColor, Color{0.2, 0.3, 0.4, 1},
       Color{0.9, 0.3, 0.4, 1}},
      {"text colour, green", TextAttribute::foregroundColor, Color{0.2, 0.3, 0.4, 1},
       Color{0.2, 0.9, 0.4, 1}},
      {"text colour, blue", TextAttribute::foregroundColor, Color{0.2, 0.3, 0.4, 1},
       Color{0.2, 0.3, 0.9, 1}},
      {"text colour, opacity", TextAttribute::foregroundColor, Color{0.2, 0.3, 0.4, 1},
       Color{0.2, 0.3, 0.4, 0.3}},
      {"highlight colour", TextAttribute::backgroundColor, Color{1, 0.9, 0.4, 1},
       Color{0.4, 0.9, 1, 1}},
      {"letter spacing", TextAttribute::kern, 0.0, 2.5},
      {"baseline offset", TextAttribute::baselineOffset, 0.0, 4.0},
      {"underline", TextAttribute::underlineStyle, 0, 1},
      {"strikethrough", TextAttribute::strikethroughStyle, 0, 1},
      {"face", TextAttribute::font, kit::Font::namedOrSystem("AvenirNext-Regular", 15),
       kit::Font::namedOrSystem("AvenirNext-Bold", 15)},
      {"size", TextAttribute::font, kit::Font::namedOrSystem("AvenirNext-Regular", 15),
       kit::Font::namedOrSystem("AvenirNext-Regular", 19)},
      {"line spacing", TextAttribute::paragraphStyle, kit::ParagraphStyle{}, spaced},
      {"paragraph alignment", TextAttribute::paragraphStyle, kit::ParagraphStyle{}, centred},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = std::make_shared<kit::View>(Rect(0, 0, 160, 140));
    root->setBackgroundColor(Color::white());
    for (const kit::TextAttributeValue& value : {c.first, c.second}) {
      kit::AttributedString text("Linen shirts and wide trousers");
      const bool paragraph = c.attribute == TextAttribute::paragraphStyle;
      text.addAttribute(c.attribute, value,
                        paragraph ? kit::TextRange{0, text.length()} : kit::TextRange{0, 12});
      auto label = std::make_shared<kit::Label>(Rect(4, 70.0 * root->subviews().size(), 150, 64));
      label->setNumberOfLines(0);
      label->setAttributedText(text);
      root->addSubview(label);
    }
    kit::TextShaper::shared().clearCache();
    const kit::Surface painted = kit::Renderer(2).render(*root);
    const kit::Surface reference = kit::Renderer(2, kit::Renderer::Mode::reference).render(*root);
    EXPECT_LE(rendertest::largestChannelDifference(painted, reference), kRenderCacheEdgeRounding);
  }
}

// A one-line label too narrow for its text by less than a letter is cut short with an ellipsis,
// though layout measured the text on one line without a width just before, as painted with
// nothing kept; one exactly as wide shows it whole.
TEST_F(RenderCacheTest, ALabelJustTooNarrowForItsTextIsCutShortAfterLayoutMeasuredIt) {
  for (const char* text : {"Linen shirt", "Wool coat, navy"}) {
    for (const double short_ : {0.0, 0.5, 2.0}) {
      SCOPED_TRACE(testing::Message() << text << ", short by " << short_);
      auto label = std::make_shared<kit::Label>(Rect(0, 0, 10, 30));
      label->setBackgroundColor(Color::white());
      label->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
      label->setText(text);
      kit::TextShaper::shared().clearCache();
      const double natural = label->sizeThatFits({0, 0}).width;
      label->setFrame(Rect(0, 0, natural - short_, 30));
      const kit::Surface painted = kit::Renderer(2).render(*label);
      const kit::Surface reference =
          kit::Renderer(2, kit::Renderer::Mode::reference).render(*label);
      EXPECT_EQ(rendertest::largestChannelDifference(painted, reference), 0);
    }
  }
}

}  // namespace
