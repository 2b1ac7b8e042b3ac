// The frames of every screen the tour reaches, painted as the desktop window paints them: one
// renderer for all screens at scale 2, into one full-screen frame. At each screen, once its
// pictures have arrived, the first frame is timed, then two later frames of the unchanged screen
// (the second makes the layers of what stayed still, the third composites them). The figures are
// the worst screen's: the goals are 8 ms for a first frame and 4.2 ms (a quarter of a 60 Hz frame)
// for a later one. Every screen with a first or later frame over its goal is listed on the
// standard error.
//
// The walk runs against an in-process demo service on a fresh temporary folder, so one run takes
// about as long as the tour (half a minute); it runs once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchFrame.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/TextShaper.hpp"
#include "platform/ui/Window.hpp"
#include "tools/tour/Tour.hpp"

namespace {

struct ScreenFrames {
  std::string screen;
  double firstMs = 0;
  double firstCpuMs = 0;
  double laterMs = 0;
  // Each later frame: how long it took, how many views it painted (those copied from their
  // layers counted) and how many layers it made.
  double laterFrameMs[2] = {};
  // The same in the painting thread's CPU time, which other work on a shared machine does not
  // stretch.
  double laterFrameCpuMs[2] = {};
  std::size_t laterPainted[2] = {};
  std::size_t laterLayersMade[2] = {};
};

constexpr double kFirstFrameGoalMs = 8;
constexpr double kLaterFrameGoalMs = 4.2;

double millisecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double threadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void everyTourScreen(benchmark::State& state) {
  // A folder of this run's own: another run beside it removes its folder when done.
  const auto outDir = std::filesystem::temp_directory_path() /
                      ("tavlin-screen-frames-bench-" + std::to_string(getpid()));
  std::vector<ScreenFrames> screens;
  tour::TourResult result;
  const char* repeatScreen = std::getenv("TAVLIN_REPEAT_SCREEN");
  for (auto _ : state) {
    screens.clear();
    benchframe::BenchFrame frame;
    result = tour::runTour(
        outDir, [&](const std::string& name, kit::Window& window, kit::Renderer& renderer) {
          ScreenFrames times{name};
          // The desktop window asks for blocks of memory of its frame's size as it opens (its
          // frame takes one, which is then replaced): layers of the screen's size find them. It
          // readies the faces of text screens use most while the launch screen waits.
          if (screens.empty()) {
            kit::Renderer::prepareFrames(window, renderer.scale(), 3);
            while (kit::TextShaper::shared().readyNextFace(renderer.scale())) {
            }
          }
          const double firstCpuStart = threadCpuMilliseconds();
          times.firstMs = millisecondsOf([&] { frame.paint(renderer, window); });
          times.firstCpuMs = threadCpuMilliseconds() - firstCpuStart;
          for (int i = 0; i < 2; ++i) {
            const std::size_t layers = renderer.layersPainted();
            const double cpuBefore = threadCpuMilliseconds();
            times.laterFrameMs[i] = millisecondsOf([&] { frame.paint(renderer, window); });
            times.laterFrameCpuMs[i] = threadCpuMilliseconds() - cpuBefore;
            times.laterPainted[i] = renderer.paintedViewCount();
            times.laterLayersMade[i] = renderer.layersPainted() - layers;
            times.laterMs = std::max(times.laterMs, times.laterFrameMs[i]);
          }
          screens.push_back(times);
          // With TAVLIN_REPEAT_SCREEN naming a screen, its first frame is painted again by fresh
          // renderers, for a profiler (the process's shared caches stay warm).
          if (repeatScreen && name == repeatScreen) {
            double total = 0;
            constexpr int kRepeats = 40;
            const double cpuStart = threadCpuMilliseconds();
            for (int i = 0; i < kRepeats; ++i) {
              kit::Renderer fresh(renderer.scale());
              total += millisecondsOf([&] { frame.paint(fresh, window); });
            }
            std::fprintf(stderr,
                         "%s: first frame of a fresh renderer %.2f ms, CPU %.2f ms (mean of %d)\n",
                         name.c_str(), total / kRepeats,
                         (threadCpuMilliseconds() - cpuStart) / kRepeats, kRepeats);
          }
        });
  }
  std::error_code ignored;
  std::filesystem::remove_all(outDir, ignored);
  for (const std::string& failure : result.walkFailures)
    std::fprintf(stderr, "walk failure: %s\n", failure.c_str());
  if (screens.empty() || !result.walkFailures.empty()) {
    state.SkipWithError("the tour reached no screen or failed on its way");
    return;
  }
  const ScreenFrames worstLater = *std::max_element(
      screens.begin(), screens.end(),
      [](const ScreenFrames& a, const ScreenFrames& b) { return a.laterMs < b.laterMs; });
  std::sort(screens.begin(), screens.end(),
            [](const ScreenFrames& a, const ScreenFrames& b) { return a.firstMs > b.firstMs; });
  state.counters["screens"] = static_cast<double>(screens.size());
  state.counters["first_frame_worst_ms"] = screens.front().firstMs;
  double firstSum = 0;
  for (const ScreenFrames& s : screens)
    firstSum += s.firstMs;
  state.counters["first_frame_sum_ms"] = firstSum;
  double firstCpuSum = 0;
  for (const ScreenFrames& s : screens)
    firstCpuSum += s.firstCpuMs;
  state.counters["first_frame_cpu_sum_ms"] = firstCpuSum;
  state.counters["first_frames_over_goal"] =
      static_cast<double>(std::count_if(screens.begin(), screens.end(), [](const ScreenFrames& s) {
        return s.firstMs > kFirstFrameGoalMs;
      }));
  state.counters["later_frame_worst_ms"] = worstLater.laterMs;
  double worstLaterCpu = 0;
  for (const ScreenFrames& s : screens)
    worstLaterCpu = std::max({worstLaterCpu, s.laterFrameCpuMs[0], s.laterFrameCpuMs[1]});
  state.counters["later_frame_worst_cpu_ms"] = worstLaterCpu;
  std::fprintf(stderr, "%-36s %10s %10s %10s\n", "first frames over 8 ms", "first ms", "CPU ms",
               "later ms");
  for (std::size_t i = 0; i < screens.size() && screens[i].firstMs > kFirstFrameGoalMs; ++i)
    std::fprintf(stderr, "%-36s %10.2f %10.2f %10.2f\n", screens[i].screen.c_str(),
                 screens[i].firstMs, screens[i].firstCpuMs, screens[i].laterMs);
  std::fprintf(stderr, "slowest later frame: %s %.2f ms\n", worstLater.screen.c_str(),
               worstLater.laterMs);
  std::fprintf(stderr, "later frames over %.1f ms (ms, CPU ms, views painted, layers made)\n",
               kLaterFrameGoalMs);
  for (const ScreenFrames& s : screens) {
    if (s.laterMs <= kLaterFrameGoalMs)
      continue;
    std::fprintf(stderr, "%-36s %8.2f %8.2f %4zu %3zu %8.2f %8.2f %4zu %3zu\n", s.screen.c_str(),
                 s.laterFrameMs[0], s.laterFrameCpuMs[0], s.laterPainted[0], s.laterLayersMade[0],
                 s.laterFrameMs[1], s.laterFrameCpuMs[1], s.laterPainted[1], s.laterLayersMade[1]);
  }
}

BENCHMARK(everyTourScreen)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
