// The frames of every screen the tour reaches, painted as the desktop window paints them: one
// renderer for all screens at scale 2, into one full-screen frame. At each screen, once its
// pictures have arrived, the first frame is timed (it paints what it sees and keeps layers of it),
// then two later frames of the unchanged screen, which copy those layers. The goals are 8 ms for
// a first frame and 4.2 ms (a quarter of a 60 Hz frame) for a later one.
//
// The tour is walked three times (TAVLIN_SCREEN_FRAMES_WALKS sets how many), each time in a new
// process, so that every walk starts as cold as the program: no shadow, picture, text or layer of
// an earlier walk is kept. A screen's figure is its median over the walks, and the figures are
// the worst screen's; the worst single frame of any walk is given beside them. A shared virtual
// machine counts time its processor is taken away as the painting thread's own, now and then
// several milliseconds in a frame that did a tenth of that, which one walk cannot tell from
// work. Every screen with a frame over its goal in any walk is listed on the standard error, with
// each walk's figure.
//
// Each walk runs against an in-process demo service on a fresh temporary folder, so it takes
// about as long as the tour (half a minute); the benchmark runs once.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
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
  // Each later frame: how long it took, how many views it painted (those copied from their
  // layers counted) and how many layers it made.
  double laterFrameMs[2] = {};
  // The same in the painting thread's CPU time.
  double laterFrameCpuMs[2] = {};
  std::size_t laterPainted[2] = {};
  std::size_t laterLayersMade[2] = {};
};

struct WalkFrames {
  std::vector<ScreenFrames> screens;
  std::vector<std::string> failures;
};

constexpr int kWalks = 3;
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

// One walk of the tour, timing each screen's frames. With `repeatScreen` naming a screen, its
// first frame is painted again by fresh renderers, for a profiler (the process's shared caches
// stay warm).
WalkFrames walkTour(const char* repeatScreen) {
  // A folder of this walk's own: another run beside it removes its folder when done.
  const auto outDir = std::filesystem::temp_directory_path() /
                      ("tavlin-screen-frames-bench-" + std::to_string(getpid()));
  WalkFrames walk;
  benchframe::BenchFrame frame;
  const tour::TourResult result = tour::runTour(
      outDir, [&](const std::string& name, kit::Window& window, kit::Renderer& renderer) {
        ScreenFrames times{name};
        // The desktop window asks for blocks of memory of its frame's size as it opens (its
        // frame takes one, which is then replaced): layers of the screen's size find them. It
        // readies the faces of text screens use most while the launch screen waits.
        if (walk.screens.empty()) {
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
        }
        walk.screens.push_back(times);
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
  std::error_code ignored;
  std::filesystem::remove_all(outDir, ignored);
  walk.failures = result.walkFailures;
  return walk;
}

// A walk's figures as lines of text, for a walk in a child process to hand to its parent: a
// screen's name and figures apart by tabs, or "!" and a failure.
std::string textOf(const WalkFrames& walk) {
  std::string text;
  char line[512];
  for (const ScreenFrames& s : walk.screens) {
    std::snprintf(line, sizeof line,
                  "%s\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%zu\t%zu\t%zu\t%zu\n",
                  s.screen.c_str(), s.firstMs, s.firstCpuMs, s.laterFrameMs[0], s.laterFrameMs[1],
                  s.laterFrameCpuMs[0], s.laterFrameCpuMs[1], s.laterPainted[0], s.laterPainted[1],
                  s.laterLayersMade[0], s.laterLayersMade[1]);
    text += line;
  }
  for (std::string failure : walk.failures) {
    std::replace(failure.begin(), failure.end(), '\n', ' ');
    text += "!" + failure + "\n";
  }
  return text;
}

WalkFrames walkFromText(const std::string& text) {
  WalkFrames walk;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty())
      continue;
    if (line.front() == '!') {
      walk.failures.push_back(line.substr(1));
      continue;
    }
    const std::size_t tab = line.find('\t');
    ScreenFrames s{line.substr(0, tab)};
    if (tab == std::string::npos ||
        std::sscanf(line.c_str() + tab + 1, "%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%zu\t%zu\t%zu\t%zu",
                    &s.firstMs, &s.firstCpuMs, &s.laterFrameMs[0], &s.laterFrameMs[1],
                    &s.laterFrameCpuMs[0], &s.laterFrameCpuMs[1], &s.laterPainted[0],
                    &s.laterPainted[1], &s.laterLayersMade[0], &s.laterLayersMade[1]) != 10) {
      walk.failures.push_back("unreadable figures from a walk: " + line);
      continue;
    }
    walk.screens.push_back(s);
  }
  return walk;
}

