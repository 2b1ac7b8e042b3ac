#pragma once
// A multipart form that reads files, sent as it is read and never held whole. Part headers and
// in-memory bytes go out as they are; each file is read in pieces on the HTTP client's worker
// thread, never more than kAheadBytes ahead of what has gone out. libcurl's read callback takes
// the pieces on the main thread without waiting: when nothing is read yet the transfer pauses,
// and the worker wakes it once the next piece is in.
//
// A file is opened without waiting for it and taken only as a regular file within its part's
// limit. Its length is fixed when it is opened: a file that then yields fewer or more bytes (one
// that changed, or a kernel file whose reported size is not what it holds) fails the upload
// rather than sending a body of another length than announced.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpError.hpp"
#include "platform/net/HttpResult.hpp"

namespace kit {

class MultipartForm;

class FormStream : public std::enable_shared_from_this<FormStream> {
 public:
  static constexpr std::size_t kPieceBytes = 256 * 1024;
  static constexpr std::size_t kAheadBytes = 2 * kPieceBytes;

  // Worker thread. Opens the form's files (failing with fileUnreadable or fileTooLarge) and
  // reads ahead the first pieces.
  static HttpResult<std::shared_ptr<FormStream>> open(std::shared_ptr<const MultipartForm> form);

  ~FormStream();
  FormStream(const FormStream&) = delete;
  FormStream& operator=(const FormStream&) = delete;

  // The length of the whole body, fixed when the files were opened.
  std::uint64_t size() const { return size_; }

  // Main thread, before the first take(). `post` runs a job on the worker thread (false when it
  // no longer runs jobs); `wake` is called on the worker when a take() that found nothing may
  // now find more, or the end, or a failure.
  void connect(std::function<bool(std::function<void()>)> post, std::function<void()> wake);

  enum class Status { taken, waiting, ended, failed };
  struct Taken {
    std::size_t count = 0;
    Status status = Status::taken;
  };
  // Main thread. Copies up to `capacity` bytes of what is read into `buffer` and asks the worker
  // for more when little is left. Gives `waiting` when nothing is read yet (wake() follows).
  Taken take(char* buffer, std::size_t capacity);

  // Whether nothing has been taken yet.
  bool atStart() const;
  // Why the stream failed, once it has.
  std::optional<HttpError> failure() const;
  // Bytes read ahead and not taken yet.
  std::size_t buffered() const;

 private:
  // A stretch of the body: text the form writes, the bytes of an in-memory part, or a file.
  struct Segment {
    std::string text;
    const std::vector<std::uint8_t>* bytes = nullptr;
    int fd = -1;
    std::uint64_t length = 0;
  };

  explicit FormStream(std::shared_ptr<const MultipartForm> form) : form_(std::move(form)) {}
  std::optional<HttpError> openSegments();
  // Worker thread, one call at a time: reads pieces until kAheadBytes are waiting, the body is
  // read whole or a read fails.
  void readAhead();
  // The next piece from the cursor, at most `most` bytes; sets `error` when a file cannot be read
  // or changed.
  std::string readPiece(std::size_t most, std::optional<HttpError>& error);
  std::size_t bufferedLocked() const { return buffer_.size() - head_; }

  std::shared_ptr<const MultipartForm> form_;
  std::vector<Segment> segments_;
  std::uint64_t size_ = 0;
  // The reading position: touched by readAhead() only.
  std::size_t segment_ = 0;
  std::uint64_t offset_ = 0;

  std::function<bool(std::function<void()>)> post_;
  std::function<void()> wake_;

  mutable std::mutex mutex_;
  std::string buffer_;
  std::size_t head_ = 0;
  std::uint64_t taken_ = 0;
  bool reading_ = false;
  bool readWhole_ = false;
  bool waiting_ = false;
  std::optional<HttpError> failure_;
};

}  // namespace kit
