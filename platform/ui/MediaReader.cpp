#include "platform/ui/MediaReader.hpp"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <string>

#include "platform/foundation/RegularFile.hpp"
#include "platform/foundation/WorkerThread.hpp"
#include "platform/ui/FfmpegInput.hpp"
#include "platform/ui/FfmpegLibraries.hpp"

namespace kit {

namespace {

std::atomic<int> runningReaders{0};

constexpr std::size_t kReadChunk = std::size_t{1} << 20;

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
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(file.size()));
  // The file may grow while it is read: never past the limit.
  for (;;) {
    if (stop)
      return std::nullopt;
    const std::size_t at = bytes.size();
    bytes.resize(at + kReadChunk);
    const auto got = ::read(file.descriptor(), bytes.data() + at, kReadChunk);
    if (got < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    if (got < 0)
      return std::nullopt;
    bytes.resize(at + static_cast<std::size_t>(got));
    if (bytes.size() > limit)
      return std::nullopt;
    if (got == 0)
      return bytes;
  }
}

std::shared_ptr<Image> MediaReader::readPicture(const std::filesystem::path& path,
                                                std::optional<Size> fitting,
                                                const std::atomic<bool>& stop) {
  const auto bytes = readFile(path, pictureByteLimit(), stop);
  if (!bytes || stop)
    return nullptr;
  return Image::decode(*bytes, 1, fitting);
}

MediaReader::VideoCheck MediaReader::checkVideo(const std::filesystem::path& path,
                                                double timeLimit,
                                                const std::atomic<bool>& stop) {
  VideoCheck check;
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
