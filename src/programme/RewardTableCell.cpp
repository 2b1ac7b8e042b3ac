/*
 * Draws one reward row: the picture fills the row, a dark band along the bottom carries the white
 * title and subtitle, and a pill-shaped white redeem button sits at the band's right. configure()
 * fills the row from a Reward and can be called again whenever the row is reused. layoutSubviews()
 * places everything from the content view's bounds. A tap on the button goes through
 * redeemButtonTapped() to the weak delegate.
 */
#include "src/programme/RewardTableCell.hpp"

#include "platform/ui/ImageCache.hpp"
#include "src/programme/ProgrammeStyle.hpp"

namespace tavlin {

namespace {

constexpr double kInset = 16;
constexpr double kRedeemWidth = 96;
constexpr double kRedeemHeight = 36;

}  // namespace

RewardTableCell::RewardTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      rewardImageView_(std::make_shared<kit::ImageView>()),
      shade_(std::make_shared<kit::View>()),
      titleLabel_(std::make_shared<kit::Label>()),
      subtitleLabel_(std::make_shared<kit::Label>()),
      redeemButton_(std::make_shared<kit::Button>()) {
  // A tap on the row itself leaves no highlight.
  selectionStyle = kit::TableViewCellSelectionStyle::none;
  rewardImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  rewardImageView_->setClipsToBounds(true);
  rewardImageView_->setBackgroundColor(programme::kPictureBackdrop);
  rewardImageView_->accessibilityIdentifier = kImageIdentifier;
  shade_->setBackgroundColor(kit::Color::black().withAlphaComponent(0.45));
  titleLabel_->setFont(programme::headlineFont());
  titleLabel_->setTextColor(kit::Color::white());
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  subtitleLabel_->setFont(programme::bodyFont());
  subtitleLabel_->setTextColor(kit::Color::white());
  subtitleLabel_->setNumberOfLines(2);
  subtitleLabel_->accessibilityIdentifier = kSubtitleIdentifier;
  redeemButton_->setTitle("Redeem", kit::ControlState::normal);
  redeemButton_->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  redeemButton_->titleLabel()->setFont(programme::buttonFont());
  redeemButton_->setBackgroundColor(kit::Color::white());
  // Half of the 36-point height, 18, rounds both ends into a pill.
  redeemButton_->layer().cornerRadius = kRedeemHeight / 2;
  redeemButton_->setClipsToBounds(true);
  redeemButton_->accessibilityIdentifier = kRedeemIdentifier;
  // The button belongs to this cell, so the cell outlives every tap on it.
  redeemButton_->addAction(kit::ControlEvent::touchUpInside, [this](kit::Control& sender) {
    // Only a Button sender reaches the handler; any other control is ignored.
    if (auto* button = dynamic_cast<kit::Button*>(&sender))
      redeemButtonTapped(*button);
  });
  // They are added in this order so that the shade lies over the picture and the text and button
  // lie over the shade.
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           rewardImageView_, shade_, titleLabel_, subtitleLabel_, redeemButton_})
    contentView()->addSubview(view);
}

void RewardTableCell::configure(const std::shared_ptr<Reward>& reward) {
  reward_ = reward;
  // The picture is cleared first so that a reused row never keeps the previous reward's picture
  // while the new one loads. A missing or empty imageURL gives the cache no address, which leaves
  // the backdrop colour showing.
  rewardImageView_->setImage(nullptr);
  std::optional<std::string> address;
  if (reward && reward->imageURL && !reward->imageURL->empty())
    address = reward->imageURL;
  // The cache never shows, nor lets clear, a picture of the reward the row showed before.
  kit::ImageCache::shared().setImage(rewardImageView_, address);
  titleLabel_->setText(reward ? reward->title.value_or("") : "");
  subtitleLabel_->setText(reward ? reward->subtitle.value_or("") : "");
}

void RewardTableCell::redeemButtonTapped(kit::Button&) {
  // The delegate is weak; once it is gone, the tap does nothing.
  if (auto listener = delegate.lock())
    listener->rewardTableCellDidTapRedeem(*this);
}

void RewardTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  rewardImageView_->setFrame(bounds);
  // The text stops one inset short of the button. On a 375-point row, 375 − 48 − 96 leaves 231
  // points.
  const double textWidth = bounds.width() - 3 * kInset - kRedeemWidth;
  shade_->setFrame({0, bounds.height() - 76, bounds.width(), 76});
  titleLabel_->setFrame({kInset, bounds.height() - 70, textWidth, 28});
  subtitleLabel_->setFrame({kInset, bounds.height() - 42, textWidth, 36});
  // The button's top is 38 + 18 = 56 points above the bottom, which puts its centre 38 points
  // above the bottom, the middle of the 76-point shade.
  redeemButton_->setFrame({bounds.width() - kInset - kRedeemWidth,
                           bounds.height() - 38 - kRedeemHeight / 2, kRedeemWidth, kRedeemHeight});
}

}  // namespace tavlin
