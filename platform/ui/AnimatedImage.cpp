#include "platform/ui/AnimatedImage.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/foundation/Settings.hpp"

namespace kit {

namespace {

std::filesystem::path defaultResourceDirectory() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("resources") : program.parent_path() / "resources";
}

const bool kResourceDefault =
    Settings::shared().registerDefault(AnimatedImage::kResourceDirectorySetting,
                                       defaultResourceDirectory().string());

// Animations are read whole; a resource larger than this is no animation the app ships.
constexpr std::uintmax_t kMaxResourceBytes = 16u << 20;

// LZW codes are at least two bits long and none stands for more than 4096 pixels, so no byte of
// a GIF's data holds more than this many pixels: a canvas larger than that times the file is
// refused before memory is taken for it.
constexpr std::uint64_t kMaxGifPixelsPerByte = 4 * 4096;

std::int64_t micros(double seconds) {
  return std::llround(seconds * 1e6);
}

struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

int readGif(GifFileType* gif, GifByteType* into, int wanted) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(wanted, 0)),
                                                  reader->bytes.size() - reader->at);
  if (count > 0)  // an empty input has no data pointer to copy from
    std::memcpy(into, reader->bytes.data() + reader->at, count);
  reader->at += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

// Reads a frame's colour indices row by row, in the order an interlaced image stores them.
bool readRaster(GifFileType* gif, const GifImageDesc& desc, std::vector<GifPixelType>& raster) {
  const int w = desc.Width, h = desc.Height;
  raster.assign(static_cast<std::size_t>(w) * h, 0);
  const auto readRow = [&](int y) {
    return DGifGetLine(gif, raster.data() + static_cast<std::size_t>(y) * w, w) == GIF_OK;
  };
  if (!desc.Interlace) {
    for (int y = 0; y < h; ++y) {
      if (!readRow(y))
        return false;
    }
    return true;
  }
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < h; y += kStep[pass]) {
      if (!readRow(y))
        return false;
    }
  }
  return true;
}

}  // namespace

AnimatedImage::AnimatedImage(std::vector<Frame> frames, int loopCount)
    : frames_(std::move(frames)), loopCount_(std::max(0, loopCount)) {
  if (frames_.empty())
    frames_.push_back({std::make_shared<Image>(0, 0, std::vector<std::uint8_t>{}), 0.1});
  for (auto& frame : frames_) {
    if (!(frame.delay > 0))
      frame.delay = 0.1;
    duration_ += frame.delay;
  }
}

std::size_t AnimatedImage::frameIndexAt(double elapsed) const {
  if (frames_.size() == 1)
    return 0;
  const std::int64_t total = micros(duration_);
  std::int64_t t = std::max<std::int64_t>(0, micros(elapsed));
  if (loopCount_ > 0 && t >= total * loopCount_)
    return frames_.size() - 1;
  t %= total;
  std::int64_t end = 0;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    end += micros(frames_[i].delay);
    if (t < end)
      return i;
  }
  return frames_.size() - 1;
}

std::optional<double> AnimatedImage::timeToNextFrame(double elapsed) const {
  if (frames_.size() == 1)
    return std::nullopt;
  const std::int64_t total = micros(duration_);
  std::int64_t t = std::max<std::int64_t>(0, micros(elapsed));
  if (loopCount_ > 0 && t >= total * loopCount_)
    return std::nullopt;
  t %= total;
  std::int64_t end = 0;
  for (const auto& frame : frames_) {
    end += micros(frame.delay);
    if (t < end)
      return static_cast<double>(end - t) / 1e6;
  }
  return static_cast<double>(total - t) / 1e6;
}

