// What a list row costs for its picture: decoding a downloaded photo (JPEG and PNG, the size a
// full-width row shows) on the worker, the main thread's part when the picture is already in
// memory (a scrolled-back row), and the round trip when it is only on disk (after a restart).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/ImageDiskStore.hpp"
#include "platform/ui/ImageView.hpp"

namespace {

// A 750 x 750 picture with detail everywhere, as a photo of clothing has.
std::shared_ptr<kit::Image> photo() {
  constexpr int kSide = 750;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(kSide * kSide * 4);
  unsigned seed = 7;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      seed = seed * 1103515245 + 12345;
      const auto noise = static_cast<std::uint8_t>((seed >> 16) & 31);
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 200 / kSide + noise),
                               static_cast<std::uint8_t>(y * 200 / kSide + noise),
                               static_cast<std::uint8_t>(120 + noise), 255});
    }
  }
  return std::make_shared<kit::Image>(kSide, kSide, std::move(rgba), 2);
}

void BM_DecodeJpeg(benchmark::State& state) {
  const auto bytes = *photo()->jpegData(0.8);
  for (auto _ : state)
    benchmark::DoNotOptimize(kit::Image::decode(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

void BM_DecodePng(benchmark::State& state) {
  const auto bytes = *photo()->pngData();
  for (auto _ : state)
    benchmark::DoNotOptimize(kit::Image::decode(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

// A 7000 x 7000 camera photo in a full-width row (375 points at scale 3): decoded at an eighth
// of its size by the codec, then shrunk to the row. "pixel_bytes" is what the row keeps.
void BM_DecodeHugeJpegForARow(benchmark::State& state) {
  constexpr int kSide = 7000;
  std::vector<std::uint8_t> rgba(std::size_t{kSide} * kSide * 4, 255);
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    rgba[i] = static_cast<std::uint8_t>((i / 4) % kSide * 200 / kSide);
  const auto bytes = *kit::Image(kSide, kSide, std::move(rgba)).jpegData(0.3);
  std::shared_ptr<kit::Image> decoded;
  for (auto _ : state)
    benchmark::DoNotOptimize(decoded = kit::Image::decode(bytes, 1, kit::Size{1125, 1125}));
  state.counters["pixel_bytes"] =
      static_cast<double>(decoded->pixelWidth()) * decoded->pixelHeight() * 4;
}
BENCHMARK(BM_DecodeHugeJpegForARow)->Unit(benchmark::kMillisecond);

// A cache over a disk folder that already holds `count` pictures of 100 x 100 pixels (as after a
// restart), on a main queue of its own.
class Scene {
 public:
  explicit Scene(int count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "imagebench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      std::abort();
    folder_ = pattern;
    queue_ = std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>());
    kit::MainQueue::install(queue_);
    const auto png = *kit::Image::filled({100, 100}, {0.5, 0.4, 0.3, 1})->pngData();
    {
      kit::ImageDiskStore store(folder_, 256u << 20);
      for (int i = 0; i < count; ++i) {
        addresses_.push_back("https://images.example/items/" + std::to_string(i) + "/large.png");
        store.write(addresses_.back(), png);
      }
    }
    kit::ImageCache::Config config;
    config.directory = folder_;
    cache_ = std::make_unique<kit::ImageCache>(config);
  }
  ~Scene() {
    cache_.reset();
    kit::MainQueue::install(nullptr);
    std::filesystem::remove_all(folder_);
  }

  kit::ImageCache& cache() { return *cache_; }
  const std::vector<std::string>& addresses() const { return addresses_; }

  // Loads `address` (from disk, as nothing else serves it) and waits for it.
  void load(const std::string& address) {
    bool done = false;
    cache_->loadImage(address, [&](auto, auto, const std::string&) { done = true; });
    queue_->runUntil([&] { return done; }, 10.0);
  }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<kit::MainQueue> queue_;
  std::vector<std::string> addresses_;
  std::unique_ptr<kit::ImageCache> cache_;
};

// A row bound to a picture already in memory: the look-up, the recency update and the image put
// on the view, among a few hundred remembered pictures.
void BM_MemoryHitOnAView(benchmark::State& state) {
  Scene scene(500);
  for (const auto& address : scene.addresses())
    scene.load(address);
  auto view = std::make_shared<kit::ImageView>();
  std::size_t i = 0;
  for (auto _ : state) {
    scene.cache().setImage(view, scene.addresses()[i++ % scene.addresses().size()]);
    benchmark::DoNotOptimize(view->image());
  }
}
BENCHMARK(BM_MemoryHitOnAView);

// A picture only on disk: the hop to the worker, reading and checking the file, decoding it and
// the hop back.
void BM_DiskHit(benchmark::State& state) {
  Scene scene(1);
  const std::string address = scene.addresses().front();
  for (auto _ : state) {
    scene.cache().clearMemory();
    scene.load(address);
  }
}
BENCHMARK(BM_DiskHit)->Unit(benchmark::kMicrosecond);

}  // namespace
