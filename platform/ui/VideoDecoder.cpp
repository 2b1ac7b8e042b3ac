/*
 * Runs one Decoding object on a worker thread for each VideoDecoder. The worker opens the input,
 * picks a video stream and, optionally, an audio stream. It then reads and decodes packets,
 * converts pictures to RGBA and sound to AudioOutput's float format, and queues the results in a
 * Channel it shares with the main thread. The main thread takes frames and sound through the
 * decoder's methods. Each method notifies the worker, which wakes when there is room again, when a
 * rewind is asked for, or when it must stop. The worker calls News when a frame enters an empty
 * queue, at the end, and on failure.
 */
#include "platform/ui/VideoDecoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ui/AudioOutput.hpp"
#include "platform/ui/FfmpegInput.hpp"
#include "platform/ui/FfmpegLibraries.hpp"

namespace kit {

namespace {

// Counts the decoders whose worker has not yet freed its FFmpeg state and returned. runningWorkers
// reads it.
std::atomic<int> runningWorkerCount{0};

// FFmpeg's functions, loaded on the first video's worker; reached only once Decoding::open has
// found them.
const FfmpegLibraries& ff() {
  return *FfmpegLibraries::get();
}

// Converts a stream timestamp to seconds. For example, 900000 in a time base of 1/90000 is 10 s.
double seconds(std::int64_t value, AVRational base) {
  return static_cast<double>(value) * av_q2d(base);
}

}  // namespace

// What the worker and the main thread share. Everything under the mutex but `stop`, which the
// worker's interrupt callback reads without it.
struct VideoDecoder::Channel {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::atomic<bool> stop{false};

  State state = State::opening;
  std::string error;
  // The latest end of any frame or chunk queued since the start or since the last seekToStart.
  double endTime = 0;
  // seekToStart sets this, and the worker clears it when it begins the rewind. While it is set,
  // anything decoded from the old position is thrown away.
  bool seekRequested = false;
  std::deque<Frame> frames;
  // The sum of width × height × 4 over the queued frames. emitVideo and takeFrame keep it in step.
  std::size_t frameBytes = 0;
  std::deque<AudioChunk> audio;
  // The sum of the queued chunks' durations.
  double audioSeconds = 0;
  Options options;

  bool hasRoom() const {
    if (frames.empty())
      return true;  // never hold the worker back while the player waits for a picture
    // All three must be under their limits, so a long run of queued sound also holds the worker
    // back, even when there are few frames.
    return frames.size() < options.maxFrames && frameBytes < options.maxFrameBytes &&
           audioSeconds < options.maxAudioSeconds;
  }
};

namespace {

// The worker's FFmpeg state, freed on the worker when it returns.
class Decoding {
 public:
  using Channel = VideoDecoder::Channel;

  Decoding(std::shared_ptr<Channel> channel, VideoDecoder::News news)
      : channel_(std::move(channel)), news_(std::move(news)) {}

  ~Decoding() {
    if (!FfmpegLibraries::get())
      return;  // nothing was made
    ff().av_packet_free(&packet_);
    ff().av_frame_free(&frame_);
    ff().avcodec_free_context(&video_);
    ff().avcodec_free_context(&audio_);
    ff().sws_freeContext(scaler_);
    ff().swr_free(&resampler_);
  }

  // Opening happens on the worker, so a slow network open never blocks the thread that made the
  // decoder.
  void run(const std::string& address) {
    if (auto failure = open(address)) {
      fail(*failure);
      return;
    }
    {
      std::lock_guard lock(channel_->mutex);
      // Moving to decoding is what lets the loop's wait start reading packets.
      if (channel_->state == State::opening)
        channel_->state = State::decoding;
    }
    loop();
  }

 private:
  using State = VideoDecoder::State;

