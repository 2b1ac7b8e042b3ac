#include "platform/ui/MediaReader.hpp"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/ui/FfmpegLibraries.hpp"

namespace kit {

namespace {

std::atomic<int> runningReaders{0};

// The containers of the extensions the picker lists as videos, by FFmpeg's demuxer names. A
// playlist or any other format that opens further files is not among them.
constexpr char kVideoFormats[] = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

// An open descriptor, closed when it goes.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0)
      ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

// Opens `path` for reading without waiting (a FIFO with no writer, a device) and keeps it only
// when it is a regular file; -1 otherwise. `size` gets its size.
int openRegularFile(const std::filesystem::path& path, std::uint64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
    ::close(fd);
    return -1;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  return fd;
}

// Reads the bytes of the file `fd` from `offset` into `into`, as many as it has up to its end, a
// piece at a time; how many it read. None when reading fails, `stop` is set, or the file goes on
// past `limit` bytes: the limit is kept here, as the bytes come, since a file's reported size
// may be wrong (files under /proc report none) or change while it is read.
std::optional<std::size_t> boundedRead(int fd,
                                       std::uint64_t offset,
                                       std::span<std::uint8_t> into,
                                       std::uint64_t limit,
                                       const std::atomic<bool>& stop) {
  std::size_t filled = 0;
  while (filled < into.size()) {
    if (stop)
      return std::nullopt;
    const std::uint64_t at = offset + filled;
    // One byte past the limit is asked for, to find whether the file has it.
    const std::uint64_t allowed = at > limit ? 1 : limit - at + 1;
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>({into.size() - filled, kReadChunk, allowed}));
    const auto got = ::pread(fd, into.data() + filled, wanted, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return std::nullopt;
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
    if (offset + filled > limit)
      return std::nullopt;
  }
  return filled;
}

// A picture file, read as the decoder asks for its pieces.
class PictureFile : public Image::Source {
 public:
  PictureFile(int fd, std::uint64_t limit, const std::atomic<bool>& stop)
      : fd_(fd), limit_(limit), stop_(stop) {}
  std::optional<std::size_t> read(std::uint64_t offset, std::span<std::uint8_t> into) override {
    return boundedRead(fd_, offset, into, limit_, stop_);
  }

 private:
  int fd_;
  std::uint64_t limit_;
  const std::atomic<bool>& stop_;
};

// What FFmpeg reads a video through: the descriptor, the stop flag and the time limit.
struct VideoSource {
  int fd = -1;
  const std::atomic<bool>* stop = nullptr;
  std::chrono::steady_clock::time_point deadline;

  bool expired() const { return stop->load() || std::chrono::steady_clock::now() >= deadline; }

  static int interrupted(void* opaque) {
    return static_cast<const VideoSource*>(opaque)->expired() ? 1 : 0;
  }
  static int read(void* opaque, std::uint8_t* buffer, int size) {
    const auto* source = static_cast<const VideoSource*>(opaque);
    if (source->expired())
      return AVERROR_EXIT;
    for (;;) {
      const auto got = ::read(source->fd, buffer, static_cast<std::size_t>(size));
      if (got > 0)
        return static_cast<int>(got);
      if (got == 0)
        return AVERROR_EOF;
      if (errno != EINTR)
        return AVERROR(errno);
    }
  }
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    const auto* source = static_cast<const VideoSource*>(opaque);
    if (whence == AVSEEK_SIZE) {
      struct stat status {};
      return ::fstat(source->fd, &status) == 0 ? static_cast<std::int64_t>(status.st_size)
                                               : AVERROR(errno);
    }
    const off_t at = ::lseek(source->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
  }
};

}  // namespace

struct MediaReader::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task> tasks;
  std::atomic<bool> stop{false};
  std::thread worker;

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop.load() || !tasks.empty(); });
      if (stop)
        break;
      Task task = std::move(tasks.front());
      tasks.pop_front();
      lock.unlock();
      task(stop);
      task = nullptr;  // what it captured goes here, on the worker
      lock.lock();
    }
    lock.unlock();
    --runningReaders;
  }
};

MediaReader::MediaReader() : state_(std::make_shared<State>()) {}

MediaReader::~MediaReader() {
  std::deque<Task> dropped;
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
    dropped.swap(state_->tasks);
  }
  state_->wake.notify_all();
  // The worker ends at its next step; waiting for that is the background queue's, never the
  // caller's. It keeps the state alive until then.
  if (state_->worker.joinable()) {
    auto worker = std::make_shared<std::thread>(std::move(state_->worker));
    BackgroundQueue::shared().async([worker] { worker->join(); });
  }
}

void MediaReader::async(Task task) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stop)
      return;
    state_->tasks.push_back(std::move(task));
    if (!state_->worker.joinable()) {
      ++runningReaders;
      state_->worker = std::thread([state = state_] { state->run(); });
      return;
    }
  }
  state_->wake.notify_one();
}

int MediaReader::runningWorkers() {
  return runningReaders.load();
}

