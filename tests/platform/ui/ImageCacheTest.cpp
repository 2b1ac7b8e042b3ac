#include "platform/ui/ImageCache.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDiskStore.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using Kind = kit::ImageLoadError::Kind;
using Reply = support::LoopbackServer::Reply;

std::string png(int w, int h, kit::Color color) {
  const auto bytes = *kit::Image::filled({double(w), double(h)}, color)->pngData();
  return {bytes.begin(), bytes.end()};
}

const kit::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.5, 0.5, 0.5, 1};

Reply pngReply(std::string body) {
  return Reply::raw(std::move(body), 200, "image/png");
}

struct Outcome {
  std::shared_ptr<kit::Image> image;
  std::optional<kit::ImageLoadError> error;
  std::string address;
  int calls = 0;
};

kit::ImageCache::Completion record(Outcome& outcome) {
  return [&outcome](std::shared_ptr<kit::Image> image, std::optional<kit::ImageLoadError> error,
                    const std::string& address) {
    outcome.image = std::move(image);
    outcome.error = std::move(error);
    outcome.address = address;
    ++outcome.calls;
  };
}

class ImageCacheTest : public support::TestEnvironment {
 protected:
  kit::ImageCache& cache() { return kit::ImageCache::shared(); }
  std::shared_ptr<kit::Image> placeholder_ = kit::Image::filled({4, 4}, kGrey);
};

TEST_F(ImageCacheTest, StaysWithinBothBudgetsWhileAThousandImagesPassThrough) {
  constexpr std::uint64_t kMemoryBudget = 200 * 1024, kDiskBudget = 60 * 1024;
  kit::Settings::shared().set(kit::ImageCache::kMemoryBudgetSetting, std::to_string(kMemoryBudget));
  kit::Settings::shared().set(kit::ImageCache::kDiskBudgetSetting, std::to_string(kDiskBudget));
  constexpr int kCount = 1000;
  // Sizes vary so that entries of different costs make room for each other.
  const auto side = [](int i) { return 8 + (i * 37) % 41; };
  for (int i = 0; i < kCount; ++i) {
    const kit::Color colour{(i % 256) / 255.0, ((i / 256) % 256) / 255.0, 0.25, 1};
    server().reply("/img/" + std::to_string(i) + ".png", pngReply(png(side(i), side(i), colour)));
  }

  int done = 0, failed = 0;
  std::uint64_t peakMemory = 0;
  // Fewer at once than the loopback server has threads, so no connection waits for another.
  constexpr int kBatch = 15;
  for (int start = 0; start < kCount; start += kBatch) {
    const int end = std::min(start + kBatch, kCount);
    for (int i = start; i < end; ++i) {
      cache().loadImage(server().url("/img/" + std::to_string(i) + ".png"),
                        [&, i](auto image, auto error, const std::string&) {
                          ++done;
                          if (!image || image->pixelWidth() != side(i) || error)
                            ++failed;
                          peakMemory = std::max(peakMemory, cache().memoryBytes());
                        });
    }
    waitFor([&] { return done == end; });
  }
  EXPECT_EQ(failed, 0);
  EXPECT_LE(peakMemory, kMemoryBudget);
  EXPECT_GT(cache().memoryBytes(), kMemoryBudget / 2);  // full, not emptied
  const auto usage = cache().diskUsage();
  EXPECT_LE(usage.bytes, kDiskBudget);
  EXPECT_GT(usage.bytes, kDiskBudget / 2);

  // What is on disk is what the cache counted, under names that say nothing of the address.
  std::uint64_t onDisk = 0;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(tempDir() / "ImageCache")) {
    onDisk += entry.file_size();
    ++files;
    EXPECT_EQ(entry.path().filename().string().size(), 16u);
  }
  EXPECT_EQ(onDisk, usage.bytes);
  EXPECT_EQ(files, usage.files);

  // The most recent images stay, the oldest went: memory first, then disk.
  EXPECT_TRUE(cache().memoryImage(server().url("/img/999.png")));
  EXPECT_FALSE(cache().memoryImage(server().url("/img/0.png")));
  cache().clearMemory();
  Outcome recent, oldest;
  cache().cachedImage(server().url("/img/998.png"), record(recent));
  cache().cachedImage(server().url("/img/1.png"), record(oldest));
  waitFor([&] { return recent.calls && oldest.calls; });
  EXPECT_TRUE(recent.image);
  ASSERT_TRUE(oldest.error);
  EXPECT_EQ(oldest.error->kind, Kind::notCached);
  EXPECT_EQ(server().requestCount(), std::size_t(kCount));
}

