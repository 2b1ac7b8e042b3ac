#pragma once
// A file written aside and then renamed over the one it replaces, so that a reader sees the old
// file or the new one, never a mix. Two copies of the app on one home (two windows) write into
// the same folders: each write takes a temporary of its own name, held locked (flock) from before
// its name shows in the folder until it is renamed into place, and a copy that sweeps the
// temporaries a killed write left passes over every one a write holds.

#include <filesystem>
#include <functional>
#include <string>

namespace kit {

// Makes a new file from `pattern`, whose last six characters are "XXXXXX" and become letters or
// digits as mkstemp makes them, readable and writable by its owner only, and locks it until its
// descriptor is closed. The file is made without a name (O_TMPFILE), locked, and then linked
// under its name, so that no sweep finds it unlocked. Where the file system cannot make a file
// without a name (some network file systems), it is made under its name and locked at once; a
// sweep that takes it in between leaves the name to nobody, and another is made. Returns the
// descriptor, or -1 when none could be made.
int makeHeldTemporary(std::string& pattern);

// Removes `path`, the name a failed write gave its held temporary `fd`, if it still names that
// file.
void discardHeldTemporary(int fd, const std::string& path);

// Removes `path`, a temporary a write left behind, unless a write still holds it; true when it
// was removed. A link is removed as the name it is, never followed.
bool removeLeftoverTemporary(const std::filesystem::path& path);

// The steps of making a held temporary, for tests that do between two of them what another copy
// of the app may do then, such as sweep the folder.
enum class HeldTemporaryStep {
  made,    // the file exists, named or not yet
  locked,  // the file is locked
  named,   // the file has the name makeHeldTemporary gives back
};
struct HeldTemporarySeam {
  // Called after each step, on the thread that makes the temporary.
  std::function<void(HeldTemporaryStep)> afterStep;
  // Makes the file as on a file system where no file can be made without a name.
  bool namedFirst = false;
};
// Sets the seam every later makeHeldTemporary goes through; a default seam, or kit::resetAll(),
// clears it.
void setHeldTemporarySeam(HeldTemporarySeam seam);

}  // namespace kit