std::uint64_t MediaReader::pictureByteLimit() {
  // Four bytes a pixel stored as they are (a PNG without compression), one more for row filters
  // and block headers, and 16 MiB of metadata (colour profiles, previews).
  const std::uint64_t pixels = Image::maxPixels();
  const std::uint64_t cap = std::numeric_limits<std::uint64_t>::max() / 8;
  return (pixels > cap ? cap : pixels) * 5 + (std::uint64_t{16} << 20);
}

std::optional<std::vector<std::uint8_t>> MediaReader::readFile(const std::filesystem::path& path,
                                                               std::uint64_t limit,
                                                               const std::atomic<bool>& stop) {
  std::uint64_t size = 0;
  const Descriptor file(openRegularFile(path, size));
  if (file.fd < 0 || size > limit || stop)
    return std::nullopt;
  // Room for what the file says it holds, taken once; what it turns out to hold past that is
  // found a piece at a time.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::vector<std::uint8_t> beyond;
  std::size_t filled = 0;
  for (;;) {
    const bool within = filled < bytes.size();
    if (!within && beyond.empty())
      beyond.resize(kReadChunk);
    const std::span<std::uint8_t> into =
        within ? std::span<std::uint8_t>(bytes).subspan(filled) : std::span<std::uint8_t>(beyond);
    const auto got = boundedRead(file.fd, filled, into, limit, stop);
    if (!got)
      return std::nullopt;
    if (*got == 0) {
      bytes.resize(filled);
      return bytes;
    }
    if (!within)
      bytes.insert(bytes.end(), beyond.begin(), beyond.begin() + static_cast<std::ptrdiff_t>(*got));
    filled += *got;
  }
}

std::shared_ptr<Image> MediaReader::readPicture(const std::filesystem::path& path,
                                                std::optional<Size> fitting,
                                                const std::atomic<bool>& stop) {
  const std::uint64_t limit = pictureByteLimit();
  std::uint64_t size = 0;
  const Descriptor file(openRegularFile(path, size));
  if (file.fd < 0 || size > limit || stop)
    return nullptr;
  PictureFile source(file.fd, limit, stop);
  auto image = Image::decode(source, 1, fitting);
  return stop ? nullptr : image;
}

std::optional<double> MediaReader::videoDuration(const std::filesystem::path& path,
                                                 double timeLimit,
                                                 const std::atomic<bool>& stop) {
  const FfmpegLibraries* ff = FfmpegLibraries::get();
  if (!ff || stop)
    return std::nullopt;
  std::uint64_t size = 0;
  const Descriptor file(openRegularFile(path, size));
  if (file.fd < 0)
    return std::nullopt;
  static std::once_flag quiet;
  // A file that is not a video is answered by the result; FFmpeg's messages would only repeat it.
  std::call_once(quiet, [ff] { ff->av_log_set_level(AV_LOG_FATAL); });
  VideoSource source{file.fd, &stop,
                     std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(timeLimit))};
  constexpr int kBufferSize = 64 * 1024;
  auto* buffer = static_cast<unsigned char*>(ff->av_malloc(kBufferSize));
  if (!buffer)
    return std::nullopt;
  AVIOContext* io = ff->avio_alloc_context(buffer, kBufferSize, 0, &source, &VideoSource::read,
                                           nullptr, &VideoSource::seek);
  if (!io) {
    ff->av_free(buffer);
    return std::nullopt;
  }
  AVFormatContext* format = ff->avformat_alloc_context();
  std::optional<double> seconds;
  if (format) {
    format->pb = io;
    format->interrupt_callback = {&VideoSource::interrupted, &source};
    AVDictionary* options = nullptr;
    ff->av_dict_set(&options, "protocol_whitelist", "file", 0);
    ff->av_dict_set(&options, "format_whitelist", kVideoFormats, 0);
    // Opening fails and frees the context when the container is not one of the formats above.
    const int opened = ff->avformat_open_input(&format, path.c_str(), nullptr, &options);
    ff->av_dict_free(&options);
    if (opened == 0) {
      // Reading the streams' details decodes a few frames, refused over the pixel budget.
      std::vector<AVDictionary*> streamOptions(format->nb_streams, nullptr);
      const std::string maxPixels = std::to_string(
          std::min<std::uint64_t>(Image::maxPixels(), std::numeric_limits<int>::max()));
      for (auto& streamOption : streamOptions)
        ff->av_dict_set(&streamOption, "max_pixels", maxPixels.c_str(), 0);
      const int found = ff->avformat_find_stream_info(
          format, streamOptions.empty() ? nullptr : streamOptions.data());
      for (auto& streamOption : streamOptions)
        ff->av_dict_free(&streamOption);
      if (found >= 0 && format->duration != AV_NOPTS_VALUE && !source.expired())
        seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
      ff->avformat_close_input(&format);
    }
  }
  // FFmpeg may have replaced the buffer it was given; the context holds the one to free.
  ff->av_free(io->buffer);
  ff->avio_context_free(&io);
  return seconds;
}

}  // namespace kit
