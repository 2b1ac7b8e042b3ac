// Start-up of the app: from the process's first step (the text measure the window installs, the
// app delegate's creation with the signed-in user restored) through the launch and the splash
// screen to the first painted frame of the main tab bar. The splash's one-second wait is left
// out: it runs on a virtual clock that jumps it. The service is a stub on loopback that answers
// every request with an empty success, as a quick service would. Goal: under 50 ms.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/LoopbackHttpServer.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Application.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/app/AppAssets.hpp"
#include "src/app/AppDelegate.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/SplashScreenVC.hpp"
#include "src/model/CurrentUser.hpp"

namespace {

// Every request answered with an empty success.
void stubServiceRoutes(httplib::Server& server) {
  server.Post(R"(/.*)", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"status":"success","data":[]})", "application/json");
  });
}

void startToMainTabBar(benchmark::State& state) {
  bench::LoopbackHttpServer service(stubServiceRoutes);
  const auto folder = std::filesystem::temp_directory_path() / "tavlin-startup-bench";
  std::filesystem::create_directories(folder);
  kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
  double lastPaintedViews = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new process: fresh globals and queue, the user signed in by an earlier run.
    auto clock = std::make_shared<kit::VirtualClock>();
    kit::MainQueue::install(std::make_shared<kit::MainQueue>(clock));
    kit::resetAll();
    kit::Settings::shared().set(kit::UserDefaults::kFileSetting,
                                (folder / "defaults.json").string());
    kit::Settings::shared().set(tavlin::ApiConfig::kServiceURLSetting, service.url());
    kit::Settings::shared().set(tavlin::ApiConfig::kGuestServiceURLSetting, service.url());
    tavlin::saveCurrentUser(tavlin::User::make("u-1", "ada"));
    tavlin::currentUser.reset();
    state.ResumeTiming();

    kit::PangoTextMeasure::install();
    tavlin::registerAppAssets();
    tavlin::AppHooks::install();
    auto delegate = std::make_shared<tavlin::AppDelegate>();
    kit::Application::shared().launch(delegate);
    kit::MainQueue::main().runUntilIdle();
    clock->advance(tavlin::SplashScreenVC::kWait);
    kit::MainQueue::main().runUntilIdle();
    auto& window = *delegate->window;
    window.layoutIfNeeded();
    kit::Renderer renderer(2);
    const kit::Surface frame = renderer.render(window);
    benchmark::DoNotOptimize(frame.row(0));
    lastPaintedViews = static_cast<double>(renderer.paintedViewCount());

    state.PauseTiming();
    if (!tavlin::currentMainTabBC || !tavlin::currentMainTabBC->isViewLoaded())
      state.SkipWithError("the main tab bar was not shown");
    window.setRootViewController(nullptr);
    kit::Application::shared().setDelegate(nullptr);
    delegate.reset();
    kit::MainQueue::main().runFor(0.1);
    kit::resetAll();
    state.ResumeTiming();
  }
  state.counters["views"] = lastPaintedViews;
  kit::TextMeasure::install(nullptr);
  kit::MainQueue::install(nullptr);
  kelbrin::Log::setSink({});
  std::filesystem::remove_all(folder);
}

BENCHMARK(startToMainTabBar)->Unit(benchmark::kMillisecond);

}  // namespace
