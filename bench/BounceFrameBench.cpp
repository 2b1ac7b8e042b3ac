// One frame of the designer page's endless bounce beside a full repaint of the same page, in one
// run. The tour walks the app (against an in-process demo service, on the virtual clock) to the
// designer page showing its items; there a renderer that shows motion, as the desktop window's
// does, paints the page frame after frame into one kept frame while the swipe button bounces. A
// bounce frame is what the window does each sixtieth of a second while nothing but time passes:
// lay out what needs it, find what moves for the next frame, and paint what changed. A full
// repaint is the same renderer painting the whole page (its layers kept, as a window's are). The
// figures are the painting thread's CPU time over frames spread over four cycles of the bounce,
// after a first cycle in which the page beneath the button is painted where the button goes
// (given apart). The goal: the mean bounce frame over the cycles after the first (what the window
// spends; most frames find the button on the pixels it was on and paint nothing) at most a
// twentieth of a full repaint; the frames that paint (the button moved to other pixels) are given
// beside it.
//
// `BounceFrameBench --check` holds the same goal, read by the same code, to the pixels each frame
// paints rather than its time, over one cycle after the first, and exits 1 when it is missed: a
// check that does not depend on the machine's load, which the tests run. With
// `--plant-whole-repaints` every frame after the first cycle that paints counts as repainting the
// whole window, a fault the check must see.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/MotionFrames.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/Window.hpp"
#include "tools/tour/Tour.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kCycleFrames = 120;  // a cycle of the bounce: 1 s up, 1 s down
// Cycles timed after the first: four in the benchmark, one in the check.
constexpr int kCycles = 4;
constexpr int kCheckCycles = 1;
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
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The bounce frames from the first cycle on, each as what it cost: its time or its pixels.
using Frames = std::vector<double>;

Frames firstCycle(const Frames& frames) {
  return Frames(frames.begin(),
                frames.begin() + std::min<std::ptrdiff_t>(kCycleFrames, std::ssize(frames)));
}

Frames afterFirstCycle(const Frames& frames) {
  return Frames(frames.begin() + std::min<std::ptrdiff_t>(kCycleFrames, std::ssize(frames)),
                frames.end());
}

// What the goal holds: the mean frame over the cycles after the first, beside a full repaint.
double goalRatio(const Frames& frames, double fullRepaint) {
  return mean(afterFirstCycle(frames)) / fullRepaint;
}

struct Figures {
  bool reached = false;
  bool bounced = false;
  Frames milliseconds;  // each bounce frame's CPU time
  Frames pixels;        // the pixels each bounce frame painted
  double framePixels = 0;
  double fullMeanMs = 0;
  double largestBoxShare = 0;  // of the frame's pixels, the largest box a bounce frame painted
};

struct Run {
  int cycles = kCycles;
  bool timesFullRepaints = true;
  bool plantWholeRepaints = false;
};

Figures measure(kit::Window& window, const Run& run) {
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
  figures.framePixels = static_cast<double>(frame->pixelWidth()) * frame->pixelHeight();
  for (int i = 0; i < (1 + run.cycles) * kCycleFrames; ++i) {
    tick();
    const double start = threadCpuMilliseconds();
    const auto painted = bounceFrame();
    figures.milliseconds.push_back(threadCpuMilliseconds() - start);
    double pixels = 0;
    if (painted) {
      pixels =
          static_cast<double>(painted->right - painted->left) * (painted->bottom - painted->top);
      if (i >= kCycleFrames) {
        figures.largestBoxShare = std::max(figures.largestBoxShare, pixels / figures.framePixels);
        if (run.plantWholeRepaints)
          pixels = figures.framePixels;
      }
    }
    figures.pixels.push_back(pixels);
  }
  if (!run.timesFullRepaints)
    return figures;
  Frames full;
  for (int i = 0; i < run.cycles * kCycleFrames; ++i) {
    tick();
    const double start = threadCpuMilliseconds();
    window.layoutIfNeeded();
    renderer.render(window, frame);
    full.push_back(threadCpuMilliseconds() - start);
  }
  figures.fullMeanMs = mean(full);
  return figures;
}

// Tours to the designer page and measures its bounce there.
Figures tourToTheBounce(const Run& run) {
  Figures figures;
  const auto outDir = std::filesystem::temp_directory_path() /
                      ("tavlin-bounce-frame-bench-" + std::to_string(getpid()));
  tour::runTour(outDir,
                [&](const std::string& name, kit::Window& window, kit::Renderer&) {
                  if (!figures.reached && name.find("designer-page") != std::string::npos)
                    figures = measure(window, run);
                },
                {tour::Part::tabs});
  std::error_code ignored;
  std::filesystem::remove_all(outDir, ignored);
  return figures;
}

