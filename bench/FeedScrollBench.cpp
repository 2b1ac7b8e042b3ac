// The home screen with every section filled, scrolled from top to bottom and back in steps of a
// finger's drag, laying out and painting each frame. A frame should take under a quarter of a
// 60 Hz frame (4.17 ms). After the scroll to the end and back, the memory the pictures hold, in the
// image cache and in the views still showing them, must stay within the cache's budget.

#include <benchmark/benchmark.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <set>
#include <string>

#include "bench/AppBenchState.hpp"
#include "bench/BenchFrame.hpp"
#include "bench/LoopbackHttpServer.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "src/discovery/FeedVC.hpp"

namespace {

using nlohmann::json;

constexpr double kFrameBudgetSeconds = 1.0 / 60 / 4;
constexpr int kCategories = 24;
constexpr int kVoteItems = 8;

// The service on loopback: every home request answered with full sections, and a picture of
// 600 x 800 pixels, one colour per address, for every /img/N.png.
class FeedBenchService {
 public:
  std::string url() const { return server_.url(); }

 private:
  std::string picture(int n) const { return url() + "/img/" + std::to_string(n) + ".png"; }

  json reply(const std::string& path, const std::string& body) const {
    if (path.starts_with("/apis/getFeaturedHeadSection"))
      return {{"response",
               {{"type", 2},
                {"slideshow", json::array({{{"file", picture(1)}}, {{"file", picture(2)}}})}}}};
    if (path == "/apis/getFeaturedWomen") {
      json categories = json::array();
      for (int i = 0; i < kCategories; ++i)
        categories.push_back({{"category_id", "c-" + std::to_string(i)},
                              {"category_name", "Category " + std::to_string(i)},
                              {"category_image", picture(100 + i)}});
      return {{"data", categories}, {"top", categories}};
    }
    if (path == "/apis/countryDesigners") {
      json countries = json::array();
      for (const char* country : {"Italy", "Japan", "France", "Denmark", "Korea", "Brazil"})
        countries.push_back({{"country", country}});
      return {{"data", countries}};
    }
    if (path == "/apis/textContent") {
      const bool women = json::parse(body, nullptr, false).value("type", "") == "Women";
      return {{"data",
               {{"designer_text",
                 {{"title", women ? "Her designers" : "His designers"},
                  {"text", "Independent labels"}}},
                {"single_image_top", {{"title", "DESIGNER EDIT"}, {"text", "New this week"}}},
                {"voting_text", {{"title", "VOTE"}, {"text", "Which should make the cut?"}}},
                {"single_image", {{"title", "FEATURED"}, {"text", "All categories"}}},
                {"home_country_text", {{"title", "SHOP BRANDS AROUND THE WORLD"}}}}}};
    }
    if (path == "/apis/votingList") {
      const int position = json::parse(body, nullptr, false).value("position", 0);
      json items = json::array();
      for (int i = 0; i < kVoteItems; ++i)
        items.push_back({{"item_id", "i-" + std::to_string(i)},
                         {"vote_id", "v-" + std::to_string(position) + "-" + std::to_string(i)},
                         {"item_name", "Wool coat"},
                         {"designer_username", "atelier"},
                         {"item_price", "120"},
                         {"item_image", json::array({picture(200 + 20 * position + i)})}});
      return {{"data", {{"women", items}, {"men", items}}}};
    }
    return {{"status", "success"}, {"data", json::array()}};
  }

