#pragma once
// The one way the app opens a video with FFmpeg, for playing it and for reading its length alike:
// - A local file (a path, or a file:// address) is opened by us, without waiting on the open, and
//   only when it is a regular file: a FIFO or a device in its place fails at once. FFmpeg reads it
//   through that descriptor and may open nothing else but through its file protocol.
// - An http or https address is read through FFmpeg's http, https, tcp and tls protocols only,
//   with the peer's certificate verified and a limit on how long each read may wait.
// - Only the containers the app plays are recognised: a playlist, a concat list, a numbered
//   picture sequence or any other format that would open further files is no video.
// - An interrupt callback ends FFmpeg's work once the stop flag is set and, while opening, once
//   the time limit for opening has passed.
// Opening includes reading the streams' details, with frames over the image budget refused.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/RegularFile.hpp"

struct AVCodec;
struct AVFormatContext;
struct AVIOContext;

namespace kit {

class FfmpegInput {
 public:
  struct Limits {
    // Opening and reading the streams' details, in seconds.
    double openSeconds = 30;
    // The longest one network read may wait, in seconds.
    double networkTimeout = 15;
  };

  // Opens the video at `address`; none when it cannot be opened, with `error` saying why.
  // `stop` must outlive the input.
  static std::unique_ptr<FfmpegInput> open(const std::string& address,
                                           const std::atomic<bool>& stop,
                                           Limits limits,
                                           std::string& error);
  // Opens the local file at `path`, whatever characters its name holds.
  static std::unique_ptr<FfmpegInput> openFile(const std::filesystem::path& path,
                                               const std::atomic<bool>& stop,
                                               Limits limits,
                                               std::string& error);
  ~FfmpegInput();
  FfmpegInput(const FfmpegInput&) = delete;
  FfmpegInput& operator=(const FfmpegInput&) = delete;

  // Open, with its streams' details read.
  AVFormatContext* format() const { return format_; }
  // The video stream to play and its decoder: the index, or -1 with `error` saying why (none,
  // no decoder for it, or its pictures over the image budget).
  int videoStream(const AVCodec*& codec, std::string& error) const;
  // The most pixels a frame may have: the image budget, within what FFmpeg's decoders take.
  static std::int64_t pixelBudget();
  // FFmpeg's text for an error code.
  static std::string describe(int code);

  struct Source;

 private:
  explicit FfmpegInput(const std::atomic<bool>& stop) : stop_(stop) {}
  static std::unique_ptr<FfmpegInput> openSource(const Source& source,
                                                 const std::atomic<bool>& stop,
                                                 Limits limits,
                                                 std::string& error);
  bool expired() const;
  static int interrupted(void* opaque);
  static int read(void* opaque, std::uint8_t* buffer, int size);
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

  const std::atomic<bool>& stop_;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  std::unique_ptr<RegularFile> file_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
};

}  // namespace kit
