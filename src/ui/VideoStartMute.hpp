#pragma once
// The app-wide choice whether a video starts muted. Videos start with sound until the person
// mutes one; the header carousels, the post rows and the other players all read it when they
// start a video, and a tap on a playing video stores the new choice for every later one.

#include <cstdint>
#include <optional>

namespace tavlin {

// The Boolean stored under "kStartPlayingVideoMute"; false when nothing is stored.
bool shouldStartPlayingVideoMuted();

// Stores the choice under "kStartPlayingVideoMute".
void setStartPlayingVideoMuted(bool muted);

// The identity of the view (a header carousel or a media page) that started a video last. A
// paused video is resumed rather than started again only by the view named here.
extern std::optional<std::uintptr_t> lastVideoPlayerHash;

}  // namespace tavlin
