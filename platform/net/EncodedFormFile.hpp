#pragma once
// A multipart form written out to a temporary file so that a large upload is streamed from disk
// instead of held in memory. The file is removed when this object goes, whatever became of the
// upload. Made on the HTTP client's encoding thread, read on the main thread as it is sent.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/net/HttpResult.hpp"

namespace kit {

class MultipartForm;

class EncodedFormFile {
 public:
  // Encodes `form` into a new file in `directory`, positioned at its start for reading.
  static HttpResult<std::unique_ptr<EncodedFormFile>> write(const MultipartForm& form,
                                                            const std::filesystem::path& directory);

  ~EncodedFormFile();
  EncodedFormFile(const EncodedFormFile&) = delete;
  EncodedFormFile& operator=(const EncodedFormFile&) = delete;

  std::FILE* stream() const { return stream_; }
  const std::filesystem::path& path() const { return path_; }
  std::uint64_t size() const { return size_; }

 private:
  EncodedFormFile(std::FILE* stream, std::filesystem::path path, std::uint64_t size)
      : stream_(stream), path_(std::move(path)), size_(size) {}

  std::FILE* stream_;
  std::filesystem::path path_;
  std::uint64_t size_;
};

}  // namespace kit
