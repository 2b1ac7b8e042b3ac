#pragma once
// The app's real program run by a benchmark: a child process whose standard error (or output) the
// benchmark reads line by line, and the demo service with a member signed in, as the program
// finds them in its data folder. The including benchmark defines DEMO_SERVICE_PROGRAM.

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
#include <memory>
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

namespace bench {

using Clock = std::chrono::steady_clock;

inline constexpr char kDemoPassword[] = "dress-up-2026";

inline double secondsOf(Clock::time_point at) {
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

// The program (or the build TAVLIN_STARTUP_PROGRAM names, to compare two builds) started against
// `setup`'s service with its data in `dataHome`, reporting each frame it presents.
inline Child startProgram(const SignedInSetup& setup, const std::filesystem::path& dataHome) {
  const char* program = std::getenv("TAVLIN_STARTUP_PROGRAM");
  return Child(program && *program ? program : TAVLIN_PROGRAM, {},
               {"XDG_DATA_HOME=" + dataHome.string(), "TAVLIN_API_SERVICE_URL=" + setup.url,
                "TAVLIN_API_GUEST_SERVICE_URL=" + setup.url, "TAVLIN_API_TOKEN=" + setup.token,
                "TAVLIN_APP_PRODUCT_WEBSITE=" + setup.url, "TAVLIN_WINDOW_PAINT_LOG=1"},
               false);
}

inline long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:"))
      return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// The processor time `pid` has used so far (user and system), in seconds; none once it is gone.
inline std::optional<double> cpuSecondsOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold blanks: the fields are counted from its closing parenthesis.
  const auto close = text.rfind(')');
  if (close == std::string::npos)
    return std::nullopt;
  std::vector<std::string> fields;
  std::size_t at = close + 2;
  while (at < text.size()) {
    const auto end = std::min(text.find(' ', at), text.size());
    fields.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
  if (fields.size() < 13)
    return std::nullopt;
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
}

}  // namespace bench
