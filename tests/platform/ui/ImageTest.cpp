#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class ImageTest : public support::TestEnvironment {
 protected:
  // A smooth gradient, which JPEG keeps well.
  static std::shared_ptr<kit::Image> gradient(int w, int h) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 255 / w),
                                 static_cast<std::uint8_t>(y * 255 / h), 128, 255});
      }
    }
    return std::make_shared<kit::Image>(w, h, std::move(rgba), 2);
  }
};

TEST_F(ImageTest, JpegRoundTripKeepsSizeAndColoursAndQualityShrinksIt) {
  auto image = gradient(64, 48);
  auto best = image->jpegData(1.0);
  auto upload = image->jpegData(0.2);
  ASSERT_TRUE(best && upload);
  EXPECT_LT(upload->size(), best->size());

  auto decoded = kit::Image::decode(*upload, 2);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 64);
  EXPECT_EQ(decoded->pixelHeight(), 48);
  EXPECT_EQ(decoded->size(), (kit::Size{32, 24}));
  const kit::Color original = image->pixel(40, 30), copy = decoded->pixel(40, 30);
  EXPECT_NEAR(copy.red, original.red, 0.1);
  EXPECT_NEAR(copy.green, original.green, 0.1);
  EXPECT_NEAR(copy.blue, original.blue, 0.1);
}

TEST_F(ImageTest, EncodingAndDecodingFailWithoutCrashing) {
  EXPECT_FALSE(kit::Image(0, 0, {}).jpegData(0.2).has_value());
  EXPECT_FALSE(kit::Image(0, 10, {}).pngData().has_value());

  auto jpeg = *gradient(16, 16)->jpegData(0.5);
  const std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + 40);
  const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'};
  EXPECT_EQ(kit::Image::decode(truncated), nullptr);
  EXPECT_EQ(kit::Image::decode(garbage), nullptr);
  EXPECT_EQ(kit::Image::decode({}), nullptr);
}

TEST_F(ImageTest, PngRoundTripIsExactIncludingTransparency) {
  auto image = kit::Image::filled({3, 2}, kit::Color{1, 0, 0, 0.5});
  auto png = image->pngData();
  ASSERT_TRUE(png);
  auto decoded = kit::Image::decode(*png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgba(), image->rgba());
}

TEST_F(ImageTest, TemplateImagesTakeTheTintOfTheirView) {
  auto icon = kit::Image::filled({10, 10}, kit::Color::black());
  kit::ImageView view(icon);
  EXPECT_EQ(view.frame().size, (kit::Size{10, 10}));
  EXPECT_FALSE(view.templateTint().has_value());
  view.setImage(icon->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate));
  view.setTintColor(kit::Color::gray());
  EXPECT_EQ(view.templateTint(), kit::Color::gray());

  // A system button draws its images as templates in its tint; a custom one as they are.
  auto system = std::make_shared<kit::Button>(kit::ButtonType::system);
  system->setImage(icon, kit::ControlState::normal);
  EXPECT_EQ(system->imageView()->templateTint(), kit::Color::systemBlue());
  auto custom = std::make_shared<kit::Button>();
  custom->setImage(icon, kit::ControlState::normal);
  EXPECT_FALSE(custom->imageView()->templateTint().has_value());
}

TEST_F(ImageTest, NamedImagesAreResetBetweenTests) {
  EXPECT_EQ(kit::Image::named("icon-feed-active"), nullptr);
  kit::Image::registerNamed("icon-feed-active", kit::Image::filled({4, 4}, kit::Color::white()));
  EXPECT_NE(kit::Image::named("icon-feed-active"), nullptr);
}

}  // namespace
