// The post feed as its pages arrive: posts appended ten at a time (each page's posts added one by
// one, as the feed takes them, then the screen laid out), and a scroll frame over the top of a
// feed that holds 100, 500 or 2,000 posts. Neither may cost more per post, or per frame, as the
// feed grows: from the smallest size to the largest the cost per post appended, and the cost of a
// frame, must grow by at most 1.3 times.
//
// The three sizes run side by side in every iteration, so that the load of the machine falls on
// all alike; `growth` is the cost per unit at 2,000 posts over the cost at 100.
//
// nextPage: one next page of ten older posts arriving in a feed that already holds 500 or 4,000
// posts (its posts added one by one, then the screen laid out; taken away again, untimed, before
// the next round). A page must cost the same whatever the feed holds: `growth`, the cost of a page
// at 4,000 posts over the cost at 500, must stay near 1.

#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFrame.hpp"
#include "bench/BenchPosts.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Window.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/shell/AppUtil.hpp"

namespace {

constexpr int kSizes[] = {100, 500, 2000};
constexpr std::size_t kSizeCount = std::size(kSizes);
constexpr int kPage = 10;
constexpr double kStep = 8;
// The frames of one scroll: the first 800 points from the top, the same in every feed.
constexpr int kFramesPerScroll = 100;

// Posts newest first, as the pages bring them. A handful of pictures serve them all: what is
// timed is the feed and its table, not decoding.
std::vector<std::shared_ptr<tavlin::Post>> makePosts(int count) {
  static const std::vector<std::shared_ptr<kit::Image>> pictures = [] {
    std::vector<std::shared_ptr<kit::Image>> made;
    for (int i = 0; i < 5; ++i)
      made.push_back(kit::Image::filled({600, 600}, {0.4 + 0.1 * i, 0.6, 0.7, 1}));
    return made;
  }();
  std::vector<std::shared_ptr<tavlin::Post>> posts;
  for (int index = 0; index < count; ++index)
    posts.push_back(bench::feedPost(index, pictures[static_cast<std::size_t>(index % 5)]));
  return posts;
}

// One feed screen in its window.
struct Feed {
  std::shared_ptr<tavlin::MyVrellVC> screen = std::make_shared<tavlin::MyVrellVC>();
  std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);

  Feed() {
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    kit::MainQueue::main().runUntilIdle();
  }
  ~Feed() {
    window.reset();
    tavlin::currentMyVrellVC.reset();
    screen.reset();
    kit::MainQueue::main().runUntilIdle();
  }
  // Adds the posts a page at a time, laying the screen out after each page.
  void append(const std::vector<std::shared_ptr<tavlin::Post>>& posts) {
    for (std::size_t i = 0; i < posts.size(); ++i) {
      screen->add(posts[i]);
      if ((i + 1) % kPage == 0 || i + 1 == posts.size())
        window->layoutIfNeeded();
    }
  }
};

class Session {
 public:
  Session() {
    queue_ = std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>());
    kit::MainQueue::install(queue_);
    kit::PangoTextMeasure::install();
    tavlin::AppUtil::userDefaults().set(false, "kShouldShowNewVrellJourney");
  }
  ~Session() {
    queue_->runUntilIdle();
    kit::TextMeasure::install(nullptr);
    kit::MainQueue::install(nullptr);
  }

 private:
  std::shared_ptr<kit::MainQueue> queue_;
};

void report(benchmark::State& state,
            const double (&seconds)[kSizeCount],
            const double (&units)[kSizeCount],
            const std::string& unit) {
  double perUnit[kSizeCount];
  for (std::size_t i = 0; i < kSizeCount; ++i) {
    perUnit[i] = units[i] > 0 ? seconds[i] * 1e6 / units[i] : 0;
    state.counters["us_per_" + unit + "_" + std::to_string(kSizes[i])] = perUnit[i];
  }
  state.counters["growth"] = perUnit[0] > 0 ? perUnit[kSizeCount - 1] / perUnit[0] : 0;
}

