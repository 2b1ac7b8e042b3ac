// Dragging the front card of the app's swipe deck (the item collection a featured category opens)
// across the whole screen in 60 steps, as SwipeCardBench drags the toolkit's sample pile: each
// step moves the touch, lets the deck's three cards follow, lays the window out and paints the
// full screen at scale 2. The cards carry pictures (600 x 800 JPEGs, each of its own) that a
// service on loopback serves and the image cache decodes, as on the phone. The budget for one
// step is a quarter of a 60 Hz frame (4.2 ms) on one core. After the 60th step the finger is
// cancelled and the card springs back, outside the timing.

#include <benchmark/benchmark.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bench/AppBenchState.hpp"
#include "bench/BenchFrame.hpp"
#include "bench/LoopbackHttpServer.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "src/discovery/ClothItemSwipeView.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/ClothSwipeItemStackView.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace {

constexpr int kSteps = 60;
constexpr double kFrame = 1.0 / 60;
constexpr int kItems = 8;

// A garment on a tinted ground with a soft band of light, so that resampling it shows.
std::string deckBenchPicture(int n) {
  constexpr int kWidth = 600;
  constexpr int kHeight = 800;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  const double hue = 0.7 * n;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double cx = std::abs(x - kWidth / 2.0);
      const bool garment = y > 120 && y < 700 && cx < 80 + 0.25 * (y - 120);
      const double light = 0.85 + 0.15 * std::sin(0.02 * x + 0.013 * y);
      std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
      const double r = garment ? 0.45 + 0.35 * std::sin(hue) : 0.93;
      const double g = garment ? 0.35 + 0.25 * std::sin(hue + 2) : 0.91;
      const double b = garment ? 0.45 + 0.35 * std::sin(hue + 4) : 0.88;
      p[0] = static_cast<std::uint8_t>(255 * r * light);
      p[1] = static_cast<std::uint8_t>(255 * g * light);
      p[2] = static_cast<std::uint8_t>(255 * b * light);
      p[3] = 255;
    }
  }
  const auto data = kit::Image(kWidth, kHeight, std::move(rgba), 1).jpegData(0.9);
  return std::string(data->begin(), data->end());
}

// The service on loopback: every API request answered with an empty success (no further pages)
// and a picture for every /img/N.jpg.
void deckBenchRoutes(httplib::Server& server) {
  server.Post(R"(/apis/.*)", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"status":"success","data":[]})", "application/json");
  });
  server.Get(R"(/img/(\d+)\.jpg)",
             [](const httplib::Request& request, httplib::Response& response) {
               response.set_content(deckBenchPicture(std::stoi(request.matches[1])), "image/jpeg");
             });
}

std::vector<std::shared_ptr<tavlin::ClothItem>> deckBenchItems(const std::string& url) {
  const char* designers[] = {"Maison Orre", "Vell Atelier", "Kanso Studio", "Lumen & Co"};
  const char* names[] = {"Slip dress", "Wool coat", "Pleated skirt", "Linen shirt"};
  std::vector<std::shared_ptr<tavlin::ClothItem>> items;
  for (int i = 0; i < kItems; ++i) {
    auto item = std::make_shared<tavlin::ClothItem>("deck-" + std::to_string(i), designers[i % 4],
                                                    80 + 20 * i, "$");
    item->subtitle = names[i % 4];
    item->addImageURL(url + "/img/" + std::to_string(i) + ".jpg");
    items.push_back(item);
  }
  return items;
}

// Whether every card of the pile shows its picture.
bool deckBenchPicturesShown(tavlin::DazzoableView& deck) {
  const auto& pile = deck.clothSwipeItemStack();
  if (!pile)
    return false;
  for (int i = 0; i < 3; ++i) {
    const auto card = pile->cardAt(i);
    if (!card || !card->clothItemView() || !card->clothItemView()->imageView()->image())
      return false;
  }
  return kit::ImageCache::shared().downloader().activeDownloadCount() == 0;
}

