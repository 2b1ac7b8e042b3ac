/*
 * Builds one introduction page in code and fills it from fields its opener set. loadView makes the
 * root view with a background image view, a black overlay, the logo, title and subtitle labels,
 * three indicator dots and a Skip button. It keeps weak handles to these views in public fields
 * and holds the button strongly. viewDidLoad runs after it, locks those handles and sets the
 * texts, the picture, the overlay alpha, the current dot and the hidden states. It then wires Skip
 * so that a tap asks the delegate to skip.
 */
#include "src/app/IntroVC.hpp"

#include "platform/ui/Font.hpp"
#include "platform/ui/Screen.hpp"

namespace tavlin {

namespace {

constexpr double kIntroVCMargin = 24;
constexpr double kIndicatorSize = 8;
constexpr double kIndicatorGap = 10;

// Gives the page's labels a shared look: white, centred, any number of lines, and a flexible top
// margin so that a label keeps its distance from the bottom as the height changes.
std::shared_ptr<kit::Label> label(const kit::Rect& frame, const kit::Font& font) {
  auto made = std::make_shared<kit::Label>(frame);
  made->setFont(font);
  made->setTextColor(kit::Color::white());
  made->setTextAlignment(kit::TextAlignment::center);
  made->setNumberOfLines(0);
  made->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                            kit::AutoresizingMask::flexibleTopMargin);
  return made;
}

}  // namespace

void IntroVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::black());
  const auto bounds = root->bounds();
  const double width = bounds.width();
  const double height = bounds.height();
  const auto fill = kit::AutoresizingMask::flexibleWidth | kit::AutoresizingMask::flexibleHeight;

  // The view starts with no picture; viewDidLoad puts backgroundImage in.
  auto background = std::make_shared<kit::ImageView>(nullptr);
  background->setFrame(bounds);
  background->setContentMode(kit::ContentMode::scaleAspectFill);
  background->setClipsToBounds(true);
  background->setAutoresizingMask(fill);
  root->addSubview(background);
  backgroundImageView = background;

  // The overlay starts fully black; viewDidLoad lowers its alpha to kOverlayAlpha so the picture
  // shows through, dimmed.
  auto overlay = std::make_shared<kit::View>(bounds);
  overlay->setBackgroundColor(kit::Color::black());
  overlay->setAutoresizingMask(fill);
  root->addSubview(overlay);
  overlayView = overlay;

  auto logo = label({kIntroVCMargin, 120, width - 2 * kIntroVCMargin, 44}, kit::Font::boldSystemFont(34));
  logo->setText("TAVLIN");
  // Unlike the other labels, the logo keeps its distance from the top, because this mask drops the
  // flexible top margin.
  logo->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  root->addSubview(logo);
  logoLabel = logo;

  // The title and subtitle are placed from the bottom: on a 667-point screen they start at y 417
  // and 487.
  auto title = label({kIntroVCMargin, height - 250, width - 2 * kIntroVCMargin, 64},
                     kit::Font::namedOrSystem("AvenirNext-DemiBold", 24));
  root->addSubview(title);
  titleLabel = title;

  auto subtitle = label({kIntroVCMargin, height - 180, width - 2 * kIntroVCMargin, 60},
                        kit::Font::namedOrSystem("AvenirNext-Regular", 15));
  root->addSubview(subtitle);
  subtitleLabel = subtitle;

  std::vector<std::shared_ptr<kit::View>> indicators;
  // Three 8-point dots with two 10-point gaps make a 44-point row; on a 375-point width the row
  // starts at 165.5, so the dots sit at 165.5, 183.5 and 201.5.
  const double rowWidth = kIndicatorCount * kIndicatorSize + (kIndicatorCount - 1) * kIndicatorGap;
  for (int i = 0; i < kIndicatorCount; ++i) {
    auto dot = std::make_shared<kit::View>(
        kit::Rect{(width - rowWidth) / 2 + i * (kIndicatorSize + kIndicatorGap), height - 100,
                  kIndicatorSize, kIndicatorSize});
    // A radius of half the side turns each square into a circle.
    dot->layer().cornerRadius = kIndicatorSize / 2;
    dot->setBackgroundColor(kit::Color::white(1.0, 0.5));
    // Gives the dots the identifiers IntroVC.indicator.0, .1 and .2.
    dot->accessibilityIdentifier = std::string(kIndicatorIdentifier) + "." + std::to_string(i);
    // With both side margins flexible, the row stays centred as the width changes.
    dot->setAutoresizingMask(kit::AutoresizingMask::flexibleLeftMargin |
                             kit::AutoresizingMask::flexibleRightMargin |
                             kit::AutoresizingMask::flexibleTopMargin);
    root->addSubview(dot);
    indicators.push_back(dot);
  }
  pageIndicators = std::move(indicators);

  auto skip = std::make_shared<kit::Button>();
  // The button is 72 points wide at width − 88, so its right edge sits 16 points in from the
  // right.
  skip->setFrame({width - 88, 44, 72, 36});
  skip->setTitle("Skip", kit::ControlState::normal);
  skip->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  skip->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 16));
  skip->accessibilityIdentifier = kSkipIdentifier;
  skip->setAutoresizingMask(kit::AutoresizingMask::flexibleLeftMargin);
  root->addSubview(skip);
  skipButton_ = skip;
  setView(root);
}

void IntroVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  // The handles are dereferenced without a check, so loadView must have run and the root view must
  // still hold these views.
  auto title = titleLabel.lock();
  auto subtitle = subtitleLabel.lock();
  auto logo = logoLabel.lock();
  // A text the opener left unset shows as an empty label.
  title->setText(titleText.value_or(""));
  subtitle->setText(subtitleText.value_or(""));
  backgroundImageView.lock()->setImage(backgroundImage);
  overlayView.lock()->setAlpha(kOverlayAlpha);
  // Dots are coloured only for a page number from 0 to 2; for any other number they keep
  // loadView's half-transparent white.
  if (pageIndicators && pageNumber >= 0 && pageNumber < static_cast<int>(pageIndicators->size())) {
    for (std::size_t i = 0; i < pageIndicators->size(); ++i)
      (*pageIndicators)[i]->setBackgroundColor(
          static_cast<int>(i) == pageNumber ? kCurrentIndicatorColor : kOtherIndicatorColor);
  }
  // allLabelsHidden hides the logo along with the two texts.
  title->setHidden(allLabelsHidden);
  subtitle->setHidden(allLabelsHidden);
  logo->setHidden(allLabelsHidden);
  if (pageIndicatorsIsHidden && pageIndicators) {
    for (const auto& indicator : *pageIndicators)
      indicator->setHidden(true);
  }
  skipButton_->addTarget(sharedAs<IntroVC>(), &IntroVC::skipButtonTapped,
                         kit::ControlEvent::touchUpInside);
}

void IntroVC::skipButtonTapped(kit::Button&) {
  // If the delegate is gone or was never set, the tap does nothing.
  if (auto listener = delegate.lock())
    listener->skipIntro();
}

}  // namespace tavlin
