/*
 * Builds the end-of-deck card: a picture above a container with a centred message and a
 * pill-shaped explore-now button, all placed by hand in layoutSubviews. Taps reach the delegate
 * through a weak pointer, so without a live delegate they do nothing.
 */
#include "src/discovery/NoMoreItemView.hpp"

#include <algorithm>

#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "src/model/Globals.hpp"

namespace tavlin {

namespace {
constexpr double kImageSide = 120;
constexpr double kContentHeight = 96;
constexpr double kButtonWidth = 160;
constexpr double kButtonHeight = 40;
}  // namespace

// Wires the tap here, not in the constructor, because the target is the shared pointer, which
// exists only after make_shared returns; a view made by the constructor alone has a button that
// does nothing.
std::shared_ptr<NoMoreItemView> NoMoreItemView::fromNib(const kit::Rect& frame) {
  auto view = std::make_shared<NoMoreItemView>(frame);
  view->exploreNowButton_->addTarget(view, &NoMoreItemView::exploreNowButtonTapped,
                                     kit::ControlEvent::touchUpInside);
  return view;
}

NoMoreItemView::NoMoreItemView(const kit::Rect& frame) : kit::View(frame) {
  accessibilityIdentifier = kIdentifier;
  imageView_ = std::make_shared<kit::ImageView>();
  imageView_->setImage(kit::Image::named(kImageName));
  imageView_->setContentMode(kit::ContentMode::scaleAspectFit);
  addSubview(imageView_);

  contentContainer_ = std::make_shared<kit::View>();
  addSubview(contentContainer_);
  messageLabel_ = std::make_shared<kit::Label>();
  messageLabel_->accessibilityIdentifier = kMessageLabelIdentifier;
  messageLabel_->setText(kMessage);
  messageLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 16));
  messageLabel_->setTextColor(kit::Color::darkGray());
  messageLabel_->setTextAlignment(kit::TextAlignment::center);
  contentContainer_->addSubview(messageLabel_);

  exploreNowButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  exploreNowButton_->accessibilityIdentifier = kExploreNowButtonIdentifier;
  exploreNowButton_->setTitle(kExploreNowTitle, kit::ControlState::normal);
  exploreNowButton_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  exploreNowButton_->setBackgroundColor(accentColor);
  // Half the button height, so the ends are semicircles: 40 high gives a radius of 20.
  exploreNowButton_->layer().cornerRadius = kButtonHeight / 2;
  contentContainer_->addSubview(exploreNowButton_);
}

void NoMoreItemView::exploreNowButtonTapped(kit::Button&) {
  if (auto d = delegate())
    d->noMoreItemViewDidTapExploreNow(*this);
}

void NoMoreItemView::layoutSubviews() {
  const kit::Rect b = bounds();
  // Centres the 216-point block of picture and content, pinned to the top when the view is too
  // short: a 320 by 400 view gives top 92, the picture at (100, 92) and the container from 212.
  const double top = std::max(0.0, (b.height() - kImageSide - kContentHeight) / 2);
  imageView_->setFrame(kit::Rect((b.width() - kImageSide) / 2, top, kImageSide, kImageSide));
  contentContainer_->setFrame(kit::Rect(0, top + kImageSide, b.width(), kContentHeight));
  messageLabel_->setFrame(kit::Rect(16, 12, std::max(0.0, b.width() - 32), 24));
  exploreNowButton_->setFrame(
      kit::Rect((b.width() - kButtonWidth) / 2, 48, kButtonWidth, kButtonHeight));
}

}  // namespace tavlin