  std::optional<std::string> open(const std::string& address) {
    std::string error;
    // The stop flag goes to the input, so the destructor can interrupt an open or a read in
    // progress.
    input_ = FfmpegInput::open(address, channel_->stop,
                               {channel_->options.openTimeLimit, channel_->options.networkTimeout},
                               error);
    if (!input_)
      return error;
    format_ = input_->format();
    packet_ = ff().av_packet_alloc();
    frame_ = ff().av_frame_alloc();
    if (!packet_ || !frame_)
      return "out of memory";
    // Timestamps are measured from the container's start time, so a file whose first frame is
    // stamped later still starts at 0.
    if (format_->start_time != AV_NOPTS_VALUE)
      origin_ = seconds(format_->start_time, AVRational{1, AV_TIME_BASE});

    const AVCodec* codec = nullptr;
    videoIndex_ = input_->videoStream(codec, error);
    if (videoIndex_ < 0)
      return error;
    AVStream* stream = format_->streams[videoIndex_];
    if (!(video_ = openCodec(codec, stream->codecpar)))
      return "cannot decode the video";
    // This sets the duration used for frames that carry none. At 30000/1001 fps it becomes about
    // 0.0334 s; with no usable rate it stays 1/25 s.
    const AVRational rate = ff().av_guess_frame_rate(format_, stream, nullptr);
    if (rate.num > 0 && rate.den > 0)
      frameDuration_ = av_q2d(av_inv_q(rate));

    if (channel_->options.decodeAudio) {
      const AVCodec* audioCodec = nullptr;
      audioIndex_ =
          ff().av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, &audioCodec, 0);
      // A video whose sound cannot be decoded still plays, silently.
      if (audioIndex_ >= 0 && audioCodec)
        audio_ = openCodec(audioCodec, format_->streams[audioIndex_]->codecpar);
      // Whenever audio cannot be used, audioIndex_ stays at -1, and the stream loop below then
      // discards that stream too.
      if (!audio_)
        audioIndex_ = -1;
    }
    // Every stream that is not decoded is marked AVDISCARD_ALL, so the demuxer skips its packets.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
      if (static_cast<int>(i) != videoIndex_ && static_cast<int>(i) != audioIndex_)
        format_->streams[i]->discard = AVDISCARD_ALL;
    }
    return std::nullopt;
  }

  static AVCodecContext* openCodec(const AVCodec* codec, const AVCodecParameters* parameters) {
    AVCodecContext* context = ff().avcodec_alloc_context3(codec);
    if (!context)
      return nullptr;
    const bool copied = ff().avcodec_parameters_to_context(context, parameters) >= 0;
    if (copied)
      context->max_pixels = FfmpegInput::pixelBudget();
    if (!copied || ff().avcodec_open2(context, codec, nullptr) < 0) {
      ff().avcodec_free_context(&context);
      return nullptr;
    }
    return context;
  }

  void loop() {
    while (true) {
      {
        std::unique_lock lock(channel_->mutex);
        // The worker sleeps while the queue is full or the state is ended or failed. Only stop, a
        // rewind request, or room while decoding wakes it, and each main-thread method that
        // changes one of these notifies wake.
        channel_->wake.wait(lock, [&] {
          return channel_->stop || channel_->seekRequested ||
                 (channel_->state == State::decoding && channel_->hasRoom());
        });
        if (channel_->stop)
          return;
        if (channel_->seekRequested) {
          channel_->seekRequested = false;
          channel_->state = State::decoding;
          // The lock is released before seeking, which may read from the input, so the main thread
          // is not held up meanwhile.
          lock.unlock();
          if (!rewind())
            return;
          continue;
        }
      }
      const int result = ff().av_read_frame(format_, packet_);
      // At the end, both codecs are drained so their last frames come out. The state then becomes
      // ended, and the loop goes back to sleep until a rewind or a stop.
      if (result == AVERROR_EOF) {
        drain(video_);
        drain(audio_);
        finish();
        continue;
      }
      if (result < 0) {
        // A read that failed because stop interrupted it is not reported as a failure.
        if (!channel_->stop)
          fail("cannot read the video: " + FfmpegInput::describe(result));
        return;
      }
      bool ok = true;
      if (packet_->stream_index == videoIndex_)
        ok = decode(video_, packet_);
      else if (packet_->stream_index == audioIndex_)
        ok = decode(audio_, packet_);
      ff().av_packet_unref(packet_);
      if (!ok)
        return;
    }
  }

