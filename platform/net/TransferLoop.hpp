#pragma once
// The HTTP client's engine: libcurl's multi interface driven from the main run loop, so that any
// number of transfers are in flight at once on the main thread, with no thread hand-off on the
// way out or back. It is a MainQueue source: the transfers' sockets sit in an epoll set the loop
// keeps as libcurl asks, the main loop polls that one descriptor together with its tasks, and
// libcurl acts on whichever socket is ready. Requests started during one turn are sent together
// on the next. Results leave through each transfer's Exchange as main-queue tasks. Encoding
// upload forms, and reading the files of forms sent as they are read, runs on a worker thread of
// its own.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/net/EncodedFormFile.hpp"
#include "platform/net/FormStream.hpp"
#include "platform/net/HttpMethod.hpp"

namespace kit {

class Exchange;

class TransferLoop final : public MainQueue::Source,
                           public std::enable_shared_from_this<TransferLoop> {
 public:
  struct Limits {
    std::chrono::milliseconds connectTimeout;
    std::chrono::seconds stallTimeout;
    std::uint64_t maxReplyBytes;
  };

  // One request to send. The body is in memory, in an encoded form file, a form read as it is
  // sent, or absent.
  struct Outgoing {
    HttpMethod method = HttpMethod::post;
    // The address and the caller's header lines.
    std::shared_ptr<const HttpRequestHead> head;
    // The Content-Type sent when the head names none; without it such a request sends none.
    std::string defaultContentType;
    std::optional<std::string> body;
    std::unique_ptr<EncodedFormFile> file;
    std::shared_ptr<FormStream> stream;
    bool reportsProgress = false;
    // The whole transfer must end within this time.
    std::chrono::milliseconds deadline{0};
    // A smaller maximum reply size than the loop's own, for this request alone.
    std::optional<std::uint64_t> maxReplyBytes;
    std::shared_ptr<Exchange> exchange;

    // The length of a body read as it is sent, from a file or a stream.
    std::uint64_t streamedSize() const { return file ? file->size() : stream ? stream->size() : 0; }
  };

  explicit TransferLoop(Limits limits);
  ~TransferLoop() override;
  TransferLoop(const TransferLoop&) = delete;
  TransferLoop& operator=(const TransferLoop&) = delete;

  // Main thread. Starts the transfer on the current main queue, which from then on drives it: it
  // is sent on the queue's next turn, which does not wait (or, while libcurl still loads in the
  // background, on the turn after it is loaded). Once the loop has stopped, drops what it was
  // given without a word. Fails the transfer when libcurl cannot be loaded.
  void start(Outgoing outgoing);
  // Any thread. Runs `job` on the worker thread; returns false, dropping it, once stopped.
  bool post(std::function<void()> job);

  // Main thread. Drops every transfer and job still held: their exchanges and the handlers inside
  // are let go on the calling thread, their temporary files removed; ends the worker thread.
  // Idempotent.
  void stop();

  // MainQueue::Source
  std::optional<std::chrono::steady_clock::duration> prepare(std::vector<pollfd>& fds) override;
  void dispatch(std::span<const pollfd> fds) override;

 private:
  struct Active;
  struct Callbacks;
  friend struct Callbacks;

  // Makes the current main queue the one that drives the transfers.
  void attach();
  // Makes the multi handle, loading libcurl first when needed; false when it cannot be loaded.
  bool setUpMulti();
  // Keeps `outgoing` until libcurl, loading on another thread, is loaded; then starts every
  // request kept, in order.
  void waitForLibrary(Outgoing outgoing);
  void startWaiting();
  // Lets libcurl act on a ready socket (or, for the timeout socket, on its due timers), then
  // completes whatever finished.
  void act(int socket, int events);
  void collectFinished();
  // Lets a transfer paused for its form stream's next piece go on.
  void resume(const std::shared_ptr<FormStream>& stream);
  // Where the worker reads `stream`'s pieces and how it wakes the transfer.
  void connect(const std::shared_ptr<FormStream>& stream);
  std::unique_ptr<Active> takeIdle();
  void recycle(std::unique_ptr<Active> active);
  void runJobs();

  Limits limits_;
  // Asks epoll to watch `socket` for `events` (POLLIN/POLLOUT), or stops watching it (0).
  void watch(int socket, short events);

  void* multi_ = nullptr;  // CURLM, made at the first request
  std::vector<Outgoing> waitingForLibrary_;
  bool stopped_ = false;
  std::weak_ptr<MainQueue> queue_;
  // The sockets libcurl asked to watch, kept in an epoll set across turns, and when its timers
  // fall due.
  int epoll_ = -1;
  // What each socket is watched for, by its number (0: not watched).
  std::vector<short> sockets_;
  std::size_t watchedSockets_ = 0;
  // Requests were started since libcurl last acted: it acts once, on the loop's next turn.
  bool startPending_ = false;
  std::optional<std::chrono::steady_clock::time_point> timerDue_;
  // The transfers in flight, in no order.
  std::vector<std::unique_ptr<Active>> active_;
  // Finished transfers kept with their easy handles, so the next ones skip setting up a handle.
  std::vector<std::unique_ptr<Active>> idle_;

  std::mutex jobMutex_;
  std::condition_variable jobsPosted_;
  bool jobsStopped_ = false;
  std::vector<std::function<void()>> jobs_;
  std::thread worker_;
};

}  // namespace kit
