#pragma once
// One reward offer in the rewards list: its picture across the row, the title and subtitle over
// it, and a redeem button that the row hands to its delegate.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "src/model/Reward.hpp"

namespace tavlin {

class RewardTableCell;

class RewardTableCellDelegate {
 public:
  virtual ~RewardTableCellDelegate() = default;
  virtual void rewardTableCellDidTapRedeem(RewardTableCell& cell) = 0;
};

class RewardTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "RewardTableCell";
  static constexpr char kImageIdentifier[] = "RewardTableCell.image";
  static constexpr char kTitleIdentifier[] = "RewardTableCell.title";
  static constexpr char kSubtitleIdentifier[] = "RewardTableCell.subtitle";
  static constexpr char kRedeemIdentifier[] = "RewardTableCell.redeem";

  explicit RewardTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  // Shows `reward`, its picture loading through the image cache.
  void configure(const std::shared_ptr<Reward>& reward);
  void redeemButtonTapped(kit::Button& sender);

  const std::shared_ptr<Reward>& reward() const { return reward_; }
  const std::shared_ptr<kit::ImageView>& rewardImageView() const { return rewardImageView_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Label>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<kit::Button>& redeemButton() const { return redeemButton_; }

  std::weak_ptr<RewardTableCellDelegate> delegate;

  void layoutSubviews() override;

 private:
  std::shared_ptr<kit::ImageView> rewardImageView_;
  std::shared_ptr<kit::View> shade_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> subtitleLabel_;
  std::shared_ptr<kit::Button> redeemButton_;
  std::shared_ptr<Reward> reward_;
};

}  // namespace tavlin
