#include "platform/net/Exchange.hpp"

#include "platform/net/ReplyRelease.hpp"

namespace kit {

Exchange::Exchange(std::shared_ptr<MainQueue> queue,
                   std::shared_ptr<const std::atomic<bool>> clientAlive)
    : queue_(std::move(queue)), clientAlive_(std::move(clientAlive)) {}

Exchange::~Exchange() {
  releaseReply(result_);
}

void Exchange::addJsonHandler(JsonHandler handler) {
  if (!handler)
    return addJsonHandler(SharedJsonHandler());
  addJsonHandler(
      SharedJsonHandler([handler = std::move(handler)](std::shared_ptr<const JsonResult> result) {
        handler(*result);
      }));
}

void Exchange::addJsonHandler(SharedJsonHandler handler) {
  bool ready;
  {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
    ready = result_ != nullptr;
  }
  if (ready)
    queue_->async([self = shared_from_this()] { self->deliverResult(); });
}

void Exchange::setProgressHandler(ProgressHandler handler) {
  progress_ = std::move(handler);
}

void Exchange::complete(std::shared_ptr<Exchange> self, JsonResult result) {
  {
    std::lock_guard lock(self->mutex_);
    if (self->result_)
      return;
    self->result_ = std::make_shared<const JsonResult>(std::move(result));
  }
  auto queue = self->queue_;
  queue->async([self = std::move(self)] { self->deliverResult(); });
}

void Exchange::reportProgress(double fraction) {
  queue_->async([self = shared_from_this(), fraction] { self->deliverProgress(fraction); });
}

void Exchange::deliverResult() {
  std::vector<SharedJsonHandler> handlers;
  std::shared_ptr<const JsonResult> result;
  {
    std::lock_guard lock(mutex_);
    if (!result_)
      return;
    handlers.swap(handlers_);
    if (clientAlive_->load())
      result = result_;
  }
  // No progress follows the result; letting the handler go also breaks a cycle through a request
  // object that the handler captured.
  progress_ = nullptr;
  if (!result)
    return;
  for (auto& handler : handlers) {
    if (handler)
      handler(result);
  }
  releaseReply(result);
}

void Exchange::deliverProgress(double fraction) {
  if (!clientAlive_->load() || fraction <= deliveredProgress_)
    return;
  deliveredProgress_ = fraction;
  if (progress_)
    progress_(fraction);
}

}  // namespace kit
