#include "tools/demo-service/Files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace demo {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Reads the file open at `fd` when it is a regular file, at most `limit` bytes from its start,
// and closes it.
FoundFile readOpened(int fd, std::size_t limit) {
  FoundFile found;
  if (fd < 0) {
    found.present = errno != ENOENT;
    return found;
  }
  found.present = true;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    // No further than the size it had when opened, however it grows meanwhile.
    std::string bytes(std::min(static_cast<std::size_t>(status.st_size), limit), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const auto got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got > 0)
        done += static_cast<std::size_t>(got);
      else if (got < 0 && errno == EINTR)
        continue;
      else
        break;
    }
    if (done == bytes.size())
      found.bytes = std::move(bytes);
  }
  ::close(fd);
  return found;
}

// The path without a trailing separator, so that its last part names the folder itself.
fs::path lastPartNamed(fs::path path) {
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path())
    path = path.parent_path();
  return path;
}

// What an entry is, as a person would call it.
std::string kindName(mode_t mode) {
  if (S_ISREG(mode))
    return "file";
  if (S_ISLNK(mode))
    return "link";
  if (S_ISFIFO(mode))
    return "FIFO";
  if (S_ISDIR(mode))
    return "folder";
  if (S_ISSOCK(mode))
    return "socket";
  return "device";
}

// What stands under a name in place of a regular file, as a person would call it.
std::string kindOf(mode_t mode) {
  return S_ISREG(mode) ? "not a regular file" : "a " + kindName(mode);
}

std::runtime_error notOwnFile(const fs::path& path, mode_t mode) {
  return std::runtime_error(path.string() + " is " + kindOf(mode) +
                            ", not a file of the service's own: move it away to start");
}

// What the stamp says, to a person who finds it.
constexpr std::string_view kStampText =
    "This folder was made by the demo service, which changes and deletes only what it made "
    "here.\n";

// The folder a path names: the parent its earlier words lead to, as the system resolves them,
// and the last part's own name, which is never followed. A path ending in ".." names, as
// written, the folder before the part it leaves ("link/sub/.." is "link").
struct Placed {
  fs::path parent;
  std::string name;
};

Placed place(const fs::path& given) {
  if (given.empty())
    throw std::runtime_error("no data folder was named");
  const auto absolute = fs::absolute(given);
  std::vector<fs::path> parts(absolute.begin(), absolute.end());
  while (!parts.empty() && (parts.back().empty() || parts.back() == "."))
    parts.pop_back();
  Placed placed;
  fs::path parent;
  if (parts.size() > 1 && parts.back() != "..") {
    placed.name = parts.back().string();
    parts.pop_back();
    for (const auto& part : parts)
      parent /= part;
  } else {
    const auto named = lastPartNamed(absolute.lexically_normal());
    placed.name = named.filename().string();
    parent = named.parent_path();
  }
  if (placed.name.empty() || placed.name == "." || placed.name == "..")
    throw std::runtime_error(given.string() + " names no folder the service can keep its data in");
  std::error_code error;
  // Once, before anything is made: the folders still missing are made where this leads.
  placed.parent = fs::weakly_canonical(parent, error);
  if (error)
    throw std::runtime_error("could not reach the folder " + parent.string() + ": " +
                             error.message());
  return placed;
}

// A descriptor closed on the way out.
struct Held {
  int fd = -1;
  ~Held() {
    if (fd >= 0)
      ::close(fd);
  }
};

// Opens the folders a first folder is in, made when missing.
int openParents(const fs::path& parents) {
  std::error_code ignored;
  fs::create_directories(parents, ignored);
  const int fd = ::open(parents.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    throw std::runtime_error("could not open the folder " + parents.string() + ": " +
                             std::strerror(errno));
  return fd;
}

// Opens the folder `name` inside `parent`, made first when missing and `make`; -1 when nothing
// is there and it is not to be made. A link in its place, even one to a folder, is refused.
int openOwnFolder(int parent, const std::string& name, const fs::path& path, bool make) {
  if (make && ::mkdirat(parent, name.c_str(), kFolderMode) != 0 && errno != EEXIST)
    throw std::runtime_error("could not make the folder " + path.string() + ": " +
                             std::strerror(errno));
  // O_NOFOLLOW refuses a link in the folder's place, even one to a folder.
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0)
    return fd;
  const int error = errno;
  if (error == ENOENT && !make)
    return -1;
  struct stat status {};
  const bool link =
      ::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
  if (link)
    throw std::runtime_error(path.string() +
                             " is a link, not a folder of the service's own: move it away to "
                             "start");
  if (error == ENOTDIR || error == ELOOP)
    throw std::runtime_error(path.string() + " is not a folder: move it away to start");
  throw std::runtime_error("could not open the folder " + path.string() + ": " +
                           std::strerror(error));
}

