// Start-up of the app's real program, as a person sees it: `tavlin` is started signed in against
// the demo service, in the display the benchmark runs in (run it under xvfb-run), and timed from
// the moment it is started to its first frame presented in its window (the splash) and to the
// first frame presented that shows the main screen, and from the loop waking for the splash's
// timer to that frame; its resident memory is read two seconds after that. Each program gets a
// data folder of its own; the window reports its frames on standard error (the window's paint log
// setting) as it presents them. Every iteration is one start; the counters give the minimum and the
// median. Goals: first frame within 150 ms, the main screen within 50 ms after the splash's
// one-second wait, under 120 MB resident.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ProgramProcess.hpp"

namespace {

using bench::Child;
using bench::Clock;
using bench::secondsOf;
using bench::SignedInSetup;

constexpr char kSplashClass[] = "tavlin::SplashScreenVC";

struct Start {
  double firstFrameMs = 0;
  // From the first frame painted to its being presented (the window mapped and shown).
  double firstPresentMs = 0;
  double mainScreenMs = 0;
  double afterWaitMs = 0;
  double splashFrames = 0;
  double residentMB = 0;
};

std::optional<Start> startOnce(const SignedInSetup& setup,
                               const std::filesystem::path& dataHome,
                               std::string& error) {
  Child app = bench::startProgram(setup, dataHome);
  if (!app.running()) {
    error = "tavlin could not be started";
    return std::nullopt;
  }
  const double started = secondsOf(app.started);
  // TAVLIN_STARTUP_LOG names a file that receives what the program wrote until its main screen.
  static FILE* trace = [] {
    const char* path = std::getenv("TAVLIN_STARTUP_LOG");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  if (trace)
    std::fprintf(trace, "started at %.6f\n", started);
  Start result;
  std::optional<double> first;
  std::optional<double> main;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!main) {
    auto line = app.readLine(deadline);
    if (!line) {
      error = "tavlin showed no main screen";
      return std::nullopt;
    }
    unsigned long long frame = 0;
    double at = 0;
    double woke = 0;
    char root[256] = {};
    if (trace)
      std::fprintf(trace, "%s\n", line->c_str());
    double painted = 0;
    if (std::sscanf(line->c_str(),
                    "desktop window: frame %llu presented at %lf (painted at %lf, woke at %lf) "
                    "showing %255s",
                    &frame, &at, &painted, &woke, root) != 5)
      continue;
    if (!first) {
      first = at;
      result.firstPresentMs = (at - painted) * 1000;
    }
    if (std::string_view(root) == kSplashClass)
      ++result.splashFrames;
    else
      main = at;
    // The loop wakes for the splash's timer and paints the main screen in that turn.
    result.afterWaitMs = (at - woke) * 1000;
  }
  result.firstFrameMs = (*first - started) * 1000;
  result.mainScreenMs = (*main - started) * 1000;
  // What it holds once the main screen has shown its first pictures; its output keeps flowing.
  const auto settle = Clock::now() + std::chrono::seconds(2);
  while (app.readLine(settle)) {
  }
  result.residentMB = static_cast<double>(bench::residentKilobytes(app.pid())) / 1024;
  return result;
}

double minimum(std::vector<double> values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void programStartSignedIn(benchmark::State& state) {
  char pattern[] = "/tmp/tavlin-program-start-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder = pattern;
  const auto dataHome = folder / "data";
  std::vector<double> first, firstPresent, main, afterWait, splashShown, splashFrames, resident;
  {
    SignedInSetup setup(folder, dataHome);
    if (!setup.error.empty())
      state.SkipWithError(setup.error.c_str());
    std::string error;
    for (auto _ : state) {
      if (!setup.error.empty())
        break;
      auto start = startOnce(setup, dataHome, error);
      if (!start) {
        state.SkipWithError(error.c_str());
        break;
      }
      state.SetIterationTime(start->mainScreenMs / 1000);
      first.push_back(start->firstFrameMs);
      firstPresent.push_back(start->firstPresentMs);
      main.push_back(start->mainScreenMs);
      afterWait.push_back(start->afterWaitMs);
      splashShown.push_back(start->mainScreenMs - start->firstFrameMs);
      splashFrames.push_back(start->splashFrames);
      resident.push_back(start->residentMB);
    }
  }
  std::filesystem::remove_all(folder);
  state.counters["first_frame_ms_min"] = minimum(first);
  state.counters["first_frame_ms_median"] = median(first);
  state.counters["first_present_after_paint_ms_median"] = median(firstPresent);
  state.counters["main_screen_ms_min"] = minimum(main);
  state.counters["main_screen_ms_median"] = median(main);
  state.counters["after_wait_ms_min"] = minimum(afterWait);
  state.counters["after_wait_ms_median"] = median(afterWait);
  state.counters["splash_shown_ms_median"] = median(splashShown);
  state.counters["splash_frames_median"] = median(splashFrames);
  state.counters["rss_mb_min"] = minimum(resident);
  state.counters["rss_mb_median"] = median(resident);
}

BENCHMARK(programStartSignedIn)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