  bool rewind() {
    // Seeks to the container's start time with stream index -1, so in AV_TIME_BASE units,
    // accepting any position on either side of it.
    const int result = ff().avformat_seek_file(
        format_, -1, INT64_MIN, format_->start_time == AV_NOPTS_VALUE ? 0 : format_->start_time,
        INT64_MAX, 0);
    if (result < 0) {
      fail("cannot seek in the video: " + FfmpegInput::describe(result));
      return false;
    }
    // Flushing drops frames still buffered from before the seek. The resampler is freed so that
    // the first audio frame after the rewind rebuilds it with no old samples.
    ff().avcodec_flush_buffers(video_);
    if (audio_)
      ff().avcodec_flush_buffers(audio_);
    if (resampler_)
      ff().swr_free(&resampler_);
    // The fallback times for unstamped frames and chunks start again from 0.
    nextVideoTime_ = nextAudioTime_ = 0;
    return true;
  }

  // Sends one packet (none: the end) and hands on every frame that comes out. False after a
  // failure that ends the decoding.
  bool decode(AVCodecContext* codec, const AVPacket* packet) {
    int result = ff().avcodec_send_packet(codec, packet);
    // A damaged packet costs a frame, not the video.
    if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF)
      return true;
    // One packet may yield several frames. The loop stops when the codec needs more input, or at
    // the end after a drain.
    while ((result = ff().avcodec_receive_frame(codec, frame_)) >= 0) {
      const bool ok = codec == video_ ? emitVideo() : emitAudio();
      ff().av_frame_unref(frame_);
      if (!ok)
        return false;
    }
    return true;
  }

  void drain(AVCodecContext* codec) {
    // A null packet puts the codec into draining mode, so decode's receive loop collects every
    // frame it still holds.
    if (codec)
      decode(codec, nullptr);
  }

  double frameTime(const AVStream* stream) const {
    const std::int64_t stamp = frame_->best_effort_timestamp;
    // A result of -1 tells the caller to use the time that follows the previous frame or chunk.
    if (stamp == AV_NOPTS_VALUE)
      return -1;
    return seconds(stamp, stream->time_base) - origin_;
  }

  bool emitVideo() {
    const AVStream* stream = format_->streams[videoIndex_];
    const int width = frame_->width, height = frame_->height;
    // Width times height is computed in 64 bits, so a huge size cannot wrap before the comparison.
    if (width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * height > Image::maxPixels()) {
      fail("unsupported picture size");
      return false;
    }
    // The output size equals the input size, so the scaler only converts the pixel format.
    // sws_getCachedContext reuses it while size and format stay the same.
    scaler_ = ff().sws_getCachedContext(scaler_, width, height,
                                        static_cast<AVPixelFormat>(frame_->format), width, height,
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) {
      fail("unsupported picture format");
      return false;
    }
    // The RGBA is tightly packed: a 1280 × 720 frame takes 3,686,400 bytes, with rows of 5120
    // bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    ff().sws_scale(scaler_, frame_->data, frame_->linesize, 0, height, planes, strides);

    VideoDecoder::Frame out;
    out.time = frameTime(stream);
    if (out.time < 0)
      out.time = nextVideoTime_;
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
    const std::int64_t duration = frame_->duration;
#else
    const std::int64_t duration = frame_->pkt_duration;
#endif
    // A frame without its own duration falls back to the rate guessed in open. nextVideoTime_ then
    // places an unstamped next frame right after this one.
    out.duration = duration > 0 ? seconds(duration, stream->time_base) : frameDuration_;
    nextVideoTime_ = out.time + out.duration;
    out.image = std::make_shared<Image>(width, height, std::move(rgba));
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;

    bool wasEmpty;
    {
      std::lock_guard lock(channel_->mutex);
      // A frame decoded while a rewind is pending belongs to the old position and is dropped.
      // Returning true keeps the worker going, so the loop can act on the request.
      if (channel_->seekRequested || channel_->stop)
        return true;
      wasEmpty = channel_->frames.empty();
      channel_->endTime = std::max(channel_->endTime, out.time + out.duration);
      channel_->frames.push_back(std::move(out));
      channel_->frameBytes += bytes;
    }
    // News is sent only when the queue goes from empty to one frame, and it runs outside the lock.
    if (wasEmpty)
      news_();
    return true;
  }

  bool emitAudio() {
    const AVStream* stream = format_->streams[audioIndex_];
    if (!resampler_) {
      // The resampler is built from the first frame's layout, format and rate, and it is kept
      // until a rewind frees it.
      AVChannelLayout in;
      if (ff().av_channel_layout_copy(&in, &frame_->ch_layout) < 0 ||
          in.order == AV_CHANNEL_ORDER_UNSPEC) {
        ff().av_channel_layout_uninit(&in);
        ff().av_channel_layout_default(&in, frame_->ch_layout.nb_channels);
      }
      AVChannelLayout out;
      ff().av_channel_layout_default(&out, AudioOutput::kChannels);
      const int result = ff().swr_alloc_set_opts2(
          &resampler_, &out, AV_SAMPLE_FMT_FLT, AudioOutput::kSampleRate, &in,
          static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr);
      ff().av_channel_layout_uninit(&in);
      ff().av_channel_layout_uninit(&out);
      if (result < 0 || ff().swr_init(resampler_) < 0) {
        ff().swr_free(&resampler_);
        audioIndex_ = -1;  // go on without sound
        return true;
      }
    }
    // An upper bound, per channel, on the samples this frame can produce, including samples the
    // resampler holds back from earlier frames.
    const int capacity = ff().swr_get_out_samples(resampler_, frame_->nb_samples);
    if (capacity <= 0)
      return true;
    VideoDecoder::AudioChunk chunk;
    chunk.samples.resize(static_cast<std::size_t>(capacity) * AudioOutput::kChannels);
    std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(chunk.samples.data())};
    const int converted = ff().swr_convert(resampler_, planes, capacity,
                                           const_cast<const std::uint8_t**>(frame_->extended_data),
                                           frame_->nb_samples);
    if (converted <= 0)
      return true;
    // The buffer shrinks to the samples actually written, and that count at kSampleRate gives the
    // chunk's duration.
    chunk.samples.resize(static_cast<std::size_t>(converted) * AudioOutput::kChannels);
    chunk.duration = static_cast<double>(converted) / AudioOutput::kSampleRate;
    chunk.time = frameTime(stream);
    if (chunk.time < 0)
      chunk.time = nextAudioTime_;
    nextAudioTime_ = chunk.time + chunk.duration;

    std::lock_guard lock(channel_->mutex);
    if (channel_->seekRequested || channel_->stop)
      return true;
    channel_->endTime = std::max(channel_->endTime, chunk.time + chunk.duration);
    channel_->audioSeconds += chunk.duration;
    channel_->audio.push_back(std::move(chunk));
    // Sound far ahead of the pictures (a long stretch without any) is dropped, oldest first.
    while (channel_->audioSeconds > 2 * channel_->options.maxAudioSeconds) {
      // With the default maxAudioSeconds of 4, up to 8 s of sound stays queued before chunks are
      // dropped.
      channel_->audioSeconds -= channel_->audio.front().duration;
      channel_->audio.pop_front();
    }
    return true;
  }

  void finish() {
    {
      std::lock_guard lock(channel_->mutex);
      // While a rewind is pending, the end of the old pass is not reported, and the loop picks up
      // the request next.
      if (channel_->seekRequested || channel_->stop)
        return;
      channel_->state = State::ended;
    }
    news_();
  }

  void fail(std::string error) {
    {
      // fail overwrites whatever state was set, and the message stays for error().
      std::lock_guard lock(channel_->mutex);
      channel_->state = State::failed;
      channel_->error = std::move(error);
    }
    news_();
  }

  std::shared_ptr<Channel> channel_;
  VideoDecoder::News news_;
  std::unique_ptr<FfmpegInput> input_;
  AVFormatContext* format_ = nullptr;  // the input's
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  int videoIndex_ = -1;
  int audioIndex_ = -1;
  // The container's start time in seconds, subtracted from every timestamp.
  double origin_ = 0;
  double frameDuration_ = 1.0 / 25;
  // Where the next frame starts if it carries no timestamp. nextAudioTime_ does the same for
  // sound.
  double nextVideoTime_ = 0;
  double nextAudioTime_ = 0;
};

}  // namespace