const char* whyNotMeasured(const Figures& figures) {
  if (!figures.reached)
    return "the tour reached no designer page";
  if (!figures.bounced)
    return "nothing bounced on the designer page";
  return nullptr;
}

void designerPageBounce(benchmark::State& state) {
  Figures figures;
  for (auto _ : state)
    figures = tourToTheBounce({});
  if (const char* why = whyNotMeasured(figures)) {
    state.SkipWithError(why);
    return;
  }
  // The mean over the cycles after the first, what the window spends, is held to the goal; the
  // frames that paint and the median (a frame that paints nothing) are given beside it.
  const Frames bounce = afterFirstCycle(figures.milliseconds);
  const Frames first = firstCycle(figures.milliseconds);
  Frames painting;
  for (std::size_t i = 0; i < bounce.size(); ++i) {
    if (figures.pixels[kCycleFrames + i] > 0)
      painting.push_back(bounce[i]);
  }
  const double ratio = goalRatio(figures.milliseconds, figures.fullMeanMs);
  const double bounceMeanMs = mean(bounce);
  const double bounceMedianMs = median(bounce);
  const double paintingMeanMs = mean(painting);
  const double paintingShare =
      static_cast<double>(painting.size()) / static_cast<double>(bounce.size());
  const double firstCycleMeanMs = mean(first);
  const double firstCycleLargestMs = *std::max_element(first.begin(), first.end());
  state.counters["bounce_frame_mean_ms"] = bounceMeanMs;
  state.counters["bounce_frame_median_ms"] = bounceMedianMs;
  state.counters["painting_frame_mean_ms"] = paintingMeanMs;
  state.counters["painting_frame_share"] = paintingShare;
  state.counters["first_cycle_mean_ms"] = firstCycleMeanMs;
  state.counters["first_cycle_largest_ms"] = firstCycleLargestMs;
  state.counters["first_cycle_largest_ratio"] = firstCycleLargestMs / figures.fullMeanMs;
  state.counters["full_repaint_mean_ms"] = figures.fullMeanMs;
  state.counters["ratio"] = ratio;
  state.counters["painting_ratio"] = paintingMeanMs / figures.fullMeanMs;
  state.counters["median_ratio"] = bounceMedianMs / figures.fullMeanMs;
  state.counters["largest_box_share"] = figures.largestBoxShare;
  std::fprintf(
      stderr,
      "designer page: bounce frame %.4f ms on average over the cycles after the first (the %.0f%% "
      "that paint %.4f, the median %.4f; the first cycle %.4f, its largest %.3f, %.2f times a "
      "full repaint), full repaint %.4f ms; ratio 1/%.1f on average (goal 1/%.0f), 1/%.1f for a "
      "frame that paints, 1/%.1f the median; largest box painted %.2f%% of the frame\n",
      bounceMeanMs, 100 * paintingShare, paintingMeanMs, bounceMedianMs, firstCycleMeanMs,
      firstCycleLargestMs, firstCycleLargestMs / figures.fullMeanMs, figures.fullMeanMs, 1 / ratio,
      1 / kGoalRatio, figures.fullMeanMs / paintingMeanMs, figures.fullMeanMs / bounceMedianMs,
      100 * figures.largestBoxShare);
  if (ratio > kGoalRatio)
    state.SkipWithError("a bounce frame costs more than a twentieth of a full repaint on average");
}

// The goal held to the pixels painted: 0 when it is met, 1 when it is missed, 2 when nothing
// could be measured.
int check(bool plantWholeRepaints) {
  const Figures figures = tourToTheBounce({.cycles = kCheckCycles,
                                           .timesFullRepaints = false,
                                           .plantWholeRepaints = plantWholeRepaints});
  if (const char* why = whyNotMeasured(figures)) {
    std::fprintf(stderr, "bounce check: %s\n", why);
    return 2;
  }
  const double ratio = goalRatio(figures.pixels, figures.framePixels);
  const bool met = ratio <= kGoalRatio;
  std::printf(
      "bounce check%s: a bounce frame paints %.3f%% of the frame on average over the cycle after "
      "the first (goal at most %.0f%%): goal %s\n",
      plantWholeRepaints ? " (whole repaints planted)" : "", 100 * ratio, 100 * kGoalRatio,
      met ? "met" : "missed");
  return met ? 0 : 1;
}

BENCHMARK(designerPageBounce)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  bool checks = false;
  bool plants = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    checks = checks || argument == "--check";
    plants = plants || argument == "--plant-whole-repaints";
  }
  if (checks || plants) {
    if (!checks || argc != 2 + plants) {
      std::fprintf(stderr, "usage: %s [--check [--plant-whole-repaints] | benchmark flags]\n",
                   argv[0]);
      return 2;
    }
    return check(plants);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
