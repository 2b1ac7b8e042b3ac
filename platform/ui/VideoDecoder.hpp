#pragma once
// Decodes one video on a worker thread of its own, with FFmpeg, into RGBA frames and float stereo
// sound (AudioOutput's format) that wait in a small bounded queue until the main thread takes
// them by presentation time (kit::VideoPlayerView does). The worker sleeps while the queue is
// full, so memory stays bounded however long the video is.
//
// The address is a local file path (or file:// address) or an http/https address, opened as
// kit::FfmpegInput opens every video: a local file only when it is a regular file and without
// waiting on the open, a network address through FFmpeg's http and tls protocols only, the
// containers the app plays only, and within a time limit. Destroying the decoder stops the worker
// promptly: a read in progress is interrupted, and the thread is joined off the calling thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/WorkerThread.hpp"
#include "platform/ui/Image.hpp"

namespace kit {

class VideoDecoder {
 public:
  enum class State { opening, decoding, ended, failed };

  struct Frame {
    std::shared_ptr<Image> image;
    double time = 0;  // seconds from the start of the video
    double duration = 0;
  };

  struct AudioChunk {
    std::vector<float> samples;  // interleaved stereo at AudioOutput::kSampleRate
    double time = 0;
    double duration = 0;
  };

  struct Options {
    bool decodeAudio = true;
    // The queue holds at most this many frames and this many bytes of pixels (but always one).
    std::size_t maxFrames = 8;
    std::size_t maxFrameBytes = std::size_t{64} << 20;
    // Sound decoded ahead of the pictures; beyond twice this the oldest is dropped.
    double maxAudioSeconds = 4;
    // The longest a network read may wait for data.
    double networkTimeout = 15;
    // The longest opening the video and reading its streams' details may take, in seconds.
    double openTimeLimit = 30;
  };

  // Runs on the worker whenever the main thread has something new to look at (a frame in an empty
  // queue, the end, a failure). It must only post to the main queue.
  using News = std::function<void()>;

  VideoDecoder(std::string address, Options options, News news);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // --- Any thread ---
  State state() const;
  // What went wrong, once failed.
  std::string error() const;
  // When the last frame or sound ends, once ended.
  double endTime() const;
  // The time of the frame at the head of the queue.
  std::optional<double> nextFrameTime() const;
  std::optional<Frame> takeFrame();
  // Takes the sound that starts before `time`.
  std::vector<AudioChunk> takeAudio(double time);
  std::size_t queuedFrameCount() const;
  // Empties the queue and starts decoding again from the beginning.
  void seekToStart();

  // Worker threads that have not finished yet, in the whole process.
  static int runningWorkers();

  // What the worker and the decoder share; opaque outside the decoder's source.
  struct Channel;

 private:
  std::shared_ptr<Channel> channel_;
  WorkerThread worker_;
};

}  // namespace kit
