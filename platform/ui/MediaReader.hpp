#pragma once
// The media picker's file work, off the main thread and never waited for. A MediaReader is one
// serial worker thread; destroying it tells the worker to stop (what is queued is dropped, what
// runs sees its stop flag at its next read) and leaves joining it to the background queue, so
// closing the picker never holds up the main thread. Whoever posts results back checks that their
// screen is still there, so late results are dropped.
//
// The reads open regular files only (a FIFO or a device is refused without waiting for it), read
// no more than a picture within the image budget can take, and give up when told to stop. Videos
// are opened as the player opens them (kit::FfmpegInput).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Image.hpp"

namespace kit {

class MediaReader {
 public:
  // A task gets the worker's stop flag, set once the reader is destroyed.
  using Task = std::function<void(const std::atomic<bool>& stop)>;

  MediaReader();
  ~MediaReader();
  MediaReader(const MediaReader&) = delete;
  MediaReader& operator=(const MediaReader&) = delete;

  // Queues `task`; the worker starts with the first one.
  void async(Task task);

  // Reader threads of the whole process that have not ended yet.
  static int runningWorkers();

  // The most bytes a picture file within the image budget (Image::maxPixels()) is read to: more
  // than its pixels could take stored uncompressed, with room for its metadata.
  static std::uint64_t pictureByteLimit();
  // The bytes of the regular file at `path`; none when it is not one, cannot be read, is larger
  // than `limit` (found as it is read, whatever size it reports) or `stop` is set while it is
  // read. Takes the memory of what the file holds, once.
  static std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path,
                                                           std::uint64_t limit,
                                                           const std::atomic<bool>& stop);
  // The picture at `path` decoded no larger than `fitting` needs (Image::decode), read a piece at
  // a time as it is decoded, never held whole, and at most pictureByteLimit() bytes; none when it
  // cannot be read or decoded or `stop` is set.
  static std::shared_ptr<Image> readPicture(const std::filesystem::path& path,
                                            std::optional<Size> fitting,
                                            const std::atomic<bool>& stop);
  // What reading a video file found.
  struct VideoCheck {
    // A video the app can play: a regular file in a container the picker lists, with a video
    // stream it can decode within the image budget, read within the time limit.
    bool playable = false;
    // Its length in seconds, when its container tells.
    std::optional<double> seconds;
    // Its size in bytes, when it is a regular file.
    std::optional<std::uint64_t> bytes;
  };
  // Opens the video file at `path` as the player does (kit::FfmpegInput), within `timeLimit`
  // seconds, giving up once `stop` is set.
  static VideoCheck checkVideo(const std::filesystem::path& path,
                               double timeLimit,
                               const std::atomic<bool>& stop);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace kit