  bench::LoopbackHttpServer server_{[this](httplib::Server& server) {
    server.Post(R"(/apis/.*)",
                [this](const httplib::Request& request, httplib::Response& response) {
                  response.set_content(reply(request.path, request.body).dump(),
                                       "application/json");
                });
    server.Get(
        R"(/img/(\d+)\.png)", [](const httplib::Request& request, httplib::Response& response) {
          const int n = std::stoi(request.matches[1]);
          const auto png =
              kit::Image::filled({600, 800}, {0.3 + 0.02 * (n % 30), 0.5, 0.7 - 0.02 * (n % 20), 1})
                  ->pngData();
          response.set_content(std::string(png->begin(), png->end()), "image/png");
        });
  }};
};

// Runs the main queue, waiting for the network (the virtual clock stands still), until `done` or
// `seconds` of real time have passed.
bool feedBenchPump(kit::Window& window, const std::function<bool()>& done, double seconds = 20) {
  return kit::MainQueue::main().runUntil(
      [&] {
        window.layoutIfNeeded();
        return done();
      },
      seconds);
}

// Distinct pictures the views of `view`'s tree hold, in bytes.
void feedBenchHeldPictures(kit::View& view,
                           std::set<const kit::Image*>& seen,
                           std::uint64_t& bytes) {
  if (auto* imageView = dynamic_cast<kit::ImageView*>(&view); imageView && imageView->image()) {
    const auto* image = imageView->image().get();
    if (seen.insert(image).second)
      bytes += std::uint64_t(image->pixelWidth()) * image->pixelHeight() * 4;
  }
  for (const auto& child : view.subviews())
    feedBenchHeldPictures(*child, seen, bytes);
}

void scrollFeed(benchmark::State& state) {
  const double step = static_cast<double>(state.range(0));
  FeedBenchService service;
  bench::AppBenchState app("tavlin-feed-bench", service.url());

  {
    auto window = std::make_shared<kit::Window>(kit::Rect(0, 0, 375, 812));
    auto feed = std::make_shared<tavlin::FeedVC>();
    auto stack = std::make_shared<kit::NavigationController>(feed);
    stack->setNavigationBarHidden(true, false);
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    if (!feedBenchPump(*window, [&] { return feed->content().isReadyForDisplay(); })) {
      state.SkipWithError("the home screen's content did not arrive");
    } else {
      kit::MainQueue::main().runFor(1);
      window->layoutIfNeeded();
      auto page = feed->pageView(0);
      kit::Renderer renderer(2);
      benchframe::BenchFrame frame;
      const auto bottom = [&] { return page->maximumContentOffset().y; };
      // One pass beforehand, so the pictures are in and the timed passes measure the frames.
      for (double y = 0; y <= bottom(); y += step) {
        page->setContentOffset({0, y});
        window->layoutIfNeeded();
        feedBenchPump(
            *window, [] { return false; }, 0.03);
      }
      std::int64_t frames = 0;
      for (auto _ : state) {
        for (int direction = 0; direction < 2; ++direction) {
          for (double y = 0; y <= bottom(); y += step) {
            page->setContentOffset({0, direction == 0 ? y : bottom() - y});
            window->layoutIfNeeded();
            frame.paint(renderer, *window);
            ++frames;
          }
        }
      }
      state.counters["frame_ms"] =
          benchmark::Counter(static_cast<double>(frames) / 1000.0,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
      state.counters["frames_per_pass"] =
          static_cast<double>(frames) / static_cast<double>(state.iterations());
      state.counters["frame_budget_ms"] = kFrameBudgetSeconds * 1000;
      state.counters["shadow_blurs_per_frame"] =
          static_cast<double>(renderer.shadowsBlurred()) / static_cast<double>(frames);
      state.counters["layers_painted_per_frame"] =
          static_cast<double>(renderer.layersPainted()) / static_cast<double>(frames);
      // What the pictures hold after the scroll to the end and back.
      kit::MainQueue::main().runFor(1);
      std::set<const kit::Image*> seen;
      std::uint64_t held = 0;
      feedBenchHeldPictures(*window, seen, held);
      const auto cached = kit::ImageCache::shared().memoryBytes();
      const auto budget = kit::ImageCache::Config::fromSettings().memoryBudget;
      state.counters["image_cache_MB"] = static_cast<double>(cached) / (1 << 20);
      state.counters["image_views_MB"] = static_cast<double>(held) / (1 << 20);
      state.counters["image_budget_MB"] = static_cast<double>(budget) / (1 << 20);
      // What the renderer keeps to paint them again: converted and resampled pictures, shadows.
      const auto kept =
          kit::ImageSurfaces::bytes() + renderer.cachedShadowBytes() + renderer.cachedLayerBytes();
      state.counters["render_cache_MB"] = static_cast<double>(kept) / (1 << 20);
      if (cached > budget || held > budget)
        state.SkipWithError("the pictures hold more than the image cache's budget");
    }
    window->setRootViewController(nullptr);
    tavlin::currentFeedVC.reset();
  }
}

BENCHMARK(scrollFeed)->ArgNames({"step"})->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