VideoDecoder::VideoDecoder(std::string address, Options options, News news)
    : channel_(std::make_shared<Channel>()) {
  // A maxFrames of 0 is raised to 1, which matches hasRoom letting the first frame in regardless.
  options.maxFrames = std::max<std::size_t>(options.maxFrames, 1);
  channel_->options = options;
  ++runningWorkerCount;
  // The worker holds its own reference to the channel, so the channel stays valid while the worker
  // finishes after the decoder is gone.
  worker_ = WorkerThread(
      [channel = channel_, address = std::move(address), news = std::move(news)]() mutable {
        {
          // Decoding is destroyed at the end of this block, on the worker, so its FFmpeg state is
          // freed before the count drops.
          Decoding decoding(channel, std::move(news));
          decoding.run(address);
        }
        channel.reset();
        --runningWorkerCount;
      });
}

VideoDecoder::~VideoDecoder() {
  {
    // stop is set under the mutex, so a worker between checking its predicate and going to sleep
    // cannot miss the notification.
    std::lock_guard lock(channel_->mutex);
    channel_->stop = true;
  }
  channel_->wake.notify_all();
  // The worker notices at its next step or read; worker_ leaves waiting for that to the
  // background queue, so that releasing a player never holds up the main thread.
}

VideoDecoder::State VideoDecoder::state() const {
  std::lock_guard lock(channel_->mutex);
  return channel_->state;
}