TEST_F(ImageCacheTest, AReusedViewNeverShowsTheEarlierAddressesImageInEitherReplyOrder) {
  for (const bool earlierArrivesFirst : {true, false}) {
    SCOPED_TRACE(earlierArrivesFirst ? "earlier reply first" : "later reply first");
    // Addresses of its own for each round, which the other round has not cached.
    const std::string round = earlierArrivesFirst ? "1" : "2";
    const std::string redAddress = server().url("/red" + round + ".png");
    const std::string blueAddress = server().url("/blue" + round + ".png");
    support::HeldReply red(pngReply(png(6, 6, kRed))), blue(pngReply(png(6, 6, kBlue)));
    server().reply("/red" + round + ".png", red.handler());
    server().reply("/blue" + round + ".png", blue.handler());
    const auto base = server().requestCount();
    auto view = std::make_shared<kit::ImageView>();
    Outcome first, second;

    cache().setImage(view, redAddress, placeholder_, record(first));
    EXPECT_EQ(view->image(), placeholder_);
    waitFor([&] { return server().requestCount() == base + 1; });
    cache().setImage(view, blueAddress, placeholder_, record(second));
    waitFor([&] { return server().requestCount() == base + 2; });
    // The earlier completion hears at once that it was superseded, and by which address.
    queue().runUntilIdle();
    ASSERT_EQ(first.calls, 1);
    ASSERT_TRUE(first.error);
    EXPECT_EQ(first.error->kind, Kind::superseded);
    EXPECT_EQ(first.address, redAddress);

    if (earlierArrivesFirst) {
      red.release();
      // The red image still lands in the cache, just not on this view.
      waitFor([&] { return cache().memoryImage(redAddress) != nullptr; });
      EXPECT_EQ(view->image(), placeholder_);
      blue.release();
    } else {
      blue.release();
      waitFor([&] { return second.calls == 1; });
      red.release();
      waitFor([&] { return cache().memoryImage(redAddress) != nullptr; });
    }
    waitFor([&] { return second.calls == 1; });
    queue().runUntilIdle();
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixel(2, 2), kBlue);
    EXPECT_EQ(second.address, blueAddress);
    EXPECT_FALSE(second.error);
    EXPECT_EQ(first.calls, 1);
  }
}

