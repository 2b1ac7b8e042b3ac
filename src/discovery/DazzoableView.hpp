#pragma once
// The swipe deck: a list of clothing items (and lookbooks) shown either as a pile of swipe cards,
// where a swipe right likes the item ("DAZZO") and a swipe left passes it ("PASS"), or as a
// two-column grid. Every accepted swipe of an item not yet reviewed sends one review; the reply's
// counts show as percentages in the review panel. The deck ends with the end card, then blank
// cards. The host screen is its delegate: it opens nothing itself without one, asks for nothing
// and shows no alert.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/SwipeCardDelegate.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/ClothSwipeItemStackView.hpp"
#include "src/discovery/DazzoableViewDelegate.hpp"
#include "src/model/ReviewStatus.hpp"

namespace tavlin {

class ClothItem;
class ClothItemViewDelegate;

class DazzoableView : public kit::View,
                      public SwipeItemStackViewDelegate,
                      public kit::SwipeCardDelegate,
                      public kit::CollectionViewDataSource,
                      public kit::CollectionViewDelegateFlowLayout,
                      private kelbrin::DisposeLog<DazzoableView> {
 public:
  enum class ViewStyle : int { swipeView = 0, collectionView = 1 };
  // How a deck ends: wrapping round, stopping, or with the end card and blank cards after it.
  enum class DazzoableStyle { infinite, finite, noMoreItemCard };

  static constexpr char kSwipeContainerIdentifier[] = "DazzoableView.swipeContainer";
  static constexpr char kCollectionViewIdentifier[] = "DazzoableView.collectionView";
  static constexpr char kDazzoButtonIdentifier[] = "DazzoableView.dazzoButton";
  static constexpr char kDazzoIconButtonIdentifier[] = "DazzoableView.dazzoIconButton";
  static constexpr char kPassButtonIdentifier[] = "DazzoableView.passButton";
  static constexpr char kPassIconButtonIdentifier[] = "DazzoableView.passIconButton";
  static constexpr char kDetailsButtonIdentifier[] = "DazzoableView.detailsButton";
  static constexpr char kDazzoIndicatorIdentifier[] = "DazzoableView.dazzoIndicatorButton";
  static constexpr char kPassIndicatorIdentifier[] = "DazzoableView.passIndicatorButton";
  static constexpr char kReviewPanelIdentifier[] = "DazzoableView.reviewStatusContainer";
  static constexpr char kPassStatisticLabelIdentifier[] = "DazzoableView.passStatisticLabel";
  static constexpr char kDazzoStatisticLabelIdentifier[] = "DazzoableView.dazzoStatisticLabel";
  // The words under the panel's two percentages, saying which is which.
  static constexpr char kPassStatisticCaptionIdentifier[] = "DazzoableView.passStatisticCaption";
  static constexpr char kDazzoStatisticCaptionIdentifier[] = "DazzoableView.dazzoStatisticCaption";
  static constexpr char kPassStatisticIndicatorIdentifier[] =
      "DazzoableView.passStatisticIndicator";
  static constexpr char kDazzoStatisticIndicatorIdentifier[] =
      "DazzoableView.dazzoStatisticIndicator";
  static constexpr char kReviewImageIdentifier[] = "DazzoableView.reviewImageView";

  static constexpr char kLikeText[] = "DAZZO";
  static constexpr char kPassText[] = "PASS";
  static constexpr char kSignedOutTitle[] = "You are not signed in";
  static constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";
  static constexpr std::uint32_t kIndicatorColorHex = 0x840226;
  static constexpr std::uint32_t kGreenHighlightColorHex = 0x538917;
  // More items are asked for while this many or fewer remain.
  static constexpr int kLoadMoreDistance = 7;
  // Room below the pile for the buttons.
  static constexpr double kButtonAreaHeight = 76;
  static constexpr double kReviewPanelBottom = -60;
  static constexpr double kReviewPanelHeight = 44;
  static constexpr double kGridSpacing = 4;
  static constexpr double kTitleLineHeight = 20;

  static std::shared_ptr<DazzoableView> fromNib(
      std::vector<std::shared_ptr<ClothItem>> clothItems,
      std::optional<std::vector<std::shared_ptr<ClothItem>>> collectionClothItems,
      const kit::Rect& frame);
  explicit DazzoableView(const kit::Rect& frame);
  ~DazzoableView() override;

  // The deck's text for a share of `count` in `total`: "0% " for no votes, else the rounded
  // pass share; the dazzo share is what remains of 100.
  static std::string percentText(std::int64_t passCount, std::int64_t dazzoCount, bool pass);
  // The grid cell's size for a grid `width` wide with `titleLines` lines under each picture.
  static kit::Size gridCellSize(double width, int titleLines);
  // The item at deck slot `k` for `items` under `style` (none past a finite deck's end).
  static std::shared_ptr<ClothItem> slotItem(const std::vector<std::shared_ptr<ClothItem>>& items,
                                             DazzoableStyle style,
                                             std::size_t k);

  // The host: a view controller that adopts DazzoableViewDelegate. Reaches the end cards too.
  template <class Host>
  void setDelegate(const std::shared_ptr<Host>& host) {
    delegateController_ = host;
    delegate_ = std::static_pointer_cast<DazzoableViewDelegate>(host);
    if (clothSwipeItemStack_)
      clothSwipeItemStack_->setNoMoreItemDelegate(delegate_);
  }
  std::shared_ptr<DazzoableViewDelegate> delegate() const { return delegate_.lock(); }

  void setClothItemViewDelegate(std::weak_ptr<ClothItemViewDelegate> delegate) {
    clothItemViewDelegate_ = std::move(delegate);
  }

  // The deck's items, and the grid's when they differ (none: the deck's).
  std::vector<std::shared_ptr<ClothItem>> clothItems;
  std::optional<std::vector<std::shared_ptr<ClothItem>>> storedCollectionClothItems;
  const std::vector<std::shared_ptr<ClothItem>>& collectionClothItems() const {
    return storedCollectionClothItems ? *storedCollectionClothItems : clothItems;
  }

  const DazzoableStyle dazzoableStyle = DazzoableStyle::noMoreItemCard;
  bool isDazzoable = true;
  bool isFeatured = false;
  int numberOfTitleLabel = 3;
  ViewStyle viewStyle = ViewStyle::swipeView;

  int topItemIndex() const { return topItemIndex_; }
  const std::shared_ptr<ClothSwipeItemStackView>& clothSwipeItemStack() const {
    return clothSwipeItemStack_;
  }
  const std::shared_ptr<ClothItem>& reviewedItem() const { return reviewedItem_; }
  const std::shared_ptr<kit::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<kit::View>& swipeContainer() const { return swipeContainer_; }
  const std::shared_ptr<kit::View>& collectionContainer() const { return collectionContainer_; }
  const std::shared_ptr<kit::View>& reviewStatusContainer() const { return reviewStatusContainer_; }
  const std::shared_ptr<kit::Label>& passStatisticLabel() const { return passStatisticLabel_; }
  const std::shared_ptr<kit::Label>& dazzoStatisticLabel() const { return dazzoStatisticLabel_; }
  const std::shared_ptr<kit::Label>& passStatisticCaption() const { return passStatisticCaption_; }
  const std::shared_ptr<kit::Label>& dazzoStatisticCaption() const {
    return dazzoStatisticCaption_;
  }
  const std::shared_ptr<kit::Button>& dazzoButton() const { return dazzoButton_; }
  const std::shared_ptr<kit::Button>& passButton() const { return passButton_; }
  const std::shared_ptr<kit::Button>& detailsButton() const { return detailsButton_; }
  const std::shared_ptr<kit::Button>& dazzoIndicatorButton() const { return dazzoIndicatorButton_; }
  const std::shared_ptr<kit::Button>& passIndicatorButton() const { return passIndicatorButton_; }
  double passButtonWidth() const { return passButtonWidth_; }
  double dazzoButtonWidth() const { return dazzoButtonWidth_; }

  // Puts the chosen container in front.
  void applyViewStyle();
  // After the host changed `clothItems`: the three cards show the items from `start` (from the
  // first item when `start` is past the end).
  void reload(int start);

  // Actions.
  void dazzoButtonTapped(kit::Button& sender);
  void passButtonTapped(kit::Button& sender);
  void detailsButtonTapped(kit::Button& sender);
  void swipeStackTwoFingersTapped(kit::TapGestureRecognizer& recognizer);
  void reviewStatisticContainerTapped(kit::TapGestureRecognizer& recognizer);

  // Swipe cards.
  bool shouldBeChosen(kit::SwipeCardView& card, kit::SwipeCardDirection direction) override;
  void wasChosen(kit::SwipeCardView& card, kit::SwipeCardDirection direction) override;
  // The pile.
  void swipeItemStackViewDidTapTopCard(kit::View& stack,
                                       kit::TapGestureRecognizer& recognizer) override;
  void swipeItemStackViewDidPan(kit::View&, const kit::SwipeCardPanState&) override {}
  void swipeItemStackViewDidMove(kit::View& stack, kit::SwipeCardView& card) override;
  // The grid.
  int numberOfItemsInSection(kit::CollectionView&, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& path) override;
  void didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collectionView,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int section) override;
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override {
    return kGridSpacing;
  }
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override {
    return kGridSpacing;
  }
  void scrollViewWillEndDragging(kit::ScrollView&,
                                 kit::Point velocity,
                                 kit::Point& target) override;

