// Dragging the front card of a pile of three across the whole screen in 60 steps, as a finger
// does in one second on a 60 Hz display: each step moves the touch, lets the card and the two
// cards behind it follow (the pile's pan callback), lays the window out and paints the full
// screen at scale 2. The budget for one step is a quarter of a 60 Hz frame (4.2 ms) on one core.
// After the 60th step the finger is cancelled and the card springs back, outside the timing.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchFrame.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/SwipeCardView.hpp"
#include "platform/ui/Window.hpp"

namespace {

constexpr int kSteps = 60;
constexpr double kFrame = 1.0 / 60;

std::shared_ptr<kit::SwipeCardView> frontCard(kit::View& root) {
  for (const auto& view : root.subviews()) {
    if (view->accessibilityIdentifier == "sample.card.0")
      return std::dynamic_pointer_cast<kit::SwipeCardView>(view);
    if (auto found = frontCard(*view))
      return found;
  }
  return nullptr;
}

void dragAcross(benchmark::State& state) {
  auto queue = std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>());
  kit::MainQueue::install(queue);
  kit::PangoTextMeasure::install();
  kit::registerViewSamples();
  const auto* sample = kit::SnapshotCatalog::find("swipe-card");
  auto window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
  window->setRootViewController(sample->make());
  window->makeKeyAndVisible();
  queue->runUntilIdle();
  window->layoutIfNeeded();
  auto card = frontCard(*window);
  if (!card) {
    state.SkipWithError("the sample has no front card");
    return;
  }
  const kit::Point start = card->convertPointTo(card->bounds().center(), nullptr);
  const double stepWidth = kit::Window::kDefaultFrame.width() / kSteps;

  kit::Renderer renderer(2);
  benchframe::BenchFrame frame;
  std::shared_ptr<kit::Touch> touch;
  int step = 0;
  for (auto _ : state) {
    if (step == 0)
      touch = window->touchDown(start);
    ++step;
    queue->runFor(kFrame);
    window->touchMove(touch, {start.x + stepWidth * step, start.y + 0.2 * step});
    window->layoutIfNeeded();
    frame.paint(renderer, *window);
    if (step == kSteps) {
      state.PauseTiming();
      window->touchCancel(touch);
      queue->runFor(1);
      step = 0;
      state.ResumeTiming();
    }
  }
  state.counters["views"] = static_cast<double>(renderer.paintedViewCount());
  state.counters["layers_painted_per_step"] =
      static_cast<double>(renderer.layersPainted()) / static_cast<double>(state.iterations());
  state.counters["translation"] = card->translation().x;
  window.reset();
  card.reset();
  kit::TextMeasure::install(nullptr);
  kit::MainQueue::install(nullptr);
}

// Whole drags, so that every run times the same mix of steps.
BENCHMARK(dragAcross)->Iterations(10 * kSteps)->Unit(benchmark::kMillisecond);

}  // namespace