// A view that moved on (given another address whose picture is already in memory, or given an
// image directly) keeps what it shows when the earlier load ends, with a picture or a failure,
// and the earlier completion hears it was superseded.
TEST_F(ImageCacheTest, ALateLoadChangesNothingOnAViewThatMovedOn) {
  const std::string cachedAddress = server().url("/cached.png");
  server().reply("/cached.png", pngReply(png(6, 6, kBlue)));
  Outcome preload;
  cache().loadImage(cachedAddress, record(preload));
  waitFor([&] { return preload.calls == 1; });
  ASSERT_TRUE(preload.image);
  const auto own = kit::Image::filled({3, 3}, kGrey);

  int round = 0;
  for (const bool onButton : {false, true}) {
    for (const bool movedByAddress : {true, false}) {
      for (const bool lateSucceeds : {true, false}) {
        SCOPED_TRACE(std::string(onButton ? "button" : "image view") +
                     (movedByAddress ? ", another address" : ", an image set directly") +
                     (lateSucceeds ? ", late picture" : ", late failure"));
        const std::string path = "/late" + std::to_string(++round) + ".png";
        support::HeldReply late(lateSucceeds ? pngReply(png(6, 6, kRed))
                                             : Reply::raw("gone", 404, "text/plain"));
        server().reply(path, late.handler());
        const std::string lateAddress = server().url(path);
        auto view = std::make_shared<kit::ImageView>();
        auto button = std::make_shared<kit::Button>();
        const auto shown = [&] {
          return onButton ? button->image(kit::ControlState::normal) : view->image();
        };
        const auto bind = [&](const std::optional<std::string>& address, Outcome& outcome) {
          if (onButton)
            cache().setImage(button, kit::ControlState::normal, address, placeholder_,
                             record(outcome));
          else
            cache().setImage(view, address, placeholder_, record(outcome));
        };
        Outcome first, second;
        bind(lateAddress, first);
        EXPECT_EQ(shown(), placeholder_);
        if (movedByAddress) {
          bind(cachedAddress, second);
        } else if (onButton) {
          button->setImage(own, kit::ControlState::normal);
        } else {
          view->setImage(own);
        }
        const auto expected = movedByAddress ? preload.image : own;
        EXPECT_EQ(shown(), expected);

        // Waits for the late load through a second waiter on the same load.
        Outcome ended;
        cache().loadImage(lateAddress, record(ended));
        late.release();
        waitFor([&] { return ended.calls == 1; });
        // The view's own load may have joined that one or gone out after it.
        waitFor([&] { return first.calls > 0; });
        queue().runUntilIdle();
        EXPECT_EQ(bool(ended.image), lateSucceeds);
        EXPECT_EQ(shown(), expected);
        ASSERT_EQ(first.calls, 1);
        ASSERT_TRUE(first.error);
        EXPECT_EQ(first.error->kind, Kind::superseded);
        EXPECT_FALSE(first.image);
      }
    }
  }
}

TEST_F(ImageCacheTest, AFailedLoadLeavesThePlaceholderAndSaysWhy) {
  kit::Settings::shared().set(kit::Image::kMaxPixelsSetting, "10000");
  server().reply("/missing.png", Reply::raw("<html>not here</html>", 404, "text/html"));
  server().reply("/text.png", Reply::raw("certainly not a picture", 200, "image/png"));
  server().reply("/huge.png", pngReply(png(200, 100, kRed)));
  server().reply("/dropped.png", Reply::drop());
  struct Case {
    const char* path;
    Kind kind;
  };
  for (const Case& c :
       {Case{"/missing.png", Kind::badStatus}, Case{"/text.png", Kind::undecodable},
        Case{"/huge.png", Kind::undecodable}, Case{"/dropped.png", Kind::transfer}}) {
    SCOPED_TRACE(c.path);
    auto view = std::make_shared<kit::ImageView>();
    auto button = std::make_shared<kit::Button>();
    Outcome onView, onButton;
    cache().setImage(view, server().url(c.path), placeholder_, record(onView));
    cache().setImage(button, kit::ControlState::selected, server().url(c.path), placeholder_,
                     record(onButton));
    waitFor([&] { return onView.calls && onButton.calls; });
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_EQ(button->image(kit::ControlState::selected), placeholder_);
    EXPECT_FALSE(button->image(kit::ControlState::normal));
    ASSERT_TRUE(onView.error && onButton.error);
    EXPECT_EQ(onView.error->kind, c.kind) << onView.error->description;
    EXPECT_EQ(onButton.error->kind, c.kind);
    EXPECT_FALSE(onView.image);
    EXPECT_EQ(onView.address, server().url(c.path));
  }
  // Nothing that failed was kept, so each is asked for again next time.
  EXPECT_EQ(cache().diskUsage().files, 0u);
  EXPECT_EQ(cache().memoryCount(), 0u);
}

