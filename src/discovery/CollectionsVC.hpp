#pragma once
// A list of clothing items that another screen has already started to load (a featured, shop,
// gender or tag category, a see-more vote list, a designer's collection) shown in the swipe deck,
// as cards or as a two-column grid. The opener sets the first page and what the items are; the
// screen asks for the following pages by offset, sixteen items to a page, skipping items it
// already has. It shows the one-time swipe hint over the tab bar screen.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/SwipeHintOverlayView.hpp"

namespace tavlin {

class ClothItem;
class ClothItemViewDelegate;

// What the items are; each kind fixes the request for the following pages.
struct CollectionVCType {
  enum class Kind {
    collection,          // a designer collection; the empty id stands for all of a designer's
    featuredCategory,    // a featured category of the home screen
    itemCategory,        // a shop sub-category
    genderItemCategory,  // a women's or men's category
    tagItemCategory,     // a tag
    moreVoteItems,       // a see-more vote list (gender, position)
  };
  Kind kind = Kind::featuredCategory;
  std::string id;  // collection, category or tag id; the gender for moreVoteItems
  int position = 0;
};

enum class CollectionVCMode : int { both = 0, gridViewOnly = 1, dazzoableViewOnly = 2 };

class CollectionsVC : public kit::ViewController,
                      public DazzoableViewDelegate,
                      public SwipeHintOverlayViewDelegate,
                      private kelbrin::DisposeLog<CollectionsVC> {
 public:
  static constexpr char kTitleLabelIdentifier[] = "CollectionsVC.titleLabel";
  static constexpr char kBackButtonIdentifier[] = "CollectionsVC.backButton";
  static constexpr char kViewStyleButtonIdentifier[] = "CollectionsVC.viewStyleButton";
  static constexpr char kGifImageIdentifier[] = "CollectionsVC.gifImageView";
  static constexpr char kGridButtonAnimationName[] = "Slow-Animation-DarkGray";
  static constexpr char kGridImageName[] = "grid_dark";
  static constexpr char kStackImageName[] = "icon_stack_dark";
  // A page shorter than this is the last one.
  static constexpr int kPageSize = 16;
  static constexpr double kNavBarHeight = 44;

  CollectionsVC();
  ~CollectionsVC() override;

  // Set by the opener before the screen is shown.
  bool isFeatured = false;
  std::optional<std::string> collectionTitle;
  CollectionVCMode collectionMode = CollectionVCMode::both;
  std::optional<CollectionVCType> collectionType;
  std::weak_ptr<ClothItemViewDelegate> clothItemViewDelegate;
  std::optional<std::vector<std::shared_ptr<ClothItem>>> clothItems;

  const std::shared_ptr<DazzoableView>& dazzoableView() const { return dazzoableView_; }
  bool loadMoreItemsLocked() const { return loadMoreItemsLocked_; }
  // Whether the last page came back full, so that another may follow.
  bool mayHaveMoreItems() const { return mayHaveMoreItems_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void loadMoreItems();
  void addItem(const std::shared_ptr<ClothItem>& item);

  // Actions.
  void backButtonTapped(kit::Button& sender);
  void viewStyleButtonTapped(kit::Button& sender);

  // The deck and the hint.
  void noMoreItemViewDidTapExploreNow(NoMoreItemView& view) override;
  void dazzoableViewNeedsMoreItems(DazzoableView& deck) override;
  void swipeHintOverlayViewDidTap(SwipeHintOverlayView& overlay) override;

 private:
  void setupDazzoableView();
  void showSwipeHintOverlayIfNeeded();
  void goBack();
  void itemsDidLoad(bool failed, const std::vector<std::shared_ptr<ClothItem>>& items);

  std::shared_ptr<kit::View> navBar_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> backButton_;
  std::shared_ptr<kit::Button> viewStyleButton_;
  std::shared_ptr<kit::ImageView> gifImageView_;
  std::shared_ptr<kit::View> dazzoableViewContainer_;
  std::shared_ptr<DazzoableView> dazzoableView_;
  std::weak_ptr<SwipeHintOverlayView> hintOverlay_;
  bool loadMoreItemsLocked_ = false;
  bool mayHaveMoreItems_ = true;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
