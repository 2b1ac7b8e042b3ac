#pragma once
// A multipart/form-data body (RFC 7578) being put together by an upload's form builder: file parts
// with a file name and MIME type, and text fields, sent in the order they were appended.
// HttpClient encodes it in memory or, past the caller's threshold, into a temporary file; a form
// with a part read from a file is sent as it is read (FormStream), never held whole.

#include <cstdint>
#include <cstdio>
#include <filesystem>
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
    // A part read from this file as the form is sent, in place of `bytes`; the file may hold at
    // most `maxFileBytes` bytes.
    std::optional<std::filesystem::path> source;
    std::uint64_t maxFileBytes = 0;
  };

  MultipartForm();

  // A file part: Content-Disposition with name and file name, and a Content-Type.
  void append(Bytes bytes, std::string name, std::string fileName, std::string mimeType);
  // A text field: its bytes under `name`, without a Content-Type.
  void append(Bytes bytes, std::string name);
  void append(std::string_view text, std::string name);
  // A file part whose bytes are the file at `path`, read only as the form is sent. HttpClient
  // opens it off the main thread and takes a regular file of at most `maxBytes` bytes; anything
  // else fails the upload before it is sent.
  void appendFile(std::filesystem::path path,
                  std::uint64_t maxBytes,
                  std::string name,
                  std::string fileName,
                  std::string mimeType);

  const std::vector<Part>& parts() const { return parts_; }
  const std::string& boundary() const { return boundary_; }
  // The Content-Type header value of the whole body.
  std::string contentType() const;

  // Whether a part is read from a file: such a form is only ever sent through a FormStream.
  bool readsFiles() const;

  // The exact length of encoded() without building it. The three below are for forms that read
  // no files.
  std::uint64_t encodedSize() const;
  std::string encoded() const;
  // Writes the encoded body to `file` at its current position. Fails with encodingFailed and the
  // system's reason when a write does not go through.
  std::optional<HttpError> writeTo(std::FILE* file) const;

  // What the form writes before a part's bytes, and after the last part.
  std::string partHeader(const Part& part) const;
  std::string closingDelimiter() const;
  static constexpr std::string_view kLineBreak = "\r\n";

 private:
  std::string boundary_;
  std::vector<Part> parts_;
};

}  // namespace kit
