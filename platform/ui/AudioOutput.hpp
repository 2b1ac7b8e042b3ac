#pragma once
// Where the sound of a window's views goes. A desktop window gives its kit::Window one on the
// machine's audio device; elsewhere (tests, a machine without sound) there is none and players
// stay silent. Each player opens a stream of its own and queues samples into it; the output mixes
// the streams. Samples are 32-bit floats, interleaved stereo, at kSampleRate frames a second.

#include <cstddef>
#include <memory>
#include <span>

namespace kit {

class AudioOutput {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  // One player's sound. Any thread may call it; it lives on after the output is gone, silent.
  class Stream {
   public:
    virtual ~Stream() = default;
    // Appends interleaved samples to what is still to play.
    virtual void enqueue(std::span<const float> samples) = 0;
    // A paused stream keeps what is queued and plays nothing until resumed.
    virtual void setPaused(bool paused) = 0;
    // Drops everything still queued (a seek, a stop, muting).
    virtual void clear() = 0;
    // Seconds of sound queued and not yet played.
    virtual double queuedSeconds() const = 0;
  };

  virtual ~AudioOutput() = default;
  virtual std::shared_ptr<Stream> openStream() = 0;
};

}  // namespace kit
