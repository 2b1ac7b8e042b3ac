#include "platform/foundation/HeldTemporary.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <random>

#include "platform/foundation/Resets.hpp"

namespace kit {

namespace {

std::mutex seamMutex;
HeldTemporarySeam installedSeam;

HeldTemporarySeam currentSeam() {
  const std::lock_guard lock(seamMutex);
  return installedSeam;
}

void afterStep(const HeldTemporarySeam& seam, HeldTemporaryStep step) {
  if (seam.afterStep)
    seam.afterStep(step);
}

// Whether `path` names the file `fd` has open (and not a link to it).
bool namesFile(const std::string& path, int fd) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The pattern's last six characters made letters or digits at random, as mkstemp makes them.
void fillPattern(std::string& pattern) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6];
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    std::random_device device;
    for (auto& byte : random)
      byte = static_cast<unsigned char>(device());
  }
  for (std::size_t i = 0; i < sizeof random; ++i)
    pattern[pattern.size() - 6 + i] = kLetters[random[i] % (sizeof kLetters - 1)];
}

constexpr int kNameAttempts = 100;

// The file is made without a name in the pattern's folder (O_TMPFILE), locked, and only then
// linked under a name: no sweep ever sees it unlocked. -1 with errno EOPNOTSUPP (or EISDIR, from
// a kernel that has no such files) where the file system cannot make such a file.
int makeUnnamedFirst(std::string& pattern, const HeldTemporarySeam& seam) {
  const auto slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : pattern.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0)
    return -1;
  afterStep(seam, HeldTemporaryStep::made);
  // Nobody else can reach a file without a name, so the lock is had at once.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  afterStep(seam, HeldTemporaryStep::locked);
  // Linking the descriptor itself (AT_EMPTY_PATH) needs a privilege; its /proc name does not.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    fillPattern(pattern);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, pattern.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      afterStep(seam, HeldTemporaryStep::named);
      return fd;
    }
    if (errno != EEXIST)
      break;
  }
  const int error = errno == ENOENT ? EOPNOTSUPP : errno;  // no /proc: as without such files
  ::close(fd);
  errno = error;
  return -1;
}

// Where no file can be made without a name: made under its name, then locked. A sweep may take
// it in between; the name is then found to be no longer the file's, and another is made.
int makeNamedFirst(std::string& pattern, const HeldTemporarySeam& seam) {
  const std::string original = pattern;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    pattern = original;
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
      return -1;
    afterStep(seam, HeldTemporaryStep::made);
    // A lock refused is a sweep's, which removes the name; so is a name no longer the file's.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (locked)
      afterStep(seam, HeldTemporaryStep::locked);
    if (locked && namesFile(pattern, fd)) {
      afterStep(seam, HeldTemporaryStep::named);
      return fd;
    }
    ::close(fd);
  }
  return -1;
}

}  // namespace

void setHeldTemporarySeam(HeldTemporarySeam replacement) {
  static const bool registered = registerReset([] { setHeldTemporarySeam({}); });
  (void)registered;
  const std::lock_guard lock(seamMutex);
  installedSeam = std::move(replacement);
}

int makeHeldTemporary(std::string& pattern) {
  const HeldTemporarySeam seam = currentSeam();
  if (!seam.namedFirst) {
    const std::string original = pattern;
    const int fd = makeUnnamedFirst(pattern, seam);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
      return fd;
    pattern = original;
  }
  return makeNamedFirst(pattern, seam);
}

void discardHeldTemporary(int fd, const std::string& path) {
  if (namesFile(path, fd))
    ::unlink(path.c_str());
}

bool removeLeftoverTemporary(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return errno == ELOOP && ::unlink(path.c_str()) == 0;
  bool removed = false;
  // Held while it is removed, so that it is the file found free that goes.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    removed = namesFile(path, fd) && ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace kit