TEST_F(ImageCacheTest, OneAddressIsDownloadedOnceAndThenServedFromMemoryAndDisk) {
  support::HeldReply gate(pngReply(png(5, 3, kBlue)));
  server().reply("/shared.png", gate.handler());
  const std::string address = server().url("/shared.png");
  auto a = std::make_shared<kit::ImageView>(), b = std::make_shared<kit::ImageView>();
  auto button = std::make_shared<kit::Button>();
  Outcome onA, onB, onButton, loaded;
  std::shared_ptr<const kit::Bytes> bytes;
  cache().setImage(a, address, nullptr, record(onA));
  cache().setImage(b, address, nullptr, record(onB));
  cache().setImage(button, kit::ControlState::normal, address, nullptr, record(onButton));
  cache().loadImage(address, record(loaded));
  std::shared_ptr<kit::Image> downloaded;
  cache().downloader().downloadData(address, [&](auto data, auto) { bytes = data; });
  cache().downloader().downloadImage(address, [&](auto image, auto, auto) { downloaded = image; });
  // The cache's loads (one for the views, one for the whole picture) look on disk first: the
  // reply is held until they wait for it beside the two asked for here, or a load that got there
  // after the reply would fetch the address again.
  waitFor([&] {
    return server().requestCount() == 1 && cache().downloader().waiterCount(address) == 4;
  });
  gate.release();
  waitFor([&] {
    return onA.calls && onB.calls && onButton.calls && loaded.calls && bytes && downloaded;
  });
  EXPECT_EQ(downloaded->pixel(4, 2), kBlue);
  EXPECT_EQ(server().requestCount(), 1u);
  EXPECT_EQ(a->image(), b->image());
  EXPECT_EQ(button->image(kit::ControlState::normal), a->image());
  EXPECT_EQ(a->image()->pixelWidth(), 5);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), png(5, 3, kBlue));

  // A memory hit shows at once; its completion still comes in a later task.
  auto c = std::make_shared<kit::ImageView>();
  Outcome onC;
  cache().setImage(c, address, placeholder_, record(onC));
  EXPECT_EQ(c->image(), a->image());
  EXPECT_EQ(onC.calls, 0);
  queue().runUntilIdle();
  EXPECT_EQ(onC.calls, 1);

  // After a restart the disk serves it, with no request.
  kit::resetAll();
  Outcome fromDisk;
  std::shared_ptr<const kit::Bytes> dataFromDisk;
  cache().loadImage(address, record(fromDisk));
  cache().loadData(address, [&](auto data, auto, const std::string&) { dataFromDisk = data; });
  waitFor([&] { return fromDisk.calls && dataFromDisk; });
  ASSERT_TRUE(fromDisk.image);
  EXPECT_EQ(fromDisk.image->pixel(1, 1), kBlue);
  EXPECT_EQ(server().requestCount(), 1u);

  // Given no address, a view shows its placeholder and only cancels.
  Outcome none;
  cache().setImage(a, std::nullopt, placeholder_, record(none));
  EXPECT_EQ(a->image(), placeholder_);
  waitFor([&] { return none.calls == 1; });
  EXPECT_EQ(none.error->kind, Kind::noAddress);
}

