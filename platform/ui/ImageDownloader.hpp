#pragma once
// Fetches images and files by address through the HTTP client. Requests for an address that is
// already on its way share that one transfer. Images are decoded on a worker thread, within the
// decoder's pixel budget (Image::maxPixels). Every completion runs on the main queue, in a later
// task, never inside the call that asked. The image cache sits in front of it; screens that want
// no caching (or only the bytes) call it directly. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/Bytes.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageLoadError.hpp"

namespace kit {

class HttpRequest;

class ImageDownloader {
 public:
  using DataCompletion =
      std::function<void(std::shared_ptr<const Bytes> data, std::optional<ImageLoadError> error)>;
  // On success `image` is set and so is `data`, the bytes it was decoded from.
  using ImageCompletion = std::function<void(std::shared_ptr<Image> image,
                                             std::shared_ptr<const Bytes> data,
                                             std::optional<ImageLoadError> error)>;

  // Decodes on `worker`, which the caller may share with other work of its own (the image cache
  // writes its files there); without one the downloader starts its own.
  explicit ImageDownloader(std::shared_ptr<BackgroundQueue> worker = nullptr);
  // Completions still outstanding are never called.
  ~ImageDownloader();
  ImageDownloader(const ImageDownloader&) = delete;
  ImageDownloader& operator=(const ImageDownloader&) = delete;

  // The bytes at `address` (HTTP or HTTPS; a reply other than 2xx is a failure).
  void downloadData(const std::string& address, DataCompletion completion);
  // The image at `address`, decoded off the main thread.
  void downloadImage(const std::string& address, ImageCompletion completion);

  // Addresses with a transfer in flight.
  std::size_t activeDownloadCount() const { return pending_.size(); }
  // Those waiting for the transfer in flight for `address` (none when there is none).
  std::size_t waiterCount(const std::string& address) const {
    const auto found = pending_.find(address);
    return found == pending_.end() ? 0 : found->second.waiters.size();
  }

  // Decodes `data` on `worker` and hands the image (none when the bytes are no image within the
  // budget) to `done` on the current main queue, unless `alive` has turned false by then.
  static void decode(BackgroundQueue& worker,
                     std::shared_ptr<const Bytes> data,
                     std::shared_ptr<bool> alive,
                     std::function<void(std::shared_ptr<Image>)> done);

 private:
  struct Pending {
    std::vector<DataCompletion> waiters;
    std::shared_ptr<HttpRequest> request;
  };
  void finish(const std::string& address,
              std::shared_ptr<const Bytes> data,
              std::optional<ImageLoadError> error);

  std::shared_ptr<BackgroundQueue> worker_;
  std::unordered_map<std::string, Pending> pending_;
  // Turns false when the downloader goes, so replies and decodes that arrive later reach nobody.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
