// The demo service program ends cleanly on SIGTERM from its start on: one that comes while it is
// still starting, before its address line, stops it as soon as it serves, as one that comes
// right after the line does.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.hpp"
#include "tools/demo-service/Files.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class DemoServiceProgramTest : public support::TestEnvironment {
 protected:
  // Starts the program on `folder`, its output going nowhere; its process id.
  pid_t start(const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {STDOUT_FILENO, STDERR_FILENO})
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words = {DEMO_SERVICE_PROGRAM, "--data-dir", folder.string(), "--port",
                                      "0"};
    std::vector<char*> arguments;
    for (auto& word : words)
      arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, DEMO_SERVICE_PROGRAM, &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
  }

  // How the program ended: its wait status, once it has.
  static std::optional<int> ended(pid_t pid) {
    int status = 0;
    std::optional<int> found;
    if (support::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
      found = status;
    return found;
  }
};

TEST_F(DemoServiceProgramTest, ASigtermWhileItStartsEndsItCleanly) {
  const auto folder = tempDir() / "data";
  const pid_t pid = start(folder);
  ASSERT_GT(pid, 0);
  // The stamp is written once every check passed, well before the sample catalogue is made and
  // the address line printed.
  const bool stamped =
      support::eventually([&] { return fs::exists(folder / demo::PrivateFolder::kStampName); });
  ::kill(pid, SIGTERM);
  const auto status = ended(pid);
  if (!status) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(stamped) << "the program made no data folder";
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
