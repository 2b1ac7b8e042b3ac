// The post feed of 500 photo posts (each with a tagged photo, a caption with hashtags and a like
// count) scrolled from top to bottom in steps of 8 points, each step laid out and painted at the
// screen's scale 2. A frame must stay under a quarter of a 60 Hz frame (4.17 ms) so that the
// feed scrolls smoothly with room for the rest of the app.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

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

constexpr int kPosts = 500;
constexpr double kStep = 8;

// Each post with a picture of its own.
std::shared_ptr<tavlin::Post> benchPost(int index) {
  return bench::feedPost(
      index, kit::Image::filled({600, 600}, {0.4 + 0.1 * (index % 5), 0.6, 0.7, 1}));
}

void scrollPostFeed(benchmark::State& state) {
  auto queue = std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>());
  kit::MainQueue::install(queue);
  kit::PangoTextMeasure::install();
  tavlin::AppUtil::userDefaults().set(false, "kShouldShowNewVrellJourney");
  auto feed = std::make_shared<tavlin::MyVrellVC>();
  auto window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
  window->setRootViewController(feed);
  window->makeKeyAndVisible();
  queue->runUntilIdle();
  for (int index = 0; index < kPosts; ++index)
    feed->add(benchPost(index));
  window->layoutIfNeeded();

  kit::Renderer renderer(2);
  benchframe::BenchFrame frame;
  auto& table = *feed->feedTableView();
  double offset = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    offset += kStep;
    if (offset > table.maximumContentOffset().y)
      offset = 0;
    table.setContentOffset({0, offset});
    window->layoutIfNeeded();
    frame.paint(renderer, *window);
    ++frames;
  }
  state.SetItemsProcessed(frames);
  state.counters["cells"] = table.cellsCreated();
  window.reset();
  tavlin::currentMyVrellVC.reset();
  feed.reset();
  queue->runUntilIdle();
  kit::TextMeasure::install(nullptr);
  kit::MainQueue::install(nullptr);
}

BENCHMARK(scrollPostFeed)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