// Walks the tour in a child process, so that the walk starts as cold as the program does: no
// shadow, picture or text of an earlier walk is kept.
WalkFrames walkInChild(const char* repeatScreen) {
  int fds[2];
  if (pipe(fds) != 0)
    return {{}, {"no pipe for a walk"}};
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return {{}, {"no process for a walk"}};
  }
  if (child == 0) {
    close(fds[0]);
    int status = 0;
    try {
      const std::string text = textOf(walkTour(repeatScreen));
      std::size_t written = 0;
      while (written < text.size()) {
        const ssize_t n = write(fds[1], text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
          continue;
        if (n <= 0) {
          status = 1;
          break;
        }
        written += static_cast<std::size_t>(n);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "walk failed: %s\n", e.what());
      status = 1;
    }
    close(fds[1]);
    std::fflush(nullptr);
    _exit(status);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  WalkFrames walk = walkFromText(text);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    walk.failures.push_back("a walk's process failed");
  return walk;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double slowerLaterMs(const ScreenFrames& s) {
  return std::max(s.laterFrameMs[0], s.laterFrameMs[1]);
}

// A screen's frames in each walk, and its medians over them.
struct ScreenOverWalks {
  std::string screen;
  std::vector<ScreenFrames> walks{};
  double firstMedian = 0;
  double firstCpuMedian = 0;
  double laterMedian = 0;
  double laterCpuMedian = 0;

  template <typename Figure>
  std::vector<double> each(Figure figure) const {
    std::vector<double> values;
    for (const ScreenFrames& s : walks)
      values.push_back(figure(s));
    return values;
  }
};

void everyTourScreen(benchmark::State& state) {
  const char* repeatScreen = std::getenv("TAVLIN_REPEAT_SCREEN");
  int walkCount = kWalks;
  if (const char* asked = std::getenv("TAVLIN_SCREEN_FRAMES_WALKS"))
    walkCount = std::clamp(std::atoi(asked), 1, 25);
  std::vector<WalkFrames> walks;
  for (auto _ : state) {
    walks.clear();
    for (int i = 0; i < walkCount; ++i)
      walks.push_back(walkInChild(i == 0 ? repeatScreen : nullptr));
  }
  // The screens in the order the first walk reached them, each with its frames in every walk.
  std::vector<ScreenOverWalks> screens;
  std::vector<std::string> failures;
  for (const WalkFrames& walk : walks) {
    failures.insert(failures.end(), walk.failures.begin(), walk.failures.end());
    for (const ScreenFrames& s : walk.screens) {
      auto found = std::find_if(screens.begin(), screens.end(),
                                [&](const ScreenOverWalks& o) { return o.screen == s.screen; });
      if (found == screens.end())
        found = screens.insert(screens.end(), ScreenOverWalks{s.screen});
      found->walks.push_back(s);
    }
  }
  for (const ScreenOverWalks& s : screens) {
    if (s.walks.size() != static_cast<std::size_t>(walkCount))
      failures.push_back("not every walk reached " + s.screen);
  }
  for (const std::string& failure : failures)
    std::fprintf(stderr, "walk failure: %s\n", failure.c_str());
  if (screens.empty() || !failures.empty()) {
    state.SkipWithError("the tour reached no screen or failed on its way");
    return;
  }
  double worstSingleFirst = 0;
  double worstSingleLater = 0;
  double firstSum = 0;
  double firstCpuSum = 0;
  for (ScreenOverWalks& s : screens) {
    const auto first = s.each([](const ScreenFrames& f) { return f.firstMs; });
    const auto later = s.each(slowerLaterMs);
    s.firstMedian = median(first);
    s.firstCpuMedian = median(s.each([](const ScreenFrames& f) { return f.firstCpuMs; }));
    s.laterMedian = median(later);
    s.laterCpuMedian = median(s.each([](const ScreenFrames& f) {
      return std::max(f.laterFrameCpuMs[0], f.laterFrameCpuMs[1]);
    }));
    firstSum += s.firstMedian;
    firstCpuSum += s.firstCpuMedian;
    worstSingleFirst = std::max(worstSingleFirst, *std::max_element(first.begin(), first.end()));
    worstSingleLater = std::max(worstSingleLater, *std::max_element(later.begin(), later.end()));
  }
  const auto byLater = [](const ScreenOverWalks& a, const ScreenOverWalks& b) {
    return a.laterMedian < b.laterMedian;
  };
  const ScreenOverWalks worstLater = *std::max_element(screens.begin(), screens.end(), byLater);
  const auto byLaterCpu = [](const ScreenOverWalks& a, const ScreenOverWalks& b) {
    return a.laterCpuMedian < b.laterCpuMedian;
  };
  const double worstLaterCpu =
      std::max_element(screens.begin(), screens.end(), byLaterCpu)->laterCpuMedian;
  std::sort(screens.begin(), screens.end(), [](const ScreenOverWalks& a, const ScreenOverWalks& b) {
    return a.firstMedian > b.firstMedian;
  });
  state.counters["walks"] = walkCount;
  state.counters["screens"] = static_cast<double>(screens.size());
  state.counters["first_frame_worst_ms"] = screens.front().firstMedian;
  state.counters["first_frame_worst_single_ms"] = worstSingleFirst;
  state.counters["first_frame_sum_ms"] = firstSum;
  state.counters["first_frame_cpu_sum_ms"] = firstCpuSum;
  state.counters["first_frames_over_goal"] = static_cast<double>(
      std::count_if(screens.begin(), screens.end(),
                    [](const ScreenOverWalks& s) { return s.firstMedian > kFirstFrameGoalMs; }));
  state.counters["later_frame_worst_ms"] = worstLater.laterMedian;
  state.counters["later_frame_worst_single_ms"] = worstSingleLater;
  state.counters["later_frame_worst_cpu_ms"] = worstLaterCpu;

  std::fprintf(stderr, "slowest first frame: %s, median %.2f ms (CPU %.2f ms)\n",
               screens.front().screen.c_str(), screens.front().firstMedian,
               screens.front().firstCpuMedian);
  std::fprintf(stderr, "first frames over %.0f ms in a walk (median; each walk's ms and CPU ms)\n",
               kFirstFrameGoalMs);
  for (const ScreenOverWalks& s : screens) {
    const auto first = s.each([](const ScreenFrames& f) { return f.firstMs; });
    if (*std::max_element(first.begin(), first.end()) <= kFirstFrameGoalMs)
      continue;
    std::fprintf(stderr, "  %-40s %7.2f ", s.screen.c_str(), s.firstMedian);
    for (const ScreenFrames& f : s.walks)
      std::fprintf(stderr, "  %6.2f %6.2f", f.firstMs, f.firstCpuMs);
    std::fprintf(stderr, "\n");
  }
  std::fprintf(stderr, "slowest later frame: %s, median %.2f ms\n", worstLater.screen.c_str(),
               worstLater.laterMedian);
  std::fprintf(stderr,
               "later frames over %.1f ms in a walk (median; each walk's two frames: ms, CPU ms, "
               "views painted, layers made)\n",
               kLaterFrameGoalMs);
  for (const ScreenOverWalks& s : screens) {
    const auto later = s.each(slowerLaterMs);
    if (*std::max_element(later.begin(), later.end()) <= kLaterFrameGoalMs)
      continue;
    std::fprintf(stderr, "  %-40s %7.2f\n", s.screen.c_str(), s.laterMedian);
    for (const ScreenFrames& f : s.walks) {
      std::fprintf(stderr, "    ");
      for (int i = 0; i < 2; ++i) {
        std::fprintf(stderr, "  %6.2f %6.2f %4zu %3zu", f.laterFrameMs[i], f.laterFrameCpuMs[i],
                     f.laterPainted[i], f.laterLayersMade[i]);
      }
      std::fprintf(stderr, "\n");
    }
  }
}

BENCHMARK(everyTourScreen)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