std::string VideoDecoder::error() const {
  std::lock_guard lock(channel_->mutex);
  return channel_->error;
}

double VideoDecoder::endTime() const {
  std::lock_guard lock(channel_->mutex);
  return channel_->endTime;
}

std::optional<double> VideoDecoder::nextFrameTime() const {
  std::lock_guard lock(channel_->mutex);
  if (channel_->frames.empty())
    return std::nullopt;
  return channel_->frames.front().time;
}

std::optional<VideoDecoder::Frame> VideoDecoder::takeFrame() {
  std::optional<Frame> frame;
  {
    std::lock_guard lock(channel_->mutex);
    if (channel_->frames.empty())
      return std::nullopt;
    frame = std::move(channel_->frames.front());
    channel_->frames.pop_front();
    // Subtracts the same width × height × 4 bytes that emitVideo added for this frame.
    channel_->frameBytes -=
        static_cast<std::size_t>(frame->image->pixelWidth()) * frame->image->pixelHeight() * 4;
  }
  // Taking a frame may make room, so the worker is woken to decode more.
  channel_->wake.notify_all();
  return frame;
}

std::vector<VideoDecoder::AudioChunk> VideoDecoder::takeAudio(double time) {
  std::vector<AudioChunk> chunks;
  {
    std::lock_guard lock(channel_->mutex);
    // Chunks come off in queue order while they start before time. A chunk at or after time stays
    // queued.
    while (!channel_->audio.empty() && channel_->audio.front().time < time) {
      channel_->audioSeconds -= channel_->audio.front().duration;
      chunks.push_back(std::move(channel_->audio.front()));
      channel_->audio.pop_front();
    }
    // When the queue is empty the total is reset to 0, so rounding left by repeated subtraction
    // does not build up.
    if (channel_->audio.empty())
      channel_->audioSeconds = 0;
  }
  if (!chunks.empty())
    channel_->wake.notify_all();
  return chunks;
}

std::size_t VideoDecoder::queuedFrameCount() const {
  std::lock_guard lock(channel_->mutex);
  return channel_->frames.size();
}

void VideoDecoder::seekToStart() {
  {
    std::lock_guard lock(channel_->mutex);
    // A failed decoder stays failed and ignores the request.
    if (channel_->state == State::failed)
      return;
    // Everything queued from the old position goes at once. Until the worker takes the request,
    // emitVideo, emitAudio and finish drop whatever the old pass still produces.
    channel_->frames.clear();
    channel_->frameBytes = 0;
    channel_->audio.clear();
    channel_->audioSeconds = 0;
    channel_->endTime = 0;
    channel_->seekRequested = true;
    // An ended decoder reports decoding again right away. The worker also sets decoding when it
    // takes the request.
    if (channel_->state == State::ended)
      channel_->state = State::decoding;
  }
  channel_->wake.notify_all();
}

int VideoDecoder::runningWorkers() {
  return runningWorkerCount.load();
}

}  // namespace kit
