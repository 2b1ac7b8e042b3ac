#pragma once
// The app's image cache: decoded images in memory and downloaded files on disk, each tier kept
// within a byte budget by dropping what was least recently used, in front of an ImageDownloader.
// Screens set image views and buttons from an address through it:
//
//   ImageCache::shared().setImage(cell->imageView(), item.imageURL, placeholder,
//                                 [](auto image, auto error, const std::string& address) {...});
//
// A view remembers the address it was given (ImageView::imageAddress). A view that is given
// another address (or none), or another image by any other means, before the first address's
// image arrives never shows that late image, and the earlier completion is told it was
// superseded, whether the load ended with a picture or a failure. A failed load leaves the
// placeholder. Pictures for views are decoded no larger than the view shows them (see setImage),
// and memory keeps the largest decoded for each address, which serves every view that needs no
// more. Loads look in memory, then on disk, then download; disk reads, decoding and writes run on
// one worker thread, and requests for one address at one size share one load. Completions run on
// the main queue in a later task; a memory hit puts the image on the view at once. Main thread
// only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/Bytes.hpp"
#include "platform/ui/ControlEvent.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageLoadError.hpp"

namespace kit {

class Button;
class ImageDiskStore;
class ImageView;
class View;

class ImageCache {
 public:
  // Settings: the bytes of decoded pixels kept in memory, the bytes of files kept on disk, and
  // the folder those files live in (by default "tavlin/images" in the user's cache folder).
  static constexpr const char* kMemoryBudgetSetting = "image_cache.memory_bytes";
  static constexpr std::uint64_t kDefaultMemoryBudget = 96ull << 20;
  static constexpr const char* kDiskBudgetSetting = "image_cache.disk_bytes";
  static constexpr std::uint64_t kDefaultDiskBudget = 256ull << 20;
  static constexpr const char* kDirectorySetting = "image_cache.directory";

  struct Config {
    std::uint64_t memoryBudget = kDefaultMemoryBudget;
    std::uint64_t diskBudget = kDefaultDiskBudget;
    std::filesystem::path directory;

    static Config fromSettings();
  };

  using Completion = std::function<void(std::shared_ptr<Image> image,
                                        std::optional<ImageLoadError> error,
                                        const std::string& address)>;
  using DataCompletion = std::function<void(std::shared_ptr<const Bytes> data,
                                            std::optional<ImageLoadError> error,
                                            const std::string& address)>;

  // The process's cache, made from the settings on first use; kit::resetAll() drops it.
  static ImageCache& shared();

  explicit ImageCache(Config config);
  // Completions still outstanding are never called; files being written are finished first.
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Shows the image at `address` in `view`: at once from memory, else `placeholder` (none
  // clears the view) until it is loaded. No address shows the placeholder and only cancels.
  // `completion` gets the image, or the error with the placeholder left in place. The picture is
  // decoded just large enough to fill the view at the screen's scale (the whole screen's size for
  // a view not laid out yet), so a photo of many megapixels costs what its view shows.
  void setImage(const std::shared_ptr<ImageView>& view,
                const std::optional<std::string>& address,
                std::shared_ptr<Image> placeholder = nullptr,
                Completion completion = nullptr);
  // The same for the image `button` shows in `state`.
  void setImage(const std::shared_ptr<Button>& button,
                ControlState state,
                const std::optional<std::string>& address,
                std::shared_ptr<Image> placeholder = nullptr,
                Completion completion = nullptr);

  // The image in memory for `address`, now, at whatever size it was decoded; none when it is not
  // there, or when it is smaller than `fitting` (a size in pixels) needs.
  std::shared_ptr<Image> memoryImage(const std::string& address,
                                     std::optional<Size> fitting = std::nullopt);
  // Memory, then disk, never the network: a miss completes with `notCached`. The whole picture.
  void cachedImage(const std::string& address, Completion completion);
  // Memory, then disk, then a download, which is kept in both tiers. The whole picture unless
  // `fitting` (pixels) asks for less, as Image::decode takes it.
  void loadImage(const std::string& address,
                 Completion completion,
                 std::optional<Size> fitting = std::nullopt);

  // The pixels a picture shown in `view` needs: its size at the screen's scale, or the screen's
  // when it has no size yet (or is gone).
  static Size shownPixelSize(const View* view);
  // The bytes at `address`: from disk, else downloaded and kept on disk.
  void loadData(const std::string& address, DataCompletion completion);

  void clearMemory();
  std::uint64_t memoryBytes() const { return memoryBytes_; }
  std::size_t memoryCount() const { return memory_.size(); }
  // Views (or button states) still waiting for the picture of their address.
  std::size_t waitingViewCount() const { return bindings_.size(); }
  std::uint64_t memoryBudget() const { return config_.memoryBudget; }

  // What the disk tier holds once the work queued before the call is done. Blocks the caller:
  // for tests and diagnostics.
  struct DiskUsage {
    std::uint64_t bytes = 0;
    std::size_t files = 0;
  };
  DiskUsage diskUsage();

  ImageDownloader& downloader() { return *downloader_; }

 private:
  struct MemoryEntry {
    std::string address;
    std::shared_ptr<Image> image;
    std::uint64_t cost = 0;
    int fullWidth = 0, fullHeight = 0;  // the picture's own size in pixels
  };
  // One view (or one state of a button) waiting for an address.
  struct Binding {
    std::uint64_t ticket = 0;
    std::string address;
    Completion completion;
  };
  using BindingKey = std::pair<const void*, std::int64_t>;
  // The view (or button state) a binding shows its image on.
  struct Target {
    // Shows an image as the one for an address (none: an image of no address).
    std::function<void(std::shared_ptr<Image>, std::optional<std::string>)> show;
    // The address the view shows or waits for now; none once it is gone or shows other images.
    std::function<std::optional<std::string>()> shownAddress;
  };
  // The pixels the bound view needs now.
  using SizeNow = std::function<Size()>;

  void bind(BindingKey key,
            Target target,
            SizeNow shownSize,
            const std::optional<std::string>& address,
            std::shared_ptr<Image> placeholder,
            Completion completion);
  // Keeps `image` for `address` unless what memory holds is at least as large; returns the one
  // kept, which the load hands to its waiters so that its views share one picture.
  std::shared_ptr<Image> remember(const std::string& address, std::shared_ptr<Image> image);
  void download(const std::string& address, std::optional<Size> fitting, std::string key);
  void finishLoad(const std::string& key,
                  const std::string& address,
                  std::shared_ptr<Image> image,
                  std::optional<ImageLoadError> error);
  // Runs `completion` in a later main-queue task while the cache lives.
  void post(Completion completion,
            std::shared_ptr<Image> image,
            std::optional<ImageLoadError> error,
            std::string address);

  Config config_;
  // Touched only on the worker; it outlives the worker, which is stopped first.
  std::unique_ptr<ImageDiskStore> disk_;
  std::shared_ptr<BackgroundQueue> worker_;
  std::unique_ptr<ImageDownloader> downloader_;

  std::list<MemoryEntry> memory_;  // least recently used first
  std::unordered_map<std::string, std::list<MemoryEntry>::iterator> memoryIndex_;
  std::uint64_t memoryBytes_ = 0;

  // Loads in flight by address and size asked for.
  std::unordered_map<std::string, std::vector<Completion>> loads_;
  std::map<BindingKey, Binding> bindings_;
  std::uint64_t nextTicket_ = 0;
  // Turns false first when the cache goes, so work finishing later reaches nobody.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
