// Generated view trees painted frame after frame by one renderer, the normal way (layers kept and
// copied, covers, shadows put beneath, opaque boxes copied, rasters from the pool), and afresh each
// frame the reference way (Renderer::Mode::reference: every view painted directly): the two show
// the same picture. Between frames random changes move, recolour, retext, hide, turn, fade and
// reorder views, so that layers are kept, copied, moved and painted again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

using kit::Color;
using kit::Rect;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kGeneratedCases = 6;
#else
constexpr int kGeneratedCases = 60;
#endif
constexpr int kFramesPerCase = 5;

class ReferencePathTest : public rendertest::RenderTestEnvironment {};

std::shared_ptr<kit::Image> referenceChecks(int w, int h, Color color, int period, bool opaque) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool band = ((x / period) + (y / period)) % 2 == 0;
      std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      p[0] = static_cast<std::uint8_t>((band ? color.red : 0.95) * 255);
      p[1] = static_cast<std::uint8_t>((band ? color.green : 0.9) * 255);
      p[2] = static_cast<std::uint8_t>((band ? color.blue : 0.85) * 255);
      p[3] = opaque || band ? 255 : 120;
    }
  }
  return std::make_shared<kit::Image>(w, h, std::move(rgba), 1);
}

// A random tree and the random changes made to it, all drawn from one seed.
class GeneratedScene {
 public:
  explicit GeneratedScene(std::uint32_t seed) : random_(seed) {
    root = std::make_shared<kit::View>(Rect(0, 0, 180, 240));
    if (chance(0.7))
      root->setBackgroundColor(Color::white());
    addChildren(*root, 0);
  }

  // A few random changes of the kinds a screen makes between frames.
  void change() {
    const int count = 1 + uniform(0, 3);
    for (int i = 0; i < count && !views_.empty(); ++i) {
      auto& view = *views_[static_cast<std::size_t>(uniform(0, static_cast<int>(views_.size()) - 1))];
      switch (uniform(0, 9)) {
        case 0:  // moved by whole points
          view.setCenter({view.center().x + uniform(-12, 12), view.center().y + uniform(-12, 12)});
          break;
        case 1:  // moved by a fraction of a pixel
          view.setCenter({view.center().x + 0.25 * uniform(-3, 3), view.center().y + 0.25});
          break;
        case 2:
          view.setBackgroundColor(randomColor(chance(0.7)));
          break;
        case 3:
          if (auto* label = dynamic_cast<kit::Label*>(&view))
            label->setText(randomText());
          else
            view.setAlpha(chance(0.5) ? 1.0 : 0.4 + 0.1 * uniform(0, 5));
          break;
        case 4:
          view.setHidden(!view.isHidden());
          break;
        case 5:
          view.setTransform(randomTransform());
          break;
        case 6:
          if (view.superview())
            view.superview()->bringSubviewToFront(view);
          break;
        case 7:
          view.layer().shadowOpacity = chance(0.5) ? 0 : 0.5;
          break;
        case 8:
          view.layer().cornerRadius = uniform(0, 3) * 4;
          break;
        default:
          break;  // a frame with nothing changed here: kept layers are copied
      }
    }
  }

  std::shared_ptr<kit::View> root;

 private:
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

  Color randomColor(bool opaque) {
    return Color{0.1 * uniform(0, 10), 0.1 * uniform(0, 10), 0.1 * uniform(0, 10),
                 opaque ? 1.0 : 0.3 + 0.1 * uniform(0, 6)};
  }

  std::string randomText() {
    static const char* const texts[] = {"Linen shirt", "Wool coat, navy", "$148", "Dazzo!",
                                        "Silk scarf with a long name that wraps"};
    return texts[uniform(0, 4)];
  }