void appendPosts(benchmark::State& state) {
  Session session;
  std::vector<std::shared_ptr<tavlin::Post>> posts[kSizeCount];
  for (std::size_t i = 0; i < kSizeCount; ++i)
    posts[i] = makePosts(kSizes[i]);
  double seconds[kSizeCount] = {};
  double units[kSizeCount] = {};
  for (auto _ : state) {
    double total = 0;
    for (std::size_t i = 0; i < kSizeCount; ++i) {
      Feed feed;
      const auto start = std::chrono::steady_clock::now();
      feed.append(posts[i]);
      const auto end = std::chrono::steady_clock::now();
      if (feed.screen->posts().size() != posts[i].size())
        state.SkipWithError("posts lost");
      const double time = std::chrono::duration<double>(end - start).count();
      seconds[i] += time;
      units[i] += static_cast<double>(posts[i].size());
      total += time;
    }
    state.SetIterationTime(total);
  }
  report(state, seconds, units, "post");
}

void scrollFrame(benchmark::State& state) {
  Session session;
  std::vector<std::unique_ptr<Feed>> feeds;
  for (const int size : kSizes) {
    feeds.push_back(std::make_unique<Feed>());
    feeds.back()->append(makePosts(size));
  }
  kit::Renderer renderer(2);
  benchframe::BenchFrame frame;
  double seconds[kSizeCount] = {};
  double units[kSizeCount] = {};
  for (auto _ : state) {
    double total = 0;
    for (std::size_t i = 0; i < kSizeCount; ++i) {
      Feed& feed = *feeds[i];
      auto& table = *feed.screen->feedTableView();
      table.setContentOffset({0, 0});
      feed.window->layoutIfNeeded();
      const auto start = std::chrono::steady_clock::now();
      for (int step = 1; step <= kFramesPerScroll; ++step) {
        table.setContentOffset({0, step * kStep});
        feed.window->layoutIfNeeded();
        frame.paint(renderer, *feed.window);
      }
      const auto end = std::chrono::steady_clock::now();
      const double time = std::chrono::duration<double>(end - start).count();
      seconds[i] += time;
      units[i] += kFramesPerScroll;
      total += time;
    }
    state.SetIterationTime(total);
  }
  report(state, seconds, units, "frame");
  feeds.clear();
}

constexpr int kHeldSizes[] = {500, 4000};
constexpr std::size_t kHeldCount = std::size(kHeldSizes);
constexpr int kPageRounds = 8;

void nextPage(benchmark::State& state) {
  Session session;
  std::vector<std::unique_ptr<Feed>> feeds;
  std::vector<std::vector<std::shared_ptr<tavlin::Post>>> pages;
  for (const int size : kHeldSizes) {
    // The feed's pages so far, then rounds of next pages after them, each older than the last.
    auto posts = makePosts(size + kPage * kPageRounds);
    feeds.push_back(std::make_unique<Feed>());
    feeds.back()->append({posts.begin(), posts.begin() + size});
    pages.emplace_back(posts.begin() + size, posts.end());
  }
  double seconds[kHeldCount] = {};
  double units[kHeldCount] = {};
  for (auto _ : state) {
    double total = 0;
    for (std::size_t i = 0; i < kHeldCount; ++i) {
      Feed& feed = *feeds[i];
      const auto& rounds = pages[i];
      for (int round = 0; round < kPageRounds; ++round) {
        const auto first = rounds.begin() + round * kPage;
        const auto start = std::chrono::steady_clock::now();
        for (auto post = first; post != first + kPage; ++post)
          feed.screen->add(*post);
        feed.window->layoutIfNeeded();
        const auto end = std::chrono::steady_clock::now();
        const double time = std::chrono::duration<double>(end - start).count();
        seconds[i] += time;
        units[i] += 1;
        total += time;
      }
      if (feed.screen->posts().size() !=
          static_cast<std::size_t>(kHeldSizes[i]) + static_cast<std::size_t>(kPage * kPageRounds))
        state.SkipWithError("posts lost");
      // Back to what the feed held, untimed.
      for (const auto& post : rounds)
        feed.screen->removeFeedPost(post->id);
      kit::MainQueue::main().runUntilIdle();
      feed.window->layoutIfNeeded();
    }
    state.SetIterationTime(total);
  }
  double perPage[kHeldCount];
  for (std::size_t i = 0; i < kHeldCount; ++i) {
    perPage[i] = units[i] > 0 ? seconds[i] * 1e6 / units[i] : 0;
    state.counters["us_per_page_" + std::to_string(kHeldSizes[i])] = perPage[i];
  }
  state.counters["growth"] = perPage[0] > 0 ? perPage[kHeldCount - 1] / perPage[0] : 0;
  feeds.clear();
}

BENCHMARK(appendPosts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(nextPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
