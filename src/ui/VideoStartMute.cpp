#include "src/ui/VideoStartMute.hpp"

#include "platform/foundation/UserDefaults.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace tavlin {

std::optional<std::uintptr_t> lastVideoPlayerHash;

namespace {
const bool lastVideoPlayerHashReset = kit::registerReset([] { lastVideoPlayerHash.reset(); });
}  // namespace

bool shouldStartPlayingVideoMuted() {
  // boolForKey answers false for an absent key, which is the documented default.
  return defaults().boolForKey(UserDefaultsKey::kStartPlayingVideoMute);
}

void setStartPlayingVideoMuted(bool muted) {
  defaults().set(muted, UserDefaultsKey::kStartPlayingVideoMute);
}

}  // namespace tavlin