  kit::AffineTransform randomTransform() {
    switch (uniform(0, 4)) {
      case 0:
        return kit::AffineTransform::rotation(0.05 * uniform(-6, 6));
      case 1:
        return kit::AffineTransform::scale(0.8 + 0.1 * uniform(0, 4), 0.8 + 0.1 * uniform(0, 4));
      case 2:
        return kit::AffineTransform::translation(0.5 * uniform(-8, 8), 0.5 * uniform(-8, 8));
      default:
        return kit::AffineTransform::identity();
    }
  }

  void addChildren(kit::View& parent, int depth) {
    const Rect b = parent.bounds();
    const int count = depth == 0 ? uniform(2, 5) : uniform(0, 4 - depth);
    for (int i = 0; i < count; ++i) {
      const double w = std::max(8.0, b.width() * (0.2 + 0.1 * uniform(0, 7)));
      const double h = std::max(8.0, b.height() * (0.2 + 0.1 * uniform(0, 7)));
      const Rect frame(0.5 * uniform(-8, static_cast<int>(2 * (b.width() - w)) + 8),
                       0.5 * uniform(-8, static_cast<int>(2 * (b.height() - h)) + 8), w, h);
      std::shared_ptr<kit::View> view;
      switch (uniform(0, 5)) {
        case 0: {
          auto label = std::make_shared<kit::Label>(frame);
          label->setText(randomText());
          label->setNumberOfLines(uniform(0, 2));
          label->setTextColor(randomColor(true));
          view = label;
          break;
        }
        case 1: {
          auto image = std::make_shared<kit::ImageView>(frame);
          image->setImage(referenceChecks(40 + 8 * uniform(0, 6), 30 + 8 * uniform(0, 6),
                                          randomColor(true), 3 + uniform(0, 5), chance(0.7)));
          image->setContentMode(chance(0.5) ? kit::ContentMode::scaleAspectFill
                                            : kit::ContentMode::scaleToFill);
          view = image;
          break;
        }
        default:
          view = std::make_shared<kit::View>(frame);
          break;
      }
      if (chance(0.7))
        view->setBackgroundColor(randomColor(chance(0.7)));
      if (chance(0.3))
        view->setClipsToBounds(true);
      if (chance(0.3))
        view->layer().cornerRadius = uniform(1, 4) * 3;
      if (chance(0.15))
        view->setAlpha(0.4 + 0.1 * uniform(0, 5));
      if (chance(0.2)) {
        view->layer().shadowOpacity = 0.3 + 0.1 * uniform(0, 4);
        view->layer().shadowRadius = uniform(1, 8);
        view->layer().shadowOffset = {0.5 * uniform(-4, 4), 0.5 * uniform(-2, 8)};
      }
      if (chance(0.1)) {
        view->layer().borderWidth = 0.5 * uniform(1, 4);
        view->layer().borderColor = randomColor(true);
      }
      if (chance(0.15))
        view->setTransform(randomTransform());
      if (depth < 3)
        addChildren(*view, depth + 1);
      parent.addSubview(view);
      views_.push_back(view);
    }
  }

  std::mt19937 random_;
  std::vector<std::shared_ptr<kit::View>> views_;
};

TEST_F(ReferencePathTest, GeneratedTreesPaintTheSameBothWaysFrameAfterFrame) {
  for (int index = 0; index < kGeneratedCases; ++index) {
    const auto seed = static_cast<std::uint32_t>(1000 + index);
    GeneratedScene scene(seed);
    kit::Renderer normal(2);
    for (int frame = 0; frame < kFramesPerCase; ++frame) {
      const kit::Surface painted = normal.render(*scene.root);
      const kit::Surface reference = kit::Renderer(2, kit::Renderer::Mode::reference).render(*scene.root);
      const auto result = rendertest::compareWithReference(
          painted, reference, "generated-" + std::to_string(seed) + "-" + std::to_string(frame));
      EXPECT_TRUE(result.matches) << "seed " << seed << ", frame " << frame << ": "
                                  << result.message;
      scene.change();
    }
  }
}

}  // namespace
