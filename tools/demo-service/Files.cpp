#include "tools/demo-service/Files.hpp"

#include <fcntl.h>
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

void storeWhole(const fs::path& path, std::string_view bytes) {
  const auto partial = fs::path(path.string() + ".part");
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("could not store " + path.filename().string());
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
