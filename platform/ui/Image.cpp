#include "platform/ui/Image.hpp"

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/Text.hpp"

namespace kit {

namespace {

// Deflate never packs more than 1032 bytes into one (a 258-byte match in two bits), so a PNG's
// compressed data can be checked against the size it declares before any pixel is read.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

const bool kMaxPixelsRegistered =
    Settings::shared().registerDefault(Image::kMaxPixelsSetting,
                                       std::to_string(Image::kDefaultMaxPixels));

bool withinBudget(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width * height <= Image::maxPixels();
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// Whether a PNG's compressed image data is large enough to hold the image its header declares:
// the bytes of its filtered rows (all seven passes when interlaced) at most kMaxDeflateRatio
// times the bytes of its IDAT chunks. Also false when the header is not where the format puts it.
bool pngDataCanHoldImage(std::span<const std::uint8_t> bytes) {
  // Signature (8), then the IHDR chunk: length (4), type (4), 13 bytes of data, CRC (4).
  if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return false;
  const std::uint64_t width = bigEndian32(bytes.data() + 16);
  const std::uint64_t height = bigEndian32(bytes.data() + 20);
  const unsigned depth = bytes[24], colorType = bytes[25], interlace = bytes[28];
  unsigned channels = 0;
  switch (colorType) {
    case 0:
      channels = 1;
      break;  // grey
    case 2:
      channels = 3;
      break;  // RGB
    case 3:
      channels = 1;
      break;  // palette
    case 4:
      channels = 2;
      break;  // grey and alpha
    case 6:
      channels = 4;
      break;  // RGBA
    default:
      return false;
  }
  const std::uint64_t bitsPerPixel = std::uint64_t{channels} * depth;
  const auto passBytes = [&](std::uint64_t x0, std::uint64_t y0, std::uint64_t dx,
                             std::uint64_t dy) -> std::uint64_t {
    if (width <= x0 || height <= y0)
      return 0;
    const std::uint64_t w = (width - x0 + dx - 1) / dx, h = (height - y0 + dy - 1) / dy;
    return h * (1 + (w * bitsPerPixel + 7) / 8);  // each row: filter byte and packed pixels
  };
  std::uint64_t raw = 0;
  if (interlace == 0) {
    raw = passBytes(0, 0, 1, 1);
  } else {
    raw = passBytes(0, 0, 8, 8) + passBytes(4, 0, 8, 8) + passBytes(0, 4, 4, 8) +
          passBytes(2, 0, 4, 4) + passBytes(0, 2, 2, 4) + passBytes(1, 0, 2, 2) +
          passBytes(0, 1, 1, 2);
  }

  std::uint64_t compressed = 0;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint64_t length = bigEndian32(bytes.data() + at);
    if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0)
      compressed += std::min<std::uint64_t>(length, bytes.size() - at - 8);  // what is there
    else if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
      break;
    at += std::min<std::uint64_t>(12 + length, bytes.size());
  }
  return raw <= kMaxDeflateRatio * (compressed + 1);
}

std::map<std::string, std::shared_ptr<Image>, std::less<>>& namedImages() {
  static std::map<std::string, std::shared_ptr<Image>, std::less<>> images;
  return images;
}

const bool kNamedReset = registerReset([] { namedImages().clear(); });

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void jpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings are silent, but compressed data that ends before the image does (the file ends, or
// a marker comes first) is damage: libjpeg would make up the missing rows in grey.
void jpegWarning(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
    jpegFail(info);
}
void jpegSilence(j_common_ptr, int) {}
void jpegSilenceOutput(j_common_ptr) {}

std::shared_ptr<Image> decodeJpeg(std::span<const std::uint8_t> bytes, double scale) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegWarning;
  error.manager.output_message = jpegSilenceOutput;
  // Locals touched after setjmp are kept in storage that longjmp does not disturb.
  std::vector<std::uint8_t> rgb;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !withinBudget(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  info.out_color_space = JCS_EXT_RGBA;
  // A progressive image is read whole here, so its data is checked before its rows are stored.
  jpeg_start_decompress(&info);
  const int w = static_cast<int>(info.output_width);
  const int h = static_cast<int>(info.output_height);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  const std::size_t total = rowBytes * static_cast<std::size_t>(h);
  // Rows are stored as they are decoded and the buffer grows with them, so data that ends early
  // fails after little has been taken.
  rgb.resize(std::min(total, std::max<std::size_t>(rowBytes * 16, 1 << 20)));
  while (info.output_scanline < info.output_height) {
    const std::size_t end = (static_cast<std::size_t>(info.output_scanline) + 1) * rowBytes;
    if (end > rgb.size())
      rgb.resize(std::min(total, std::max(end, rgb.size() * 2)));
    JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * rowBytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return std::make_shared<Image>(w, h, std::move(rgb), scale);
}

std::shared_ptr<Image> decodePng(std::span<const std::uint8_t> bytes, double scale) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return nullptr;
  if (!withinBudget(image.width, image.height) || !pngDataCanHoldImage(bytes)) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<Image>(static_cast<int>(image.width), static_cast<int>(image.height),
                                 std::move(pixels), scale);
}

}  // namespace

Image::Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1) {
  rgba.resize(static_cast<std::size_t>(width_) * height_ * 4, 0);
  pixels_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba));
  static std::atomic<std::uint64_t> lastPixelsId{0};
  pixelsId_ = lastPixelsId.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t Image::maxPixels() {
  (void)kMaxPixelsRegistered;
  const auto value = Settings::shared().value(kMaxPixelsSetting);
  const auto number = value ? Text::parseInt64(*value) : std::nullopt;
  return number && *number > 0 ? static_cast<std::uint64_t>(*number) : kDefaultMaxPixels;
}

