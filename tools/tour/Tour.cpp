#include "tools/tour/Tour.hpp"

#include <pango/pangocairo.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/AnimatedImage.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/app/AppAssets.hpp"
#include "src/app/AppDelegate.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/SplashScreenVC.hpp"
#include "src/shell/AppUtil.hpp"
#include "tools/demo-service/DemoService.hpp"
#include "tools/tour/FirstFrameCheck.hpp"
#include "tools/walk/AppWalk.hpp"
#include "tools/walk/Slowdown.hpp"

namespace tour {

namespace {

// A random string of letters and digits, for the service's token and the demo password: the
// tour's service listens on loopback only for its run, but has no built-in secret either.
std::string randomText(std::size_t length) {
  static constexpr char kAlphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string text;
  for (std::size_t i = 0; i < length; ++i)
    text += kAlphabet[pick(device)];
  return text;
}

std::filesystem::path makeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavlin-tour-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

// The app's process-wide state for one tour: the virtual clock's main queue, user defaults and
// image cache in a temporary folder, the renderer's text measure, and the demo service on a
// fresh data folder there; all of it undone at the end.
class Session {
 public:
  Session() : folder_(makeTemporaryFolder()) {
    clock_ = std::make_shared<kit::VirtualClock>();
    queue_ = std::make_shared<kit::MainQueue>(clock_);
    kit::MainQueue::install(queue_);
    // Pinned in the settings rather than written to the environment, which other threads read.
    kit::Settings::shared().pin(kit::UserDefaults::kFileSetting,
                                (folder_ / "UserDefaults.json").string());
    kit::Settings::shared().pin(kit::ImageCache::kDirectorySetting,
                                (folder_ / "ImageCache").string());
    kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
    kit::resetAll();
    kit::PangoTextMeasure::install();
    tavlin::registerAppAssets();

    demo::ServiceOptions options;
    options.dataFolder = folder_ / "demo";
    options.token = randomText(40);
    options.demoPassword = password_ = randomText(20);
    // The catalogue's offers and contest run on from the app's today.
    options.catalogueStart = clock_->now();
    // Enough workers for a screen's pictures and requests at once.
    options.workerThreads = 64;
    service_ = std::make_unique<demo::DemoService>(options);
    if (service_->bind("127.0.0.1", 0) <= 0)
      throw std::runtime_error("the demo service cannot listen on loopback");
    service_->start();
    auto& settings = kit::Settings::shared();
    settings.set(tavlin::ApiConfig::kServiceURLSetting, service_->baseURL());
    settings.set(tavlin::ApiConfig::kGuestServiceURLSetting, service_->baseURL());
    settings.set(tavlin::ApiConfig::kTokenSetting, options.token);
    // The service also serves the web pages the app opens (the contest rules), as in scripts/run.
    settings.set(tavlin::AppUtil::kProductWebsiteSetting, service_->baseURL());
    support::AppWalk::stockMediaLibrary(folder_ / "Pictures");
#ifdef TAVLIN_RESOURCE_DIR
    settings.set(kit::AnimatedImage::kResourceDirectorySetting, TAVLIN_RESOURCE_DIR);
#endif
  }