void dragFrontCard(benchmark::State& state) {
  bench::LoopbackHttpServer service(deckBenchRoutes);
  bench::AppBenchState app("tavlin-deck-drag-bench", service.url());
  // The swipe hint has been seen.
  kit::UserDefaults::standard().set(false, tavlin::UserDefaultsKey::kShouldShowSwipeHintOverlay);
  auto& queue = kit::MainQueue::main();
  {
    auto window = std::make_shared<kit::Window>(kit::Window::kDefaultFrame);
    auto screen = std::make_shared<tavlin::CollectionsVC>();
    screen->collectionType =
        tavlin::CollectionVCType{tavlin::CollectionVCType::Kind::featuredCategory, "c-1", 0};
    screen->isFeatured = true;
    screen->collectionTitle = "Dresses";
    screen->clothItems = deckBenchItems(service.url());
    auto stack = std::make_shared<kit::NavigationController>(screen);
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    const auto deck = [&] { return screen->dazzoableView(); };
    const bool shown = queue.runUntil(
        [&] {
          window->layoutIfNeeded();
          return deck() && deckBenchPicturesShown(*deck());
        },
        20);
    queue.runFor(1);
    window->layoutIfNeeded();
    std::shared_ptr<kit::SwipeCardView> card;
    if (shown)
      card = deck()->clothSwipeItemStack()->topSwipeView();
    if (!card) {
      state.SkipWithError("the deck's cards did not show their pictures");
    } else {
      const kit::Point start = card->convertPointTo(card->bounds().center(), nullptr);
      const double stepWidth = kit::Window::kDefaultFrame.width() / kSteps;
      kit::Renderer renderer(2);
      benchframe::BenchFrame frame;
      std::shared_ptr<kit::Touch> touch;
      int step = 0;
      const std::size_t renditions = kit::ImageSurfaces::renditionsMade();
      const std::size_t pieces = kit::ImageSurfaces::piecesDrawn();
      const std::size_t pixels = kit::ImageSurfaces::pixelsDrawn();
      for (auto _ : state) {
        if (step == 0)
          touch = window->touchDown(start);
        ++step;
        queue.runFor(kFrame);
        window->touchMove(touch, {start.x + stepWidth * step, start.y + 0.2 * step});
        window->layoutIfNeeded();
        frame.paint(renderer, *window);
        if (step == kSteps) {
          state.PauseTiming();
          window->touchCancel(touch);
          queue.runFor(1);
          window->layoutIfNeeded();
          step = 0;
          state.ResumeTiming();
        }
      }
      state.counters["views"] = static_cast<double>(renderer.paintedViewCount());
      state.counters["layers_painted_per_step"] =
          static_cast<double>(renderer.layersPainted()) / static_cast<double>(state.iterations());
      // The front card's layer painted again only where its stamp fades in.
      state.counters["layers_painted_in_part_per_step"] =
          static_cast<double>(renderer.layersRepaintedInPart()) /
          static_cast<double>(state.iterations());
      state.counters["step_budget_ms"] = 1000.0 / 60 / 4;
      // Pictures resampled ahead (by the worker pool or the frame), one piece each: the middle
      // card's, partly under the turned front card, is still one piece, resampled only in the
      // rectangles that show of it; the device pixels resampled into those pieces; and pictures
      // kept resampled.
      state.counters["pieces_per_step"] =
          static_cast<double>(kit::ImageSurfaces::piecesDrawn() - pieces) /
          static_cast<double>(state.iterations());
      state.counters["pixels_resampled_per_step"] =
          static_cast<double>(kit::ImageSurfaces::pixelsDrawn() - pixels) /
          static_cast<double>(state.iterations());
      state.counters["renditions_made"] =
          static_cast<double>(kit::ImageSurfaces::renditionsMade() - renditions);
      if (deck()->clothSwipeItemStack()->topSwipeView() != card)
        state.SkipWithError("the drag swiped the card away instead of springing back");
    }
    window->setRootViewController(nullptr);
  }
}

// Whole drags, so that every run times the same mix of steps.
BENCHMARK(dragFrontCard)->Iterations(10 * kSteps)->Unit(benchmark::kMillisecond);

}  // namespace
