// scripts/run started while a demo service serves the default data folder opens a second window
// against that service rather than starting a second service on the folder: both windows reach
// the one service and what each sends is stored there. The service stops once the last of its
// windows has closed, whether or not the run that started it is still there; --reset and
// --service meanwhile say in one line that it runs, and start nothing. An address a killed
// service left is never joined. The app's window is a stand-in program here that says where it
// was pointed and stays open until it is closed, in a build folder of its own beside the real
// service program.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/tools/DemoServiceEnvironment.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Says where it was pointed ("<service address> <token>") in a file named by its process id, and
// stays open until it is closed (SIGTERM), as a window of the app does.
constexpr char kStandInWindow[] = R"(#!/bin/sh
trap 'kill "$waiting" 2>/dev/null; exit 0' TERM
printf '%s %s\n' "$TAVLIN_API_SERVICE_URL" "$TAVLIN_API_TOKEN" >"$TAVLIN_TEST_WINDOWS/$$.part"
mv "$TAVLIN_TEST_WINDOWS/$$.part" "$TAVLIN_TEST_WINDOWS/$$"
while :; do
  sleep 3600 &
  waiting=$!
  wait "$waiting"
done
)";

// Another program listening on a free loopback port, as one may on a port a killed service left
// named in its address file. It accepts nobody: whoever connects waits in its backlog.
class OtherListener {
 public:
  OtherListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        ::listen(fd_, 16) == 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) == 0)
      port_ = ntohs(at.sin_port);
  }
  ~OtherListener() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  OtherListener(const OtherListener&) = delete;
  OtherListener& operator=(const OtherListener&) = delete;

  int port() const { return port_; }
  // Whether anyone has connected since it listens.
  bool reached() {
    const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
      return reached_;
    ::close(connection);
    return reached_ = true;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  bool reached_ = false;
};