  ~Session() {
    kit::resetAll();
    service_.reset();
    queue_->runUntilIdle();
    kelbrin::Log::setSink(nullptr);
    kit::MainQueue::install(nullptr);
    queue_.reset();
    kit::Settings::shared().unpin(kit::UserDefaults::kFileSetting);
    kit::Settings::shared().unpin(kit::ImageCache::kDirectorySetting);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  kit::VirtualClock& clock() {
    return *clock_;
  }
  kit::MainQueue& queue() {
    return *queue_;
  }
  const std::string& password() const {
    return password_;
  }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<kit::VirtualClock> clock_;
  std::shared_ptr<kit::MainQueue> queue_;
  std::unique_ptr<demo::DemoService> service_;
  std::string password_;
};

// Every screen's picture, a quarter of its size, in rows under their names; the names of screens
// with findings in red, with how many.
void writeContactSheet(const std::filesystem::path& outDir, const TourResult& result) {
  constexpr int kColumns = 8;
  constexpr int kThumbWidth = 188;
  constexpr int kThumbHeight = 406;
  constexpr int kGap = 14;
  constexpr int kCaption = 34;
  std::map<std::string, int> counts;
  for (const auto& finding : result.findings)
    ++counts[fileNameOf(finding.screen)];
  const int count = static_cast<int>(result.screens.size());
  const int rows = std::max(1, (count + kColumns - 1) / kColumns);
  const int width = kGap + kColumns * (kThumbWidth + kGap);
  const int height = kGap + rows * (kThumbHeight + kCaption + kGap);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
  cairo_paint(cr);
  PangoLayout* caption = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Lato 10");
  pango_layout_set_font_description(caption, font);
  pango_font_description_free(font);
  pango_layout_set_width(caption, kThumbWidth * PANGO_SCALE);
  pango_layout_set_ellipsize(caption, PANGO_ELLIPSIZE_END);
  pango_layout_set_height(caption, -2);
  for (int i = 0; i < count; ++i) {
    const std::string& name = result.screens[static_cast<std::size_t>(i)];
    const double x = kGap + (i % kColumns) * (kThumbWidth + kGap);
    const double y = kGap + (i / kColumns) * (kThumbHeight + kCaption + kGap);
    if (auto picture = kit::Surface::readPng(outDir / (name + ".png"))) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, static_cast<double>(kThumbWidth) / picture->pixelWidth(),
                  static_cast<double>(kThumbHeight) / picture->pixelHeight());
      cairo_set_source_surface(cr, picture->cairo(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    const auto found = counts.find(name);
    const std::string text =
        found == counts.end() ? name : name + " (" + std::to_string(found->second) + ")";
    pango_layout_set_text(caption, text.c_str(), -1);
    if (found == counts.end())
      cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    else
      cairo_set_source_rgb(cr, 1, 0.45, 0.4);
    cairo_move_to(cr, x, y + kThumbHeight + 3);
    pango_cairo_show_layout(cr, caption);
  }
  g_object_unref(caption);
  cairo_destroy(cr);
  cairo_surface_write_to_png(sheet, (outDir / "contact-sheet.png").c_str());
  cairo_surface_destroy(sheet);
}

}  // namespace

std::string fileNameOf(const std::string& screen) {
  std::string name = screen.rfind("the ", 0) == 0 ? screen.substr(4) : screen;
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c))
      out += static_cast<char>(std::tolower(c));
    else if (!out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-')
    out.pop_back();
  return out;
}

TourResult runTour(const std::filesystem::path& outDir,
                   const ScreenHook& beforePicture,
                   const std::vector<Part>& parts) {
  const auto takes = [&](Part part) {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  const auto started = std::chrono::steady_clock::now();
  std::filesystem::create_directories(outDir);
  TourResult result;
  {
    Session session;
    tavlin::AppHooks::install();
    auto delegate = std::make_shared<tavlin::AppDelegate>();
    kit::Application::shared().launch(delegate, {});
    {
      support::AppWalk walk(delegate->window, session.queue(), [&](const std::string& failure) {
        result.walkFailures.push_back(failure);
      });
      kit::Renderer renderer(2);
      std::set<std::string> seen;
      PictureNameCheck pictureNames;
      BarControlCheck barControls;
      // Every screen that comes into the window, once a tap or a reply has opened it, is looked
      // at in the first frame painted with it and once its transition has run.
      FirstFrameCheck firstFrames(
          delegate->window, session.clock(), session.queue(), [&](Finding finding) {
            if (auto reason = allowedBecause(finding); !reason.empty())
              result.allowed.emplace_back(std::move(finding), std::move(reason));
            else
              result.findings.push_back(std::move(finding));
          });
      walk.setOnScreen([&](const std::string& screen) {
        const std::string name = fileNameOf(screen);
        if (!seen.insert(name).second)
          return;
        // The screen's replies and pictures arrive before it is painted, as a person would wait
        // for them.
        // Loads start after the layout that sizes their views, and a picture is decoded after
        // its download: wait until no view is still waiting, not only for the downloads.
        auto& cache = kit::ImageCache::shared();
        auto& window = *delegate->window;
        for (int round = 0; round < 3; ++round) {
          window.layoutIfNeeded();
          const bool arrived = session.queue().runUntil(
              [&] {
                return tavlin::ApiRequest::awaitingReplies() == 0 &&
                       cache.downloader().activeDownloadCount() == 0 &&
                       cache.waitingViewCount() == 0;
              },
              support::scaledWait(30));
          // Like any failure of the walk, this ends it.
          if (!arrived)
            walk.fail("the replies and pictures of " + screen + " never arrived");
        }
        window.layoutIfNeeded();
        if (beforePicture)
          beforePicture(name, window, renderer);
        const kit::Surface picture = renderer.render(window);
        if (!picture.writePng(outDir / (name + ".png")))
          result.walkFailures.push_back("cannot write " + (outDir / (name + ".png")).string());
        result.screens.push_back(name);
        firstFrames.pictured = name;
        auto found = checkWindow(window, name, &picture);
        barControls.look(window, name);
        for (auto& finding : pictureNames.check(name))
          found.push_back(std::move(finding));
        std::stable_sort(found.begin(), found.end(),
                         [](const Finding& a, const Finding& b) { return a.view < b.view; });
        for (auto& finding : found) {
          if (auto reason = allowedBecause(finding); !reason.empty())
            result.allowed.emplace_back(std::move(finding), std::move(reason));
          else
            result.findings.push_back(std::move(finding));
        }
      });
      walk.setAroundTap([&](const std::function<void()>& tap) {
        firstFrames.look();
        tap();
        // What the tap opened is compared once its transition has run, before the walk goes on.
        if (firstFrames.look())
          walk.settle();
      });
      walk.settle();
      session.clock().advance(tavlin::SplashScreenVC::kWait);
      walk.settle();
      if (takes(Part::signedOut))
        walk.run(support::AppWalk::signedOutSteps(), support::AppWalk::Start::landing);
      if (takes(Part::tabs) || takes(Part::menu))
        walk.signIn("demo", session.password());
      if (takes(Part::tabs))
        walk.run(support::AppWalk::tabSteps(), support::AppWalk::Start::tabBar);
      if (takes(Part::menu))
        walk.run(support::AppWalk::menuSteps(), support::AppWalk::Start::tabBar);
      // Found across the screens, each told with the screen it shows on.
      for (auto& finding : barControls.findings()) {
        if (auto reason = allowedBecause(finding); !reason.empty())
          result.allowed.emplace_back(std::move(finding), std::move(reason));
        else
          result.findings.push_back(std::move(finding));
      }
      const auto place = [&](const Finding& finding) {
        return std::find(result.screens.begin(), result.screens.end(), finding.screen) -
               result.screens.begin();
      };
      std::stable_sort(result.findings.begin(), result.findings.end(),
                       [&](const Finding& a, const Finding& b) { return place(a) < place(b); });
    }
    if (delegate->window)
      delegate->window->setRootViewController(nullptr);
    kit::Application::shared().setDelegate(nullptr);
    delegate.reset();
    session.queue().runUntilIdle();
  }
  writeContactSheet(outDir, result);
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::ofstream(outDir / "report.txt") << reportText(result);
  return result;
}

std::string reportText(const TourResult& result) {
  std::ostringstream out;
  out << result.screens.size() << " screens, " << result.findings.size() << " findings, "
      << result.allowed.size() << " meant, " << result.walkFailures.size() << " walk failures\n";
  std::string screen;
  std::string view;
  for (const auto& finding : result.findings) {
    if (finding.screen != screen) {
      screen = finding.screen;
      view.clear();
      out << "\n" << screen << ":\n";
    }
    if (finding.view != view) {
      view = finding.view;
      out << "  " << view << ":\n";
    }
    out << "    " << kindName(finding.kind) << ": " << finding.detail << "\n";
  }
  if (!result.allowed.empty()) {
    out << "\nMeant (the allow-list):\n";
    for (const auto& [finding, reason] : result.allowed)
      out << "  " << finding.screen << ": " << finding.view << ": " << kindName(finding.kind)
          << " (" << reason << ")\n";
  }
  if (!result.walkFailures.empty()) {
    out << "\nThe walk:\n";
    // The first line of each: the window's dump after it is for the walk's own test.
    for (const auto& failure : result.walkFailures)
      out << "  " << failure.substr(0, failure.find('\n')) << "\n";
  }
  return out.str();
}

}  // namespace tour
