#pragma once
// The HTTP client's worker: one thread running libcurl's multi interface, so that any number of
// transfers are in flight at once without a thread each. HttpClient hands it transfers to start
// and jobs to run off the main thread (encoding upload forms); results leave through each
// transfer's Exchange, which carries them to the main queue.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/EncodedFormFile.hpp"
#include "platform/net/HttpMethod.hpp"

namespace kit {

class Exchange;

class TransferLoop {
 public:
  struct Limits {
    std::chrono::milliseconds connectTimeout;
    std::chrono::seconds stallTimeout;
    std::uint64_t maxReplyBytes;
  };

  // One request to send. The body is in memory, in an encoded form file, or absent.
  struct Outgoing {
    HttpMethod method = HttpMethod::post;
    std::string url;
    HttpHeaders headers;
    std::optional<std::string> body;
    std::unique_ptr<EncodedFormFile> file;
    bool reportsProgress = false;
    // The whole transfer must end within this time.
    std::chrono::milliseconds deadline{0};
    std::shared_ptr<Exchange> exchange;
  };

  explicit TransferLoop(Limits limits);
  ~TransferLoop();
  TransferLoop(const TransferLoop&) = delete;
  TransferLoop& operator=(const TransferLoop&) = delete;

  // Any thread. Return false, dropping what they were given, once the loop has stopped.
  bool start(Outgoing outgoing);
  bool post(std::function<void()> job);

  // Ends the thread and drops every transfer and job still held: their exchanges and the handlers
  // inside are let go on the calling thread, their temporary files removed. Idempotent.
  void stop();

 private:
  struct Active;

  void run();
  void begin(std::unique_ptr<Outgoing> outgoing);
  void finish(void* easy, int code);

  Limits limits_;
  void* multi_;  // CURLM

  std::mutex mutex_;
  bool stopped_ = false;
  std::vector<std::function<void()>> jobs_;
  std::vector<std::unique_ptr<Outgoing>> incoming_;

  // Loop thread only while it runs; the stopping thread afterwards.
  std::unordered_map<void*, std::unique_ptr<Active>> active_;

  std::thread thread_;
};

}  // namespace kit
