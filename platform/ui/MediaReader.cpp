#include "platform/ui/MediaReader.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <span>
#include <string>

#include "platform/foundation/RegularFile.hpp"
#include "platform/foundation/WorkerThread.hpp"
#include "platform/ui/FfmpegInput.hpp"
#include "platform/ui/FfmpegLibraries.hpp"

namespace kit {

namespace {

std::atomic<int> runningReaders{0};

constexpr std::size_t kReadChunk = std::size_t{1} << 20;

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

}  // namespace

struct MediaReader::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task> tasks;
  std::atomic<bool> stop{false};
  WorkerThread worker;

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
  WorkerThread worker = std::move(state_->worker);
}

void MediaReader::async(Task task) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stop)
      return;
    state_->tasks.push_back(std::move(task));
    if (!state_->worker.started()) {
      ++runningReaders;
      state_->worker = WorkerThread([state = state_] { state->run(); });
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
  const RegularFile file(path);
  if (!file.valid() || file.size() > limit || stop)
    return std::nullopt;
  // Room for what the file says it holds, taken once; what it turns out to hold past that is
  // found a piece at a time.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
  std::vector<std::uint8_t> beyond;
  std::size_t filled = 0;
  for (;;) {
    const bool within = filled < bytes.size();
    if (!within && beyond.empty())
      beyond.resize(kReadChunk);
    const std::span<std::uint8_t> into =
        within ? std::span<std::uint8_t>(bytes).subspan(filled) : std::span<std::uint8_t>(beyond);
    const auto got = boundedRead(file.descriptor(), filled, into, limit, stop);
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
  const RegularFile file(path);
  if (!file.valid() || file.size() > limit || stop)
    return nullptr;
  PictureFile source(file.descriptor(), limit, stop);
  auto image = Image::decode(source, 1, fitting);
  return stop ? nullptr : image;
}

MediaReader::VideoCheck MediaReader::checkVideo(const std::filesystem::path& path,
                                                double timeLimit,
                                                const std::atomic<bool>& stop) {
  VideoCheck check;
  // Its size is what the file system says of it, nothing read.
  if (struct stat status{}; ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
    check.bytes = static_cast<std::uint64_t>(status.st_size);
  std::string error;
  const auto input = FfmpegInput::openFile(path, stop, {timeLimit, 0}, error);
  const AVCodec* codec = nullptr;
  if (!input || stop || input->videoStream(codec, error) < 0)
    return check;
  check.playable = true;
  if (const auto duration = input->format()->duration; duration != AV_NOPTS_VALUE)
    check.seconds = static_cast<double>(duration) / AV_TIME_BASE;
  return check;
}

}  // namespace kit
