#include "platform/foundation/HeldTemporary.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kit {

int makeHeldTemporary(std::string& pattern) {
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0)
    return -1;
  // Nobody else knows the name yet, so the lock is had at once.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    ::unlink(pattern.c_str());
    return -1;
  }
  return fd;
}

bool removeLeftoverTemporary(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return errno == ELOOP && ::unlink(path.c_str()) == 0;
  bool removed = false;
  // Held while it is removed, so that it is the file found free that goes.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    struct stat opened {};
    struct stat named {};
    removed = ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
              opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
              ::unlink(path.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

}  // namespace kit
