#include "platform/ui/Image.hpp"

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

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

// The bytes of a span, read as a source.
class SpanSource : public Image::Source {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::optional<std::size_t> read(std::uint64_t offset, std::span<std::uint8_t> into) override {
    if (offset >= bytes_.size())
      return 0;
    const std::size_t count = std::min<std::size_t>(into.size(), bytes_.size() - offset);
    std::memcpy(into.data(), bytes_.data() + offset, count);
    return count;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Whether `source` has the bytes from `offset` to fill `into`, read into it.
bool readWhole(Image::Source& source, std::uint64_t offset, std::span<std::uint8_t> into) {
  const auto got = source.read(offset, into);
  return got && *got == into.size();
}

// Signature (8), then the IHDR chunk: length (4), type (4), 13 bytes of data, CRC (4).
constexpr std::size_t kPngHeaderBytes = 33;

// Whether a PNG's chunks fit in its bytes and its compressed image data is large enough to hold
// the image its header declares: the bytes of its filtered rows (all seven passes when
// interlaced) at most kMaxDeflateRatio times the bytes of its IDAT chunks. False when a chunk
// declares more bytes than follow it (the reader would take memory for what never comes), or
// when the header is not where the format puts it. Only the chunks' headers are read.
bool pngDataCanHoldImage(Image::Source& source, std::span<const std::uint8_t> header) {
  if (header.size() < kPngHeaderBytes || std::memcmp(header.data() + 12, "IHDR", 4) != 0)
    return false;
  const std::uint64_t width = bigEndian32(header.data() + 16);
  const std::uint64_t height = bigEndian32(header.data() + 20);
  const unsigned depth = header[24], colorType = header[25], interlace = header[28];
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
  for (std::uint64_t at = 8;;) {
    std::uint8_t chunk[8];
    const auto got = source.read(at, chunk);
    if (!got)
      return false;
    if (*got < sizeof chunk)
      break;
    const std::uint64_t length = bigEndian32(chunk);
    // The chunk's last byte (of its checksum) must be there.
    std::uint8_t last[1];
    if (!readWhole(source, at + 11 + length, last))
      return false;
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0)
      compressed += length;
    else if (std::memcmp(chunk + 4, "IEND", 4) == 0)
      break;
    at += 12 + length;
  }
  return raw <= kMaxDeflateRatio * (compressed + 1);
}

// The size a picture of width x height pixels is decoded at to cover `fitting` (as a picture
// scaled to fill it would): its own size when that is no larger, else the smallest size of the
// same proportions whose sides are both at least as long as filling needs.
std::pair<int, int> coveringSize(int width, int height, std::optional<Size> fitting) {
  return Image::coveringPixelSize(width, height, fitting);
}

}  // namespace

std::pair<int, int> Image::coveringPixelSize(int width, int height, std::optional<Size> fitting) {
  if (!fitting || !(fitting->width > 0) || !(fitting->height > 0))
    return {width, height};
  const double factor = std::max(fitting->width / width, fitting->height / height);
  if (factor >= 1)
    return {width, height};
  return {std::clamp(static_cast<int>(std::ceil(width * factor - 1e-9)), 1, width),
          std::clamp(static_cast<int>(std::ceil(height * factor - 1e-9)), 1, height)};
}

namespace {

// Shrinks a picture handed over row by row to outWidth x outHeight, each output pixel the
// average of the input area it covers, weighted by alpha so transparent pixels lend no colour.
// Keeps one row of sums, never the whole input.
class RowShrinker {
 public:
  RowShrinker(int inWidth, int inHeight, int outWidth, int outHeight)
      : inHeight_(inHeight),
        outWidth_(outWidth),
        outHeight_(outHeight),
        rowScale_(static_cast<double>(inHeight) / outHeight),
        area_(rowScale_ * inWidth / outWidth),
        sums_(static_cast<std::size_t>(outWidth) * 4),
        row_(static_cast<std::size_t>(outWidth) * 4),
        out_(static_cast<std::size_t>(outWidth) * outHeight * 4) {
    const double columnScale = static_cast<double>(inWidth) / outWidth;
    for (int x = 0; x < outWidth; ++x) {
      const double from = x * columnScale, to = (x + 1) * columnScale;
      Span span{static_cast<int>(from), {}};
      for (int i = span.first; i < inWidth && i < to; ++i)
        span.weights.push_back(
            static_cast<float>(std::min<double>(to, i + 1) - std::max(from, double(i))));
      columns_.push_back(std::move(span));
    }
  }

