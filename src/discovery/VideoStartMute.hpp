#pragma once
// The app-wide choice whether a video starts muted. Videos start with sound until the person
// mutes one; the header carousels, the post rows and the other players all read it when they
// start a video, and a tap on a playing video stores the new choice for every later one.

namespace tavlin {

// The Boolean stored under "kStartPlayingVideoMute"; false when nothing is stored.
bool shouldStartPlayingVideoMuted();

// Stores the choice under "kStartPlayingVideoMute".
void setStartPlayingVideoMuted(bool muted);

}  // namespace tavlin
