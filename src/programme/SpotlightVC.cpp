/*
 * Builds the stand-alone spotlight list on SpotlightListVC, adding a centred message label that is
 * created hidden and shown only by showEmptyPage. It fills in the base class's hooks: the kept
 * list shown while fresh, and the load indicator started and stopped around each request.
 */
#include "src/programme/SpotlightVC.hpp"

#include "src/api/SpotLightService.hpp"
#include "src/programme/ProgrammeStyle.hpp"

namespace tavlin {

SpotlightVC::SpotlightVC() : SpotlightListVC(kTitle, kIdentifierPrefix) {}

void SpotlightVC::viewDidLoad() {
  SpotlightListVC::viewDidLoad();
  kit::View& root = *view();
  const double top = titleBar_->bottom();
  // Inset 32 points on each side and 120 below the title bar; a 375-point-wide root gives a label
  // 311 wide.
  messageLabel_ =
      std::make_shared<kit::Label>(kit::Rect(32, top + 120, root.bounds().width() - 64, 60));
  messageLabel_->setText(kMessage);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setTextAlignment(kit::TextAlignment::center);
  messageLabel_->setFont(programme::bodyFont());
  messageLabel_->setTextColor(programme::kSecondaryText);
  messageLabel_->accessibilityIdentifier = kMessageIdentifier;
  root.addSubview(messageLabel_);
  messageLabel_->setAlpha(0);
  loadSpotlights("");
}

void SpotlightVC::viewWillAppear(bool animated) {
  SpotlightListVC::viewWillAppear(animated);
  if (firstPageFailed())
    loadSpotlights("");
}

void SpotlightVC::showFreshCache() {
  showKeptArticles();
}

void SpotlightVC::showEmptyPage() {
  messageLabel_->setAlpha(1);
}

void SpotlightVC::willRequest() {
  loadIndicator()->startAnimating();
}

void SpotlightVC::didAnswer() {
  loadIndicator()->stopAnimating();
}

}  // namespace tavlin
