#include "src/app/SplashScreenVC.hpp"

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "src/accounts/LandingAnimation.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/AppUtil.hpp"

namespace tavlin {

namespace {

constexpr double kWordmarkSize = 34;
constexpr double kTaglineSize = 13;

}  // namespace

SplashScreenVC::~SplashScreenVC() {
  kelbrin::Log::log("SplashScreenVC", kelbrin::Log::Level::trace, "destroy-instance-log");
}

void SplashScreenVC::viewDidLoad() {
  auto root = view();
  root->accessibilityIdentifier = kViewIdentifier;
  root->setBackgroundColor(kit::Color::white());
  const auto bounds = root->bounds();

  // The splash picture of the asset catalogue when there is one; the wordmark over it.
  auto image = std::make_shared<kit::ImageView>(
      kit::Image::isRegistered("SplashScreen") ? kit::Image::named("SplashScreen") : nullptr);
  image->setFrame(bounds);
  image->setContentMode(kit::ContentMode::scaleAspectFill);
  image->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                             kit::AutoresizingMask::flexibleHeight);
  root->addSubview(image);
  splashImageView = image;

  auto wordmark = std::make_shared<kit::Label>();
  wordmark->accessibilityIdentifier = kLogoIdentifier;
  wordmark->setText("TAVLIN");
  wordmark->setFont(kit::Font::boldSystemFont(kWordmarkSize));
  wordmark->setTextColor(accentColor);  // as the landing screen's, which comes next
  wordmark->setTextAlignment(kit::TextAlignment::center);
  wordmark->setFrame({0, bounds.height() / 2 - 40, bounds.width(), 44});
  root->addSubview(wordmark);

  auto tagline = std::make_shared<kit::Label>();
  tagline->setText("clothing, designers and personal style");
  tagline->setFont(kit::Font::systemFont(kTaglineSize));
  tagline->setTextColor(kit::Color::gray());
  tagline->setTextAlignment(kit::TextAlignment::center);
  tagline->setFrame({0, bounds.height() / 2 + 8, bounds.width(), 20});
  root->addSubview(tagline);
}

void SplashScreenVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  const auto insets = view()->safeAreaInsets();
  if (insets.top > 0) {
    statusBarHeight = kit::Application::shared().statusBarFrame().height();
    bottomSafeAreaInset = insets.bottom;
  }
  // The main root is made while the splash is on screen (the window paints it before anything
  // queued runs), so that the end of the wait only shows it.
  if (currentUser)
    kit::MainQueue::main().asyncAfter(kPrepareAfter,
                                      timers_.wrap([] { AppUtil::prepareMainPageVC(); }));
  else
    LandingAnimation::readAhead();
  kit::MainQueue::main().asyncAfter(kWait, timers_.wrap([this] {
    if (currentUser) {
      AppUtil::showMainPageVC();
      return;
    }
    // The landing shows whole, its picture with its buttons: once its animation is read.
    LandingAnimation::readAhead(timers_.wrap([] {
      if (currentUser)
        AppUtil::showMainPageVC();
      else
        AppUtil::showIntroPage(0);
    }));
  }));
}

}  // namespace tavlin
