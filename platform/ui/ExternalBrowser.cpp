#include "platform/ui/ExternalBrowser.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <thread>

#include "platform/foundation/Resets.hpp"

extern char** environ;

namespace kit {

namespace {

ExternalBrowser::Opener& opener() {
  static ExternalBrowser::Opener hook;
  return hook;
}

const bool externalBrowserResetRegistered = registerReset([] { opener() = nullptr; });

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char expected, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == expected;
         });
}

}  // namespace

bool ExternalBrowser::isWebAddress(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else if (startsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else
    return false;
  const bool printable = std::all_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7f;
  });
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  // The part after any user information, before any port.
  const std::string_view name =
      host.substr(host.rfind('@') == std::string_view::npos ? 0 : host.rfind('@') + 1);
  return printable && !name.empty() && name.front() != ':';
}

bool ExternalBrowser::open(const std::string& url) {
  (void)externalBrowserResetRegistered;
  if (!isWebAddress(url) || !opener())
    return false;
  // A copy: the opener may replace itself.
  const Opener hook = opener();
  return hook(url);
}

void ExternalBrowser::setOpener(Opener hook) {
  opener() = std::move(hook);
}

bool ExternalBrowser::hasOpener() {
  return static_cast<bool>(opener());
}

bool ExternalBrowser::openWithDesktop(const std::string& url) {
  if (!isWebAddress(url))
    return false;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return false;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0)
    return false;
  // xdg-open hands the address on and exits; its exit is collected so no zombie is left.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace kit
