#pragma once
// A home page's vote carousel: a horizontal list of vote cards (VoteItemCollectionCell) ending
// in a see-more card. A card's left half votes dazzo and its right half pass; the carousel hands
// the vote, a tap on a card and the see-more tap to its delegate, the home screen. A card redraws
// when the vote service announces a new review status for its vote.

#include <memory>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/model/ReviewStatus.hpp"
#include "src/model/VoteItem.hpp"

namespace tavlin {

class VoteItemCollectionCell;

class VoteItemCollectionCellDelegate {
 public:
  virtual ~VoteItemCollectionCellDelegate() = default;
  virtual void voteItemCollectionCellDidVote(VoteItemCollectionCell& cell,
                                             const std::shared_ptr<VoteItem>& item,
                                             ReviewStatus status) = 0;
};

class VoteItemSlideCollectionCellDelegate {
 public:
  virtual ~VoteItemSlideCollectionCellDelegate() = default;
  virtual void didVote(const std::shared_ptr<VoteItem>& item, ReviewStatus status) = 0;
  virtual void didSelectVoteItem(const std::shared_ptr<VoteItem>& item) = 0;
  virtual void didTapSeeMore(const std::string& gender, int position) = 0;
};

// One vote card: the item's picture, designer, name and price over the vote area.
class VoteItemCollectionCell : public kit::CollectionViewCell,
                               private kelbrin::DisposeLog<VoteItemCollectionCell> {
 public:
  static constexpr char kReuseIdentifier[] = "VoteItemCollectionCell";
  static constexpr char kVoteContainerIdentifier[] = "VoteItemCollectionCell.voteContainer";
  static constexpr char kTitleIdentifier[] = "VoteItemCollectionCell.title";
  static constexpr char kYesMarkIdentifier[] = "VoteItemCollectionCell.yesMark";
  static constexpr char kNoMarkIdentifier[] = "VoteItemCollectionCell.noMark";
  static constexpr double kVoteAreaHeight = 44;

  explicit VoteItemCollectionCell(std::string reuseIdentifier = kReuseIdentifier);
  ~VoteItemCollectionCell() override;

  std::weak_ptr<VoteItemCollectionCellDelegate> delegate;

  void configure(const std::shared_ptr<VoteItem>& item);
  const std::shared_ptr<VoteItem>& voteItem() const { return voteItem_; }

  const std::shared_ptr<kit::ImageView>& itemImageView() const { return itemImageView_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Label>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<kit::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<kit::Label>& yesStatsLabel() const { return yesStatsLabel_; }
  const std::shared_ptr<kit::Label>& noStatsLabel() const { return noStatsLabel_; }
  const std::shared_ptr<kit::Button>& yesIndicatorButton() const { return yesIndicatorButton_; }
  const std::shared_ptr<kit::Button>& noIndicatorButton() const { return noIndicatorButton_; }
  const std::shared_ptr<kit::View>& voteContainer() const { return voteContainer_; }
  // The sign each half shows (a heart, a cross); the chosen side's indicator sits behind it.
  const std::shared_ptr<kit::Button>& yesMarkButton() const { return yesMarkButton_; }
  const std::shared_ptr<kit::Button>& noMarkButton() const { return noMarkButton_; }

  // The status a tap at `x` across a vote area `width` wide stands for: the left half dazzo,
  // the rest (the middle too) pass.
  static ReviewStatus statusForTap(double x, double width);

  void layoutSubviews() override;
  std::string kindName() const override { return "VoteItemCollectionCell"; }

 private:
  void voteContainerTapped(kit::GestureRecognizer& recognizer);
  void didUpdateVoteItemReviewStatus(const kit::Notification& notification);
  // Marks the chosen side's sign (white on its disc) and colours the other in its half's colour.
  void setMarksSelected(bool yes, bool no);

  std::shared_ptr<kit::ImageView> itemImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> subtitleLabel_;
  std::shared_ptr<kit::Label> priceLabel_;
  std::shared_ptr<kit::Label> yesStatsLabel_;
  std::shared_ptr<kit::Button> yesIndicatorButton_;
  std::shared_ptr<kit::Label> noStatsLabel_;
  std::shared_ptr<kit::Button> noIndicatorButton_;
  std::shared_ptr<kit::Button> yesMarkButton_;
  std::shared_ptr<kit::Button> noMarkButton_;
  std::shared_ptr<kit::View> voteContainer_;
  std::shared_ptr<kit::View> loadingContainer_;
  std::shared_ptr<kit::ActivityIndicatorView> loadingIndicatorView_;
  std::shared_ptr<VoteItem> voteItem_;
  kit::ObserverToken reviewStatusObserver_;
};

class VoteItemSlideCollectionCell : public kit::CollectionViewCell,
                                    private kelbrin::DisposeLog<VoteItemSlideCollectionCell> {
 public:
  static constexpr char kReuseIdentifier[] = "VoteItemSlideCollectionCell";
  static constexpr char kSecondReuseIdentifier[] = "VoteItemSlideCollectionCell_1";
  static constexpr char kListIdentifier[] = "VoteItemSlideCollectionCell.list";
  // The height the home screen gives a carousel; the cards are this minus the paddings.
  static constexpr double kCellHeight = 335;
  static constexpr double kCardWidth = 200;

  explicit VoteItemSlideCollectionCell(std::string reuseIdentifier = kReuseIdentifier);
  ~VoteItemSlideCollectionCell() override;

  double collectionViewTopPadding = 0;
  double collectionViewBottomPadding = 0;
  std::weak_ptr<VoteItemSlideCollectionCellDelegate> delegate;

  // Shows the list. A list as long as the one shown replaces it only when its items differ (by
  // vote identifier), so a reload with the same cards keeps the carousel where it was.
  void configure(std::vector<std::shared_ptr<VoteItem>> voteItems,
                 std::string gender,
                 int position);

  const std::vector<std::shared_ptr<VoteItem>>& voteItemList() const { return voteItemList_; }
  const std::string& gender() const { return gender_; }
  int position() const { return position_; }
  const std::shared_ptr<kit::CollectionView>& itemCollectionView() const {
    return itemCollectionView_;
  }
  double cardHeight() const;

  void layoutSubviews() override;
  std::string kindName() const override { return "VoteItemSlideCollectionCell"; }

 private:
  class Cards;
  friend class Cards;

  std::shared_ptr<Cards> cards_;
  std::shared_ptr<kit::CollectionView> itemCollectionView_;
  std::vector<std::shared_ptr<VoteItem>> voteItemList_;
  std::string gender_;
  int position_ = 0;
};

}  // namespace tavlin