  void addRow(const std::uint8_t* rgba) {
    // This row, shrunk across: premultiplied sums per output column.
    for (int x = 0; x < outWidth_; ++x) {
      const Span& span = columns_[x];
      float r = 0, g = 0, b = 0, a = 0;
      const std::uint8_t* p = rgba + static_cast<std::size_t>(span.first) * 4;
      for (float weight : span.weights) {
        const float w = weight * p[3];
        r += w * p[0];
        g += w * p[1];
        b += w * p[2];
        a += w;
        p += 4;
      }
      float* out = &row_[static_cast<std::size_t>(x) * 4];
      out[0] = r, out[1] = g, out[2] = b, out[3] = a;
    }
    // Its share of each output row it overlaps.
    const double top = inRow_, bottom = inRow_ + 1;
    ++inRow_;
    while (outRow_ < outHeight_) {
      const double from = outRow_ * rowScale_, to = (outRow_ + 1) * rowScale_;
      const float weight = static_cast<float>(std::min(bottom, to) - std::max(top, from));
      if (weight > 0) {
        for (std::size_t i = 0; i < sums_.size(); ++i)
          sums_[i] += weight * row_[i];
      }
      if (to > bottom && inRow_ < inHeight_)
        break;  // the next input row adds to it too
      finishRow();
    }
  }

  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  struct Span {
    int first = 0;
    std::vector<float> weights;
  };

  void finishRow() {
    std::uint8_t* out = &out_[static_cast<std::size_t>(outRow_) * outWidth_ * 4];
    for (int x = 0; x < outWidth_; ++x) {
      const float* sum = &sums_[static_cast<std::size_t>(x) * 4];
      const auto channel = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      };
      if (sum[3] > 0) {
        out[0] = channel(sum[0] / sum[3]);
        out[1] = channel(sum[1] / sum[3]);
        out[2] = channel(sum[2] / sum[3]);
      }
      out[3] = channel(sum[3] / area_);
      out += 4;
    }
    std::fill(sums_.begin(), sums_.end(), 0.0f);
    ++outRow_;
  }

  int inHeight_, outWidth_, outHeight_;
  double rowScale_;
  double area_;  // input pixels under one output pixel
  std::vector<Span> columns_;
  std::vector<float> sums_, row_;
  std::vector<std::uint8_t> out_;
  int inRow_ = 0, outRow_ = 0;
};

// The decoded picture: as decoded, or shrunk to cover the size asked for. The scale grows as the
// pixels shrink, so the picture keeps its size in points.
std::shared_ptr<Image> decoded(int width,
                               int height,
                               std::vector<std::uint8_t> rgba,
                               double scale,
                               int fullWidth) {
  scale = scale * width / static_cast<double>(fullWidth);
  // An opaque picture (every JPEG, most PNGs) is handed over in the renderer's layout, converted
  // here once rather than on the thread that first paints it; the conversion is exact both ways.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (rgba.size() == count * 4 && count > 0) {
    std::uint8_t opaque = 255;
    for (std::size_t i = 3; i < rgba.size(); i += 4)
      opaque &= rgba[i];
    if (opaque == 255) {
      std::vector<std::uint32_t> argb(count);
      const std::uint8_t* p = rgba.data();
      for (std::size_t i = 0; i < count; ++i, p += 4)
        argb[i] = 0xff000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      rgba = {};
      return std::make_shared<Image>(Image::PremultipliedTag{true}, width, height, std::move(argb),
                                     scale);
    }
  }
  return std::make_shared<Image>(width, height, std::move(rgba), scale);
}

std::map<std::string, std::shared_ptr<Image>, std::less<>>& namedImages() {
  static std::map<std::string, std::shared_ptr<Image>, std::less<>> images;
  return images;
}

// The names asked for that nobody registered, and whom to tell of a new one.
struct UnregisteredNames {
  std::mutex mutex;
  std::vector<std::string> names;
  Image::UnregisteredNameHandler handler;
};

UnregisteredNames& unregisteredNames() {
  static UnregisteredNames unregistered;
  return unregistered;
}

void reportUnregistered(std::string_view name) {
  auto& unregistered = unregisteredNames();
  Image::UnregisteredNameHandler handler;
  {
    std::lock_guard lock(unregistered.mutex);
    if (std::find(unregistered.names.begin(), unregistered.names.end(), name) !=
        unregistered.names.end())
      return;
    unregistered.names.emplace_back(name);
    handler = unregistered.handler;
  }
  if (handler) {
    handler(name);
    return;
  }
  const std::string line = "image: no picture is registered as \"" + std::string(name) + "\"\n";
  std::fputs(line.c_str(), stderr);
}