// The folder the path `given` leads to, as the system resolves it, is the one opened at `fd`: a
// link met on the way after the words resolved at first would lead elsewhere.
void requireReachedAsNamed(const fs::path& given, int fd) {
  struct stat opened {};
  struct stat reached {};
  if (::stat(given.c_str(), &reached) == 0 && ::fstat(fd, &opened) == 0 &&
      (reached.st_dev != opened.st_dev || reached.st_ino != opened.st_ino)) {
    throw std::runtime_error(given.string() +
                             " is reached through a link, not a folder of the service's own: "
                             "name the folder itself to start");
  }
}

std::runtime_error notServices(const fs::path& path, std::string_view remedy) {
  return std::runtime_error(path.string() + " is not the service's: " + std::string(remedy));
}

constexpr std::string_view kNewFolder = "give it a new or empty folder of its own to start";

}  // namespace

PrivateFolder::PrivateFolder(const fs::path& path,
                             OwnNames ownNames,
                             MadeEarlier madeEarlier,
                             const std::function<void()>& locked)
    : PrivateFolder(fs::path(), AT_FDCWD, path, ownNames, madeEarlier, true, locked) {}

PrivateFolder::PrivateFolder(const PrivateFolder& parent,
                             const std::string& name,
                             OwnNames ownNames)
    : PrivateFolder(parent.path_ / name, parent.fd_, {}, ownNames, nullptr, true) {}

std::unique_ptr<PrivateFolder> PrivateFolder::existing(const PrivateFolder& parent,
                                                       const std::string& name,
                                                       OwnNames ownNames) {
  std::unique_ptr<PrivateFolder> found(
      new PrivateFolder(parent.path_ / name, parent.fd_, {}, ownNames, nullptr, false));
  if (found->fd_ < 0)
    found.reset();
  return found;
}

PrivateFolder::PrivateFolder(fs::path path,
                             int parent,
                             const fs::path& given,
                             OwnNames ownNames,
                             MadeEarlier madeEarlier,
                             bool make,
                             const std::function<void()>& locked)
    : path_(std::move(path)) {
  const bool first = parent == AT_FDCWD;
  Held firstParent;
  if (first) {
    // The first folder's parents are the person's, reached as the system resolves them; the
    // folder itself is opened by its name inside them.
    const auto placed = place(given);
    path_ = placed.parent / placed.name;
    firstParent.fd = openParents(placed.parent);
    parent = firstParent.fd;
  }
  fd_ = openOwnFolder(parent, path_.filename().string(), path_, make);
  if (fd_ < 0)
    return;
  // Nothing is changed until the folder is known to be the service's own.
  try {
    if (first) {
      // Held until the descriptor closes, by this process alone (the descriptor is not handed to
      // programs it starts): a second service would sweep the first one's uploads as leftovers,
      // and its --reset delete the database the first one serves.
      lockAlone();
      if (locked)
        locked();
      requireReachedAsNamed(given, fd_);
    }
    requireOwnEntries(first, ownNames, madeEarlier);
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

void PrivateFolder::lockAlone() const {
  const auto inUse = [this] {
    return FolderInUse(path_.string() +
                       " is in use by another demo service: stop that one first, or give this one "
                       "a folder of its own");
  };
  // A service holds the folder exclusively; a shared lock is only someone looking whether it is
  // held, for a moment.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
      return;
    if (errno == EINTR)
      continue;
    if (errno != EWOULDBLOCK)
      throw std::runtime_error("could not lock " + path_.string() + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
      if (errno == EINTR)
        continue;
      if (errno == EWOULDBLOCK)
        throw inUse();
      throw std::runtime_error("could not lock " + path_.string() + ": " + std::strerror(errno));
    }
    ::flock(fd_, LOCK_UN);
    if (std::chrono::steady_clock::now() > until)
      throw inUse();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void PrivateFolder::requireOwnEntries(bool first, OwnNames ownNames, MadeEarlier madeEarlier) {
  auto entries = names();
  // The first by name, so that the same folder is always refused in the same words.
  std::sort(entries.begin(), entries.end());
  if (first)
    requireStampOrEarlier(entries, ownNames, madeEarlier);
  if (!ownNames)
    return;
  for (const auto& entry : entries) {
    if (!ownNames(entry) && !(first && entry == kStampName))
      throw notServices(path_ / entry, "move it away to start");
  }
}

void PrivateFolder::requireStampOrEarlier(const std::vector<std::string>& entries,
                                          OwnNames ownNames,
                                          MadeEarlier madeEarlier) {
  const auto stamp = read(kStampName);
  if (stamp.present) {
    if (stamp.bytes != kStampText)
      throw notServices(path_ / kStampName, kNewFolder);
    stamped_ = true;
    return;
  }
  if (entries.empty())
    return;
  // A folder that an earlier version made holds only what the service names, and the service's
  // own database.
  const bool earlier = ownNames && madeEarlier &&
                       std::all_of(entries.begin(), entries.end(), ownNames) && madeEarlier(*this);
  if (!earlier)
    throw notServices(path_ / entries.front(), kNewFolder);
}

void PrivateFolder::stamp() const {
  if (!stamped_)
    store(kStampName, kStampText);
}

PrivateFolder::~PrivateFolder() {
  if (fd_ >= 0)
    ::close(fd_);
}

void PrivateFolder::restrict() const {
  if (::fchmod(fd_, kFolderMode) != 0)
    throw std::runtime_error("could not keep " + path_.string() +
                             " private: " + std::strerror(errno));
  for (const auto& name : names()) {
    struct stat status {};
    // Only a regular file is changed; a link's target is never reached.
    if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && (status.st_mode & 07777) != kFileMode)
      ::fchmodat(fd_, name.c_str(), kFileMode, 0);
  }
}

FoundFile PrivateFolder::read(const std::string& name, std::size_t limit) const {
  return readOpened(::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC),
                    limit);
}

fs::path PrivateFolder::heldPath(const std::string& name) const {
  const auto held = fs::path("/proc/self/fd") / std::to_string(fd_);
  struct stat reached {};
  struct stat opened {};
  if (::stat(held.c_str(), &reached) != 0 || ::fstat(fd_, &opened) != 0 ||
      reached.st_dev != opened.st_dev || reached.st_ino != opened.st_ino)
    throw std::runtime_error("could not reach " + path_.string() +
                             " through the folder held open (is /proc mounted?)");
  return held / name;
}

void PrivateFolder::store(const std::string& name, std::string_view bytes) const {
  // What the file would replace must be the service's own too: a link or a FIFO under the name
  // is left.
  struct stat there {};
  if (::fstatat(fd_, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(there.st_mode))
    throw notOwnFile(path_ / name, there.st_mode);
  const auto partial = name + ".part";
  // A link or a FIFO placed under the name being written is neither written through nor waited on.
  const int fd =
      ::openat(fd_, partial.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kFileMode);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (fd >= 0)
      ::close(fd);
    throw std::runtime_error("could not store " + name);
  }
  bool written = true;
  for (std::size_t done = 0; done < bytes.size() && written;) {
    const auto wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote > 0)
      done += static_cast<std::size_t>(wrote);
    else if (wrote < 0 && errno == EINTR)
      continue;
    else
      written = false;
  }
  written = ::close(fd) == 0 && written;
  if (!written || ::renameat(fd_, partial.c_str(), fd_, name.c_str()) != 0) {
    ::unlinkat(fd_, partial.c_str(), 0);
    throw std::runtime_error("could not store " + name);
  }
}

