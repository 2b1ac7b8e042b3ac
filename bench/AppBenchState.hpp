#pragma once
// The app's process-wide state for a benchmark of its screens against a service on loopback: the
// log silenced, a virtual clock's main queue, user defaults and the image cache in a fresh
// temporary folder, the service's address with a well-formed token (requests go out only with
// one), a signed-in member and the renderer's text measure. All of it undone when it ends, after
// the main queue has run out what the screens left.

#include <filesystem>
#include <memory>
#include <string>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/TextMeasure.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"

namespace bench {

class AppBenchState {
 public:
  // `folderName` names the benchmark's folder in the temporary directory.
  AppBenchState(const std::string& folderName, const std::string& serviceURL)
      : folder_(std::filesystem::temp_directory_path() / folderName) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
    kit::MainQueue::install(
        std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>()));
    kit::resetAll();
    auto& settings = kit::Settings::shared();
    settings.set(kit::UserDefaults::kFileSetting, (folder_ / "defaults.json").string());
    settings.set(kit::ImageCache::kDirectorySetting, (folder_ / "images").string());
    settings.set(tavlin::ApiConfig::kServiceURLSetting, serviceURL);
    settings.set(tavlin::ApiConfig::kGuestServiceURLSetting, serviceURL);
    settings.set(tavlin::ApiConfig::kTokenSetting, "Abcdefghij0123456789Abcdefghij0123456789Z");
    tavlin::currentUser = tavlin::User::make("u-1", "ada");
    kit::PangoTextMeasure::install();
  }
  ~AppBenchState() {
    kit::MainQueue::main().runFor(0.5);
    kit::resetAll();
    tavlin::currentUser.reset();
    kit::TextMeasure::install(nullptr);
    kit::MainQueue::install(nullptr);
    kelbrin::Log::setSink({});
    std::filesystem::remove_all(folder_);
  }
  AppBenchState(const AppBenchState&) = delete;
  AppBenchState& operator=(const AppBenchState&) = delete;

 private:
  std::filesystem::path folder_;
};

}  // namespace bench