const bool kNamedReset = registerReset([] {
  namedImages().clear();
  auto& unregistered = unregisteredNames();
  std::lock_guard lock(unregistered.mutex);
  unregistered.names.clear();
  unregistered.handler = nullptr;
});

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

// The JPEG codec's reader of a source, a buffer at a time.
struct JpegInput {
  jpeg_source_mgr manager{};
  Image::Source* source = nullptr;
  std::uint64_t at = 0;  // the source's next byte not in the buffer
  std::array<JOCTET, 64 * 1024> buffer;

  static JpegInput& of(j_decompress_ptr info) { return *reinterpret_cast<JpegInput*>(info->src); }
  static void start(j_decompress_ptr) {}
  static boolean fill(j_decompress_ptr info) {
    JpegInput& input = of(info);
    const auto got = input.source->read(input.at, input.buffer);
    if (!got)
      ERREXIT(info, JERR_FILE_READ);
    input.manager.next_input_byte = input.buffer.data();
    input.manager.bytes_in_buffer = *got;
    input.at += *got;
    if (*got == 0) {
      // The data ends before the picture does: the codec is told so (and the warning fails the
      // decoding), then given an end marker to stop at.
      WARNMS(info, JWRN_JPEG_EOF);
      static const JOCTET kEnd[] = {0xFF, JPEG_EOI};
      input.manager.next_input_byte = kEnd;
      input.manager.bytes_in_buffer = sizeof kEnd;
    }
    return TRUE;
  }
  static void skip(j_decompress_ptr info, long count) {
    if (count <= 0)
      return;
    JpegInput& input = of(info);
    const auto skipped = static_cast<std::size_t>(count);
    if (skipped <= input.manager.bytes_in_buffer) {
      input.manager.next_input_byte += skipped;
      input.manager.bytes_in_buffer -= skipped;
      return;
    }
    input.at += skipped - input.manager.bytes_in_buffer;
    input.manager.bytes_in_buffer = 0;
  }
  static void end(j_decompress_ptr) {}

  explicit JpegInput(Image::Source& from) : source(&from) {
    manager.init_source = start;
    manager.fill_input_buffer = fill;
    manager.skip_input_data = skip;
    manager.resync_to_restart = jpeg_resync_to_restart;
    manager.term_source = end;
  }
};

// The most the JPEG codec may take for a picture within the pixel budget: a progressive (or
// multi-scan) picture keeps every coefficient until its last scan, two bytes for each of the 64
// of a block, for each of three colour components at full resolution, plus less than a sixteenth
// for blocks rounded up to whole sampling units at the edges, and its row buffers besides.
long jpegMemoryLimit() {
  constexpr std::uint64_t kCoefficientBytesPerPixel = 3 * sizeof(JCOEF);
  constexpr std::uint64_t kWorkingBytes = std::uint64_t{32} << 20;
  const std::uint64_t cap =
      (static_cast<std::uint64_t>(std::numeric_limits<long>::max()) - kWorkingBytes) /
      (kCoefficientBytesPerPixel * 17);
  const std::uint64_t pixels = std::min(Image::maxPixels(), cap * 16);
  return static_cast<long>(pixels / 16 * 17 * kCoefficientBytesPerPixel + kWorkingBytes);
}