int PrivateFolder::openFile(const std::string& name, bool empty) const {
  // Neither through a link nor waiting on a FIFO: what stands under the name in place of the
  // service's own file is a person's, and is neither written through nor replaced.
  const int fd = ::openat(fd_, name.c_str(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kFileMode);
  struct stat status {};
  if (fd < 0) {
    // A link refuses the open (ELOOP) and a FIFO nobody reads refuses a writer (ENXIO): say
    // what is there rather than the open's error.
    const int error = errno;
    if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode))
      throw notOwnFile(path_ / name, status.st_mode);
    throw std::runtime_error("could not make " + (path_ / name).string() + ": " +
                             std::strerror(error));
  }
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw notOwnFile(path_ / name, status.st_mode);
  }
  // Emptied only once it is known to be a regular file.
  if (empty && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    throw std::runtime_error("could not empty " + (path_ / name).string() + ": " +
                             std::strerror(error));
  }
  return fd;
}

int PrivateFolder::openRegular(const std::string& name) const {
  const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
    return fd;
  const int error = fd < 0 ? errno : 0;
  if (fd >= 0)
    ::close(fd);
  throw std::runtime_error(
      "could not open " + (path_ / name).string() +
      (error ? std::string(": ") + std::strerror(error) : std::string(": not a regular file")));
}

void PrivateFolder::requireFileOrNothing(const std::string& name) const {
  struct stat status {};
  if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode))
    throw notOwnFile(path_ / name, status.st_mode);
}

bool PrivateFolder::removeFile(const std::string& name) const {
  struct stat status {};
  return ::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(status.st_mode) && ::unlinkat(fd_, name.c_str(), 0) == 0;
}

std::vector<std::string> PrivateFolder::names() const {
  std::vector<std::string> found;
  // A descriptor of its own, as closedir() closes the one it is given.
  const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return found;
  DIR* folder = ::fdopendir(fd);
  if (!folder) {
    ::close(fd);
    return found;
  }
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      found.emplace_back(name);
  }
  ::closedir(folder);
  return found;
}

std::string PrivateFolder::kindOf(const std::string& name) const {
  struct stat status {};
  if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return "entry";
  return kindName(status.st_mode);
}

std::vector<std::string> PrivateFolder::oddNames() const {
  std::vector<std::string> odd;
  for (auto& name : names()) {
    struct stat status {};
    if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
      odd.push_back(std::move(name));
  }
  return odd;
}

}  // namespace demo
