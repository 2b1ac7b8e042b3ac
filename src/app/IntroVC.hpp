#pragma once
// One page of a multi-page introduction that the signed-out root's page container can hold: a
// background picture under a dimming overlay, the logo, a title and a subtitle, a row of page
// indicators and a Skip button that asks the container to skip the rest. The signed-out root has
// one page today, so nothing in the app makes one; the opener fills the texts, the picture and
// the page number before the view loads.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/app/IntroVCDelegate.hpp"

namespace tavlin {

class IntroVC : public kit::ViewController, private kelbrin::DisposeLog<IntroVC> {
 public:
  static constexpr char kSkipIdentifier[] = "IntroVC.skip";
  static constexpr char kIndicatorIdentifier[] = "IntroVC.indicator";
  static constexpr double kOverlayAlpha = 0.35;
  static constexpr kit::Color kCurrentIndicatorColor = kit::Color::white();
  static constexpr kit::Color kOtherIndicatorColor = kit::Color::lightGray();
  // How many indicators the page's layout holds.
  static constexpr int kIndicatorCount = 3;

  IntroVC() = default;

  void loadView() override;
  void viewDidLoad() override;
  kit::StatusBarStyle preferredStatusBarStyle() const override {
    return kit::StatusBarStyle::lightContent;
  }

  void skipButtonTapped(kit::Button& sender);

  bool pageIndicatorsIsHidden = false;
  std::weak_ptr<kit::ImageView> backgroundImageView;
  std::weak_ptr<kit::View> overlayView;
  std::optional<std::vector<std::shared_ptr<kit::View>>> pageIndicators;
  std::weak_ptr<kit::Label> logoLabel;
  std::weak_ptr<kit::Label> titleLabel;
  std::weak_ptr<kit::Label> subtitleLabel;
  std::optional<std::string> titleText;
  std::optional<std::string> subtitleText;
  std::shared_ptr<kit::Image> backgroundImage;
  int pageNumber = 0;
  std::weak_ptr<IntroVCDelegate> delegate;
  bool allLabelsHidden = false;

 private:
  std::shared_ptr<kit::Button> skipButton_;
};

}  // namespace tavlin