std::shared_ptr<Image> decodeJpeg(Image::Source& source,
                                  double scale,
                                  std::optional<Size> fitting) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegWarning;
  error.manager.output_message = jpegSilenceOutput;
  // Locals touched after setjmp are kept in storage that longjmp does not disturb.
  std::vector<std::uint8_t> rgb;
  std::unique_ptr<RowShrinker> shrinker;
  std::vector<std::uint8_t> row;
  const auto input = std::make_unique<JpegInput>(source);
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  // The codec's own buffers (a progressive image's coefficients, above all) stay within what a
  // picture within the pixel budget needs; past that it fails rather than taking more.
  info.mem->max_memory_to_use = jpegMemoryLimit();
  info.src = &input->manager;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      !withinBudget(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  info.out_color_space = JCS_EXT_RGBA;
  const int fullWidth = static_cast<int>(info.image_width);
  const auto [width, height] =
      coveringSize(fullWidth, static_cast<int>(info.image_height), fitting);
  // The codec scales by eighths as it decodes: the smallest that still covers the size asked
  // for, the rest by shrinking its rows.
  if (width < fullWidth) {
    for (unsigned eighths = 1; eighths <= 8; ++eighths) {
      info.scale_num = eighths;
      info.scale_denom = 8;
      jpeg_calc_output_dimensions(&info);
      if (static_cast<int>(info.output_width) >= width &&
          static_cast<int>(info.output_height) >= height)
        break;
    }
  }
  // A progressive image is read whole here, so its data is checked before its rows are stored.
  jpeg_start_decompress(&info);
  const int w = static_cast<int>(info.output_width);
  const int h = static_cast<int>(info.output_height);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  if (w != width || h != height) {
    shrinker = std::make_unique<RowShrinker>(w, h, width, height);
    row.resize(rowBytes);
    while (info.output_scanline < info.output_height) {
      JSAMPROW into = row.data();
      jpeg_read_scanlines(&info, &into, 1);
      shrinker->addRow(row.data());
    }
    rgb = shrinker->take();
  } else {
    const std::size_t total = rowBytes * static_cast<std::size_t>(h);
    // Rows are stored as they are decoded and the buffer grows with them, so data that ends
    // early fails after little has been taken.
    rgb.resize(std::min(total, std::max<std::size_t>(rowBytes * 16, 1 << 20)));
    while (info.output_scanline < info.output_height) {
      const std::size_t end = (static_cast<std::size_t>(info.output_scanline) + 1) * rowBytes;
      if (end > rgb.size())
        rgb.resize(std::min(total, std::max(end, rgb.size() * 2)));
      JSAMPROW into = rgb.data() + static_cast<std::size_t>(info.output_scanline) * rowBytes;
      jpeg_read_scanlines(&info, &into, 1);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return decoded(width, height, std::move(rgb), scale, fullWidth);
}

struct PngInput {
  Image::Source* source = nullptr;
  std::uint64_t at = 0;
  std::jmp_buf jump;
};

void pngRead(png_structp png, png_bytep into, png_size_t size) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (!readWhole(*input->source, input->at, {into, size}))
    png_error(png, "read beyond the data");
  input->at += size;
}

void pngFail(png_structp png, png_const_charp) {
  std::longjmp(static_cast<PngInput*>(png_get_error_ptr(png))->jump, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// The largest chunk the reader accepts besides image data. It keeps only the transparency chunk
// (a few hundred bytes) and skips every other unread, but refuses any chunk above this size.
constexpr png_alloc_size_t kMaxPngChunkBytes = 8 << 20;

std::shared_ptr<Image> decodePng(Image::Source& source, double scale, std::optional<Size> fitting) {
  // The whole file is checked before the reader sees it: each chunk within the data, the image
  // within the budget and within what its compressed data can hold.
  std::array<std::uint8_t, kPngHeaderBytes> header;
  if (!readWhole(source, 0, header) ||
      !withinBudget(bigEndian32(header.data() + 16), bigEndian32(header.data() + 20)) ||
      !pngDataCanHoldImage(source, header)) {
    return nullptr;
  }
  PngInput input{&source, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, pngFail, pngWarning);
  if (!png)
    return nullptr;
  png_infop info = png_create_info_struct(png);
  // Locals touched after setjmp are kept in storage that longjmp does not disturb.
  std::vector<std::uint8_t> rgba;
  std::unique_ptr<RowShrinker> shrinker;
  std::vector<std::uint8_t> row;
  std::vector<png_bytep> rows;
  if (!info || setjmp(input.jump)) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, &input, pngRead);
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(png, 128);
  // Only what the pixels need is read: every other ancillary chunk is skipped.
  static const png_byte kTransparency[] = {'t', 'R', 'N', 'S', '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTransparency, 1);
  png_read_info(png, info);
  const int fullWidth = static_cast<int>(png_get_image_width(png, info));
  const int fullHeight = static_cast<int>(png_get_image_height(png, info));
  const int colorType = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) == 16)
    png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t rowBytes = static_cast<std::size_t>(fullWidth) * 4;
  if (png_get_rowbytes(png, info) != rowBytes)
    png_error(png, "unexpected row layout");
  const auto [width, height] = coveringSize(fullWidth, fullHeight, fitting);
  if (passes == 1 && width < fullWidth) {
    // Rows are shrunk as they come: the whole picture is never held.
    shrinker = std::make_unique<RowShrinker>(fullWidth, fullHeight, width, height);
    row.resize(rowBytes);
    for (int y = 0; y < fullHeight; ++y) {
      png_read_row(png, row.data(), nullptr);
      shrinker->addRow(row.data());
    }
    rgba = shrinker->take();
  } else {
    rgba.resize(rowBytes * static_cast<std::size_t>(fullHeight));
    rows.resize(static_cast<std::size_t>(fullHeight));
    for (int y = 0; y < fullHeight; ++y)
      rows[static_cast<std::size_t>(y)] = rgba.data() + rowBytes * static_cast<std::size_t>(y);
    png_read_image(png, rows.data());
    if (width < fullWidth) {
      // Interlaced: the passes fill the whole picture before it can be shrunk.
      shrinker = std::make_unique<RowShrinker>(fullWidth, fullHeight, width, height);
      for (png_bytep at : rows)
        shrinker->addRow(at);
      rgba = shrinker->take();
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return decoded(width, height, std::move(rgba), scale, fullWidth);
}

}  // namespace

Image::Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1) {
  rgba.resize(static_cast<std::size_t>(width_) * height_ * 4, 0);
  auto pixels = std::make_shared<Pixels>();
  pixels->rgba = std::move(rgba);
  pixels_ = std::move(pixels);
  pixelsId_ = nextPixelsId();
}

Image::Image(PremultipliedTag tag,
             int pixelWidth,
             int pixelHeight,
             std::vector<std::uint32_t> argb,
             double scale)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1) {
  auto pixels = std::make_shared<Pixels>();
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  if (count > 0) {
    const std::size_t given = argb.size();
    argb.resize(count, 0);
    if (tag.opaque) {
      opaque_ = given >= count;  // padding is transparent
    } else {
      std::uint32_t alpha = 0xff000000u;
      for (const std::uint32_t p : argb)
        alpha &= p;
      opaque_ = alpha == 0xff000000u;
    }
    pixels->argb = std::move(argb);
  }
  pixels_ = std::move(pixels);
  pixelsId_ = nextPixelsId();
}

