#pragma once
// Writes short video files for the player's tests with FFmpeg's encoders (MPEG-4 pictures in
// Matroska, optionally with 16-bit PCM sound): every frame is one solid colour of a palette, so a
// test can tell which frame is on screen from any pixel.

#include <filesystem>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Image.hpp"

namespace support {

struct VideoClip {
  int frames = 10;
  int width = 32;
  int height = 32;
  int framesPerSecond = 25;
  bool withSound = false;

  // Frame i is palette(i % kPaletteSize).
  static constexpr int kPaletteSize = 10;
  static kit::Color palette(int index);
  // The palette index nearest to the middle pixel of `image`, or -1 without an image.
  static int indexOf(const kit::Image* image);

  // Writes the clip to `path`; an empty string on success, else what failed.
  std::string write(const std::filesystem::path& path) const;
};

}  // namespace support
