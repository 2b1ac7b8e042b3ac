// Server HTML in the HTML view, measured with the renderer's text measure as the app runs it:
// a terms page of 30 sections (about 20 KB) read and laid out, laid out again at a new width (a
// rotated or resized screen), and a screenful of it painted at scale 2; and a profile row's short
// HTML read and measured for its height, as a table with automatic row heights does per row.
// A row must cost well under a millisecond; the whole terms page under a 60 Hz frame or two.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/HtmlView.hpp"

namespace {

void setUp() {
  static const bool done = [] {
    kit::MainQueue::install(
        std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>()));
    kit::PangoTextMeasure::install();
    return true;
  }();
  (void)done;
}

std::string termsPage() {
  std::string page = "<style>body { font-size: 15px; margin: 16px }</style><h1>Terms of use</h1>";
  for (int i = 1; i <= 30; ++i) {
    page += "<h2>" + std::to_string(i) + ". Your account and what you share</h2>";
    for (int p = 0; p < 3; ++p) {
      page +=
          "<p>When you post a look, a comment or a lookbook you keep the rights to it, and you "
          "let the community show it to the people you chose. <b>Do not</b> post what is not "
          "yours; read the <a href=\"https://example.com/rules\">community rules</a> first.</p>";
    }
  }
  return page;
}

constexpr const char* kProfileRow =
    "Designer of <b>linen</b> and <i>wool</i> layers &middot; "
    "<a href=\"https://example.com/atelier\">atelier site</a>"
    "<style>body{font-family: 'AvenirNext-Medium'; font-size:13.0px;}</style>";

void BM_TermsPageReadAndLaidOut(benchmark::State& state) {
  setUp();
  const std::string page = termsPage();
  for (auto _ : state) {
    auto view = std::make_shared<kit::HtmlView>(kit::Rect(0, 0, 375, 812));
    view->setHTML(page);
    benchmark::DoNotOptimize(view->contentHeight(375));
  }
}
BENCHMARK(BM_TermsPageReadAndLaidOut)->Unit(benchmark::kMillisecond);

void BM_TermsPageLaidOutAtANewWidth(benchmark::State& state) {
  setUp();
  auto view = std::make_shared<kit::HtmlView>(kit::Rect(0, 0, 375, 812));
  view->setHTML(termsPage());
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    benchmark::DoNotOptimize(view->contentHeight(wide ? 375 : 320));
  }
}
BENCHMARK(BM_TermsPageLaidOutAtANewWidth)->Unit(benchmark::kMillisecond);

void BM_TermsScreenfulPainted(benchmark::State& state) {
  setUp();
  auto view = std::make_shared<kit::HtmlView>(kit::Rect(0, 0, 375, 812));
  view->setHTML(termsPage());
  view->setBackgroundColor(kit::Color::white());
  view->layoutIfNeeded();
  kit::Renderer renderer(2);
  for (auto _ : state)
    benchmark::DoNotOptimize(renderer.render(*view));
}
BENCHMARK(BM_TermsScreenfulPainted)->Unit(benchmark::kMillisecond);

void BM_ProfileRowHeight(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    auto view = std::make_shared<kit::HtmlView>();
    view->setHTML(kProfileRow);
    benchmark::DoNotOptimize(view->contentHeight(343));
  }
}
BENCHMARK(BM_ProfileRowHeight)->Unit(benchmark::kMicrosecond);

}  // namespace
