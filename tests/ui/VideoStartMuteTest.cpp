/*
 * Checks the start-muted video choice: off by default, stored under kStartPlayingVideoMute, still
 * read back as on after kit::resetAll(), and off again once cleared.
 */
#include "src/ui/VideoStartMute.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace tavlin {
namespace {

class VideoStartMuteTest : public support::TestEnvironment {};

TEST_F(VideoStartMuteTest, VideosStartWithSoundUntilOneIsMutedAndTheChoiceOutlivesARestart) {
  EXPECT_FALSE(shouldStartPlayingVideoMuted());
  setStartPlayingVideoMuted(true);
  EXPECT_TRUE(defaults().boolForKey(UserDefaultsKey::kStartPlayingVideoMute));
  kit::resetAll();
  EXPECT_TRUE(shouldStartPlayingVideoMuted());
  setStartPlayingVideoMuted(false);
  EXPECT_FALSE(shouldStartPlayingVideoMuted());
}

}  // namespace
}  // namespace tavlin
