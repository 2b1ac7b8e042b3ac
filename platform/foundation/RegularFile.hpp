#pragma once
// A regular file opened for reading without ever waiting on the open: a FIFO with no writer, a
// device or a socket put where a file was expected is refused at once instead of holding up the
// thread that opens it. Closed when it goes.

#include <cstdint>
#include <filesystem>

namespace kit {

class RegularFile {
 public:
  // Opens `path`; valid() tells whether it is a regular file that could be opened.
  explicit RegularFile(const std::filesystem::path& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool valid() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  // Its size when it was opened; it may grow or shrink since.
  std::uint64_t size() const { return size_; }
  // Why it is not valid (errno's value; 0 when valid).
  int error() const { return error_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  int error_ = 0;
};

}  // namespace kit