// Whether a service holds the data folder `folder` now, asked as scripts/run asks.
bool held(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

class DemoServiceRunScriptTest : public support::DemoServiceEnvironment {
 protected:
  void SetUp() override {
    DemoServiceEnvironment::SetUp();
    // The default data folder under a data home of the test's own, holding the sample catalogue.
    home_ = tempDir() / "data-home";
    data_ = home_ / "tavlin-demo";
    makeDataFolder(data_);
    fs::copy_file(templateDatabase(), data_ / "demo.sqlite");
    build_ = tempDir() / "build";
    fs::create_directories(build_ / "tools" / "demo-service");
    std::ofstream(build_ / "build.ninja") << "build demo-service: phony\nbuild tavlin-app: phony\n";
    fs::create_symlink(DEMO_SERVICE_PROGRAM, build_ / "tools" / "demo-service" / "demo-service");
    std::ofstream(build_ / "tavlin") << kStandInWindow;
    fs::permissions(build_ / "tavlin", fs::perms::owner_all);
    windows_ = tempDir() / "windows";
    fs::create_directories(windows_);
    scratch_ = tempDir() / "tmp";
    fs::create_directories(scratch_);
  }

  struct Run {
    pid_t pid = -1;
    // What it says, on either output.
    fs::path said;
  };

  // Two runs with a window each on one service, which the first started and the second joined.
  struct TwoWindows {
    Run first;
    Run second;
    pid_t firstWindow = -1;
    pid_t secondWindow = -1;
    // The address and token the first window was given, and the address alone.
    std::string pointed;
    std::string address;
    // What the second window was given.
    std::string secondPointed;
  };
  void openTwoWindows(TwoWindows& two, double limit) {
    two.first = run({});
    ASSERT_GT(two.first.pid, 0);
    ASSERT_TRUE(
        support::eventually([&] { return windows().size() == 1 || status(two.first.pid); }, limit))
        << text(two.first.said);
    ASSERT_EQ(windows().size(), 1u) << text(two.first.said);
    std::tie(two.firstWindow, two.pointed) = *windows().begin();
    two.address = two.pointed.substr(0, two.pointed.find(' '));
    two.second = run({});
    ASSERT_TRUE(
        support::eventually([&] { return windows().size() == 2 || status(two.second.pid); }, limit))
        << text(two.second.said);
    ASSERT_EQ(windows().size(), 2u) << text(two.second.said);
    for (const auto& [pid, at] : windows()) {
      if (pid != two.firstWindow) {
        two.secondWindow = pid;
        two.secondPointed = at;
      }
    }
  }

  // Starts scripts/run with `options` on the test's data home and build folder.
  Run run(const std::vector<std::string>& options) {
    Run started;
    started.said = tempDir() / ("said-" + std::to_string(runs_++));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, started.said.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> words = {"/bin/bash", std::string(TAVLIN_SOURCE_DIR) + "/scripts/run"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<std::string> settings = {
        "XDG_DATA_HOME=" + home_.string(), "TAVLIN_BUILD_DIR=" + build_.string(),
        "TAVLIN_DEMO_TOKEN=" + std::string(kToken), "TAVLIN_TEST_WINDOWS=" + windows_.string(),
        "TMPDIR=" + scratch_.string()};
    for (char** entry = environ; *entry; ++entry) {
      const std::string setting = *entry;
      const auto name = setting.substr(0, setting.find('=') + 1);
      if (name != "XDG_DATA_HOME=" && name != "TAVLIN_BUILD_DIR=" && name != "TAVLIN_DEMO_TOKEN=" &&
          name != "TAVLIN_TEST_WINDOWS=" && name != "TMPDIR=")
        settings.push_back(setting);
    }
    std::vector<char*> arguments;
    for (auto& word : words)
      arguments.push_back(word.data());
    arguments.push_back(nullptr);
    std::vector<char*> environment;
    for (auto& setting : settings)
      environment.push_back(setting.data());
    environment.push_back(nullptr);
    if (posix_spawn(&started.pid, "/bin/bash", &actions, nullptr, arguments.data(),
                    environment.data()) != 0)
      started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (started.pid > 0)
      running_.push_back(started.pid);
    return started;
  }

  void TearDown() override {
    // A run a failed check left behind: its windows first, then the runs (which stop their
    // services).
    for (const auto& [pid, pointed] : windows())
      ::kill(pid, SIGTERM);
    for (const pid_t pid : running_) {
      if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
      }
    }
    // A service whose run has ended stops once its windows have; one that does not is ended here
    // (it was started on this test's own folder).
    if (!support::eventually([&] { return !held(data_); }, 120))
      killServices();
    DemoServiceEnvironment::TearDown();
  }

  void killServices() {
    const auto named = "--data-dir" + std::string(1, '\0') + data_.string() + std::string(1, '\0');
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const auto name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos)
        continue;
      if (text(entry.path() / "cmdline").find(named) != std::string::npos)
        ::kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
    }
  }

  // The wait status of a run that has ended; none while it runs.
  std::optional<int> status(pid_t pid) {
    if (const auto found = ended_.find(pid); found != ended_.end())
      return found->second;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid)
      return std::nullopt;
    ended_[pid] = status;
    return status;
  }

  // The windows open now, each by its process id, with what it was pointed at.
  std::map<pid_t, std::string> windows() const {
    std::map<pid_t, std::string> found;
    for (const auto& entry : fs::directory_iterator(windows_)) {
      const auto name = entry.path().filename().string();
      if (name.find('.') != std::string::npos)
        continue;
      std::ifstream file(entry.path());
      std::string line;
      std::getline(file, line);
      found[static_cast<pid_t>(std::stol(name))] = line;
    }
    return found;
  }

  static std::string text(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Closes the window `pid`, as a person closes the app's window.
  void closeWindow(pid_t pid) {
    ::kill(pid, SIGTERM);
    fs::remove(windows_ / std::to_string(pid));
  }

  // Sends a new post with a photo to the service at `address`, as a window does; whether the
  // service said it stored it.
  static bool posted(const std::string& address, const std::string& title) {
    httplib::Client client(address);
    const httplib::MultipartFormDataItems form = {
        {"file[]", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, '\0') + "\xFF\xD9", "a.jpg",
         "image/jpeg"},
        {"user_id", "1", "", ""},
        {"title", title, "", ""},
        {"tags", "[[]]", "", ""}};
    auto result = client.Post("/apis/createUserPost", {{"GlobalToken", kToken}}, form);
    return result && result->status == 200 &&
           nlohmann::json::parse(result->body, nullptr, false).value("status", "") == "success";
  }

  fs::path home_;
  fs::path data_;
  fs::path build_;
  fs::path windows_;
  // The runs' TMPDIR.
  fs::path scratch_;

 private:
  int runs_ = 0;
  std::vector<pid_t> running_;
  std::map<pid_t, int> ended_;
};

