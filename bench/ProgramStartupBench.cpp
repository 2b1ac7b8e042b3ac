// Start-up of the app's real program, as a person sees it: `tavlin` is started signed in against
// the demo service, in the display the benchmark runs in (run it under xvfb-run), and timed from
// the moment it is started to its first painted frame (the splash) and to the first frame that
// shows the main screen, and from the loop waking for the splash's timer to that frame; its
// resident memory is read two seconds after that. Each program gets a data folder of its own; the
// window reports its frames on standard error (the window's paint log setting). Every iteration
// is one start; the counters give the minimum and the median. Goals: first frame within 150 ms,
// the main screen within 50 ms after the splash's one-second wait, under 120 MB resident.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSplashClass[] = "tavlin::SplashScreenVC";
constexpr char kDemoPassword[] = "dress-up-2026";

double secondsOf(Clock::time_point at) {
  return std::chrono::duration<double>(at.time_since_epoch()).count();
}

// A child process with its standard error (and, when asked, its standard output) on a pipe.
class Child {
 public:
  Child(const std::string& program,
        const std::vector<std::string>& args,
        const std::vector<std::string>& extraEnvironment,
        bool readStdout) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (readStdout) {
      posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    }
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
      environment.emplace_back(*e);
    for (const auto& extra : extraEnvironment) {
      const auto name = extra.substr(0, extra.find('=') + 1);
      std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
      environment.push_back(extra);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    started = Clock::now();
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    fd_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0)
      close(fd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The next line of output, waiting until `deadline`; none at the end of output or the deadline.
  std::optional<std::string> readLine(Clock::time_point deadline) {
    while (true) {
      if (auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || fd_ < 0)
        return std::nullopt;
      pollfd entry{fd_, POLLIN, 0};
      if (poll(&entry, 1, static_cast<int>(left)) <= 0)
        continue;
      char chunk[4096];
      const ssize_t got = read(fd_, chunk, sizeof chunk);
      if (got <= 0)
        return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  Clock::time_point started;

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
};

// The demo service on a free loopback port with its data in `folder`, and a member signed in
// whose session is kept in the user defaults under `dataHome`, as the program finds them.
struct SignedInSetup {
  std::unique_ptr<Child> service;
  std::string url;
  std::string token;
  std::string error;

  SignedInSetup(const std::filesystem::path& folder, const std::filesystem::path& dataHome) {
    service = std::make_unique<Child>(
        DEMO_SERVICE_PROGRAM,
        std::vector<std::string>{"--host", "127.0.0.1", "--port", "0", "--data-dir",
                                 (folder / "demo").string()},
        std::vector<std::string>{std::string("TAVLIN_DEMO_PASSWORD=") + kDemoPassword}, true);
    // The first start draws the catalogue's pictures.
    url = service->readLine(Clock::now() + std::chrono::minutes(5)).value_or("");
    if (url.empty()) {
      error = "the demo service did not start";
      return;
    }
    std::ifstream(folder / "demo" / "token") >> token;

    auto& settings = kit::Settings::shared();
    settings.set(tavlin::ApiConfig::kServiceURLSetting, url);
    settings.set(tavlin::ApiConfig::kGuestServiceURLSetting, url);
    settings.set(tavlin::ApiConfig::kTokenSetting, token);
    settings.set(kit::UserDefaults::kFileSetting,
                 (dataHome / "tavlin" / "UserDefaults.json").string());
    kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
    std::optional<nlohmann::json> record;
    bool done = false;
    tavlin::AuthenticationService::signInWith(
        "demo", kDemoPassword, [&](auto, auto, bool, std::optional<nlohmann::json> account) {
          record = std::move(account);
          done = true;
        });
    kit::MainQueue::main().runUntil([&] { return done; }, 30);
    kelbrin::Log::setSink({});
    if (!record) {
      error = "the demo member could not sign in";
      return;
    }
    tavlin::saveCurrentUser(tavlin::User::parseUser(*record));
  }
};

long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:"))
      return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

struct Start {
  double firstFrameMs = 0;
  double mainScreenMs = 0;
  double afterWaitMs = 0;
  double splashFrames = 0;
  double residentMB = 0;
};

std::optional<Start> startOnce(const SignedInSetup& setup,
                               const std::filesystem::path& dataHome,
                               std::string& error) {
  // TAVLIN_STARTUP_PROGRAM names another build of the program, to compare two builds.
  const char* program = std::getenv("TAVLIN_STARTUP_PROGRAM");
  Child app(program && *program ? program : TAVLIN_PROGRAM, {},
            {"XDG_DATA_HOME=" + dataHome.string(), "TAVLIN_API_SERVICE_URL=" + setup.url,
             "TAVLIN_API_GUEST_SERVICE_URL=" + setup.url, "TAVLIN_API_TOKEN=" + setup.token,
             "TAVLIN_APP_PRODUCT_WEBSITE=" + setup.url, "TAVLIN_WINDOW_PAINT_LOG=1"},
            false);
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
    if (std::sscanf(line->c_str(),
                    "desktop window: frame %llu painted at %lf (woke at %lf) showing %255s", &frame,
                    &at, &woke, root) != 4)
      continue;
    if (!first)
      first = at;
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
  result.residentMB = static_cast<double>(residentKilobytes(app.pid())) / 1024;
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
  std::vector<double> first, main, afterWait, splashShown, splashFrames, resident;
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
