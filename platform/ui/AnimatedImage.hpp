#pragma once
// An animated picture: frames of one size, each shown for its delay, played a number of times or
// for ever. Decoded from GIF bytes, each frame composed over what the earlier ones left as the
// format's disposal rules say, so every frame is a whole picture. An ImageView plays it on the
// main queue's clock (ImageView::setAnimatedImage). Immutable once made.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/Image.hpp"

namespace kit {

class AnimatedImage {
 public:
  struct Frame {
    std::shared_ptr<Image> image;
    double delay = 0.1;  // seconds on screen
  };

  // The folder holding the app's resource files (named pictures and animations); by default
  // "resources" beside the program.
  static constexpr const char* kResourceDirectorySetting = "resources.directory";

  // `loopCount` 0 plays for ever; otherwise the frames are played that many times and the last
  // one stays.
  AnimatedImage(std::vector<Frame> frames, int loopCount);

  // Decodes a GIF; none when the bytes are no GIF, are damaged before the first frame, hold
  // more pixels over all their frames than Image::maxPixels(), or declare a canvas larger than
  // their data could ever fill (refused before memory is taken for it). A file cut short after some
  // frames keeps those. Delays under 20 ms (often written as 0) count as 100 ms, as browsers
  // show them. Consecutive frames with the same pixels become one frame shown for their delays
  // together. Safe on any thread.
  static std::shared_ptr<AnimatedImage> decodeGIF(std::span<const std::uint8_t> bytes,
                                                  double scale = 1);
  // The GIF resource `name` (with or without ".gif") from the resource folder; none when there
  // is no such readable animation. Names are plain file names: a path is refused. A file drawn at
  // more pixels a point is named so ("Name@3x.gif", "Name@2x.gif") and is taken first, at its
  // scale.
  static std::shared_ptr<AnimatedImage> named(std::string_view name);

  const std::vector<Frame>& frames() const { return frames_; }
  int loopCount() const { return loopCount_; }
  // One pass through the frames, in seconds.
  double duration() const { return duration_; }
  Size size() const { return frames_.front().image->size(); }

  // The frame on screen `elapsed` seconds after playing began (the last one once every loop
  // has played).
  std::size_t frameIndexAt(double elapsed) const;
  // Seconds from `elapsed` until the next frame shows; none once playing has ended.
  std::optional<double> timeToNextFrame(double elapsed) const;

 private:
  std::vector<Frame> frames_;
  int loopCount_;
  double duration_ = 0;
};

}  // namespace kit
