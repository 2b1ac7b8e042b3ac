/*
 * Builds the pull-to-refresh header and drives it from the refresh control's state changes. The
 * refresh control reports changes through stateDidChange, which records each state with setState
 * and updates the label, the tint and the arrow's turn. refreshAnimationBegin and
 * refreshAnimationEnd swap the arrow for the spinner and back. layoutSubviews places the label at
 * the centre and the spinner and arrow to its left. Once noMoreData is reached it is sticky:
 * stateDidChange ignores every later state.
 */
#include "src/ui/KelbrinRefreshHeaderAnimator.hpp"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"

namespace tavlin {

namespace {

// The up-arrow, drawn once as a template so that the tint applies: a head over a stem.
std::shared_ptr<kit::Image> arrowImage() {
  // The image is drawn once per process and cached in the named-image registry; later headers
  // reuse it.
  if (kit::Image::isRegistered(KelbrinRefreshHeaderAnimator::kArrowImageName))
    return kit::Image::named(KelbrinRefreshHeaderAnimator::kArrowImageName);
  // 36 pixels at scale 2 make 18 points, the same as kArrowSize.
  constexpr int kSide = 36;  // pixels, at scale 2
  std::vector<std::uint8_t> rgba(kSide * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // The head is a triangle that widens by one pixel on each side per row, e.g. row 10 covers x
      // 8 to 28; rows 14 and 15 overlap the stem.
      const bool head = y < 16 && std::abs(x - kSide / 2) <= y;
      // The stem covers x 15 to 21, seven pixels wide, from row 14 to row 33.
      const bool stem = y >= 14 && y < kSide - 2 && std::abs(x - kSide / 2) <= 3;
      if (head || stem)
        rgba[(y * kSide + x) * 4 + 3] = 255;
    }
  }
  auto image = std::make_shared<kit::Image>(kSide, kSide, std::move(rgba), 2)
                   ->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate);
  kit::Image::registerNamed(KelbrinRefreshHeaderAnimator::kArrowImageName, image);
  return image;
}

}  // namespace

std::shared_ptr<KelbrinRefreshHeaderAnimator> KelbrinRefreshHeaderAnimator::make(
    const kit::Rect& frame) {
  return std::make_shared<KelbrinRefreshHeaderAnimator>(frame);
}

KelbrinRefreshHeaderAnimator::KelbrinRefreshHeaderAnimator(const kit::Rect& frame)
    : kit::View(frame),
      imageView_(std::make_shared<kit::ImageView>(arrowImage())),
      titleLabel_(std::make_shared<kit::Label>(kit::Rect{0, 0, 135, 25})),
      indicatorView_(std::make_shared<kit::ActivityIndicatorView>()) {
  imageView_->setTintColor(kGrey);
  imageView_->accessibilityIdentifier = "KelbrinRefreshHeaderAnimator.arrow";
  // Falls back to the system font when the named face is missing.
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  titleLabel_->setTextColor(kGrey);
  titleLabel_->setTextAlignment(kit::TextAlignment::left);
  titleLabel_->accessibilityIdentifier = "KelbrinRefreshHeaderAnimator.title";
  indicatorView_->color = kGrey;
  indicatorView_->setHidden(true);
  // The label starts with pullToRefreshDescription, matching the initial state_ of pullToRefresh.
  titleLabel_->setText(pullToRefreshDescription);
  addSubview(imageView_);
  addSubview(titleLabel_);
  addSubview(indicatorView_);
}

void KelbrinRefreshHeaderAnimator::setState(kit::RefreshState state) {
  // The state is stored for every value, but only noMoreData changes what is shown.
  state_ = state;
  if (state != kit::RefreshState::noMoreData)
    return;
  titleLabel_->setText(noMoreDataDescription);
  titleLabel_->setTextColor(kGrey);
  // Raising the trigger to 1000 puts it beyond any pull, so the list can no longer start a
  // refresh.
  trigger_ = kNoMoreDataTrigger;
  // The arrow leaves the view tree; nothing in this class adds it back.
  imageView_->removeFromSuperview();
}

