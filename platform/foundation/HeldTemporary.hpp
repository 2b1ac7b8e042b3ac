#pragma once
// A file written aside and then renamed over the one it replaces, so that a reader sees the old
// file or the new one, never a mix. Two copies of the app on one home (two windows) write into
// the same folders: each write takes a temporary of its own name, held locked (flock) while it is
// written, and a copy that sweeps the temporaries a killed write left passes over those another
// copy is still writing.

#include <filesystem>
#include <string>

namespace kit {

// Makes a new file from `pattern`, whose last six characters are "XXXXXX" and become letters or
// digits as mkstemp makes them, readable and writable by its owner only, and locks it until its
// descriptor is closed. Returns the descriptor, or -1 when none could be made.
int makeHeldTemporary(std::string& pattern);

// Removes `path`, a temporary a write left behind, unless a write still holds it; true when it
// was removed. A link is removed as the name it is, never followed.
bool removeLeftoverTemporary(const std::filesystem::path& path);

}  // namespace kit
