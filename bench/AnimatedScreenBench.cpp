// What an animated picture costs while it shows: the app's real program is started against the
// demo service in the display the benchmark runs in (run it under xvfb-run), left to settle on a
// screen, then its processor time (user and system, all its threads) is read over a run of a few
// seconds (TAVLIN_ANIMATION_SECONDS, 5 by default) while nothing but the screen's own animation
// happens. The screens: the landing a guest sees (its deck animation), the deck a member sees
// with the grid button's hint playing, and the same deck with the hint already seen, which shows
// nothing moving (reached with xdotool: the home screen's first designer, then its swipe button),
// and the designer page on the way there, whose swipe button bounces for as long as it shows.
// Each counter gives the share of one core used (percent) and the frames the window painted a
// second, as medians over the iterations. The window's zoom follows the display: run it on a tall
// screen (xvfb-run -s "-screen 0 1280x1800x24") for frames shown as painted, on a 1920x1080 one
// for frames resampled to the window. TAVLIN_STARTUP_PROGRAM names another build of the program,
// to compare two builds. Goal: an animated screen under 3 % of a core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench/ProgramProcess.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace {

using bench::Child;
using bench::Clock;

constexpr char kSplashClass[] = "tavlin::SplashScreenVC";
constexpr char kFrameLine[] = "desktop window: frame ";

double measuredSeconds() {
  const char* text = std::getenv("TAVLIN_ANIMATION_SECONDS");
  const double seconds = text && *text ? std::strtod(text, nullptr) : 5;
  return seconds > 0 ? seconds : 5;
}

double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Run {
  double cpuPercent = 0;
  double framesPerSecond = 0;
};

// Clicks the program's window with xdotool at (x, y) in points of the 375 x 812 screen, whatever
// the window's zoom.
bool click(pid_t pid, int x, int y) {
  const std::string window =
      "$(xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " | head -n 1)";
  const std::string command = "W=" + window +
                              " && eval $(xdotool getwindowgeometry --shell $W) && xdotool "
                              "mousemove --window $W $((WIDTH * " +
                              std::to_string(x) + " / 375)) $((HEIGHT * " + std::to_string(y) +
                              " / 812)) && sleep 0.2 && xdotool mousedown 1 && sleep 0.1 && "
                              "xdotool mouseup 1";
  return std::system(command.c_str()) == 0;
}

// One start of the program with its data in `dataHome`: once it shows a screen past the splash
// (and, for the deck, once it is opened), it is left two seconds to settle (its
// pictures load), then measured.
std::optional<Run> runOnce(const bench::SignedInSetup& setup,
                           const std::filesystem::path& dataHome,
                           std::span<const std::pair<int, int>> clicks,
                           std::string& error) {
  Child app = bench::startProgram(setup, dataHome);
  if (!app.running()) {
    error = "tavlin could not be started";
    return std::nullopt;
  }
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (bool shown = false; !shown;) {
    const auto line = app.readLine(deadline);
    if (!line) {
      error = "tavlin showed no screen past the splash";
      return std::nullopt;
    }
    shown = line->starts_with(kFrameLine) && line->find(kSplashClass) == std::string::npos;
  }
  auto settle = Clock::now() + std::chrono::seconds(2);
  while (app.readLine(settle)) {
  }
  for (const auto& [x, y] : clicks) {
    if (!click(app.pid(), x, y)) {
      error = "the window could not be clicked (is xdotool installed?)";
      return std::nullopt;
    }
    settle = Clock::now() + std::chrono::seconds(2);
    while (app.readLine(settle)) {
    }
  }
  const double seconds = measuredSeconds();
  const auto before = bench::cpuSecondsOf(app.pid());
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  int frames = 0;
  while (auto line = app.readLine(end)) {
    if (!line->starts_with(kFrameLine))
      continue;
    ++frames;
    if (std::getenv("TAVLIN_ANIMATION_FRAMES"))
      std::fprintf(stderr, "%s\n", line->c_str());
  }
  const auto after = bench::cpuSecondsOf(app.pid());
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  if (!before || !after) {
    error = "tavlin ended while measured";
    return std::nullopt;
  }
  return Run{100 * (*after - *before) / elapsed, frames / elapsed};
}

enum class Screen { guestLanding, memberDeckWithHint, memberDeckStill, memberDesignerPage };

// The home screen's first designer, then the swipe button of the designer's page (the deck).
constexpr std::pair<int, int> kToDeck[] = {{187, 240}, {328, 683}};

// The demo service with the member signed in, for every case: the user defaults the member's
// session is saved in are the process's own, opened once.
struct Fixture {
  Fixture() : folder(makeFolder()), setup(folder, folder / "member") {}
  ~Fixture() { std::filesystem::remove_all(folder); }
  static std::filesystem::path makeFolder() {
    char pattern[] = "/tmp/tavlin-animated-screen-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
  }
  std::filesystem::path folder;
  bench::SignedInSetup setup;
};

void animatedScreen(benchmark::State& state, Screen screen) {
  static Fixture fixture;
  const auto& setup = fixture.setup;
  if (!setup.error.empty()) {
    state.SkipWithError(setup.error.c_str());
    return;
  }
  // The member has dismissed the swipe hint; the grid button's hint plays until it is tapped.
  auto& defaults = kit::UserDefaults::standard();
  defaults.set(false, tavlin::UserDefaultsKey::kShouldShowSwipeHintOverlay);
  defaults.set(screen == Screen::memberDeckWithHint,
               tavlin::UserDefaultsKey::kShouldShowAnimationForGridButton);
  const auto dataHome = fixture.folder / (screen == Screen::guestLanding ? "guest" : "member");
  std::vector<double> cpu, fps;
  std::string error;
  for (auto _ : state) {
    const auto clicks = screen == Screen::guestLanding ? std::span<const std::pair<int, int>>()
                        : screen == Screen::memberDesignerPage ? std::span(kToDeck).first(1)
                                                               : std::span(kToDeck);
    const auto run = runOnce(setup, dataHome, clicks, error);
    if (!run) {
      state.SkipWithError(error.c_str());
      break;
    }
    cpu.push_back(run->cpuPercent);
    fps.push_back(run->framesPerSecond);
  }
  state.counters["cpu_percent_median"] = median(cpu);
  state.counters["cpu_percent_max"] = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end());
  state.counters["frames_per_second_median"] = median(fps);
}

BENCHMARK_CAPTURE(animatedScreen, guestLanding, Screen::guestLanding)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(animatedScreen, memberDeckWithHint, Screen::memberDeckWithHint)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(animatedScreen, memberDeckStill, Screen::memberDeckStill)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(animatedScreen, memberDesignerPage, Screen::memberDesignerPage)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

}  // namespace