void KelbrinRefreshHeaderAnimator::refreshAnimationBegin() {
  indicatorView_->startAnimating();
  indicatorView_->setHidden(false);
  if (!hideImageView)
    imageView_->setHidden(true);
  titleLabel_->setText(loadingDescription);
  // The arrow is set to its turned-over angle without animation, so it is already turned when it
  // shows again.
  imageView_->setTransform(kit::AffineTransform::rotation(kTurnedOverAngle));
  setNeedsLayout();
}

void KelbrinRefreshHeaderAnimator::refreshAnimationEnd() {
  indicatorView_->stopAnimating();
  indicatorView_->setHidden(true);
  if (!hideImageView)
    imageView_->setHidden(false);
  titleLabel_->setText(pullToRefreshDescription);
  imageView_->setTransform(kit::AffineTransform::identity());
  setNeedsLayout();
}

void KelbrinRefreshHeaderAnimator::stateDidChange(kit::RefreshState state) {
  // Repeats are ignored, and so is everything after noMoreData.
  if (state == state_ || state_ == kit::RefreshState::noMoreData)
    return;
  // Runs before the switch, so a noMoreData change also takes setState's path: the label text, the
  // trigger and the arrow's removal.
  setState(state);
  const auto show = [this](const std::string& text, kit::Color colour) {
    titleLabel_->setText(text);
    titleLabel_->setTextColor(colour);
    imageView_->setTintColor(colour);
    setNeedsLayout();
  };
  switch (state) {
    // Going back to pull-to-refresh turns the arrow upright again.
    case kit::RefreshState::pullToRefresh:
      show(pullToRefreshDescription, kGrey);
      turnArrow(kit::AffineTransform::identity());
      break;
    case kit::RefreshState::releaseToRefresh:
      // Black marks the point where releasing would refresh; every other state uses grey.
      show(releaseToRefreshDescription, kit::Color::black());
      if (hapticImpact)
        hapticImpact();
      turnArrow(kit::AffineTransform::rotation(kTurnedOverAngle));
      break;
    case kit::RefreshState::refreshing:
    // No arrow turn here; refreshAnimationBegin sets the arrow's rotation.
    case kit::RefreshState::autoRefreshing:
      show(loadingDescription, kGrey);
      break;
    case kit::RefreshState::noMoreData:
      titleLabel_->setText(noMoreDataDescription);
      break;
  }
}

void KelbrinRefreshHeaderAnimator::turnArrow(const kit::AffineTransform& transform) {
  // A weak capture means a pending animation does not keep the header alive.
  std::weak_ptr<kit::View> weak = sharedAs<kit::View>();
  kit::View::animate(kTurnDuration, [weak, transform] {
    if (auto self = std::static_pointer_cast<KelbrinRefreshHeaderAnimator>(weak.lock()))
      self->imageView_->setTransform(transform);
  });
}

void KelbrinRefreshHeaderAnimator::layoutSubviews() {
  kit::View::layoutSubviews();
  // Frames are set outside any running animation, so a relayout during the arrow's turn jumps into
  // place instead of sliding.
  kit::View::performWithoutAnimation([this] {
    const kit::Size size = bounds().size;
    titleLabel_->sizeToFit();
    titleLabel_->setCenter({size.width / 2, size.height / 2});
    const kit::Rect label = titleLabel_->frame();
    const bool labelHasSize = label.size.width != 0 || label.size.height != 0;
    // The spinner's centre sits 16 points left of the label's left edge, or in the middle when the
    // label has no size.
    indicatorView_->setCenter(
        {labelHasSize ? label.origin.x - 16 : size.width / 2, size.height / 2});
    // With text in 375 by 54 bounds and a 90-wide label, the label starts at 142.5, the spinner
    // centre is at 126.5, and the arrow sits at (114.5, 18). With no text, the arrow is centred
    // using its current frame width.
    const double arrowX = titleLabel_->text().empty()
                              ? (size.width - imageView_->frame().size.width) / 2
                              : label.origin.x - 28;
    imageView_->setFrame({arrowX, (size.height - kArrowSize) / 2, kArrowSize, kArrowSize});
  });
}

}  // namespace tavlin
