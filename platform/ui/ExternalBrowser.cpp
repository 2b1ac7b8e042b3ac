/*
 * Checks an address with isWebAddress, then passes it either to a process-wide opener hook that
 * can be replaced, or, through openWithDesktop, to a spawned desktop program that gets the address
 * as its single argument. The hook and the program name live in function-local statics. A reset
 * registered at start-up puts them back to no opener and "xdg-open". openWithDesktop settles a
 * shared record from the hand-over timer or from the waiter thread's report of the child's exit,
 * whichever comes first.
 */
#include "platform/ui/ExternalBrowser.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <thread>
#include <utility>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"

// Passed to the child, so the spawned program inherits the app's environment.
extern char** environ;

namespace kit {

namespace {

// A function-local static, so the hook exists before any static initializer, such as the reset
// registration, uses it.
ExternalBrowser::Opener& opener() {
  static ExternalBrowser::Opener hook;
  return hook;
}

constexpr char kDesktopProgram[] = "xdg-open";

std::string& desktopProgram() {
  static std::string program = kDesktopProgram;
  return program;
}

// The registration runs as a static's initializer, so the reset is added once per process, before
// main.
const bool externalBrowserResetRegistered = registerReset([] {
  opener() = nullptr;
  desktopProgram() = kDesktopProgram;
});

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char expected, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == expected;
         });
}

// An empty view passes, so callers check for emptiness first.
bool isDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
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
  // Checked over the whole address, path and query included: space, control bytes and DEL refuse
  // it, while bytes from 0x80 up pass.
  const bool printable = std::all_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7f;
  });
  if (!printable)
    return false;
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  // A user name shows one host to the reader and sends the browser to the one after the "@".
  if (host.find('@') != std::string_view::npos)
    return false;
  // Only the last colon splits off a port: "a.org:8080" gives port "8080" and host "a.org", while
  // "a.org:" or a six-digit port refuses the address.
  if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
    const std::string_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !isDigits(port))
      return false;
    host = host.substr(0, colon);
  }
  if (host.empty() || host.front() == '.' || host.front() == '-')
    return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || c == '-' || c == '.' || byte >= 0x80;
  });
}

void ExternalBrowser::open(const std::string& url, Completion done) {
  (void)externalBrowserResetRegistered;
  // Used only before `done` is moved below, so the reference it holds is still valid.
  const auto answer = [&done](bool opened) {
    if (done)
      done(opened);
  };
  if (!isWebAddress(url) || !opener())
    return answer(false);
  // A copy: the opener may replace itself.
  const Opener hook = opener();
  // The wrapper skips an empty completion, so the hook may always call what it is given.
  hook(url, [done = std::move(done)](bool opened) {
    if (done)
      done(opened);
  });
}

void ExternalBrowser::setOpener(Opener hook) {
  opener() = std::move(hook);
}

bool ExternalBrowser::hasOpener() {
  return static_cast<bool>(opener());
}

void ExternalBrowser::setDesktopProgram(std::string program) {
  (void)externalBrowserResetRegistered;
  desktopProgram() = std::move(program);
}

void ExternalBrowser::openWithDesktop(const std::string& url, Completion done) {
  const auto answer = [&done](bool opened) {
    if (done)
      done(opened);
  };
  if (!isWebAddress(url))
    return answer(false);
  // The actions give the child /dev/null as its input; they are destroyed right after the spawn,
  // whether or not it succeeded.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return answer(false);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string program = desktopProgram();
  std::string argument = url;
  // Mutable copies, because argv takes char*; argv[0] is the program name, as usual.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // A nonzero result means no child was started, so the caller hears false at once.
  if (failed != 0)
    return answer(false);

  // The first of xdg-open's exit and the hand-over time answers; both arrive on the main queue,
  // so the answer is given once. The exit is always collected, so no zombie is left.
  struct Pending {
    Completion done;
    TaskHandle handOver;
  };
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(done);
  // The cancel makes a later timer do nothing, and the exchange empties `done`, so a second settle
  // calls nothing. For example, an exit with status 3 after one second answers false; a child
  // still running at five seconds answers true.
  const auto settle = [pending](bool opened) {
    pending->handOver.cancel();
    if (auto finish = std::exchange(pending->done, nullptr))
      finish(opened);
  };
  const auto queue = MainQueue::shared();
  pending->handOver = queue->asyncAfter(kHandOverSeconds, [settle] { settle(true); });
  std::thread([pid, queue, settle]() mutable {
    int status = 0;
    // The wait is retried only when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal is not WIFEXITED, so it counts as not opened.
    const bool opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Handed over whole, so that what the answer holds is let go on the main thread only.
    queue->async([settle = std::move(settle), opened] { settle(opened); });
  }).detach();
}

}  // namespace kit
