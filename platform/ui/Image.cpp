#include "platform/ui/Image.hpp"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/foundation/Resets.hpp"

namespace kit {

namespace {

// Largest side decoded; a bigger image is refused rather than exhausting memory.
constexpr std::uint32_t kMaxSide = 16384;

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

void jpegSilence(j_common_ptr, int) {}
void jpegSilenceOutput(j_common_ptr) {}

std::shared_ptr<Image> decodeJpeg(std::span<const std::uint8_t> bytes, double scale) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegSilence;
  error.manager.output_message = jpegSilenceOutput;
  // Locals touched after setjmp are kept in storage that longjmp does not disturb.
  std::vector<std::uint8_t> rgb;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width > kMaxSide ||
      info.image_height > kMaxSide) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const int w = static_cast<int>(info.output_width);
  const int h = static_cast<int>(info.output_height);
  rgb.resize(static_cast<std::size_t>(w) * h * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * w * 4;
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
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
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
