#pragma once
// The state one request shares between the caller's side (HttpRequest, UploadRequest: handlers
// attached on the main queue) and the transfer loop (result and progress reported as libcurl
// makes them). Everything reaches the caller as a task of the main queue captured when the
// request began, never from inside the call that reported it.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/net/HttpResult.hpp"

namespace kit {

class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  using JsonHandler = std::function<void(const JsonResult&)>;
  using ProgressHandler = std::function<void(double)>;

  // `clientAlive` turns false when the client that runs the transfer shuts down; from then on
  // nothing more is delivered, so no handler runs after its owner tore the client down.
  Exchange(std::shared_ptr<MainQueue> queue, std::shared_ptr<const std::atomic<bool>> clientAlive);

  const std::shared_ptr<MainQueue>& queue() const { return queue_; }
  bool isClientAlive() const { return clientAlive_->load(); }

  // Main queue. The handler runs once with the result, in a later task even if the result is in.
  void addJsonHandler(JsonHandler handler);
  // Main queue. Replaces the handler that receives upload progress.
  void setProgressHandler(ProgressHandler handler);

  // Any thread. Takes the caller's reference so that the last one is always let go on the main
  // queue: handlers may hold app objects that must die there.
  static void complete(std::shared_ptr<Exchange> self, JsonResult result);
  // Any thread. Fractions that do not rise are dropped on delivery.
  void reportProgress(double fraction);

 private:
  void deliverResult();
  void deliverProgress(double fraction);

  std::shared_ptr<MainQueue> queue_;
  std::shared_ptr<const std::atomic<bool>> clientAlive_;

  std::mutex mutex_;
  std::optional<JsonResult> result_;
  std::vector<JsonHandler> handlers_;

  // Main queue only.
  ProgressHandler progress_;
  double deliveredProgress_ = 0.0;
};

}  // namespace kit
