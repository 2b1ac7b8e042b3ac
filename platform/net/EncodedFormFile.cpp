/*
 * Writes a multipart form into a unique temporary file made by mkstemp and returns an object that
 * owns the open stream and the path. Until that object exists, failures close and unlink the file
 * here; after that, returning a failure destroys the object, whose destructor closes the stream
 * and removes the file.
 */
#include "platform/net/EncodedFormFile.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/net/MultipartForm.hpp"

namespace kit {

namespace {

HttpError fileError(int error, std::string_view what) {
  return HttpError{HttpError::Kind::encodingFailed, error,
                   std::string(what) + ": " + std::generic_category().message(error)};
}

}  // namespace

HttpResult<std::unique_ptr<EncodedFormFile>> EncodedFormFile::write(
    const MultipartForm& form,
    const std::filesystem::path& directory) {
  using Result = HttpResult<std::unique_ptr<EncodedFormFile>>;
  std::string pattern = (directory / "upload-form-XXXXXX").string();
  // mkstemp replaces the six Xs in place, so pattern then holds the real name of the file it
  // created.
  const int fd = mkstemp(pattern.data());
  if (fd < 0)
    return Result::failure(fileError(errno, "Cannot create the upload's temporary file"));
  std::FILE* stream = fdopen(fd, "w+b");
  if (!stream) {
    const int error = errno;
    close(fd);
    unlink(pattern.c_str());
    return Result::failure(fileError(error, "Cannot open the upload's temporary file"));
  }
  // From here on the object owns the file and removes it on every failure path.
  std::unique_ptr<EncodedFormFile> file(new EncodedFormFile(stream, pattern, form.encodedSize()));
  if (auto error = form.writeTo(stream))
    return Result::failure(std::move(*error));
  if (std::fseek(stream, 0, SEEK_SET) != 0) {
    return Result::failure(fileError(errno, "Cannot rewind the upload's temporary file"));
  }
  return Result::success(std::move(file));
}

EncodedFormFile::~EncodedFormFile() {
  std::fclose(stream_);
  std::error_code ignored;
  // The error-code overload keeps a file that is already gone from throwing out of a destructor.
  std::filesystem::remove(path_, ignored);
}

}  // namespace kit
