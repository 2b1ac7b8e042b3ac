/*
 * Builds an upload body as an ordered list of segments and streams it through a bounded buffer.
 * The segments are part header text, in-memory bytes, open files, line breaks and the closing
 * delimiter. open() opens every file and reads the first pieces itself. After that, readAhead()
 * runs as a posted job on the worker thread and fills buffer_ from the segment cursor, while
 * take() drains buffer_ on the main thread and posts the next readAhead(). mutex_ guards the
 * buffer and the flags both sides share: reading_ keeps one readAhead() running at a time, and
 * waiting_ asks it to call wake_.
 */
#include "platform/net/FormStream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/net/MultipartForm.hpp"

namespace kit {

namespace {

// `error` is an errno value; with 0 no system text is appended, so (0, "is not a regular file")
// gives "The file to send is not a regular file."
HttpError unreadable(int error, std::string_view what) {
  return HttpError{HttpError::Kind::fileUnreadable, error,
                   "The file to send " + std::string(what) +
                       (error ? ": " + std::generic_category().message(error) : "") + "."};
}

HttpError changed() {
  return HttpError{HttpError::Kind::fileUnreadable, 0,
                   "The file to send changed while it was being sent."};
}

// Opens `path` for reading without waiting for a writer or a device: a FIFO or a device is
// refused, whatever it would have given.
HttpResult<int> openRegularFile(const std::filesystem::path& path,
                                std::uint64_t maxBytes,
                                std::uint64_t& length) {
  // O_NONBLOCK keeps open() from blocking on a FIFO with no writer, O_CLOEXEC keeps the descriptor
  // out of child processes, and O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return HttpResult<int>::failure(unreadable(errno, "cannot be opened"));
  // fstat on the descriptor, not the path, so the checks apply to the file actually opened.
  struct stat status {};
  std::optional<HttpError> error;
  if (fstat(fd, &status) != 0) {
    error = unreadable(errno, "cannot be opened");
  } else if (!S_ISREG(status.st_mode)) {
    error = unreadable(0, "is not a regular file");
  } else if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
    error = HttpError{HttpError::Kind::fileTooLarge, 0,
                      "The file to send is larger than " + std::to_string(maxBytes) + " bytes."};
  }
  // On any refusal the descriptor is closed here, since no Segment owns it yet, and `length` is
  // left untouched.
  if (error) {
    ::close(fd);
    return HttpResult<int>::failure(std::move(*error));
  }
  length = static_cast<std::uint64_t>(status.st_size);
  return HttpResult<int>::success(fd);
}

}  // namespace

HttpResult<std::shared_ptr<FormStream>> FormStream::open(
    std::shared_ptr<const MultipartForm> form) {
  using Result = HttpResult<std::shared_ptr<FormStream>>;
  // Built with new because the constructor is private.
  std::shared_ptr<FormStream> stream(new FormStream(std::move(form)));
  if (auto error = stream->openSegments())
    return Result::failure(std::move(*error));
  // readAhead() runs here directly rather than posted; reading_ is raised as take() raises it
  // before posting, and readAhead() lowers it when it stops.
  stream->reading_ = true;
  stream->readAhead();
  // A file that already reads short, long or with an error fails open() rather than the transfer.
  if (auto error = stream->failure())
    return Result::failure(std::move(*error));
  return Result::success(std::move(stream));
}

std::optional<HttpError> FormStream::openSegments() {
  const auto lineBreak = std::string(MultipartForm::kLineBreak);
  for (const auto& part : form_->parts()) {
    segments_.push_back({form_->partHeader(part)});
    if (part.source) {
      Segment file;
      // On failure, files already opened sit in segments_ and are closed by the destructor.
      auto opened = openRegularFile(*part.source, part.maxFileBytes, file.length);
      if (!opened.isSuccess())
        return *opened.error();
      file.fd = *opened.value();
      segments_.push_back(std::move(file));
    } else {
      // Points at the part's bytes inside form_, which this stream keeps alive, so they are not
      // copied.
      segments_.push_back({{}, &part.bytes, -1, part.bytes.size()});
    }
    segments_.push_back({lineBreak});
  }
  segments_.push_back({form_->closingDelimiter()});
  // Text segments were pushed with length 0 and get it here. For example, header 120 + file 5000 +
  // break 2 + delimiter 40 gives size_ 5162.
  for (auto& segment : segments_) {
    if (!segment.bytes && segment.fd < 0)
      segment.length = segment.text.size();
    size_ += segment.length;
  }
  return std::nullopt;
}

FormStream::~FormStream() {
  for (const auto& segment : segments_) {
    if (segment.fd >= 0)
      ::close(segment.fd);
  }
}

void FormStream::connect(std::function<bool(std::function<void()>)> post,
                         std::function<void()> wake) {
  post_ = std::move(post);
  wake_ = std::move(wake);
}

