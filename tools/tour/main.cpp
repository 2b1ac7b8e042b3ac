// The screen tour: walks every screen of the app headless against a fresh demo service, writes
// one PNG per screen, a contact sheet and a report of what looks wrong (see Tour.hpp).
//   tour [OUT_DIR]     OUT_DIR defaults to ./tour
// Prints the report; the status is 1 when there are findings or a screen could not be reached.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "tools/tour/Tour.hpp"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: tour [OUT_DIR]\n");
    return 2;
  }
  const std::filesystem::path out = argc == 2 ? argv[1] : "tour";
  try {
    // The app writes lines for whoever watches it run to standard output; the report goes there
    // instead, so the app's lines go nowhere while it runs.
    std::fflush(stdout);
    const int kept = ::dup(STDOUT_FILENO);
    if (const int nowhere = ::open("/dev/null", O_WRONLY); nowhere >= 0) {
      ::dup2(nowhere, STDOUT_FILENO);
      ::close(nowhere);
    }
    const auto result = tour::runTour(out);
    std::fflush(stdout);
    if (kept >= 0) {
      ::dup2(kept, STDOUT_FILENO);
      ::close(kept);
    }
    std::fputs(tour::reportText(result).c_str(), stdout);
    std::printf("\n%s\n%s\n%s\n(%.1f s)\n", (out / "contact-sheet.png").c_str(),
                (out / "report.txt").c_str(), out.c_str(), result.seconds);
    return result.findings.empty() && result.walkFailures.empty() ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tour: %s\n", error.what());
    return 1;
  }
}
