/*
 * Carries one request's reply from the thread that produces it to handlers on the main queue.
 * complete() or fail() stores only the first result and schedules deliverResult() on the queue.
 * deliverResult() takes the handlers out under the mutex, calls them outside it, and drops them
 * uncalled once the client is no longer alive. A global counter tracks exchanges not yet settled;
 * settle() takes an exchange off it once, whether by delivery, by dropping the handlers, or by
 * destruction. Progress reports also pass through the queue and reach the handler only while they
 * rise.
 */
#include "platform/net/Exchange.hpp"

#include "platform/net/ReplyRelease.hpp"

#include <utility>

namespace kit {

namespace {

std::atomic<std::size_t> gUnsettledExchanges{0};

HttpError wrongKind() {
  return HttpError{HttpError::Kind::invalidRequest, 0,
                   "The reply was asked for in another form than this handler takes."};
}

}  // namespace

Exchange::Exchange(std::shared_ptr<MainQueue> queue,
                   std::shared_ptr<const std::atomic<bool>> clientAlive,
                   ReplyKind kind)
    : queue_(std::move(queue)), clientAlive_(std::move(clientAlive)), kind_(kind) {
  // Counted here and taken off in settle(), so unsettledCount() reports exchanges whose handlers
  // have been neither run nor dropped.
  ++gUnsettledExchanges;
}

Exchange::~Exchange() {
  settle();
  releaseReply(result_);
}

std::size_t Exchange::unsettledCount() {
  return gUnsettledExchanges.load();
}

void Exchange::settle() {
  // The atomic exchange lets settle() be called from several paths while decrementing the count
  // only once.
  if (unsettled_.exchange(false))
    --gUnsettledExchanges;
}

void Exchange::addJsonHandler(JsonHandler handler) {
  // A null handler is still stored, as an empty shared handler that delivery skips.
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
    // The first handler is kept apart and later ones queue behind it in order. After a delivery
    // both are empty again, so a handler added later becomes the first of a new round.
    if (!firstHandler_ && moreHandlers_.empty())
      firstHandler_ = std::move(handler);
    else
      moreHandlers_.push_back(std::move(handler));
    // A handler added after the result arrived schedules its own delivery with the stored result.
    ready = result_ != nullptr || data_ != nullptr;
  }
  if (ready)
    scheduleDelivery();
}

void Exchange::addDataHandler(DataHandler handler) {
  bool ready;
  {
    std::lock_guard lock(mutex_);
    dataHandlers_.push_back(std::move(handler));
    ready = result_ != nullptr || data_ != nullptr;
  }
  if (ready)
    scheduleDelivery();
}

void Exchange::scheduleDelivery() {
  deliverLater(shared_from_this());
}

void Exchange::deliverLater(std::shared_ptr<Exchange> self) {
  auto queue = self->queue_.lock();
  // The queue is held weakly, and once it is gone nothing can deliver.
  if (!queue) {
    // No one is left to deliver to; the handlers go now, and with them any cycle through a
    // request object that one of them holds.
    self->dropHandlers();
    return;
  }
  queue->async([self = std::move(self)] { self->deliverResult(); });
}

void Exchange::dropHandlers() {
  // Moved into locals so the handlers and the reader are destroyed when this function returns,
  // after the mutex has been released.
  SharedJsonHandler first;
  std::vector<SharedJsonHandler> handlers;
  std::vector<DataHandler> dataHandlers;
  Reader reader;
  {
    std::lock_guard lock(mutex_);
    first = std::exchange(firstHandler_, nullptr);
    handlers.swap(moreHandlers_);
    dataHandlers.swap(dataHandlers_);
    reader = std::exchange(reader_, nullptr);
  }
  progress_ = nullptr;
  settle();
}

void Exchange::setReader(Reader reader) {
  std::lock_guard lock(mutex_);
  reader_ = std::move(reader);
}

