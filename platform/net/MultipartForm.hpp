#pragma once
// A multipart/form-data body (RFC 7578) being put together by an upload's form builder: file parts
// with a file name and MIME type, and text fields, sent in the order they were appended.
// HttpClient encodes it in memory or, past the caller's threshold, into a temporary file.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpError.hpp"

namespace kit {

class MultipartForm {
 public:
  using Bytes = std::vector<std::uint8_t>;

  struct Part {
    std::string name;
    std::string fileName;  // file parts only
    std::string mimeType;  // file parts only
    Bytes bytes;
    bool isFile = false;
  };

  MultipartForm();

  // A file part: Content-Disposition with name and file name, and a Content-Type.
  void append(Bytes bytes, std::string name, std::string fileName, std::string mimeType);
  // A text field: its bytes under `name`, without a Content-Type.
  void append(Bytes bytes, std::string name);
  void append(std::string_view text, std::string name);

  const std::vector<Part>& parts() const { return parts_; }
  const std::string& boundary() const { return boundary_; }
  // The Content-Type header value of the whole body.
  std::string contentType() const;

  // The exact length of encoded() without building it.
  std::uint64_t encodedSize() const;
  std::string encoded() const;
  // Writes the encoded body to `file` at its current position. Fails with encodingFailed and the
  // system's reason when a write does not go through.
  std::optional<HttpError> writeTo(std::FILE* file) const;

 private:
  std::string partHeader(const Part& part) const;
  std::string closingDelimiter() const;

  std::string boundary_;
  std::vector<Part> parts_;
};

}  // namespace kit