TEST_F(ImageCacheTest, AViewGetsThePictureAtItsSizeAndMemoryKeepsTheLargestAsked) {
  server().reply("/wide.png", pngReply(png(400, 200, kBlue)));
  const std::string address = server().url("/wide.png");
  ASSERT_EQ(kit::Screen::main().scale(), 3);
  const auto sized = [](double w, double h) {
    auto view = std::make_shared<kit::ImageView>();
    view->setFrame({0, 0, w, h});
    return view;
  };
  auto small = sized(20, 10), large = sized(100, 50);
  Outcome onSmall, onLarge;
  cache().setImage(small, address, nullptr, record(onSmall));
  waitFor([&] { return onSmall.calls == 1; });
  ASSERT_TRUE(small->image());
  EXPECT_EQ(small->image()->pixelWidth(), 60);
  EXPECT_EQ(small->image()->size(), (kit::Size{400, 200})) << "shown as the whole picture";
  EXPECT_EQ(cache().memoryBytes(), 60u * 30 * 4);

  // A larger view decodes again, from disk; memory keeps the larger, which serves both.
  cache().setImage(large, address, nullptr, record(onLarge));
  EXPECT_FALSE(large->image());
  waitFor([&] { return onLarge.calls == 1; });
  EXPECT_EQ(large->image()->pixelWidth(), 300);
  EXPECT_EQ(server().requestCount(), 1u);
  auto again = sized(20, 10);
  cache().setImage(again, address);
  EXPECT_EQ(again->image(), large->image()) << "at once, from memory";
  EXPECT_EQ(cache().memoryCount(), 1u);
  EXPECT_EQ(cache().memoryBytes(), 300u * 150 * 4);

  // Asked for without a view, the whole picture.
  Outcome whole;
  cache().loadImage(address, record(whole));
  waitFor([&] { return whole.calls == 1; });
  EXPECT_EQ(whole.image->pixelWidth(), 400);
}

TEST_F(ImageCacheTest, AFeedOfHugePhotosInSmallViewsKeepsOnlyWhatIsShown) {
  // Four photos of 7000 x 7000 pixels (49 megapixels, 196 MB each when decoded whole).
  std::vector<std::uint8_t> rgba;
  rgba.reserve(std::size_t{7000} * 7000 * 4);
  for (int y = 0; y < 7000; ++y) {
    for (int x = 0; x < 7000; ++x)
      rgba.insert(rgba.end(), {std::uint8_t(x / 28), std::uint8_t(y / 28), 90, 255});
  }
  const auto bytes = *kit::Image(7000, 7000, std::move(rgba)).jpegData(0.3);
  std::vector<std::shared_ptr<kit::ImageView>> views;
  std::vector<Outcome> outcomes(4);
  for (int i = 0; i < 4; ++i) {
    const std::string path = "/photo-" + std::to_string(i) + ".jpg";
    server().reply(path, Reply::raw(std::string(bytes.begin(), bytes.end()), 200, "image/jpeg"));
    auto view = std::make_shared<kit::ImageView>();
    view->setFrame({0, 0, 375, 375});  // a feed row's photo
    cache().setImage(view, server().url(path), nullptr, record(outcomes[i]));
    views.push_back(view);
  }
  waitFor(
      [&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o.calls == 1; });
      },
      60);
  for (const auto& view : views) {
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelWidth(), 1125);  // 375 points at scale 3
    EXPECT_EQ(view->image()->pixelHeight(), 1125);
  }
  EXPECT_EQ(cache().memoryBytes(), 4u * 1125 * 1125 * 4);  // 20 MB, not 784
}

TEST_F(ImageCacheTest, ACacheDroppedWithLoadsInFlightCallsNobody) {
  support::HeldReply gate(pngReply(png(4, 4, kRed)));
  server().reply("/late.png", gate.handler());
  auto view = std::make_shared<kit::ImageView>();
  Outcome outcome;
  cache().setImage(view, server().url("/late.png"), placeholder_, record(outcome));
  waitFor([&] { return server().requestCount() == 1; });
  kit::resetAll();
  gate.release();
  queue().runFor(0.5);
  queue().runUntilIdle();
  EXPECT_EQ(outcome.calls, 0);
  EXPECT_EQ(view->image(), placeholder_);
}

class ImageDiskStoreTest : public support::TestEnvironment {};

