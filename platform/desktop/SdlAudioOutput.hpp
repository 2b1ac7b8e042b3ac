#pragma once
// The machine's audio device, through SDL, as the desktop window's kit::AudioOutput. The device is
// opened when the first stream is (a window that plays nothing never touches the sound system);
// SDL's audio thread then mixes every open stream into it, and a stream released by its player
// simply drops out. Without a device to play on there are no streams, and the window is silent.

#include <cstdint>
#include <memory>

#include "platform/ui/AudioOutput.hpp"

namespace kit {

class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Main thread. None when there is no device (asked once).
  std::shared_ptr<Stream> openStream() override;

  // A stream holds at most this much sound; what comes beyond replaces the oldest.
  static constexpr double kMaxQueuedSeconds = 4;

  struct Mixer;

 private:
  bool openDevice();

  enum class Device { unopened, open, missing };
  Device state_ = Device::unopened;
  std::uint32_t device_ = 0;
  std::unique_ptr<Mixer> mixer_;
};

}  // namespace kit