std::shared_ptr<AnimatedImage> AnimatedImage::decodeGIF(std::span<const std::uint8_t> bytes,
                                                        double scale) {
  Reader reader{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readGif, &error));
  if (!gif)
    return nullptr;
  const int width = gif->SWidth, height = gif->SHeight;
  const std::uint64_t canvasPixels = std::uint64_t(std::max(width, 0)) * std::max(height, 0);
  if (canvasPixels == 0 || canvasPixels > Image::maxPixels() ||
      canvasPixels > kMaxGifPixelsPerByte * bytes.size())
    return nullptr;

  std::vector<std::uint8_t> canvas(canvasPixels * 4, 0);
  std::vector<std::uint8_t> saved;
  // What the last frame kept shows.
  std::vector<std::uint8_t> shownLast;
  std::vector<GifPixelType> raster;
  std::vector<Frame> frames;
  int loopCount = 1;  // without the looping extension a GIF plays once
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  bool damaged = false;

  for (bool done = false; !done && !damaged;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
      break;  // cut short: keep the frames so far
    switch (type) {
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) {
          damaged = true;
          break;
        }
        if (block && code == GRAPHICS_EXT_FUNC_CODE) {
          DGifExtensionToGCB(block[0], block + 1, &control);
        }
        const bool looping = block && code == APPLICATION_EXT_FUNC_CODE && block[0] == 11 &&
                             (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                              std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
        while (block) {
          if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) {
            damaged = true;
            break;
          }
          if (looping && block && block[0] >= 3 && block[1] == 1) {
            const int repeats = block[2] | (block[3] << 8);
            // 0 repeats for ever; n repeats n times after the first showing.
            loopCount = repeats == 0 ? 0 : repeats + 1;
          }
        }
        break;
      }
      case IMAGE_DESC_RECORD_TYPE: {
        if (DGifGetImageDesc(gif.get()) != GIF_OK) {
          damaged = true;
          break;
        }
        const GifImageDesc desc = gif->Image;
        const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        // Every frame is a whole picture, so the budget counts the canvas once per frame; the
        // frame's own rectangle may not be larger than the canvas either.
        const std::uint64_t framePixels =
            std::uint64_t(std::max(desc.Width, 0)) * std::uint64_t(std::max(desc.Height, 0));
        if (canvasPixels * (frames.size() + 1) > Image::maxPixels())
          return nullptr;  // refused whole, as a still image over the budget is
        if (!colours || framePixels > canvasPixels ||
            framePixels > kMaxGifPixelsPerByte * (bytes.size() - reader.at) ||
            !readRaster(gif.get(), desc, raster)) {
          damaged = true;
          break;
        }
        if (control.DisposalMode == DISPOSE_PREVIOUS)
          saved = canvas;
        const int x0 = std::max(desc.Left, 0), y0 = std::max(desc.Top, 0);
        const int x1 = std::min(desc.Left + desc.Width, width);
        const int y1 = std::min(desc.Top + desc.Height, height);
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) {
            const int index =
                raster[static_cast<std::size_t>(y - desc.Top) * desc.Width + (x - desc.Left)];
            if (index == control.TransparentColor || index >= colours->ColorCount)
              continue;
            const GifColorType& c = colours->Colors[index];
            std::uint8_t* p = &canvas[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c.Red;
            p[1] = c.Green;
            p[2] = c.Blue;
            p[3] = 255;
          }
        }
        const double delay = control.DelayTime < 2 ? 0.1 : control.DelayTime / 100.0;
        // A frame that shows what the one before it showed extends that one: a still spell of an
        // animation wakes nothing and paints nothing.
        if (!frames.empty() && shownLast == canvas) {
          frames.back().delay += delay;
        } else {
          frames.push_back({std::make_shared<Image>(width, height, canvas, scale), delay});
          shownLast = canvas;
        }
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
          for (int y = y0; y < y1; ++y) {
            std::fill_n(&canvas[(static_cast<std::size_t>(y) * width + x0) * 4],
                        static_cast<std::size_t>(std::max(x1 - x0, 0)) * 4, 0);
          }
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
          canvas.swap(saved);
        }
        control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        break;
      }
      case TERMINATE_RECORD_TYPE:
        done = true;
        break;
      default:
        break;
    }
  }
  if (frames.empty())
    return nullptr;
  return std::make_shared<AnimatedImage>(std::move(frames), loopCount);
}

std::shared_ptr<AnimatedImage> AnimatedImage::named(std::string_view name) {
  (void)kResourceDefault;
  std::string file(name);
  if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..")
    return nullptr;
  if (file.ends_with(".gif"))
    file.resize(file.size() - 4);
  // A file drawn at more pixels a point says so in its name ("Name@3x.gif"); the finest wins.
  for (const int scale : {3, 2, 1}) {
    const std::string suffix = scale == 1 ? ".gif" : "@" + std::to_string(scale) + "x.gif";
    const std::filesystem::path path =
        std::filesystem::path(Settings::shared().string(kResourceDirectorySetting)) /
        (file + suffix);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxResourceBytes)
      continue;
    std::vector<std::uint8_t> bytes(size);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
      continue;
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    if (got != bytes.size())
      continue;
    return decodeGIF(bytes, scale);
  }
  return nullptr;
}

}  // namespace kit
