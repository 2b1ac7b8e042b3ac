// The demo service program: `demo-service [--host H] [--port P] [--data-dir D] [--reset] [--log]
// [--started-by PID]`. The API token comes from TAVLIN_DEMO_TOKEN or, when unset, from the data
// folder's "token" file (made with a random token on first start, readable by its owner only).

#include <sodium.h>

#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/Files.hpp"

namespace {

std::string environment(const char* name, std::string fallback = {}) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::move(fallback);
}

std::filesystem::path defaultDataFolder() {
  auto base = environment("XDG_DATA_HOME");
  if (base.empty())
    base = environment("HOME", ".") + "/.local/share";
  return std::filesystem::path(base) / "tavlin-demo";
}

void usage() {
  std::cout << "usage: demo-service [--host 127.0.0.1] [--port 0] [--data-dir DIR] [--reset] "
               "[--log] [--started-by PID]\n"
               "  --port 0 picks a free port; the chosen address is printed on the first line.\n"
               "  --reset deletes the database, uploads and drawn pictures first; the sample\n"
               "          catalogue is made again.\n"
               "  --log   once it listens, says what it has to say in service.log in the data\n"
               "          folder rather than on the standard error.\n"
               "  --started-by PID  the program that started the service, its parent: once that\n"
               "          has ended, the service stops when no window holds a shared lock on its\n"
               "          address file (scripts/run's windows each hold one).\n"
               "One service at a time uses a data folder; while it listens, the folder's file\n"
               "\"address\" says where. A start on a folder another service uses exits with 3.\n"
               "environment: TAVLIN_DEMO_TOKEN (API token), TAVLIN_DEMO_PASSWORD (password of\n"
               "  the sample account \"demo\", default \"dress-up-2026\").\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 0;
  std::filesystem::path folder = defaultDataFolder();
  bool reset = false;
  bool log = false;
  pid_t startedBy = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--host")
      host = next();
    else if (arg == "--port")
      port = std::atoi(next().c_str());
    else if (arg == "--data-dir")
      folder = next();
    else if (arg == "--reset")
      reset = true;
    else if (arg == "--log")
      log = true;
    else if (arg == "--started-by")
      startedBy = static_cast<pid_t>(std::atoi(next().c_str()));
    else {
      usage();
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }
  // SIGINT and SIGTERM are taken by this thread alone, waiting for them once the service runs;
  // blocked from here on, in every thread the service starts, one that comes at any moment after
  // waits for that and ends the service cleanly.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  // SIGUSR1 says that the program that started the service has ended, whenever that is: sent by
  // the system as it ends, or here when it ended before it could be.
  if (startedBy > 0)
    sigaddset(&stopping, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  if (startedBy > 0 && (::prctl(PR_SET_PDEATHSIG, SIGUSR1) != 0 || ::getppid() != startedBy))
    ::kill(::getpid(), SIGUSR1);
  if (sodium_init() < 0) {
    std::cerr << "demo-service: libsodium could not start\n";
    return 1;
  }
  if (host != "127.0.0.1" && host != "localhost" && host != "::1")
    std::cerr << "demo-service: warning: listening on " << host
              << " lets other computers reach the service\n";
  try {
    demo::ServiceOptions options;
    options.dataFolder = folder;
    options.reset = reset;
    // When unset, the one kept in the data folder.
    options.token = environment("TAVLIN_DEMO_TOKEN");
    options.demoPassword = environment("TAVLIN_DEMO_PASSWORD", "dress-up-2026");
    demo::DemoService::keepFreedMemory();
    demo::DemoService service(std::move(options));
    if (!service.startNote().empty())
      std::cerr << "demo-service: " << service.startNote() << std::endl;
    const int bound = service.bind(host, port);
    if (bound < 0) {
      std::cerr << "demo-service: cannot listen on " << host << ":" << port << "\n";
      return 1;
    }
    // Kept only in the folder found to be the service's own, never through a link.
    if (log) {
      const int file = service.dataFolder().openFile("service.log", true);
      ::dup2(file, STDERR_FILENO);
      ::close(file);
    }
    service.start();
    std::cout << service.baseURL() << std::endl;
    std::cerr << "demo-service: serving " << service.dataFolder().path().string() << " at "
              << service.baseURL() << std::endl;
    int signal = 0;
    bool watching = false;
    while (sigwait(&stopping, &signal) == 0 && signal == SIGUSR1) {
      // Started by scripts/run, which has ended: the service goes on serving the windows that
      // use it, and stops once the last has closed.
      if (!watching)
        std::thread([address = service.openAddressFile()] {
          // Held from then on, so that no window joins the service as it stops.
          while (::flock(address, LOCK_EX) != 0 && errno == EINTR) {
          }
          ::kill(::getpid(), SIGTERM);
        }).detach();
      watching = true;
    }
    service.stop();
  } catch (const demo::FolderInUse& error) {
    // Told apart from other refusals: scripts/run then opens its window against that service.
    std::cerr << "demo-service: " << error.what() << "\n";
    return 3;
  } catch (const std::exception& error) {
    std::cerr << "demo-service: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
