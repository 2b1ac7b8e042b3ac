#include "tools/demo-service/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace demo {

namespace {

namespace fs = std::filesystem;

constexpr auto kFolderMode = fs::perms::owner_all;
constexpr auto kFileMode = fs::perms::owner_read | fs::perms::owner_write;

void restrictFiles(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::error_code ignored;
    if (entry.is_regular_file(ignored) && !entry.is_symlink(ignored))
      fs::permissions(entry.path(), kFileMode, fs::perm_options::replace, ignored);
  }
}

}  // namespace

void makePrivateFolder(const fs::path& folder) {
  fs::create_directories(folder);
  fs::permissions(folder, kFolderMode, fs::perm_options::replace);
}

void keepPrivate(const fs::path& folder, std::initializer_list<const char*> subfolders) {
  makePrivateFolder(folder);
  restrictFiles(folder);
  for (const char* name : subfolders) {
    makePrivateFolder(folder / name);
    restrictFiles(folder / name);
  }
}

void makePrivateFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("could not make " + path.string());
  ::close(fd);
}

FoundFile readRegularFile(const fs::path& path) {
  FoundFile found;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    found.present = errno != ENOENT;
    return found;
  }
  found.present = true;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    // No further than the size it had when opened, however it grows meanwhile.
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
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

void storeWhole(const fs::path& path, std::string_view bytes) {
  const auto partial = fs::path(path.string() + ".part");
  // A link or a FIFO placed under the name being written is neither written through nor waited on.
  const int fd = ::open(partial.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (fd >= 0)
      ::close(fd);
    throw std::runtime_error("could not store " + path.filename().string());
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
  std::error_code renamed;
  if (written)
    fs::rename(partial, path, renamed);
  if (!written || renamed) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw std::runtime_error("could not store " + path.filename().string());
  }
}

}  // namespace demo
