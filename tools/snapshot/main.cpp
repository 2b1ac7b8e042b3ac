// Renders a registered screen or view sample to PNG at scale 2, for people reviewing screens and
// for the golden images of the tests:
//   snapshot NAME [out.png]     one sample (out.png defaults to NAME.png)
//   snapshot --list             the names and what each shows
//   snapshot --all DIR          every sample into DIR/NAME.png (how the goldens are regenerated)
//   snapshot --show NAME        the sample in the desktop window, live, on the real clock
// Samples run on a virtual clock, so spinners and animations always show the same frame.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/desktop/DesktopWindow.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "tools/snapshot/Samples.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: snapshot NAME [out.png] | --list | --all DIR | --show NAME\n");
  return 2;
}

bool write(const kit::SnapshotCatalog::Sample& sample, const std::filesystem::path& path) {
  const kit::Surface surface = kit::SnapshotCatalog::snapshot(sample, 2);
  if (!surface.writePng(path)) {
    std::fprintf(stderr, "snapshot: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// Shows the sample in the desktop window until it is closed.
int show(const kit::SnapshotCatalog::Sample& sample) {
  kit::MainQueue::install(std::make_shared<kit::MainQueue>(std::make_shared<kit::RealClock>()));
  kit::ExternalBrowser::setOpener(kit::ExternalBrowser::openWithDesktop);
  auto window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
  window->setBackgroundColor(kit::Color::black());
  window->setRootViewController(sample.make());
  window->makeKeyAndVisible();
  kit::MainQueue::main().runUntilIdle();
  window->layoutIfNeeded();
  if (sample.prepare)
    sample.prepare(*window);
  kit::DesktopWindow desktop(window, {"Sample: " + sample.name});
  if (!desktop.open()) {
    std::fprintf(stderr, "snapshot: %s\n", desktop.error().c_str());
    return 1;
  }
  desktop.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return usage();
  kit::MainQueue::install(std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>()));
  kit::PangoTextMeasure::install();
  tavlin::registerAllSnapshotSamples();

  const std::string first = argv[1];
  if (first == "--list") {
    for (const auto& sample : kit::SnapshotCatalog::all())
      std::printf("%-12s %s\n", sample.name.c_str(), sample.description.c_str());
    return 0;
  }
  if (first == "--all") {
    if (argc != 3)
      return usage();
    const std::filesystem::path dir = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& sample : kit::SnapshotCatalog::all()) {
      kit::SnapshotCatalog::startAfresh();
      if (!write(sample, dir / (sample.name + ".png")))
        return 1;
    }
    return 0;
  }
  if (first == "--show") {
    const auto* sample = argc == 3 ? kit::SnapshotCatalog::find(argv[2]) : nullptr;
    if (!sample)
      return usage();
    return show(*sample);
  }
  if (argc > 3)
    return usage();
  const auto* sample = kit::SnapshotCatalog::find(first);
  if (!sample) {
    std::fprintf(stderr, "snapshot: no sample named \"%s\" (see --list)\n", first.c_str());
    return 1;
  }
  return write(*sample, argc == 3 ? argv[2] : first + ".png") ? 0 : 1;
}
