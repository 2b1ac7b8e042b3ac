#include <algorithm>
#include <memory>

#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "src/shell/BarControls.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// What a person sees of a line picture: the box its ink fills and how much ink it holds, in
// points, whatever the colour it is drawn in.
struct Ink {
  double left = 1e9, top = 1e9, right = -1, bottom = -1;
  double area = 0;
};

Ink inkOf(const kit::Image& image) {
  Ink ink;
  const auto& rgba = image.rgba();
  const double scale = image.scale();
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      const int alpha = rgba[(static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4 + 3];
      ink.area += alpha / 255.0 / (scale * scale);
      if (alpha < 128)
        continue;
      ink.left = std::min(ink.left, x / scale);
      ink.top = std::min(ink.top, y / scale);
      ink.right = std::max(ink.right, (x + 1) / scale);
      ink.bottom = std::max(ink.bottom, (y + 1) / scale);
    }
  }
  return ink;
}

using BackChevronTest = support::TestEnvironment;

// The navigation bar's back button (the photo picker's and the post composer's) shows the chevron
// every other back button of the app shows: as wide, as tall and as heavy, in its bar's tint.
TEST_F(BackChevronTest, TheNavigationBarsChevronIsTheBarsOwn) {
  tavlin::BarControls::registerPictures();
  const auto own = kit::Image::named(tavlin::BarControls::kBackDarkName);
  kit::NavigationBar bar;
  const auto shown = bar.backButton()->image(kit::ControlState::normal);
  ASSERT_TRUE(own);
  ASSERT_TRUE(shown);
  const Ink a = inkOf(*own);
  const Ink b = inkOf(*shown);
  EXPECT_NEAR(b.right - b.left, a.right - a.left, 0.25) << "width";
  EXPECT_NEAR(b.bottom - b.top, a.bottom - a.top, 0.25) << "height";
  EXPECT_NEAR(b.area, a.area, a.area * 0.03) << "weight";
}

}  // namespace
