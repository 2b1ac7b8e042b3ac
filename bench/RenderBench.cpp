// Painting a full screen at scale 2: a table of 20 visible rows, each with a picture and two lines
// of text, into the window's frame. The budget is a quarter of a 60 Hz frame (4.2 ms) on one
// core. "still" repaints the same screen (what a repaint after an unrelated change costs);
// "scrolling" moves the table a point per frame, so cells are reused and re-laid out.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/BenchFrame.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace {

// Twenty rows exactly fill the 812-point-tall table: 812 / 20 gives 40.6 points per row.
constexpr double kRowHeight = 812.0 / 20;

// Draws a 36 by 36 point picture at scale 2: a tinted square with a yellow circle. The tint varies
// with seed % 4 and seed % 3, so seeds 0 to 7 give eight pictures.
std::shared_ptr<kit::Image> picture(int seed) {
  kit::BitmapContext bitmap({36, 36}, true, 2);
  bitmap.context().setFillColor({0.2 + 0.15 * (seed % 4), 0.5, 0.8 - 0.1 * (seed % 3), 1});
  bitmap.context().fillRect(kit::Rect(0, 0, 36, 36));
  bitmap.context().setFillColor({1, 0.85, 0.3, 1});
  bitmap.context().beginPath();
  bitmap.context().addEllipse(kit::Rect(18, 4, 12, 12));
  bitmap.context().fillPath();
  return bitmap.image();
}

// Serves as both the screen and its own table's data source. The table exists only once
// viewDidLoad has run.
class Looks : public kit::ViewController, public kit::TableViewDataSource {
 public:
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    table = std::make_shared<kit::TableView>(kit::Rect(0, 0, 375, 812));
    table->rowHeight = kRowHeight;
    table->registerCell("look", [] {
      return std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::subtitle, "look");
    });
    view()->addSubview(table);
    for (int i = 0; i < 8; ++i)
      pictures.push_back(picture(i));
  }
  // 1,000 rows of 40.6 points give 40,600 points of content. That is well beyond the 20,000-point
  // wrap of the scrolling offset.
  int numberOfRowsInSection(kit::TableView&, int) override { return 1000; }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& t,
                                                   const kit::IndexPath& path) override {
    // A dequeued cell may be a reused one, so every label and picture is set again on each call.
    auto cell = t.dequeueReusableCell("look", path);
    cell->textLabel()->setText("Look " + std::to_string(path.row) + " · linen and wool layers");
    // Gives varied like counts, for example row 50 gives 350 % 300, which is 50 likes.
    cell->detailTextLabel()->setText(std::to_string(path.row * 7 % 300) + " likes · 12 comments");
    // The pictures repeat every eight rows.
    cell->imageView()->setImage(pictures[static_cast<std::size_t>(path.row) % pictures.size()]);
    cell->imageView()->layer().cornerRadius = 4;
    cell->imageView()->setClipsToBounds(true);
    return cell;
  }

  std::shared_ptr<kit::TableView> table;
  std::vector<std::shared_ptr<kit::Image>> pictures;
};

void paintScreen(benchmark::State& state, bool scrolling) {
  auto queue = std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>());
  kit::MainQueue::install(queue);
  kit::PangoTextMeasure::install();
  auto screen = std::make_shared<Looks>();
  auto window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  // The data source is set only after the window has taken the screen and been shown, because the
  // table is created in viewDidLoad.
  screen->table->setDataSource(screen);
  queue->runUntilIdle();
  window->layoutIfNeeded();

  kit::Renderer renderer(2);
  benchframe::BenchFrame frame;
  double offset = 0;
  for (auto _ : state) {
    if (scrolling) {
      // Moves one point per frame and wraps back to the top at 20,000.
      offset = std::fmod(offset + 1, 20000);
      screen->table->setContentOffset({0, offset});
      window->layoutIfNeeded();
    }
    // In the still case nothing is laid out between paints, so only painting is timed.
    frame.paint(renderer, *window);
  }
  state.counters["views"] = static_cast<double>(renderer.paintedViewCount());
  // The window and screen are released while the queue and text measure they were built with are
  // still installed.
  window.reset();
  screen.reset();
  kit::TextMeasure::install(nullptr);
  kit::MainQueue::install(nullptr);
}

void still(benchmark::State& state) {
  paintScreen(state, false);
}
void scrolling(benchmark::State& state) {
  paintScreen(state, true);
}

BENCHMARK(still)->Unit(benchmark::kMillisecond);
BENCHMARK(scrolling)->Unit(benchmark::kMillisecond);

}  // namespace
