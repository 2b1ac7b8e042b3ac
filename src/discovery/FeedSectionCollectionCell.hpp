#pragma once
// The home page's designer-list teaser: a card with a title, a subtitle and a disclosure arrow.
// A tap on the card goes to the delegate; the cell's tag carries the page it belongs to
// (0 women, 1 men).

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace tavlin {

class FeedSectionCollectionCell;

class FeedSectionCollectionCellDelegate {
 public:
  virtual ~FeedSectionCollectionCellDelegate() = default;
  virtual void feedSectionCollectionCellDidTapContainer(FeedSectionCollectionCell& cell) = 0;
};

class FeedSectionCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "FeedSectionCollectionCell";
  static constexpr char kContainerIdentifier[] = "FeedSectionCollectionCell.container";
  static constexpr double kCardMargin = 12;
  static constexpr double kCardCornerRadius = 5;

  explicit FeedSectionCollectionCell(std::string reuseIdentifier = kReuseIdentifier);

  std::weak_ptr<FeedSectionCollectionCellDelegate> delegate;

  // The card look (a shadowed card with the arrow, 12 points from the top and bottom) or a flat
  // row without arrow or margins.
  void setCardStyle(bool card);
  bool isCardStyle() const { return cardStyle_; }

  const std::shared_ptr<kit::View>& container() const { return container_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Label>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<kit::Button>& disclosureButton() const { return disclosureButton_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "FeedSectionCollectionCell"; }

 private:
  void containerTapped(kit::GestureRecognizer& recognizer);

  std::shared_ptr<kit::View> container_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> disclosureButton_;
  std::shared_ptr<kit::Label> subtitleLabel_;
  double containerTop_ = 0;
  double containerBottom_ = 0;
  bool cardStyle_ = false;
};

}  // namespace tavlin