TEST_F(ImageDiskStoreTest, EvictsTheLeastRecentlyUsedAndNeverServesAnotherAddressesFile) {
  const auto folder = tempDir() / "store";
  const kit::Bytes kilobyte(1000, 7);
  {
    kit::ImageDiskStore store(folder, 3500);
    store.write("https://a.example/1", kilobyte);
    store.write("https://a.example/2", kilobyte);
    store.write("https://a.example/3", kilobyte);
    ASSERT_TRUE(store.read("https://a.example/1"));  // now the most recent
    store.write("https://a.example/4", kilobyte);
    EXPECT_FALSE(store.contains("https://a.example/2"));
    EXPECT_TRUE(store.contains("https://a.example/1"));
    EXPECT_LE(store.totalBytes(), 3500u);
    EXPECT_EQ(store.count(), 3u);
    // Larger than the whole budget: not kept.
    EXPECT_FALSE(store.write("https://a.example/big", kit::Bytes(4000, 1)));
  }
  // A file whose content belongs to another address (as after a hash collision), a damaged file
  // and an unfinished write are all misses, and are cleared away.
  const auto name1 = kit::ImageDiskStore::fileName("https://a.example/1");
  const auto name3 = kit::ImageDiskStore::fileName("https://a.example/3");
  std::filesystem::copy_file(folder / name1, folder / name3,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(folder / kit::ImageDiskStore::fileName("https://a.example/4"), 10);
  {
    std::FILE* f = std::fopen((folder / "0123456789abcdef.tmp").c_str(), "wb");
    std::fclose(f);
  }

  kit::ImageDiskStore reopened(folder, 3500);
  EXPECT_EQ(reopened.read("https://a.example/1"), kilobyte);
  EXPECT_FALSE(reopened.read("https://a.example/3"));
  EXPECT_FALSE(reopened.read("https://a.example/4"));
  EXPECT_EQ(reopened.count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder / "0123456789abcdef.tmp"));
  EXPECT_FALSE(std::filesystem::exists(folder / name3));
}

// Two copies of the app on one home (two windows) share the folder: a write goes through a
// temporary of its own, never one another copy is writing (even of the same address), and a store
// opening meanwhile sweeps only what no write holds.
TEST_F(ImageDiskStoreTest, AWriteInAnotherCopyOfTheAppIsLeftToFinish) {
  const auto folder = tempDir() / "store";
  std::filesystem::create_directories(folder);
  const std::string address = "https://a.example/1";
  const auto name = kit::ImageDiskStore::fileName(address);
  const std::string theirs = "another copy's file, half written";
  const auto held = [&](const std::filesystem::path& path) {
    std::ofstream(path, std::ios::binary) << theirs;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  };
  const int legacy = held(folder / (name + ".tmp"));
  const int current = held(folder / (name + ".tmp-Writes"));
  std::ofstream(folder / (name + ".tmp-a1B2c3")) << "left by a write that was killed";

  kit::ImageDiskStore store(folder, 1 << 20);
  const kit::Bytes mine(1000, 7);
  EXPECT_TRUE(store.write(address, mine));
  for (const auto& temporary : {name + ".tmp", name + ".tmp-Writes"}) {
    SCOPED_TRACE(temporary);
    std::ifstream file(folder / temporary, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), theirs);
  }
  EXPECT_FALSE(std::filesystem::exists(folder / (name + ".tmp-a1B2c3")));
  EXPECT_EQ(store.read(address), mine);
  ::close(legacy);
  ::close(current);
}

// A write whose rename fails (here a folder stands where the file goes) is reported as failed, is
// not counted, and leaves no temporary behind.
TEST_F(ImageDiskStoreTest, AWriteWhoseRenameFailsIsReportedAsFailed) {
  const auto folder = tempDir() / "store";
  const std::string address = "https://a.example/1";
  const auto name = kit::ImageDiskStore::fileName(address);
  std::filesystem::create_directories(folder / name);
  std::ofstream(folder / name / "inside") << "keeps the folder from being replaced";

  kit::ImageDiskStore store(folder, 1 << 20);
  EXPECT_FALSE(store.write(address, kit::Bytes(1000, 7)));
  EXPECT_FALSE(store.contains(address));
  EXPECT_EQ(store.count(), 0u);
  EXPECT_EQ(store.totalBytes(), 0u);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{name});
}

}  // namespace
