#pragma once
// The screens and view samples that can be snapshotted by name: `scripts/snapshot NAME` and the
// golden-image tests look them up here. A sample makes the screen to show as a window's root; the
// snapshot lays the window out, lets its presentations finish on the main queue and paints it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

class SnapshotCatalog {
 public:
  using Maker = std::function<std::shared_ptr<ViewController>()>;
  struct Sample {
    std::string name;
    std::string description;
    Maker make;
    // Runs after the screen is shown (a presentation, a scroll, focus), before the picture.
    std::function<void(Window&)> prepare;
  };

  static void add(Sample sample);
  static const Sample* find(const std::string& name);
  static const std::vector<Sample>& all();

  // Puts back, after a sample, what samples may change in the process: a sample whose maker sets
  // process-wide state (an app colour, a draft) adds how to return it to its value at start.
  static void addReset(std::function<void()> reset);
  // Brings the process to the state a sample starts from when it is the only one a process
  // paints: every reset added above run, and a fresh main queue on a virtual clock at its usual
  // start (so spinners show the same frame). A run that paints several samples calls it before
  // each.
  static void startAfresh();

  // Shows the sample in a fresh window of the default screen size on the installed main queue,
  // lets a second pass on its clock (presentations settle), and paints it at `scale`. The window
  // is handed back through `window` when asked, so callers can look at the tree. The picture is
  // painted the normal way, or the reference way (Renderer::Mode) to compare that with.
  static Surface snapshot(const Sample& sample,
                          double scale = 2,
                          std::shared_ptr<Window>* window = nullptr,
                          Renderer::Mode mode = Renderer::Mode::normal);
};

// Registers the platform's own view samples (labels, buttons, images, tables, alerts, controls).
void registerViewSamples();
// Registers the HTML view's sample (called by registerViewSamples).
void registerHtmlViewSample();
// Registers the swipe card and waterfall grid samples (registerViewSamples includes them).
void registerCardSamples();
// Registers the samples of what shows over screens: the drawer, the progress overlay, the
// banner, the in-app browser and the share sheet (registerViewSamples calls it).
void registerPresentationSamples();

}  // namespace kit
