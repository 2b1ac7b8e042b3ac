#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/ui/AnimatedImage.hpp"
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

// A chunk as a PNG holds it: length, type, data and checksum; `declared` stands in the length
// field when given, whatever data follows.
void appendPngChunk(Bytes& png,
                    const char* type,
                    const Bytes& data,
                    std::optional<std::uint32_t> declared = std::nullopt) {
  const std::size_t at = png.size();
  png.resize(at + 8);
  putBigEndian(png, at, declared.value_or(static_cast<std::uint32_t>(data.size())), 4);
  std::memcpy(png.data() + at + 4, type, 4);
  png.insert(png.end(), data.begin(), data.end());
  const std::uint32_t crc = crc32(png.data() + at + 4, png.size() - at - 4);
  png.resize(png.size() + 4);
  putBigEndian(png, png.size() - 4, crc, 4);
}

TEST_F(ImageTest, AnOptionalChunkDeclaringGigabytesCostsNothing) {
  // A 1 by 1 picture whose suggested-palette chunk declares 1.7 GB and holds a few bytes.
  Bytes bomb{0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  appendPngChunk(bomb, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
  Bytes palette{'p', 0, 8};
  for (std::uint8_t i = 0; i < 60; ++i)
    palette.push_back(i);
  appendPngChunk(bomb, "sPLT", palette, 1'700'000'000u);
  ASSERT_LT(bomb.size(), 120u);

  // The same picture with a whole chunk the reader has no use for (2 MB of text) decodes.
  const Bytes good = *kit::Image::filled({1, 1}, kit::Color{1, 0, 0, 1})->pngData();
  Bytes padded(good.begin(), good.begin() + 33);  // signature and header
  appendPngChunk(padded, "tEXt", Bytes(2 << 20, 'a'));
  padded.insert(padded.end(), good.begin() + 33, good.end());

  std::shared_ptr<kit::Image> decoded;
  const long growth = residentGrowthKB([&] { decoded = kit::Image::decode(bomb); });
  EXPECT_GE(growth, 0);
  EXPECT_LT(growth, 16 * 1024);
  EXPECT_EQ(kit::Image::decode(bomb), nullptr);
  auto image = kit::Image::decode(padded);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixel(0, 0), (kit::Color{1, 0, 0, 1}));
}

TEST_F(ImageTest, AGifWhoseCanvasItsDataCannotFillCostsNothing) {
  // 1 by 1, two colours, one frame: the smallest whole GIF.
  const Bytes gif{'G',  'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    0, 0, 0xFF, 0xFF,
                  0xFF, 0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1, 0, 0x3B};
  ASSERT_TRUE(kit::AnimatedImage::decodeGIF(gif));
  // Its canvas declared 7000 by 7000 pixels, within the pixel budget.
  Bytes bomb = gif;
  bomb[6] = bomb[8] = 7000 & 0xFF;
  bomb[7] = bomb[9] = 7000 >> 8;
  std::shared_ptr<kit::AnimatedImage> decoded;
  const long growth = residentGrowthKB([&] { decoded = kit::AnimatedImage::decodeGIF(bomb); });
  EXPECT_GE(growth, 0);
  EXPECT_LT(growth, 16 * 1024);
  EXPECT_EQ(kit::AnimatedImage::decodeGIF(bomb), nullptr);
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

// `image` as a JPEG, in scans of rising detail when `progressive`, with `metadataBlocks` blocks
// of metadata the decoder has no use for (nearly 64 KB each, the most one can hold) before its
// pixels.
Bytes encodeJpeg(const kit::Image& image, bool progressive, int metadataBlocks = 0) {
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
  if (progressive)
    jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  const std::vector<JOCTET> metadata(65000, 'm');
  for (int i = 0; i < metadataBlocks; ++i)
    jpeg_write_marker(&info, JPEG_APP0 + 2, metadata.data(), metadata.size());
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

Bytes progressiveJpeg(const kit::Image& image) {
  return encodeJpeg(image, true);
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
  // Cut short, each is damaged; so is a JPEG cut short and closed with its end marker, whose
  // missing rows the codec would make up in grey.
  for (const auto& c : cases) {
    const Bytes cut(c.bytes.begin(),
                    c.bytes.begin() + static_cast<std::ptrdiff_t>(c.bytes.size() * 3 / 4));
    EXPECT_EQ(kit::Image::decode(cut), nullptr) << c.name;
  }
  for (const Bytes& jpeg :
       {*gradient(301, 199)->jpegData(0.9), progressiveJpeg(*gradient(301, 199))}) {
    Bytes closed(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 3 / 4));
    closed.insert(closed.end(), {0xFF, 0xD9});
    EXPECT_EQ(kit::Image::decode(closed), nullptr);
  }
}

// A picture whose reading is given up part-way (the picker closed while it was read) decodes to
// nothing, whatever the layout and however far the codec had gone, and what the decoder had taken
// for it is let go (the sanitized build checks that nothing leaks).
TEST_F(ImageTest, AReadGivenUpPartWayDecodesToNothing) {
  // Serves the bytes until a read of data reaches `stopAt`, then gives up, as a stopped file read
  // does. A PNG's chunk headers (8 bytes) are always served, so that the check of its chunks
  // passes and the codec itself meets the failure.
  class StoppingSource : public kit::Image::Source {
   public:
    StoppingSource(const Bytes& bytes, std::size_t stopAt) : bytes_(bytes), stopAt_(stopAt) {}
    std::optional<std::size_t> read(std::uint64_t offset, std::span<std::uint8_t> into) override {
      const std::size_t from = std::min<std::size_t>(offset, bytes_.size());
      const std::size_t count = std::min(into.size(), bytes_.size() - from);
      if (into.size() > 8 && from + count > stopAt_)
        return std::nullopt;
      std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(from), count, into.begin());
      return count;
    }

   private:
    const Bytes& bytes_;
    std::size_t stopAt_;
  };
  const Bytes plain = whitePng(1200, 800, 8, true, false);
  const Bytes interlaced = whitePng(1200, 800, 8, true, true);
  const Bytes jpeg = progressiveJpeg(*gradient(301, 199));
  for (const Bytes* bytes : {&plain, &interlaced, &jpeg}) {
    for (const std::optional<kit::Size> fitting : {std::optional<kit::Size>{}, {{100, 100}}}) {
      StoppingSource source(*bytes, bytes->size() * 3 / 4);
      EXPECT_EQ(kit::Image::decode(source, 1, fitting), nullptr) << bytes->size();
    }
  }
}

// Metadata the decoder has no use for is skipped, however it lies across the pieces the picture
// is read in: two blocks of nearly 64 KB, each of the codec's largest, the second across the end
// of the first piece, and the picture's tables right after it.
TEST_F(ImageTest, MetadataIsSkippedAcrossThePiecesAPictureIsReadIn) {
  const auto image = gradient(64, 48);
  const Bytes jpeg = encodeJpeg(*image, false, 2);
  ASSERT_GT(jpeg.size(), 2u * 65000);

  const auto decoded = kit::Image::decode(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 64);
  EXPECT_NEAR(decoded->pixel(40, 30).red, image->pixel(40, 30).red, 0.1);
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

// A picture asked for by a name nobody registered is reported once for each name, in the order
// first asked; a registered one, or a question whether one is registered, reports nothing.
TEST_F(ImageTest, AnUnregisteredNameIsReportedOnceForEachName) {
  std::vector<std::string> told;
  kit::Image::setUnregisteredNameHandler([&](std::string_view name) { told.emplace_back(name); });
  kit::Image::registerNamed("there", kit::Image::filled({4, 4}, kit::Color::white()));
  EXPECT_NE(kit::Image::named("there"), nullptr);
  EXPECT_FALSE(kit::Image::isRegistered("grid_dark"));
  for (const char* name : {"grid_dark", "icon_stack_dark", "grid_dark", "icon_stack_dark"})
    EXPECT_EQ(kit::Image::named(name), nullptr);
  const std::vector<std::string> expected{"grid_dark", "icon_stack_dark"};
  EXPECT_EQ(told, expected);
  EXPECT_EQ(kit::Image::unregisteredNamesAsked(), expected);
}

// Two colours side by side, halves of `w` x `h`.
std::shared_ptr<kit::Image> halves(int w, int h, kit::Color left, kit::Color right) {
  std::vector<std::uint8_t> rgba;
  const auto channel = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const kit::Color c = x < w / 2 ? left : right;
      rgba.insert(rgba.end(),
                  {channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha)});
    }
  }
  return std::make_shared<kit::Image>(w, h, std::move(rgba));
}