void Exchange::setProgressHandler(ProgressHandler handler) {
  progress_ = std::move(handler);
}

void Exchange::complete(std::shared_ptr<Exchange> self, JsonResult result) {
  Reader reader;
  std::shared_ptr<const JsonResult> made;
  {
    std::lock_guard lock(self->mutex_);
    // Only the first completion counts, and a later one of either kind is ignored.
    if (self->result_ || self->data_)
      return;
    self->result_ = std::make_shared<const JsonResult>(std::move(result));
    // The reader runs early only for JSON exchanges; otherwise it stays in place and
    // deliverResult() takes it.
    if (self->reader_ && self->kind_ == ReplyKind::json) {
      reader = std::exchange(self->reader_, nullptr);
      made = self->result_;
    }
  }
  // Read here, on the thread that made the result, so the main queue gets finished work.
  if (reader && self->clientAlive_->load())
    reader(made);
  // The reader and the result it saw are released on this thread before the delivery is scheduled.
  reader = nullptr;
  made.reset();
  deliverLater(std::move(self));
}

void Exchange::complete(std::shared_ptr<Exchange> self, DataResult result) {
  {
    std::lock_guard lock(self->mutex_);
    if (self->result_ || self->data_)
      return;
    self->data_ = std::make_shared<const DataResult>(std::move(result));
  }
  deliverLater(std::move(self));
}

void Exchange::fail(std::shared_ptr<Exchange> self, HttpError error) {
  // The error takes the form the handlers wait for, so data handlers get it instead of the
  // wrong-kind failure.
  if (self->kind_ == ReplyKind::data)
    complete(std::move(self), DataResult::failure(std::move(error)));
  else
    complete(std::move(self), JsonResult::failure(std::move(error)));
}

void Exchange::reportProgress(double fraction) {
  if (auto queue = queue_.lock())
    queue->async([self = shared_from_this(), fraction] { self->deliverProgress(fraction); });
}

void Exchange::deliverResult() {
  SharedJsonHandler first;
  std::vector<SharedJsonHandler> handlers;
  std::vector<DataHandler> dataHandlers;
  std::shared_ptr<const JsonResult> result;
  std::shared_ptr<const DataResult> data;
  Reader reader;
  bool alive;
  {
    std::lock_guard lock(mutex_);
    if (!result_ && !data_)
      return;
    reader = std::exchange(reader_, nullptr);
    first = std::exchange(firstHandler_, nullptr);
    handlers.swap(moreHandlers_);
    dataHandlers.swap(dataHandlers_);
    // When the client is gone, the handlers are taken out and destroyed without being called.
    alive = clientAlive_->load();
    if (alive) {
      result = result_;
      data = data_;
    }
  }
  // No progress follows the result; letting the handler go also breaks a cycle through a request
  // object that the handler captured.
  progress_ = nullptr;
  if (!alive) {
    settle();
    return;
  }
  // A reader set after the result came in reads it here, before the handlers.
  if (reader && result)
    reader(result);
  reader = nullptr;
  // JSON handlers waiting on a data reply get an invalidRequest failure instead, and data handlers
  // waiting on a JSON reply get the same below.
  if (!result && (first || !handlers.empty()))
    result = std::make_shared<const JsonResult>(JsonResult::failure(wrongKind()));
  if (first)
    first(result);
  for (auto& handler : handlers) {
    if (handler)
      handler(result);
  }
  for (auto& handler : dataHandlers) {
    if (!handler)
      continue;
    if (data)
      handler(*data);
    else
      handler(DataResult::failure(wrongKind()));
  }
  releaseReply(result);
  settle();
}

void Exchange::deliverProgress(double fraction) {
  // Progress only rises: after 0.5 has been delivered, a report of 0.4 or 0.5 is dropped.
  if (!clientAlive_->load() || fraction <= deliveredProgress_)
    return;
  deliveredProgress_ = fraction;
  if (progress_)
    progress_(fraction);
}

}  // namespace kit
