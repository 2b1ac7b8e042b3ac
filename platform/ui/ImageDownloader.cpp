/*
 * Shares one transfer among all requests for an address and decodes images off the main thread.
 * The first caller for an address creates a Pending in pending_ and starts the HTTP request; later
 * callers only add waiters, and finish() erases the entry before calling each waiter.
 * downloadImage() adds decoding on top of downloadData() through decode(), which runs
 * Image::decode on the worker queue and posts the result back to the main queue. The shared alive_
 * flag, cleared by the destructor, is checked in every reply and decode callback so none reaches a
 * destroyed downloader.
 */
#include "platform/ui/ImageDownloader.hpp"

#include "platform/foundation/MainQueue.hpp"
#include "platform/net/HttpClient.hpp"

namespace kit {

// Without a given queue a private one is created, so worker_ is never null.
ImageDownloader::ImageDownloader(std::shared_ptr<BackgroundQueue> worker)
    : worker_(worker ? std::move(worker) : std::make_shared<BackgroundQueue>()) {}

ImageDownloader::~ImageDownloader() {
  *alive_ = false;
}

void ImageDownloader::downloadData(const std::string& address, DataCompletion completion) {
  // Even this failure is posted, so the completion never runs inside the call that asked.
  if (address.empty()) {
    MainQueue::shared()->async([completion = std::move(completion)] {
      if (completion)
        completion(nullptr, ImageLoadError{ImageLoadError::Kind::noAddress, "No address given."});
    });
    return;
  }
  // try_emplace leaves an existing Pending untouched; isNew says whether a request must be
  // started.
  auto [it, isNew] = pending_.try_emplace(address);
  it->second.waiters.push_back(std::move(completion));
  if (!isNew)
    return;
  // Image hosts need no credentials: nothing but the address goes out.
  auto request = HttpClient::shared()->requestData(address, {});
  // The request is kept in the Pending until finish() erases the entry.
  it->second.request = request;
  request->responseData([this, alive = alive_, address](const DataResult& result) {
    // The lambda captures this as a raw pointer, so the shared flag is checked before any member
    // is touched.
    if (!*alive)
      return;
    if (const HttpError* error = result.error()) {
      finish(address, nullptr, ImageLoadError{ImageLoadError::Kind::transfer, error->description});
      return;
    }
    const DataReply& reply = *result.value();
    if (!reply.isSuccessStatus()) {
      finish(
          address, nullptr,
          ImageLoadError{ImageLoadError::Kind::badStatus,
                         "The server answered with status " + std::to_string(reply.status) + "."});
      return;
    }
    // The body is copied into one shared buffer that every waiter receives.
    finish(address, std::make_shared<const Bytes>(reply.body), std::nullopt);
  });
}

void ImageDownloader::finish(const std::string& address,
                             std::shared_ptr<const Bytes> data,
                             std::optional<ImageLoadError> error) {
  auto found = pending_.find(address);
  if (found == pending_.end())
    return;
  // The entry is erased before any waiter runs, so a waiter that asks for the same address again
  // starts a fresh transfer.
  auto waiters = std::move(found->second.waiters);
  pending_.erase(found);
  for (auto& waiter : waiters) {
    if (!*alive_)
      return;  // a waiter tore the downloader down
    if (waiter)
      waiter(data, error);
  }
}

void ImageDownloader::downloadImage(const std::string& address, ImageCompletion completion) {
  downloadData(
      address, [this, alive = alive_, completion = std::move(completion)](
                   std::shared_ptr<const Bytes> data, std::optional<ImageLoadError> error) mutable {
        if (!data) {
          if (completion)
            completion(nullptr, nullptr, std::move(error));
          return;
        }
        // decode gets the same alive flag, so a downloader destroyed during decoding never calls
        // the completion.
        decode(*worker_, data, alive,
               [data, completion = std::move(completion)](std::shared_ptr<Image> image) {
                 if (!completion)
                   return;
                 if (image) {
                   completion(std::move(image), data, std::nullopt);
                 } else {
                   completion(nullptr, nullptr,
                              ImageLoadError{ImageLoadError::Kind::undecodable,
                                             "The reply is not an image that can be shown."});
                 }
               });
      });
}

void ImageDownloader::decode(BackgroundQueue& worker,
                             std::shared_ptr<const Bytes> data,
                             std::shared_ptr<bool> alive,
                             std::function<void(std::shared_ptr<Image>)> done) {
  auto queue = MainQueue::shared();
  // The completion and the alive flag belong to the main thread: the worker only carries them
  // back there, and lets go of nothing of theirs.
  auto handOver = std::make_shared<std::pair<std::shared_ptr<bool>, decltype(done)>>(
      std::move(alive), std::move(done));
  // The worker lambda only carries handOver; the callback is read and called on the main queue.
  worker.async([queue, data = std::move(data), handOver = std::move(handOver)]() mutable {
    std::shared_ptr<Image> image = Image::decode(*data);
    queue->async([handOver = std::move(handOver), image = std::move(image)]() mutable {
      // Both the flag and the callback are read on the main thread, after decoding finished on the
      // worker.
      if (*handOver->first && handOver->second)
        handOver->second(std::move(image));
    });
  });
}

}  // namespace kit
