#pragma once
// The state one request shares between the caller's side (HttpRequest, UploadRequest: handlers
// attached on the main queue) and the transfer loop (result and progress reported as libcurl
// makes them). Everything reaches the caller as a task of the main queue captured when the
// request began, never from inside the call that reported it.

#include <atomic>
#include <cstddef>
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
  // Shares the result instead of borrowing it: the value is never copied on its way.
  using SharedJsonHandler = std::function<void(std::shared_ptr<const JsonResult>)>;
  using DataHandler = std::function<void(const DataResult&)>;
  using ProgressHandler = std::function<void(double)>;
  // Reads a JSON result where it is made, before it is delivered. It must own what it reads and
  // touch nothing of the main thread's: it may run on the client's worker thread.
  using Reader = std::function<void(const std::shared_ptr<const JsonResult>&)>;
  // How the body is handed over: parsed as JSON, or as the bytes that came with the status.
  enum class ReplyKind { json, data };

  // `clientAlive` turns false when the client that runs the transfer shuts down; from then on
  // nothing more is delivered, so no handler runs after its owner tore the client down.
  Exchange(std::shared_ptr<MainQueue> queue,
           std::shared_ptr<const std::atomic<bool>> clientAlive,
           ReplyKind kind = ReplyKind::json);
  // A large result is freed off the main thread (see releaseReply).
  ~Exchange();

  bool isClientAlive() const { return clientAlive_->load(); }
  ReplyKind replyKind() const { return kind_; }

  // Main queue. The handler runs once with the result, in a later task even if the result is in.
  void addJsonHandler(JsonHandler handler);
  void addJsonHandler(SharedJsonHandler handler);
  // Main queue. The same for a data exchange. A handler of the other kind than the exchange's
  // is not left waiting: it gets a failure saying the reply was asked for in the other form.
  void addDataHandler(DataHandler handler);
  // Main queue. Runs `reader` once with the JSON result: on the thread that completes the exchange
  // (the worker thread that parsed a large reply) before the delivery is queued, or, when the
  // result is in already, on the main queue just before the handlers. Nothing runs once the
  // client has shut down, nor for a data exchange.
  void setReader(Reader reader);
  // Main queue. Replaces the handler that receives upload progress.
  void setProgressHandler(ProgressHandler handler);

  // Any thread. Takes the caller's reference so that the last one is let go on the main queue:
  // handlers may hold app objects that must die there. Once that queue is gone, nothing is
  // delivered and the reference goes here.
  static void complete(std::shared_ptr<Exchange> self, JsonResult result);
  static void complete(std::shared_ptr<Exchange> self, DataResult result);
  // Any thread. Completes with `error` in the exchange's own kind.
  static void fail(std::shared_ptr<Exchange> self, HttpError error);
  // Any thread. Fractions that do not rise are dropped on delivery.
  void reportProgress(double fraction);

  // Any thread. Exchanges in the process whose result has not been handed to their handlers on
  // the main queue yet, nor dropped: tests wait for none to be left.
  static std::size_t unsettledCount();

 private:
  void deliverResult();
  void scheduleDelivery();
  void deliverProgress(double fraction);
  // Posts the delivery to the queue the request began on; when that queue is gone, drops the
  // handlers instead.
  static void deliverLater(std::shared_ptr<Exchange> self);
  void dropHandlers();
  // Takes the exchange out of unsettledCount(), once.
  void settle();

  // Held weakly: the queue holds the deliveries posted to it, and a queue replaced has no one to
  // deliver to.
  std::weak_ptr<MainQueue> queue_;
  std::shared_ptr<const std::atomic<bool>> clientAlive_;
  const ReplyKind kind_;

  std::mutex mutex_;
  // Made once on the transfer thread and then only read: every handler shares it.
  std::shared_ptr<const JsonResult> result_;
  // Nearly every request has one handler: it is held in place, any further ones after it.
  SharedJsonHandler firstHandler_;
  std::vector<SharedJsonHandler> moreHandlers_;
  Reader reader_;
  std::shared_ptr<const DataResult> data_;
  std::vector<DataHandler> dataHandlers_;

  std::atomic<bool> unsettled_{true};

  // Main queue only.
  ProgressHandler progress_;
  double deliveredProgress_ = 0.0;
};

}  // namespace kit
