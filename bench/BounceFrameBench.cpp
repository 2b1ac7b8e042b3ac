// One frame of the designer page's endless bounce beside a full repaint of the same page, in one
// run. The tour walks the app (against an in-process demo service, on the virtual clock) to the
// designer page showing its items; there a renderer that shows motion, as the desktop window's
// does, paints the page frame after frame into one kept frame while the swipe button bounces. A
// bounce frame is what the window does each sixtieth of a second while nothing but time passes:
// lay out what needs it, find what moves for the next frame, and paint what changed. A full
// repaint is the same renderer painting the whole page (its layers kept, as a window's are). The
// figures are the painting thread's CPU time over frames spread over four cycles of the bounce,
// after a first cycle in which the page beneath the button is painted where the button goes
// (given apart). The goal: the mean bounce frame over the cycle (what the window spends; most
// frames find the button on the pixels it was on and paint nothing) at most a twentieth of a full
// repaint; the frames that paint (the button moved to other pixels) are given beside it.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/MotionFrames.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/Window.hpp"
#include "tools/tour/Tour.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;
// Frames timed of each kind: four cycles of the bounce (1 s up, 1 s down), after a first one.
constexpr int kFrames = 480;
constexpr int kCycleFrames = 120;
constexpr double kGoalRatio = 1.0 / 20;

double threadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double mean(const std::vector<double>& values) {
  double sum = 0;
  for (const double v : values)
    sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures {
  bool reached = false;
  bool bounced = false;
  // Of the bounce frames: the mean (what the window spends a frame on average), the median, the
  // mean of those that painted (the button moved to other pixels) and their share.
  double bounceMeanMs = 0;
  double bounceMedianMs = 0;
  double paintingMeanMs = 0;
  double paintingShare = 0;
  double fullMeanMs = 0;
  // The mean bounce frame of the first cycle, which paints the page beneath the button.
  double firstCycleMeanMs = 0;
  double firstCycleLargestMs = 0;
  double largestBoxShare = 0;  // of the frame's pixels, the largest box a bounce frame painted
};

Figures measure(kit::Window& window) {
  Figures figures;
  figures.reached = true;
  kit::Renderer renderer(2);
  renderer.setShowsMotion(true);
  std::unique_ptr<kit::Surface> frame;
  kit::MainQueue& queue = kit::MainQueue::main();
  // Time passes a frame at a time (what falls due on the queue runs, outside the figures).
  const auto tick = [&] { queue.runFor(kFrame); };
  // The window's frame as the desktop window paints it when only time passed.
  const auto bounceFrame = [&] {
    window.layoutIfNeeded();
    benchmark::DoNotOptimize(kit::MotionFrames::interval(window, queue.now()));
    return renderer.renderMotion(window, frame);
  };
  window.layoutIfNeeded();
  renderer.renderChanges(window, frame);
  figures.bounced = kit::MotionFrames::interval(window, queue.now()) == kFrame;
  std::vector<double> first;
  for (int i = 0; i < kCycleFrames; ++i) {
    tick();
    const double start = threadCpuMilliseconds();
    bounceFrame();
    first.push_back(threadCpuMilliseconds() - start);
  }
  figures.firstCycleMeanMs = mean(first);
  figures.firstCycleLargestMs = *std::max_element(first.begin(), first.end());
  std::vector<double> bounce;
  std::vector<double> painting;
  const double pixels = static_cast<double>(frame->pixelWidth()) * frame->pixelHeight();
  for (int i = 0; i < kFrames; ++i) {
    tick();
    const double start = threadCpuMilliseconds();
    const auto painted = bounceFrame();
    bounce.push_back(threadCpuMilliseconds() - start);
    if (painted) {
      painting.push_back(bounce.back());
      figures.largestBoxShare =
          std::max(figures.largestBoxShare, static_cast<double>(painted->right - painted->left) *
                                                (painted->bottom - painted->top) / pixels);
    }
  }
  std::vector<double> full;
  for (int i = 0; i < kFrames; ++i) {
    tick();
    const double start = threadCpuMilliseconds();
    window.layoutIfNeeded();
    renderer.render(window, frame);
    full.push_back(threadCpuMilliseconds() - start);
  }
  figures.bounceMeanMs = mean(bounce);
  figures.bounceMedianMs = median(bounce);
  figures.paintingMeanMs = mean(painting);
  figures.paintingShare = static_cast<double>(painting.size()) / kFrames;
  figures.fullMeanMs = mean(full);
  return figures;
}

void designerPageBounce(benchmark::State& state) {
  Figures figures;
  for (auto _ : state) {
    const auto outDir = std::filesystem::temp_directory_path() /
                        ("tavlin-bounce-frame-bench-" + std::to_string(getpid()));
    const tour::TourResult result =
        tour::runTour(outDir,
                      [&](const std::string& name, kit::Window& window, kit::Renderer&) {
                        if (!figures.reached && name.find("designer-page") != std::string::npos)
                          figures = measure(window);
                      },
                      {tour::Part::tabs});
    std::error_code ignored;
    std::filesystem::remove_all(outDir, ignored);
  }
  if (!figures.reached || !figures.bounced) {
    state.SkipWithError(figures.reached ? "nothing bounced on the designer page"
                                        : "the tour reached no designer page");
    return;
  }
  // The mean over the cycle, what the window spends, is held to the goal; the frames that paint
  // and the median (a frame that paints nothing) are given beside it.
  const double ratio = figures.bounceMeanMs / figures.fullMeanMs;
  const double paintingRatio = figures.paintingMeanMs / figures.fullMeanMs;
  const double medianRatio = figures.bounceMedianMs / figures.fullMeanMs;
  state.counters["bounce_frame_mean_ms"] = figures.bounceMeanMs;
  state.counters["bounce_frame_median_ms"] = figures.bounceMedianMs;
  state.counters["painting_frame_mean_ms"] = figures.paintingMeanMs;
  state.counters["painting_frame_share"] = figures.paintingShare;
  state.counters["first_cycle_mean_ms"] = figures.firstCycleMeanMs;
  state.counters["first_cycle_largest_ms"] = figures.firstCycleLargestMs;
  state.counters["full_repaint_mean_ms"] = figures.fullMeanMs;
  state.counters["ratio"] = ratio;
  state.counters["painting_ratio"] = paintingRatio;
  state.counters["median_ratio"] = medianRatio;
  state.counters["largest_box_share"] = figures.largestBoxShare;
  std::fprintf(
      stderr,
      "designer page: bounce frame %.4f ms on average over the cycle (the %.0f%% that "
      "paint %.4f, the median %.4f; the first cycle %.4f, its largest %.3f), full repaint %.4f ms; "
      "ratio 1/%.1f on average (goal 1/%.0f), 1/%.1f for a frame that paints, 1/%.1f "
      "the median; largest box painted %.2f%% of the frame\n",
      figures.bounceMeanMs, 100 * figures.paintingShare, figures.paintingMeanMs,
      figures.bounceMedianMs, figures.firstCycleMeanMs, figures.firstCycleLargestMs,
      figures.fullMeanMs, 1 / ratio, 1 / kGoalRatio, 1 / paintingRatio, 1 / medianRatio,
      100 * figures.largestBoxShare);
  if (ratio > kGoalRatio)
    state.SkipWithError("a bounce frame costs more than a twentieth of a full repaint on average");
}

BENCHMARK(designerPageBounce)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