std::string FormStream::readPiece(std::size_t most, std::optional<HttpError>& error) {
  std::string piece;
  while (piece.size() < most && segment_ < segments_.size()) {
    const Segment& segment = segments_[segment_];
    const std::size_t room = most - piece.size();
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(room, segment.length - offset_));
    if (segment.fd >= 0) {
      const std::size_t start = piece.size();
      piece.resize(start + want);
      ssize_t got = 0;
      if (want > 0) {
        do {
          // pread reads at offset_ without moving a shared file position; a short read is kept and
          // the loop goes on in the same segment.
          got = ::pread(segment.fd, piece.data() + start, want, static_cast<off_t>(offset_));
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
          error = unreadable(errno, "cannot be read");
          return piece;
        }
        // Zero bytes before the opened length means the file shrank.
        if (got == 0) {
          error = changed();
          return piece;
        }
      }
      piece.resize(start + static_cast<std::size_t>(got));
      offset_ += static_cast<std::uint64_t>(got);
      if (offset_ == segment.length) {
        // Past the length it had when opened there must be nothing left.
        char more = 0;
        ssize_t extra = 0;
        do {
          extra = ::pread(segment.fd, &more, 1, static_cast<off_t>(offset_));
        } while (extra < 0 && errno == EINTR);
        // One more byte means the file grew; an error is reported as unreadable.
        if (extra != 0) {
          error = extra > 0 ? changed() : unreadable(errno, "cannot be read");
          return piece;
        }
      }
    } else {
      const char* data = segment.bytes ? reinterpret_cast<const char*>(segment.bytes->data())
                                       : segment.text.data();
      piece.append(data + offset_, want);
      offset_ += want;
    }
    // A zero-length segment is passed straight through here.
    if (offset_ == segment.length) {
      ++segment_;
      offset_ = 0;
    }
  }
  return piece;
}

void FormStream::readAhead() {
  for (;;) {
    std::size_t room = 0;
    {
      std::lock_guard lock(mutex_);
      if (failure_ || readWhole_ || bufferedLocked() >= kAheadBytes) {
        reading_ = false;
        return;
      }
      // With 300 KiB buffered, room is min(256 KiB, 512 − 300 = 212 KiB) = 212 KiB.
      room = std::min(kPieceBytes, kAheadBytes - bufferedLocked());
    }
    std::optional<HttpError> error;
    // Read outside the lock: the cursor is touched only by the single running readAhead(), and
    // take() may drain meanwhile.
    std::string piece = readPiece(room, error);
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      // Consumed bytes are dropped only now, so take() never copies from a buffer being shifted.
      if (head_ > 0) {
        buffer_.erase(0, head_);
        head_ = 0;
      }
      buffer_ += piece;
      if (error)
        failure_ = std::move(error);
      else if (segment_ == segments_.size())
        readWhole_ = true;
      // A waiting take() is woken on end and failure too, so the paused transfer resumes and sees
      // ended or failed.
      wake = std::exchange(waiting_, false);
    }
    if (wake && wake_)
      wake_();
  }
}

FormStream::Taken FormStream::take(char* buffer, std::size_t capacity) {
  Taken taken;
  bool ask = false;
  {
    std::lock_guard lock(mutex_);
    // Once failed, any buffered bytes are dropped and nothing more is handed out.
    if (failure_)
      return {0, Status::failed};
    taken.count = std::min(capacity, bufferedLocked());
    std::memcpy(buffer, buffer_.data() + head_, taken.count);
    head_ += taken.count;
    taken_ += taken.count;
    if (head_ == buffer_.size()) {
      buffer_.clear();
      head_ = 0;
    }
    // A read is asked for only when none runs, the body is not read whole, and fewer than
    // kPieceBytes remain, e.g. 100 KiB left after taking.
    ask = !reading_ && !readWhole_ && bufferedLocked() < kPieceBytes;
    // Raised under the lock before posting, so two take() calls cannot start two readAhead() jobs.
    reading_ = reading_ || ask;
    if (taken.count == 0) {
      // Nothing copied gives ended only once everything was read; otherwise it gives waiting and
      // waiting_ asks the next readAhead() to wake.
      taken.status = readWhole_ ? Status::ended : Status::waiting;
      waiting_ = taken.status == Status::waiting;
    }
  }
  // The job holds the stream so it lives until the job runs; if there is no post_ or it refuses,
  // reading_ is lowered so a later take() asks again.
  if (ask && !(post_ && post_([self = shared_from_this()] { self->readAhead(); }))) {
    std::lock_guard lock(mutex_);
    reading_ = false;
  }
  return taken;
}

bool FormStream::atStart() const {
  std::lock_guard lock(mutex_);
  return taken_ == 0;
}

std::optional<HttpError> FormStream::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

std::size_t FormStream::buffered() const {
  std::lock_guard lock(mutex_);
  return bufferedLocked();
}

}  // namespace kit
