#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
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

using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

// The same encoded image with another size in its header (and a valid header checksum).
Bytes declaring(Bytes bytes, std::uint32_t width, std::uint32_t height) {
  if (bytes[0] == 0x89) {  // PNG: IHDR data from byte 16, its CRC after 13 bytes
    putBigEndian(bytes, 16, width, 4);
    putBigEndian(bytes, 20, height, 4);
    putBigEndian(bytes, 29, crc32(bytes.data() + 12, 17), 4);
    return bytes;
  }
  for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {  // JPEG: the frame header
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      putBigEndian(bytes, i + 5, height, 2);
      putBigEndian(bytes, i + 7, width, 2);
      return bytes;
    }
  }
  ADD_FAILURE() << "no frame header";
  return bytes;
}

// How much the peak resident memory grows while `work` runs, measured in a child process so
// that nothing else in the test program counts.
long residentGrowthKB(const std::function<void()>& work) {
  int channel[2];
  if (pipe(channel) != 0)
    return -1;
  const pid_t child = fork();
  if (child == 0) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    work();
    getrusage(RUSAGE_SELF, &after);
    const long growth = after.ru_maxrss - before.ru_maxrss;
    (void)!write(channel[1], &growth, sizeof growth);
    _exit(0);
  }
  close(channel[1]);
  long growth = -1;
  if (read(channel[0], &growth, sizeof growth) != sizeof growth)
    growth = -1;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return growth;
}

TEST_F(ImageTest, SmallFilesDeclaringHugePicturesAreRefusedWithoutTakingMemory) {
  const Bytes png = *gradient(16, 16)->pngData();
  const Bytes jpeg = *gradient(16, 16)->jpegData(0.5);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* maxPixels;  // none: the default
  };
  const std::vector<Case> cases{
      {"PNG over the default budget", declaring(png, 16384, 16384), nullptr},
      {"JPEG over the default budget", declaring(jpeg, 16384, 16384), nullptr},
      // Within a budget large enough, the data itself must show it cannot hold the picture.
      {"PNG within a larger budget", declaring(png, 16384, 16384), "300000000"},
      {"JPEG within a larger budget", declaring(jpeg, 16384, 16384), "300000000"},
      {"PNG one row of the budget", declaring(png, 50000000, 1), nullptr},
  };
  for (const auto& c : cases) {
    kit::resetAll();
    if (c.maxPixels)
      kit::Settings::shared().set(kit::Image::kMaxPixelsSetting, c.maxPixels);
    std::shared_ptr<kit::Image> decoded;
    const long growth = residentGrowthKB([&] { decoded = kit::Image::decode(c.bytes); });
    EXPECT_GE(growth, 0) << c.name;
    EXPECT_LT(growth, 64 * 1024) << c.name;
    EXPECT_EQ(kit::Image::decode(c.bytes), nullptr) << c.name;
  }
}

// A PNG written by libpng itself at its best compression: grey (`bitDepth` 1 or 8) or RGBA
// (`bitDepth` 8 and `rgba`), plain or interlaced, every pixel white.
Bytes whitePng(std::uint32_t width,
               std::uint32_t height,
               int bitDepth,
               bool rgba,
               bool interlaced) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + size);
      },
      nullptr);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, bitDepth,
               rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_GRAY,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  Bytes row(png_get_rowbytes(png, info), 0xFF);
  for (int pass = 0; pass < passes; ++pass) {
    for (std::uint32_t y = 0; y < height; ++y)
      png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes progressiveJpeg(const kit::Image& image) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.pixelWidth());
  info.image_height = static_cast<JDIMENSION>(image.pixelHeight());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&info);
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<std::uint8_t*>(image.rgba().data()) +
                   static_cast<std::size_t>(info.next_scanline) * image.pixelWidth() * 4;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

TEST_F(ImageTest, EveryLayoutDecodesEvenAtTheUtmostCompression) {
  struct Case {
    const char* name;
    Bytes bytes;
    int width, height;
  };
  const std::vector<Case> cases{
      {"RGBA", whitePng(1200, 800, 8, true, false), 1200, 800},
      {"RGBA interlaced", whitePng(1200, 800, 8, true, true), 1200, 800},
      {"grey", whitePng(1201, 799, 8, false, false), 1201, 799},
      {"one-bit grey interlaced", whitePng(3001, 1999, 1, false, true), 3001, 1999},
      {"progressive JPEG", progressiveJpeg(*gradient(301, 199)), 301, 199},
  };
  for (const auto& c : cases) {
    auto decoded = kit::Image::decode(c.bytes);
    ASSERT_TRUE(decoded) << c.name;
    EXPECT_EQ(decoded->pixelWidth(), c.width) << c.name;
    EXPECT_EQ(decoded->pixelHeight(), c.height) << c.name;
  }
  // Cut short, each is damaged.
  for (const auto& c : cases) {
    const Bytes cut(c.bytes.begin(),
                    c.bytes.begin() + static_cast<std::ptrdiff_t>(c.bytes.size() * 3 / 4));
    EXPECT_EQ(kit::Image::decode(cut), nullptr) << c.name;
  }
}

TEST_F(ImageTest, PicturesUpToThePixelBudgetDecode) {
  EXPECT_EQ(kit::Image::maxPixels(), kit::Image::kDefaultMaxPixels);
  const Bytes png = *gradient(16, 16)->pngData();
  const Bytes jpeg = *gradient(16, 16)->jpegData(0.5);
  kit::Settings::shared().set(kit::Image::kMaxPixelsSetting, "256");
  EXPECT_TRUE(kit::Image::decode(png));
  EXPECT_TRUE(kit::Image::decode(jpeg));
  kit::Settings::shared().set(kit::Image::kMaxPixelsSetting, "255");
  EXPECT_FALSE(kit::Image::decode(png));
  EXPECT_FALSE(kit::Image::decode(jpeg));
}

TEST_F(ImageTest, NamedImagesAreResetBetweenTests) {
  EXPECT_EQ(kit::Image::named("icon-feed-active"), nullptr);
  kit::Image::registerNamed("icon-feed-active", kit::Image::filled({4, 4}, kit::Color::white()));
  EXPECT_NE(kit::Image::named("icon-feed-active"), nullptr);
}

}  // namespace
