/*
 * Lays each part out in order as a header that begins with "--" and the boundary, then the part's
 * bytes, then a line break, and ends the whole body with the closing delimiter. partHeader and
 * closingDelimiter are the only source of this framing, so encodedSize, encoded and writeTo agree
 * byte for byte.
 */
#include "platform/net/MultipartForm.hpp"

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

namespace kit {

namespace {

// The boundary is drawn once per form and is never compared with the parts' bytes. It rests on 32
// random hex digits not appearing in them.
std::string randomBoundary() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> nibble(0, 15);
  std::string boundary = "kit.boundary.";
  for (int i = 0; i < 32; ++i)
    boundary += "0123456789abcdef"[nibble(device)];
  return boundary;
}

// Quoted parameters of a part header escape quotes and line breaks the way browsers do, so that a
// name or file name can never end its header line or start a new one.
std::string quotedParameter(std::string_view text) {
  // A name a"b followed by CR and LF is written as "a%22b%0D%0A". Every other byte, backslashes
  // included, passes through unchanged.
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "%22";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// The MIME type goes out unquoted, so only its line breaks are dropped: "text/plain\r\nX: y"
// becomes "text/plainX: y".
std::string withoutLineBreaks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n')
      out += c;
  }
  return out;
}

}  // namespace

MultipartForm::MultipartForm() : boundary_(randomBoundary()) {}

void MultipartForm::append(Bytes bytes,
                           std::string name,
                           std::string fileName,
                           std::string mimeType) {
  parts_.push_back(Part{
      std::move(name), std::move(fileName), std::move(mimeType), std::move(bytes), true, {}, 0});
}

void MultipartForm::append(Bytes bytes, std::string name) {
  parts_.push_back(Part{std::move(name), {}, {}, std::move(bytes), false, {}, 0});
}

void MultipartForm::append(std::string_view text, std::string name) {
  append(Bytes(text.begin(), text.end()), std::move(name));
}

void MultipartForm::appendFile(std::filesystem::path path,
                               std::uint64_t maxBytes,
                               std::string name,
                               std::string fileName,
                               std::string mimeType) {
  parts_.push_back(Part{std::move(name),
                        std::move(fileName),
                        std::move(mimeType),
                        {},
                        true,
                        std::move(path),
                        maxBytes});
}

bool MultipartForm::readsFiles() const {
  return std::any_of(parts_.begin(), parts_.end(),
                     [](const Part& part) { return part.source.has_value(); });
}

std::string MultipartForm::contentType() const {
  return "multipart/form-data; boundary=" + boundary_;
}

std::string MultipartForm::partHeader(const Part& part) const {
  // For a file part named "photo", this yields "--<boundary>", a line break, then
  // Content-Disposition with name="photo"; filename="a.jpg", then a Content-Type line and a blank
  // line. A text field gets no filename and no Content-Type line.
  std::string header = "--" + boundary_ + std::string(kLineBreak);
  header += "Content-Disposition: form-data; name=" + quotedParameter(part.name);
  if (part.isFile)
    header += "; filename=" + quotedParameter(part.fileName);
  header += kLineBreak;
  if (part.isFile)
    header += "Content-Type: " + withoutLineBreaks(part.mimeType) + std::string(kLineBreak);
  header += kLineBreak;
  return header;
}

std::string MultipartForm::closingDelimiter() const {
  return "--" + boundary_ + "--" + std::string(kLineBreak);
}

std::uint64_t MultipartForm::encodedSize() const {
  // Adds up the same pieces encoded() writes: each part's header, bytes and trailing line break,
  // plus the closing delimiter. This is why reserve() in encoded() is exact.
  std::uint64_t size = closingDelimiter().size();
  for (const auto& part : parts_) {
    size += partHeader(part).size() + part.bytes.size() + kLineBreak.size();
  }
  return size;
}

std::string MultipartForm::encoded() const {
  std::string body;
  body.reserve(encodedSize());
  for (const auto& part : parts_) {
    body += partHeader(part);
    body.append(part.bytes.begin(), part.bytes.end());
    body += kLineBreak;
  }
  body += closingDelimiter();
  return body;
}

std::optional<HttpError> MultipartForm::writeTo(std::FILE* file) const {
  auto write = [file](const void* data, std::size_t size) {
    // A zero-length write counts as done without calling fwrite, so an empty part cannot fail the
    // form.
    return size == 0 || std::fwrite(data, 1, size, file) == size;
  };
  bool ok = true;
  for (const auto& part : parts_) {
    const std::string header = partHeader(part);
    // After the first failed write, && skips every later one, and the file keeps only what went
    // through.
    ok = ok && write(header.data(), header.size()) && write(part.bytes.data(), part.bytes.size()) &&
         write(kLineBreak.data(), kLineBreak.size());
  }
  const std::string closing = closingDelimiter();
  // fflush is part of success, so that bytes still buffered have reached the file before nullopt
  // is returned.
  ok = ok && write(closing.data(), closing.size()) && std::fflush(file) == 0;
  if (ok)
    return std::nullopt;
  // errno is read straight after the failing fwrite or fflush, before building the message could
  // change it.
  const int error = errno;
  return HttpError{HttpError::Kind::encodingFailed, error,
                   "Cannot write the upload form: " + std::generic_category().message(error)};
}

}  // namespace kit