const std::vector<std::uint8_t>& Image::rgba() const {
  const Pixels& px = *pixels_;
  if (px.argb.empty())
    return px.rgba;
  std::call_once(px.rgbaMade, [&] {
    std::vector<std::uint8_t> out(px.argb.size() * 4);
    std::uint8_t* o = out.data();
    for (std::uint32_t p : px.argb) {
      const std::uint32_t a = p >> 24;
      const auto channel = [a](std::uint32_t c) {
        return a == 0
                   ? 0
                   : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
      };
      o[0] = channel((p >> 16) & 0xff);
      o[1] = channel((p >> 8) & 0xff);
      o[2] = channel(p & 0xff);
      o[3] = static_cast<std::uint8_t>(a);
      o += 4;
    }
    px.rgba = std::move(out);
  });
  return px.rgba;
}

std::uint64_t Image::nextPixelsId() {
  static std::atomic<std::uint64_t> lastPixelsId{0};
  return lastPixelsId.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t Image::maxPixels() {
  (void)kMaxPixelsRegistered;
  const auto value = Settings::shared().value(kMaxPixelsSetting);
  const auto number = value ? Text::parseInt64(*value) : std::nullopt;
  return number && *number > 0 ? static_cast<std::uint64_t>(*number) : kDefaultMaxPixels;
}

std::shared_ptr<Image> Image::decode(std::span<const std::uint8_t> bytes,
                                     double scale,
                                     std::optional<Size> fitting) {
  SpanSource source(bytes);
  return decode(source, scale, fitting);
}

std::shared_ptr<Image> Image::decode(Source& source, double scale, std::optional<Size> fitting) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  std::array<std::uint8_t, 4> start{};
  const auto got = source.read(0, start);
  if (got && *got == 4 && std::memcmp(start.data(), kPng, 4) == 0)
    return decodePng(source, scale, fitting);
  if (got && *got >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF)
    return decodeJpeg(source, scale, fitting);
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
  if (it != images.end())
    return it->second;
  reportUnregistered(name);
  return nullptr;
}

bool Image::isRegistered(std::string_view name) {
  return namedImages().contains(name);
}

void Image::setUnregisteredNameHandler(UnregisteredNameHandler handler) {
  auto& unregistered = unregisteredNames();
  std::lock_guard lock(unregistered.mutex);
  unregistered.handler = std::move(handler);
}

std::vector<std::string> Image::unregisteredNamesAsked() {
  auto& unregistered = unregisteredNames();
  std::lock_guard lock(unregistered.mutex);
  return unregistered.names;
}

void Image::registerNamed(std::string name, std::shared_ptr<Image> image) {
  namedImages()[std::move(name)] = std::move(image);
}

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return Color::clear();
  const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
  if (const std::uint32_t* argb = premultiplied()) {
    const std::uint32_t p = argb[at];
    if ((p >> 24) == 255)
      return {((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0, 1.0};
  }
  const std::uint8_t* p = rgba().data() + at * 4;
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
  const std::uint8_t* src = rgba().data();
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
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba().data(), 0, nullptr)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba().data(), 0, nullptr)) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

}  // namespace kit
