/*
 * Plays sound through one SDL audio device shared by many streams. Each stream buffers interleaved
 * float samples behind its own mutex. SDL's audio thread calls Mixer::fill, which zeroes the
 * output, gathers the streams still owned elsewhere, adds each one's queued samples and clamps the
 * sum to [-1, 1]. The mixer holds streams only weakly, so a stream whose last owner lets go drops
 * out at the next callback. openDevice tries once and remembers the outcome.
 */
#include "platform/desktop/SdlAudioOutput.hpp"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace kit {

namespace {

// Counts individual samples across all channels, not frames, matching how the queue stores them.
constexpr std::size_t kMaxQueuedSamples = static_cast<std::size_t>(
    SdlAudioOutput::kMaxQueuedSeconds * AudioOutput::kSampleRate * AudioOutput::kChannels);

class SdlStream final : public AudioOutput::Stream {
 public:
  void enqueue(std::span<const float> samples) override {
    std::lock_guard lock(mutex_);
    queued_.insert(queued_.end(), samples.begin(), samples.end());
    // Overflow drops samples from the front, so the queue keeps the newest kMaxQueuedSamples.
    if (queued_.size() > kMaxQueuedSamples)
      queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(
                                                           queued_.size() - kMaxQueuedSamples));
  }
  void setPaused(bool paused) override {
    std::lock_guard lock(mutex_);
    paused_ = paused;
  }
  void clear() override {
    std::lock_guard lock(mutex_);
    queued_.clear();
  }
  double queuedSeconds() const override {
    std::lock_guard lock(mutex_);
    return static_cast<double>(queued_.size()) /
           (AudioOutput::kSampleRate * AudioOutput::kChannels);
  }

  // SDL's audio thread: adds what is queued to `out`.
  void mixInto(float* out, std::size_t count) {
    std::lock_guard lock(mutex_);
    // A paused stream adds nothing and keeps its queue, so it resumes where it stopped.
    if (paused_)
      return;
    // When fewer samples are queued than asked for, the tail of `out` keeps only what other
    // streams added.
    const std::size_t n = std::min(count, queued_.size());
    for (std::size_t i = 0; i < n; ++i)
      out[i] += queued_[i];
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(n));
  }

 private:
  mutable std::mutex mutex_;
  std::deque<float> queued_;
  bool paused_ = false;
};

}  // namespace

struct SdlAudioOutput::Mixer {
  std::mutex mutex;
  std::vector<std::weak_ptr<SdlStream>> streams;

  static void fill(void* userdata, Uint8* bytes, int length) {
    auto& mixer = *static_cast<Mixer*>(userdata);
    auto* out = reinterpret_cast<float*>(bytes);
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(float);
    std::fill(out, out + count, 0.0f);
    std::vector<std::shared_ptr<SdlStream>> live;
    {
      std::lock_guard lock(mixer.mutex);
      std::erase_if(mixer.streams, [](const auto& stream) { return stream.expired(); });
      for (const auto& weak : mixer.streams) {
        if (auto stream = weak.lock())
          live.push_back(std::move(stream));
      }
    }
    for (const auto& stream : live)
      stream->mixInto(out, count);
    for (std::size_t i = 0; i < count; ++i)
      out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
};

SdlAudioOutput::SdlAudioOutput() : mixer_(std::make_unique<Mixer>()) {}

SdlAudioOutput::~SdlAudioOutput() {
  // Closing waits for a callback in progress, so the mixer goes only after SDL is done with it.
  if (state_ == Device::open)
    SDL_CloseAudioDevice(device_);
}

bool SdlAudioOutput::openDevice() {
  if (state_ != Device::unopened)
    return state_ == Device::open;
  // Set before trying, so a failed open is not retried on later calls.
  state_ = Device::missing;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = kChannels;
  wanted.samples = 1024;
  wanted.callback = &Mixer::fill;
  wanted.userdata = mixer_.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device really takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    // Undoes the subsystem init when no device opens.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  state_ = Device::open;
  // Devices open paused; unpausing starts the fill callbacks.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

std::shared_ptr<AudioOutput::Stream> SdlAudioOutput::openStream() {
  if (!openDevice())
    return nullptr;
  auto stream = std::make_shared<SdlStream>();
  // The audio thread reads `streams` in fill, so additions take the same lock.
  std::lock_guard lock(mixer_->mutex);
  mixer_->streams.push_back(stream);
  return stream;
}

}  // namespace kit