  void layoutSubviews() override;
  std::string kindName() const override { return "DazzoableView"; }

 private:
  bool isFrontCard(const kit::SwipeCardView& card) const;
  void setupViews();
  void buildSwipeStack();
  void refreshStatistics();
  void showReviewStatistics(const std::shared_ptr<ClothItem>& item);
  void didReview(const std::shared_ptr<ClothItem>& item,
                 ReviewStatus status,
                 bool success,
                 std::int64_t dazzoCount,
                 std::int64_t passCount);
  void open(const std::shared_ptr<ClothItem>& item);
  void swipeFrontCard(kit::SwipeCardDirection direction, const char* action);
  void setSwipeButtonsAlpha(double alpha);
  std::shared_ptr<ClothItem> frontItem() const;
  bool atEnd() const { return topItemIndex_ >= static_cast<int>(clothItems.size()); }

  std::weak_ptr<DazzoableViewDelegate> delegate_;
  std::weak_ptr<kit::ViewController> delegateController_;
  std::weak_ptr<ClothItemViewDelegate> clothItemViewDelegate_;

  std::shared_ptr<kit::View> collectionContainer_;
  std::shared_ptr<kit::CollectionView> collectionView_;
  std::shared_ptr<kit::View> swipeContainer_;
  std::shared_ptr<kit::View> swipeViewStackContainer_;
  std::shared_ptr<kit::Button> dazzoIconButton_;
  std::shared_ptr<kit::Label> dazzoStatsLabel_;
  std::shared_ptr<kit::Button> dazzoButton_;
  std::shared_ptr<kit::Button> dazzoIndicatorButton_;
  std::shared_ptr<kit::Button> detailsButton_;
  std::shared_ptr<kit::Button> passIconButton_;
  std::shared_ptr<kit::Label> passStatsLabel_;
  std::shared_ptr<kit::Button> passButton_;
  std::shared_ptr<kit::Button> passIndicatorButton_;
  double passButtonWidth_ = 20;
  double dazzoButtonWidth_ = 20;
  std::shared_ptr<kit::View> reviewStatusContainer_;
  double reviewStatusContainerBottom_ = 0;
  std::shared_ptr<kit::Label> passStatisticLabel_;
  std::shared_ptr<kit::Button> passStatisticIndicator_;
  std::shared_ptr<kit::Label> dazzoStatisticLabel_;
  std::shared_ptr<kit::Button> dazzoStatisticIndicator_;
  std::shared_ptr<kit::Label> passStatisticCaption_;
  std::shared_ptr<kit::Label> dazzoStatisticCaption_;
  std::shared_ptr<kit::ImageView> reviewImageView_;

  std::shared_ptr<ClothItem> reviewedItem_;
  std::shared_ptr<ClothSwipeItemStackView> clothSwipeItemStack_;
  int topItemIndex_ = 0;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
