// scripts/run started while a demo service serves the default data folder opens a second window
// against that service rather than starting a second service on the folder: both windows reach
// the one service and what each sends is stored there. The service stops once the last of its
// windows has closed; --reset and --service meanwhile say in one line that it runs, and start
// nothing. The app's window is a stand-in program here that says where it was pointed and stays
// open until it is closed, in a build folder of its own beside the real service program.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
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
  }

  struct Run {
    pid_t pid = -1;
    // What it says, on either output.
    fs::path said;
  };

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
        "TAVLIN_DEMO_TOKEN=" + std::string(kToken), "TAVLIN_TEST_WINDOWS=" + windows_.string()};
    for (char** entry = environ; *entry; ++entry) {
      const std::string setting = *entry;
      const auto name = setting.substr(0, setting.find('=') + 1);
      if (name != "XDG_DATA_HOME=" && name != "TAVLIN_BUILD_DIR=" && name != "TAVLIN_DEMO_TOKEN=" &&
          name != "TAVLIN_TEST_WINDOWS=")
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
    DemoServiceEnvironment::TearDown();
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

 private:
  int runs_ = 0;
  std::vector<pid_t> running_;
  std::map<pid_t, int> ended_;
};

TEST_F(DemoServiceRunScriptTest, ASecondRunOpensAWindowOnTheServiceTheFirstStarted) {
  constexpr double kStart = 120;
  const auto first = run({});
  ASSERT_GT(first.pid, 0);
  ASSERT_TRUE(
      support::eventually([&] { return windows().size() == 1 || status(first.pid); }, kStart))
      << text(first.said);
  ASSERT_EQ(windows().size(), 1u) << text(first.said);
  const auto [firstWindow, pointed] = *windows().begin();
  const auto address = pointed.substr(0, pointed.find(' '));
  EXPECT_EQ(pointed, address + " " + kToken);
  EXPECT_EQ(text(data_ / "address"), address + "\n");

  const auto second = run({});
  ASSERT_TRUE(
      support::eventually([&] { return windows().size() == 2 || status(second.pid); }, kStart))
      << text(second.said);
  ASSERT_EQ(windows().size(), 2u) << text(second.said);
  pid_t secondWindow = -1;
  for (const auto& [pid, at] : windows()) {
    if (pid != firstWindow) {
      secondWindow = pid;
      EXPECT_EQ(at, pointed) << "the second window was pointed elsewhere";
    }
  }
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

  // The first window closes; its run keeps the service for the second one.
  closeWindow(firstWindow);
  const auto staying =
      "scripts/run: the demo service goes on serving the other windows, and "
      "stops when the last one closes\n";
  ASSERT_TRUE(support::eventually(
      [&] { return text(first.said).ends_with(staying) || status(first.pid); }, kStart))
      << text(first.said);
  ASSERT_FALSE(status(first.pid)) << "the service stopped under the second window";
  EXPECT_TRUE(posted(address, "From the second window, alone"));

  // The last window closes: both runs end, and the service with them.
  closeWindow(secondWindow);
  for (const auto* ending : {&second, &first}) {
    ASSERT_TRUE(support::eventually([&] { return status(ending->pid).has_value(); }, kStart))
        << text(ending->said);
    EXPECT_TRUE(WIFEXITED(*status(ending->pid)) && WEXITSTATUS(*status(ending->pid)) == 0)
        << text(ending->said);
  }
  EXPECT_FALSE(fs::exists(data_ / "address"));
  EXPECT_NO_THROW(demo::PrivateFolder(data_, demo::DemoService::isDataFolderName))
      << "the folder is still in use";
  demo::Database db(data_ / "demo.sqlite");
  EXPECT_EQ(db.integer("SELECT count(*) FROM posts WHERE title LIKE 'From the % window%'"), 3);
}

}  // namespace