TEST_F(ImageTest, PicturesAreDecodedJustLargeEnoughToFillTheSizeAsked) {
  const kit::Color red{1, 0, 0, 1}, clear{0, 0, 1, 0};
  struct Case {
    const char* name;
    Bytes bytes;
    kit::Size fitting;
    int minWidth, maxWidth, height;  // pixels decoded
  };
  const std::vector<Case> cases{
      // Filling 300 x 300 takes the full height of a 3:2 picture: 450 x 300.
      {"PNG", whitePng(3000, 2000, 8, true, false), {300, 300}, 450, 450, 300},
      {"interlaced PNG", whitePng(3000, 2000, 8, true, true), {300, 300}, 450, 450, 300},
      {"PNG wider than asked", whitePng(3000, 2000, 8, false, false), {600, 100}, 600, 600, 400},
      {"PNG no larger than asked", whitePng(300, 200, 8, true, false), {600, 600}, 300, 300, 200},
      {"JPEG", *gradient(1600, 800)->jpegData(0.8), {150, 150}, 300, 300, 150},
      {"progressive JPEG", progressiveJpeg(*gradient(1600, 800)), {150, 150}, 300, 300, 150},
  };
  for (const auto& c : cases) {
    auto decoded = kit::Image::decode(c.bytes, 1, c.fitting);
    ASSERT_TRUE(decoded) << c.name;
    EXPECT_GE(decoded->pixelWidth(), c.minWidth) << c.name;
    EXPECT_LE(decoded->pixelWidth(), c.maxWidth) << c.name;
    EXPECT_EQ(decoded->pixelHeight(), c.height) << c.name;
    // Its size in points is the picture's own.
    auto whole = kit::Image::decode(c.bytes);
    EXPECT_NEAR(decoded->size().width, whole->size().width, 1e-6) << c.name;
    EXPECT_NEAR(decoded->size().height, whole->size().height, 1.0) << c.name;
  }

  // Shrinking averages what each pixel covers, and transparent pixels lend no colour.
  auto twoColours = kit::Image::decode(*halves(1000, 100, red, clear)->pngData(), 1, {{10, 1}});
  ASSERT_TRUE(twoColours);
  ASSERT_EQ(twoColours->pixelWidth(), 10);
  EXPECT_EQ(twoColours->pixel(0, 0), red);
  EXPECT_EQ(twoColours->pixel(4, 0), red);
  EXPECT_EQ(twoColours->pixel(5, 0).alpha, 0);
  auto edge = kit::Image::decode(*halves(1000, 300, red, clear)->pngData(), 1, {{3, 0.9}});
  ASSERT_EQ(edge->pixelWidth(), 3);
  EXPECT_EQ(edge->pixel(1, 0).red, 1) << "the transparent half darkens nothing";
  EXPECT_NEAR(edge->pixel(1, 0).alpha, 0.5, 0.01);
}