TEST_F(DemoServiceRunScriptTest, ASecondRunOpensAWindowOnTheServiceTheFirstStarted) {
  constexpr double kStart = 120;
  TwoWindows two;
  ASSERT_NO_FATAL_FAILURE(openTwoWindows(two, kStart));
  const auto& [first, second, firstWindow, secondWindow, pointed, address, secondPointed] = two;
  EXPECT_EQ(pointed, address + " " + kToken);
  EXPECT_EQ(text(data_ / "address"), address + "\n");
  EXPECT_EQ(secondPointed, pointed) << "the second window was pointed elsewhere";
  EXPECT_EQ(text(second.said), "scripts/run: a demo service already serves " + data_.string() +
                                   " at " + address + "; this window uses it\n");
  EXPECT_TRUE(posted(address, "From the first window"));
  EXPECT_TRUE(posted(address, "From the second window"));

  // Neither a reset nor a second service while it runs: one line each, and nothing started.
  const auto reset = run({"--reset"});
  const auto service = run({"--service"});
  for (const auto* refused : {&reset, &service})
    ASSERT_TRUE(support::eventually([&] { return status(refused->pid).has_value(); }, kStart));
  EXPECT_EQ(WEXITSTATUS(*status(reset.pid)), 1);
  EXPECT_EQ(text(reset.said), "scripts/run: a demo service at " + address + " uses " +
                                  data_.string() +
                                  ": close its windows (or stop it) before --reset\n");
  EXPECT_EQ(WEXITSTATUS(*status(service.pid)), 1);
  EXPECT_EQ(text(service.said), "scripts/run: a demo service already runs at " + address +
                                    " (data in " + data_.string() + ", log in " +
                                    (data_ / "service.log").string() + ")\n");

  // The first window closes while the second one posts: its run ends, and the service goes on
  // serving the second window until that one closes too.
  std::atomic<bool> posting = true;
  std::atomic<int> stored = 0;
  std::atomic<int> failed = 0;
  std::thread poster([&] {
    for (int n = 0; posting; ++n)
      ++(posted(address, "From the second window, alone " + std::to_string(n)) ? stored : failed);
  });
  closeWindow(firstWindow);
  ASSERT_TRUE(support::eventually([&] { return status(first.pid).has_value(); }, kStart));
  EXPECT_TRUE(WIFEXITED(*status(first.pid)) && WEXITSTATUS(*status(first.pid)) == 0)
      << text(first.said);
  EXPECT_TRUE(text(first.said)
                  .ends_with("scripts/run: the demo service goes on serving the other windows, and "
                             "stops when the last "
                             "one closes\n"))
      << text(first.said);
  EXPECT_TRUE(posted(address, "From the second window, once the first run has ended"))
      << "the service stopped under the second window";
  posting = false;
  poster.join();
  EXPECT_EQ(failed.load(), 0) << "the service stopped under the second window";

  // The last window closes: its run ends, and the service with it.
  closeWindow(secondWindow);
  ASSERT_TRUE(support::eventually([&] { return status(second.pid).has_value(); }, kStart));
  EXPECT_TRUE(WIFEXITED(*status(second.pid)) && WEXITSTATUS(*status(second.pid)) == 0)
      << text(second.said);
  ASSERT_TRUE(support::eventually([&] { return !held(data_); }, kStart))
      << "the service outlived its windows";
  EXPECT_FALSE(fs::exists(data_ / "address"));
  demo::Database db(data_ / "demo.sqlite");
  EXPECT_EQ(db.integer("SELECT count(*) FROM posts WHERE title LIKE 'From the % window%'"),
            3 + stored.load());
}