std::shared_ptr<Image> Image::decode(std::span<const std::uint8_t> bytes, double scale) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0)
    return decodePng(bytes, scale);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    return decodeJpeg(bytes, scale);
  }
  return nullptr;
}

std::shared_ptr<Image> Image::filled(Size size, Color color, double scale) {
  const int w = static_cast<int>(std::lround(size.width * scale));
  const int h = static_cast<int>(std::lround(size.height * scale));
  const auto channel = [](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  const std::uint8_t px[4] = {channel(color.red), channel(color.green), channel(color.blue),
                              channel(color.alpha)};
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(std::max(0, w)) * std::max(0, h) * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    std::memcpy(&rgba[i], px, 4);
  return std::make_shared<Image>(w, h, std::move(rgba), scale);
}

std::shared_ptr<Image> Image::named(std::string_view name) {
  auto& images = namedImages();
  auto it = images.find(name);
  return it == images.end() ? nullptr : it->second;
}

void Image::registerNamed(std::string name, std::shared_ptr<Image> image) {
  namedImages()[std::move(name)] = std::move(image);
}

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return Color::clear();
  const std::uint8_t* p = pixels_->data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
}

std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const {
  auto copy = std::make_shared<Image>(*this);
  copy->mode_ = mode;
  return copy;
}

std::optional<std::vector<std::uint8_t>> Image::jpegData(double quality) const {
  if (width_ == 0 || height_ == 0)
    return std::nullopt;
  // Flatten onto white row by row.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * 3);
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegSilence;
  error.manager.output_message = jpegSilenceOutput;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return std::nullopt;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width_);
  info.image_height = static_cast<JDIMENSION>(height_);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // The platform's 0..1 quality maps onto the codec's 1..100.
  const int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 99)) + 1;
  jpeg_set_quality(&info, q, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::uint8_t* src = pixels_->data();
  while (info.next_scanline < info.image_height) {
    const std::uint8_t* p = src + static_cast<std::size_t>(info.next_scanline) * width_ * 4;
    for (int x = 0; x < width_; ++x, p += 4) {
      const unsigned a = p[3];
      for (int c = 0; c < 3; ++c) {
        row[static_cast<std::size_t>(x) * 3 + c] =
            static_cast<std::uint8_t>((p[c] * a + 255 * (255 - a) + 127) / 255);
      }
    }
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

std::optional<std::vector<std::uint8_t>> Image::pngData() const {
  if (width_ == 0 || height_ == 0)
    return std::nullopt;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_->data(), 0, nullptr)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_->data(), 0, nullptr)) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

}  // namespace kit