TEST_F(ImageTest, AHugePhotoShownSmallTakesTheMemoryOfWhatIsShown) {
  const Bytes jpeg = *gradient(7000, 7000)->jpegData(0.3);
  std::shared_ptr<kit::Image> decoded;
  // A 375-point square at scale 3.
  const long growth = residentGrowthKB([&] {
    decoded = kit::Image::decode(jpeg, 1, kit::Size{1125, 1125});
  });
  decoded = kit::Image::decode(jpeg, 1, kit::Size{1125, 1125});
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 1125);
  EXPECT_NEAR(decoded->size().width, 7000, 1e-6);
  EXPECT_NEAR(decoded->size().height, 7000, 1e-6);
  // The whole picture would take 196 MB.
  EXPECT_LT(growth, 40 * 1024);
}

}  // namespace

namespace {

// An opaque picture is decoded straight into premultiplied ARGB words; a translucent one stays
// RGBA. Either way its RGBA bytes and pixels are those of the picture encoded.
TEST_F(ImageTest, DecodedPicturesKeepTheirPixelsInEitherLayout) {
  struct Case {
    const char* name;
    std::shared_ptr<kit::Image> image;
    bool premultiplied;
  };
  std::vector<std::uint8_t> opaque(5 * 3 * 4), translucent(5 * 3 * 4);
  for (std::size_t i = 0; i < opaque.size(); ++i) {
    opaque[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 37);
    translucent[i] =
        i % 4 == 3 ? static_cast<std::uint8_t>(i * 11) : static_cast<std::uint8_t>(i * 37);
  }
  const Case cases[] = {
      {"opaque", std::make_shared<kit::Image>(5, 3, opaque), true},
      {"translucent", std::make_shared<kit::Image>(5, 3, translucent), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = kit::Image::decode(*c.image->pngData());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->premultiplied() != nullptr, c.premultiplied);
    EXPECT_EQ(decoded->rgba(), c.image->rgba());
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        const kit::Color a = decoded->pixel(x, y), b = c.image->pixel(x, y);
        EXPECT_EQ(std::tie(a.red, a.green, a.blue, a.alpha),
                  std::tie(b.red, b.green, b.blue, b.alpha));
      }
    }
    EXPECT_EQ(decoded->pngData(), c.image->pngData());
  }
  // A JPEG is always opaque.
  auto jpeg = kit::Image::decode(*gradient(16, 16)->jpegData(0.9));
  ASSERT_TRUE(jpeg);
  EXPECT_NE(jpeg->premultiplied(), nullptr);
}

}  // namespace
