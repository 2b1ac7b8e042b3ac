#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/render/SdlAudioOutput.hpp"

namespace {

using kit::AudioOutput;

bool eventually(const std::function<bool()>& predicate, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// SDL's dummy driver consumes sound at the device's pace without a sound card.
TEST(SdlAudioOutputTest, PlaysQueuedSoundAndHoldsAPausedStream) {
  // Named by SDL's hint rather than in the environment, which other threads read.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  auto output = std::make_shared<kit::SdlAudioOutput>();

  const std::vector<float> tenth(AudioOutput::kSampleRate * AudioOutput::kChannels / 10, 0.25f);
  auto playing = output->openStream();
  ASSERT_TRUE(playing);
  auto paused = output->openStream();
  paused->setPaused(true);
  paused->enqueue(tenth);
  playing->enqueue(tenth);
  EXPECT_NEAR(paused->queuedSeconds(), 0.1, 1e-6);

  EXPECT_TRUE(eventually([&] { return playing->queuedSeconds() == 0; }, 5));
  EXPECT_NEAR(paused->queuedSeconds(), 0.1, 1e-6);
  paused->setPaused(false);
  EXPECT_TRUE(eventually([&] { return paused->queuedSeconds() == 0; }, 5));

  // A stream keeps at most a few seconds; a player that outlives the device is simply silent.
  for (int i = 0; i < 100; ++i)
    playing->enqueue(tenth);
  EXPECT_LE(playing->queuedSeconds(), kit::SdlAudioOutput::kMaxQueuedSeconds + 1e-6);
  playing->clear();
  EXPECT_EQ(playing->queuedSeconds(), 0);
  output.reset();
  playing->enqueue(tenth);
}

}  // namespace