// An address a killed service left names a port where another program now listens. A run while
// the next service is still checking the folder neither connects there nor hands out the token:
// it says it waits, and opens its window on that service once it listens.
TEST_F(DemoServiceRunScriptTest, AnAddressAKilledServiceLeftIsNotJoined) {
  constexpr double kStart = 120;
  OtherListener other;
  ASSERT_GT(other.port(), 0);
  std::ofstream(data_ / "address") << "http://127.0.0.1:" << other.port() << "\n";
  demo::ServiceOptions options;
  options.dataFolder = data_;
  options.token = kToken;
  options.demoPassword = kDemoPassword;
  options.catalogueStart = demo::kSampleEpoch;
  support::HeldStart next(std::move(options));
  ASSERT_TRUE(next.held(kStart));

  const auto waiting = run({});
  const auto waits =
      "scripts/run: another demo service is starting on " + data_.string() + "; waiting for it\n";
  ASSERT_TRUE(support::eventually(
      [&] { return text(waiting.said) == waits || !windows().empty() || status(waiting.pid); },
      kStart))
      << text(waiting.said);
  EXPECT_TRUE(windows().empty()) << "a window was opened on the address a killed service left";
  EXPECT_FALSE(other.reached()) << "the run connected to the address a killed service left";
  EXPECT_EQ(text(waiting.said), waits);

  next.finish();
  ASSERT_EQ(next.refusal(), "");
  ASSERT_TRUE(
      support::eventually([&] { return !windows().empty() || status(waiting.pid); }, kStart))
      << text(waiting.said);
  ASSERT_EQ(windows().size(), 1u) << text(waiting.said);
  const auto [window, pointed] = *windows().begin();
  EXPECT_EQ(pointed, next.service().baseURL() + " " + kToken);
  EXPECT_FALSE(other.reached());
  closeWindow(window);
  ASSERT_TRUE(support::eventually([&] { return status(waiting.pid).has_value(); }, kStart));
  EXPECT_TRUE(WIFEXITED(*status(waiting.pid)) && WEXITSTATUS(*status(waiting.pid)) == 0)
      << text(waiting.said);
}

// The run that started the service is killed: nothing of it is left in TMPDIR, and the service
// goes on serving the windows still open (its own, and a second run's), and stops after the last
// of them has closed.
TEST_F(DemoServiceRunScriptTest, AKilledRunsServiceStopsAfterTheLastWindow) {
  constexpr double kStart = 120;
  TwoWindows two;
  ASSERT_NO_FATAL_FAILURE(openTwoWindows(two, kStart));
  const auto& [first, second, firstWindow, secondWindow, pointed, address, secondPointed] = two;

  ::kill(first.pid, SIGKILL);
  ASSERT_TRUE(support::eventually([&] { return status(first.pid).has_value(); }, kStart));
  EXPECT_TRUE(fs::is_empty(scratch_)) << "the killed run left its files";
  EXPECT_TRUE(posted(address, "While the first window is open"));
  closeWindow(firstWindow);
  EXPECT_TRUE(posted(address, "While the second window is open"))
      << "the service stopped under the second window";
  closeWindow(secondWindow);
  ASSERT_TRUE(support::eventually([&] { return status(second.pid).has_value(); }, kStart));
  ASSERT_TRUE(support::eventually([&] { return !held(data_); }, kStart))
      << "the service outlived its windows";
  EXPECT_FALSE(fs::exists(data_ / "address"));
}

}  // namespace
