#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/desktop/SdlAudioOutput.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::AudioOutput;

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

  EXPECT_TRUE(support::eventually([&] { return playing->queuedSeconds() == 0; }));
  EXPECT_NEAR(paused->queuedSeconds(), 0.1, 1e-6);
  paused->setPaused(false);
  EXPECT_TRUE(support::eventually([&] { return paused->queuedSeconds() == 0; }));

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
