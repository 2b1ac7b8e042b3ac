/*
 * Keeps decoded images in memory and downloaded files on disk, and hands images to views, buttons
 * and completions. Memory is a list in least-recently-used order plus an index by address, held
 * under a byte budget. Disk reads, decodes and writes run on the single worker; their results come
 * back in main-queue tasks. Requests for one address and one size share an entry in loads_ and end
 * together in finishLoad. Each view or button state has one binding whose ticket tells a deferred
 * task whether it was replaced, and every late closure checks the shared alive_ flag before
 * touching the cache.
 */
#include "platform/ui/ImageCache.hpp"

#include <cmath>
#include <cstdlib>
#include <future>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDiskStore.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"

namespace kit {

namespace {

// Uses XDG_CACHE_HOME only when it is an absolute path, else HOME's .cache folder, else the system
// temporary folder; the app's own subfolders are appended to whichever is chosen.
std::filesystem::path defaultDirectory() {
  std::filesystem::path folder;
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (cacheHome && *cacheHome == '/') {
    folder = cacheHome;
  } else if (home && *home) {
    folder = std::filesystem::path(home) / ".cache";
  } else {
    folder = std::filesystem::temp_directory_path();
  }
  return folder / "tavlin" / "images";
}

// Runs once, during static initialisation, so the three settings have defaults before fromSettings
// reads them.
const bool kDefaultsRegistered = [] {
  auto& settings = Settings::shared();
  settings.registerDefault(ImageCache::kMemoryBudgetSetting,
                           std::to_string(ImageCache::kDefaultMemoryBudget));
  settings.registerDefault(ImageCache::kDiskBudgetSetting,
                           std::to_string(ImageCache::kDefaultDiskBudget));
  settings.registerDefault(ImageCache::kDirectorySetting, defaultDirectory().string());
  return true;
}();

// A missing, unparsable or negative value gives the fallback: "-5" gives the fallback, while
// "1048576" gives one mebibyte.
std::uint64_t byteSetting(const char* key, std::uint64_t fallback) {
  const auto value = Settings::shared().value(key);
  const auto number = value ? Text::parseInt64(*value) : std::nullopt;
  return number && *number >= 0 ? static_cast<std::uint64_t>(*number) : fallback;
}

// A function-local static, so it exists before the reset hook below can use it; the unique_ptr
// lets the reset drop the cache, and shared() then builds a new one from the current settings.
std::unique_ptr<ImageCache>& sharedCache() {
  static std::unique_ptr<ImageCache> cache;
  return cache;
}

const bool kSharedReset = registerReset([] { sharedCache().reset(); });

// Names one load: an address and the size asked for, in whole pixels.
std::string loadKey(const std::string& address, std::optional<Size> fitting) {
  // Without a size the key is the bare address. Otherwise the size is rounded to whole pixels, so
  // "a.jpg" asked at 300.4 x 199.6 gives "a.jpg\n300x200", and nearby sizes share one load.
  if (!fitting)
    return address;
  return address + '\n' + std::to_string(std::llround(fitting->width)) + 'x' +
         std::to_string(std::llround(fitting->height));
}

// Whether `image` holds every pixel of its picture (decoded at scale 1, its size in points is
// the picture's size in pixels).
bool isWhole(const Image& image) {
  // A picture shrunk while decoding keeps its size in points but has fewer pixels. For example, a
  // 4000x3000 picture decoded to 1000x750 at scale 4 is still 4000x3000 points, but 1000 < 4000,
  // so it is not whole.
  return image.pixelWidth() >= std::lround(image.size().width) &&
         image.pixelHeight() >= std::lround(image.size().height);
}

// The address and size asked for that loadKey() put in a key.
std::pair<std::string, std::optional<Size>> splitLoadKey(const std::string& key) {
  // The size part was written as rounded integers, so stod reads it back exactly.
  const auto newline = key.find('\n');
  if (newline == std::string::npos)
    return {key, std::nullopt};
  const std::string size = key.substr(newline + 1);
  const auto x = size.find('x');
  return {key.substr(0, newline),
          Size{std::stod(size.substr(0, x)), std::stod(size.substr(x + 1))}};
}

// Whether `image` is as large as `fitting` needs (the whole picture when none).
bool covers(const Image& image, std::optional<Size> fitting) {
  if (!fitting)
    return isWhole(image);
  // The picture's own size comes from its size in points, because decoding ran at scale 1; the
  // comparison is against the pixels that the size asked for needs.
  const auto [width, height] =
      Image::coveringPixelSize(static_cast<int>(std::lround(image.size().width)),
                               static_cast<int>(std::lround(image.size().height)), fitting);
  return image.pixelWidth() >= width && image.pixelHeight() >= height;
}

ImageLoadError undecodable() {
  return {ImageLoadError::Kind::undecodable, "The reply is not an image that can be shown."};
}

}  // namespace

ImageCache::Config ImageCache::Config::fromSettings() {
  (void)kDefaultsRegistered;
  Config config;
  config.memoryBudget = byteSetting(kMemoryBudgetSetting, kDefaultMemoryBudget);
  config.diskBudget = byteSetting(kDiskBudgetSetting, kDefaultDiskBudget);
  config.directory = Settings::shared().string(kDirectorySetting);
  // An empty directory setting falls back to the default folder instead of a relative empty path.
  if (config.directory.empty())
    config.directory = defaultDirectory();
  return config;
}

ImageCache& ImageCache::shared() {
  (void)kSharedReset;
  auto& cache = sharedCache();
  if (!cache)
    cache = std::make_unique<ImageCache>(Config::fromSettings());
  return *cache;
}

// disk_ is built from config_, which is declared, and so initialised, before it; the downloader
// shares the worker.
ImageCache::ImageCache(Config config)
    : config_(std::move(config)),
      disk_(std::make_unique<ImageDiskStore>(config_.directory, config_.diskBudget)),
      worker_(std::make_shared<BackgroundQueue>()),
      downloader_(std::make_unique<ImageDownloader>(worker_)) {}

// Clearing the flag first means that any task still queued on the worker or main queue, or any
// download reply, sees a dead cache and stops. The members are destroyed after this body, in
// reverse order, so the worker goes before disk_.
ImageCache::~ImageCache() {
  *alive_ = false;
}

void ImageCache::post(Completion completion,
                      std::shared_ptr<Image> image,
                      std::optional<ImageLoadError> error,
                      std::string address) {
  // A null completion is dropped. Otherwise the completion runs in a later task even when the
  // result is ready now, so callers are never called back before they return.
  if (!completion)
    return;
  MainQueue::shared()->async([alive = alive_, completion = std::move(completion),
                              image = std::move(image), error = std::move(error),
                              address = std::move(address)] {
    if (*alive)
      completion(image, error, address);
  });
}

// Views.

void ImageCache::setImage(const std::shared_ptr<ImageView>& view,
                          const std::optional<std::string>& address,
                          std::shared_ptr<Image> placeholder,
                          Completion completion) {
  if (!view)
    return;
  // Weak pointers, so a pending load keeps no view alive and its closures do nothing once the view
  // is gone.
  std::weak_ptr<ImageView> weak = view;
  Target target{[weak](std::shared_ptr<Image> image, std::optional<std::string> shownFor) {
                  if (auto view = weak.lock())
                    view->setImage(std::move(image), std::move(shownFor));
                },
                [weak]() -> std::optional<std::string> {
                  auto view = weak.lock();
                  return view ? view->imageAddress() : std::nullopt;
                }};
  // -1 marks the binding of a plain image view; buttons put their state in that half, so each
  // state of a button binds on its own.
  bind({view.get(), -1}, std::move(target),
       [weak] { return shownPixelSize(weak.lock().get()); }, address, std::move(placeholder),
       std::move(completion));
}

// For example, a 100x80-point view on a scale-3 screen needs 300x240 pixels.
Size ImageCache::shownPixelSize(const View* view) {
  const Screen& screen = Screen::main();
  Size size = view ? view->bounds().size : Size{};
  // The negated comparisons also catch NaN sizes.
  if (!(size.width > 0) || !(size.height > 0))
    size = screen.bounds().size;  // not laid out yet: no view shows more than the screen
  return size * screen.scale();
}

void ImageCache::setImage(const std::shared_ptr<Button>& button,
                          ControlState state,
                          const std::optional<std::string>& address,
                          std::shared_ptr<Image> placeholder,
                          Completion completion) {
  if (!button)
    return;
  std::weak_ptr<Button> weak = button;
  Target target{[weak, state](std::shared_ptr<Image> image, std::optional<std::string> shownFor) {
                  if (auto button = weak.lock())
                    button->setImage(std::move(image), state, std::move(shownFor));
                },
                [weak, state]() -> std::optional<std::string> {
                  auto button = weak.lock();
                  return button ? button->imageAddress(state) : std::nullopt;
                }};
  bind({button.get(), static_cast<std::int64_t>(state)}, std::move(target),
       [weak] { return shownPixelSize(weak.lock().get()); }, address, std::move(placeholder),
       std::move(completion));
}

void ImageCache::bind(BindingKey key,
                      Target target,
                      SizeNow shownSize,
                      const std::optional<std::string>& address,
                      std::shared_ptr<Image> placeholder,
                      Completion completion) {
  // The view's earlier address, if still loading, is superseded whatever comes now.
  if (auto earlier = bindings_.find(key); earlier != bindings_.end()) {
    // The earlier binding is moved out before erasing. Its completion learns of the supersession
    // in a later task, and its deferred task finds no matching ticket.
    Binding superseded = std::move(earlier->second);
    bindings_.erase(earlier);
    post(std::move(superseded.completion), nullptr,
         ImageLoadError{ImageLoadError::Kind::superseded,
                        "The view was given another address before this image arrived."},
         std::move(superseded.address));
  }
  // An empty string counts as no address: the placeholder is shown with no address, so later
  // lookups of the view's address give none.
  if (!address || address->empty()) {
    target.show(std::move(placeholder), std::nullopt);
    post(std::move(completion), nullptr,
         ImageLoadError{ImageLoadError::Kind::noAddress, "No address given."}, "");
    return;
  }
  // A memory hit is shown synchronously, judged by the view's size now, which is the screen's size
  // if it is not laid out.
  if (auto image = memoryImage(*address, shownSize())) {
    target.show(image, *address);
    post(std::move(completion), std::move(image), std::nullopt, *address);
    return;
  }
  // The placeholder is shown under the address, so shownAddress matches the load until something
  // else is set on the view.
  target.show(std::move(placeholder), *address);
  // Each bind gets a new ticket, so a deferred task or a finishing load for an older bind of the
  // same key recognises that it was replaced.
  const std::uint64_t ticket = ++nextTicket_;
  bindings_[key] = Binding{ticket, *address, std::move(completion)};
  // The load starts in a later task, after the layout pass that a view set up with its cell or
  // screen is waiting for, so that it is decoded for the size the view is given.
  MainQueue::shared()->async([this, alive = alive_, key, ticket, shownSize = std::move(shownSize),
                              target = std::move(target)]() mutable {
    if (!*alive)
      return;
    auto found = bindings_.find(key);
    if (found == bindings_.end() || found->second.ticket != ticket)
      return;  // superseded: its completion has been told
    const std::string address = found->second.address;
    // The size is measured here, after layout, not when setImage was called.
    const Size fitting = shownSize();
    auto finish = [this, key, ticket, target = std::move(target)](
                      std::shared_ptr<Image> image, std::optional<ImageLoadError> error,
                      const std::string& loaded) {
      // Runs only while the cache lives (every completion does).
      auto found = bindings_.find(key);
      if (found == bindings_.end() || found->second.ticket != ticket)
        return;  // superseded: its completion has been told
      // The binding is erased before its completion runs, so a completion that sets the same view
      // again is not told it superseded itself.
      Binding binding = std::move(found->second);
      bindings_.erase(found);
      // The view went, or was given another image meanwhile: this load is no longer its
      // business, whether it brought a picture or a failure.
      if (target.shownAddress() != loaded) {
        if (binding.completion) {
          binding.completion(nullptr,
                             ImageLoadError{ImageLoadError::Kind::superseded,
                                            "The view was given another image before this one "
                                            "arrived."},
                             loaded);
        }
        return;
      }
      // A failure shows nothing new, so the placeholder stays.
      if (image)
        target.show(image, loaded);
      if (binding.completion)
        binding.completion(std::move(image), std::move(error), loaded);
    };
    // Another load may have put a large-enough picture in memory since the bind.
    if (auto image = memoryImage(address, fitting)) {
      finish(std::move(image), std::nullopt, address);
      return;
    }
    loadImage(address, std::move(finish), fitting);
  });
}

// Memory.

std::shared_ptr<Image> ImageCache::memoryImage(const std::string& address,
                                               std::optional<Size> fitting) {
  auto found = memoryIndex_.find(address);
  if (found == memoryIndex_.end())
    return nullptr;
  const MemoryEntry& entry = *found->second;
  // Without a size the check is skipped and whatever is held is returned; callers that need the
  // whole picture test isWhole themselves.
  const auto [width, height] = Image::coveringPixelSize(entry.fullWidth, entry.fullHeight, fitting);
  if (fitting && (entry.image->pixelWidth() < width || entry.image->pixelHeight() < height))
    return nullptr;  // decoded for a smaller view
  // Moving the entry to the back marks it most recently used; list iterators stay valid, so the
  // index needs no update.
  memory_.splice(memory_.end(), memory_, found->second);
  return found->second->image;
}

std::shared_ptr<Image> ImageCache::remember(const std::string& address,
                                            std::shared_ptr<Image> image) {
  // Decoded pictures keep their size in points, which at scale 1 is their own size in pixels.
  const int fullWidth = static_cast<int>(std::lround(image->size().width));
  const int fullHeight = static_cast<int>(std::lround(image->size().height));
  if (auto old = memoryIndex_.find(address); old != memoryIndex_.end()) {
    // An entry at least as large in both directions wins and is returned, so every view of the
    // address shares one picture; a smaller one is replaced below.
    if (old->second->image->pixelWidth() >= image->pixelWidth() &&
        old->second->image->pixelHeight() >= image->pixelHeight()) {
      memory_.splice(memory_.end(), memory_, old->second);
      return old->second->image;  // serves this one's views too, and they share it
    }
    memoryBytes_ -= old->second->cost;
    memory_.erase(old->second);
    memoryIndex_.erase(old);
  }
  // Four bytes per pixel, multiplied in 64 bits: 1000x750 costs 3,000,000 bytes.
  const std::uint64_t cost = std::uint64_t(image->pixelWidth()) * image->pixelHeight() * 4;
  // A picture larger than the whole budget is handed out but not kept.
  if (cost > config_.memoryBudget)
    return image;  // would push out everything else and still not fit
  memory_.push_back({address, image, cost, fullWidth, fullHeight});
  memoryIndex_[address] = std::prev(memory_.end());
  memoryBytes_ += cost;
  // Evicts from the front, the least recently used. The new entry's cost is within the budget, so
  // the loop stops before it reaches that entry.
  while (memoryBytes_ > config_.memoryBudget) {
    memoryBytes_ -= memory_.front().cost;
    memoryIndex_.erase(memory_.front().address);
    memory_.pop_front();
  }
  return image;
}

// Loads in flight and the disk are untouched.
void ImageCache::clearMemory() {
  memory_.clear();
  memoryIndex_.clear();
  memoryBytes_ = 0;
}

// Loading.

void ImageCache::cachedImage(const std::string& address, Completion completion) {
  KIT_CHECK_MAIN_QUEUE();
  // Only a whole picture answers here; a shrunk one sends the request to disk to decode it whole.
  if (auto image = memoryImage(address); image && isWhole(*image)) {
    post(std::move(completion), std::move(image), std::nullopt, address);
    return;
  }
  auto queue = MainQueue::shared();
  // The shared holder passes the completion from the worker task to the main-queue task, so it is
  // called and released only on the main queue.
  auto handOver = std::make_shared<Completion>(std::move(completion));
  // The completion is only carried through the worker, never let go there.
  worker_->async([this, disk = disk_.get(), queue, alive = alive_, address,
                  handOver = std::move(handOver)]() mutable {
    std::shared_ptr<Image> image;
    if (auto data = disk->read(address))
      image = Image::decode(*data);
    queue->async([this, alive, address, handOver = std::move(handOver),
                  image = std::move(image)]() mutable {
      if (!*alive || !*handOver)
        return;
      if (image) {
        image = remember(address, std::move(image));
        (*handOver)(std::move(image), std::nullopt, address);
      } else {
        (*handOver)(nullptr, ImageLoadError{ImageLoadError::Kind::notCached, "Not in the cache."},
                    address);
      }
    });
  });
}

void ImageCache::loadImage(const std::string& address,
                           Completion completion,
                           std::optional<Size> fitting) {
  if (address.empty()) {
    post(std::move(completion), nullptr,
         ImageLoadError{ImageLoadError::Kind::noAddress, "No address given."}, address);
    return;
  }
  // With a size, memoryImage has already checked that the picture is large enough; without one,
  // only a whole picture will do.
  if (auto image = memoryImage(address, fitting); image && (fitting || isWhole(*image))) {
    post(std::move(completion), std::move(image), std::nullopt, address);
    return;
  }
  std::string key = loadKey(address, fitting);
  auto [load, isNew] = loads_.try_emplace(key);
  load->second.push_back(std::move(completion));
  // A load for this key is already running, so this completion only waits for it: two cells
  // showing one address at one size cause one read.
  if (!isNew)
    return;
  auto queue = MainQueue::shared();
  worker_->async([this, disk = disk_.get(), queue, alive = alive_, address, fitting,
                  key = std::move(key)]() mutable {
    std::shared_ptr<Image> image;
    if (auto data = disk->read(address)) {
      image = Image::decode(*data, 1, fitting);
      // Bytes on disk that do not decode are removed, so the next try downloads them.
      if (!image)
        disk->remove(address);  // fetched again rather than failing from disk for ever
    }
    queue->async(
        [this, alive, address, fitting, key = std::move(key), image = std::move(image)]() mutable {
          if (!*alive)
            return;
          if (image) {
            image = remember(address, std::move(image));
            finishLoad(key, address, std::move(image), std::nullopt);
          } else {
            // On a miss the waiters stay under the same key while the download runs.
            download(address, fitting, std::move(key));
          }
        });
  });
}

void ImageCache::download(const std::string& address,
                          std::optional<Size> fitting,
                          std::string key) {
  downloader_->downloadData(
      address, [this, alive = alive_, address, fitting, key = std::move(key)](
                   std::shared_ptr<const Bytes> data, std::optional<ImageLoadError> error) {
        if (!*alive)
          return;
        // A failed download gives the downloader's error to every waiter.
        if (!data) {
          finishLoad(key, address, nullptr, std::move(error));
          return;
        }
        auto queue = MainQueue::shared();
        // Decoding runs on the worker; the downloaded bytes are shared, not copied, between the
        // replies.
        worker_->async([this, disk = disk_.get(), queue, alive, address, fitting, key, data] {
          std::shared_ptr<Image> image = Image::decode(*data, 1, fitting);
          // Only what decodes is kept, so the disk never serves a broken picture.
          if (image)
            disk->write(address, *data);
          queue->async([this, alive, address, key, image = std::move(image)]() mutable {
            if (!*alive)
              return;
            if (image)
              image = remember(address, std::move(image));
            // Bytes that arrived but did not decode end with the undecodable error.
            finishLoad(key, address, image, image ? std::nullopt : std::optional(undecodable()));
          });
        });
      });
}

void ImageCache::finishLoad(const std::string& key,
                            const std::string& address,
                            std::shared_ptr<Image> image,
                            std::optional<ImageLoadError> error) {
  auto found = loads_.find(key);
  // The key may already be gone: another load's picture ended it in the loop below, while its own
  // disk or network work was still running.
  if (found == loads_.end())
    return;
  auto waiters = std::move(found->second);
  loads_.erase(found);
  // Other loads of the address that this picture serves (one decoded whole, small enough for
  // every view) end with it too.
  for (auto other = loads_.begin(); image && other != loads_.end();) {
    // For example, a whole 4000x3000 picture also ends a waiting "a.jpg\n300x200" load, because it
    // covers that size. A keyless load is merged only when the picture is whole.
    const auto [otherAddress, fitting] = splitLoadKey(other->first);
    if (otherAddress == address && covers(*image, fitting)) {
      for (auto& waiter : other->second)
        waiters.push_back(std::move(waiter));
      other = loads_.erase(other);
    } else {
      ++other;
    }
  }
  // A local copy of the flag, because a waiter that destroys the cache would take the alive_
  // member with it.
  const auto alive = alive_;
  for (auto& waiter : waiters) {
    if (!*alive)
      return;  // a waiter tore the cache down
    // Null completions are queued like any other, so they are skipped here.
    if (waiter)
      waiter(image, error, address);
  }
}

void ImageCache::loadData(const std::string& address, DataCompletion completion) {
  KIT_CHECK_MAIN_QUEUE();
  auto queue = MainQueue::shared();
  auto handOver = std::make_shared<DataCompletion>(std::move(completion));
  worker_->async([this, disk = disk_.get(), queue, alive = alive_, address,
                  handOver = std::move(handOver)]() mutable {
    std::shared_ptr<const Bytes> found;
    // An empty address reads nothing from disk and goes on to the downloader.
    if (!address.empty()) {
      if (auto data = disk->read(address))
        found = std::make_shared<const Bytes>(std::move(*data));
    }
    queue->async([this, alive, address, handOver = std::move(handOver),
                  found = std::move(found)]() mutable {
      if (!*alive)
        return;
      if (found) {
        if (*handOver)
          (*handOver)(std::move(found), std::nullopt, address);
        return;
      }
      downloader_->downloadData(
          address, [this, alive, address, handOver](std::shared_ptr<const Bytes> data,
                                                    std::optional<ImageLoadError> error) {
            if (!*alive)
              return;
            if (data) {
              // The write is queued on the worker because disk_ is touched only there.
              worker_->async([disk = disk_.get(), address, data] { disk->write(address, *data); });
            }
            if (*handOver)
              (*handOver)(std::move(data), std::move(error), address);
          });
    });
  });
}

ImageCache::DiskUsage ImageCache::diskUsage() {
  std::promise<DiskUsage> usage;
  auto future = usage.get_future();
  // The worker runs tasks in order, so this one counts after all earlier queued writes; capturing
  // the promise by reference is sound because the caller waits below.
  worker_->async([disk = disk_.get(), &usage] {
    usage.set_value({disk->totalBytes(), disk->count()});
  });
  // Blocks until the worker reaches the task. If called from the worker itself, it would wait on
  // itself.
  return future.get();
}

}  // namespace kit
