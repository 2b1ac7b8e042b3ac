#include "tests/support/ChildProcess.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace support {

std::string reportFromChildProcess(const std::function<std::string()>& check) {
  int channel[2];
  if (pipe(channel) != 0)
    return "no pipe to a child process\n";
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return "no child process\n";
  }
  if (child == 0) {
    close(channel[0]);
    const std::string report = check();
    std::size_t written = 0;
    while (written < report.size()) {
      const ssize_t n = write(channel[1], report.data() + written, report.size() - written);
      if (n <= 0)
        break;
      written += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(channel[1]);
  std::string report;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n > 0)
      report.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR)
      break;
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    report += "the child process did not finish normally\n";
  return report;
}

}  // namespace support
