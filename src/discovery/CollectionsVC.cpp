/*
 * Runs the collection screen. viewDidLoad builds a bar holding a feed bar and a discover bar, one
 * of them faded out, and viewWillAppear adds the swipe deck once and may show the swipe hint. The
 * deck running low and the grid's footer both page through loadMoreItems, which locks and asks the
 * service chosen by collectionType for the page at the deck's item count. itemsDidLoad adds the
 * new items without duplicates, decides whether more may follow and releases the lock. Replies go
 * through pages_, so a dropped scope stops them.
 */
#include "src/discovery/CollectionsVC.hpp"

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/AnimatedImage.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemCategory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/BarButtons.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

constexpr char kTmpLog[] = "tmp-log";

}  // namespace

CollectionsVC::CollectionsVC() = default;
CollectionsVC::~CollectionsVC() = default;

void CollectionsVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // The screen as a shared pointer, for button targets and delegates; shared_from_this needs the
  // screen to be owned by a std::shared_ptr already.
  const auto self = std::static_pointer_cast<CollectionsVC>(shared_from_this());
  view()->setBackgroundColor(kit::Color::white());
  dazzoableViewContainer_ = std::make_shared<kit::View>();
  view()->addSubview(dazzoableViewContainer_);
  navBar_ = std::make_shared<kit::View>();
  navBar_->setBackgroundColor(kit::Color::white());
  view()->addSubview(navBar_);

  // "All Items" stands first for the whole collection.
  auto allItems = std::make_shared<ClothItemCategory>(kAllItemsCategoryID);
  allItems->name = kAllItemsCategoryName;
  // Its count is taken from totalCount, so the opener sets totalCount before the view loads.
  allItems->itemCountInCollection = totalCount;
  categories.insert(categories.begin(), allItems);

  feedNavBar_ = std::make_shared<kit::View>();
  feedNavBar_->accessibilityIdentifier = kFeedNavBarIdentifier;
  feedNavBar_->setBackgroundColor(kit::Color::white());
  navBar_->addSubview(feedNavBar_);
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleLabelIdentifier;
  titleLabel_->setTextColor(accentColor);
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  feedNavBar_->addSubview(titleLabel_);
  viewStyleButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  viewStyleButton_->accessibilityIdentifier = kViewStyleButtonIdentifier;
  viewStyleButton_->setImage(kit::Image::named(kGridImageName), kit::ControlState::normal);
  viewStyleButton_->addTarget(self, &CollectionsVC::viewStyleButtonTapped,
                              kit::ControlEvent::touchUpInside);
  feedNavBar_->addSubview(viewStyleButton_);
  buildDiscoverNavBar();

  backButton_ = BarButtons::back(kBackButtonIdentifier);
  backButton_->addTarget(self, &CollectionsVC::backButtonTapped, kit::ControlEvent::touchUpInside);
  navBar_->addSubview(backButton_);
  gifImageView_ = std::make_shared<kit::ImageView>();
  gifImageView_->accessibilityIdentifier = kGifImageIdentifier;
  gifImageView_->setUserInteractionEnabled(false);
  navBar_->addSubview(gifImageView_);
  filterImageView_ = std::make_shared<kit::ImageView>();
  filterImageView_->setUserInteractionEnabled(false);
  navBar_->addSubview(filterImageView_);

  // Only the both mode lets the user switch between cards and grid, so other modes hide both
  // switch buttons and the animation. In both mode the grid button's animation plays now only if
  // the swipe hint is no longer due; otherwise the hint's tap starts it.
  if (collectionMode != CollectionVCMode::both) {
    viewStyleButton_->setHidden(true);
    discoverViewStyleButton_->setHidden(true);
    gifImageView_->setHidden(true);
  } else if (!AppUtil::shouldShowSwipeHintOverlay() &&
             AppUtil::shouldShowAnimationForGridButton()) {
    gifImageView_->setAnimatedImage(kit::AnimatedImage::named(kGridButtonAnimationName));
  }
  if (collectionTitle)
    titleLabel_->setText(*collectionTitle);
  // Discover style puts the discover bar in front and fades the feed bar to alpha 0; feed style
  // does the reverse, so only one bar is seen.
  const bool discover = navBarStyle == CollectionsNavBarStyle::discover;
  navBar_->bringSubviewToFront(discover ? *discoverNavBar_ : *feedNavBar_);
  (discover ? feedNavBar_ : discoverNavBar_)->setAlpha(0);
  collectionNameLabel_->setText(collectionName.value_or(""));
  designerNameLabel_->setText(designerName.value_or(""));
  // Brought forward after the bars so that neither bar covers the back button, the animation or
  // the filter image.
  navBar_->bringSubviewToFront(*backButton_);
  navBar_->bringSubviewToFront(*gifImageView_);
  navBar_->bringSubviewToFront(*filterImageView_);
  const double side = UIUtil::screenSide();
  kelbrin::UIUtil::addShadowTo(*navBar_, kit::Size{side, navBarHeight()},
                               kelbrin::ShadowPosition::bottom, side, 4, kit::Color::black());
  buildFilterList();
  // setupDazzoableView dereferences clothItems, so an opener that set none gets an empty list.
  if (!clothItems)
    clothItems.emplace();
  // Called here so that every frame is set before the first layout pass.
  viewDidLayoutSubviews();
}

double CollectionsVC::navBarHeight() const {
  return navBarStyle == CollectionsNavBarStyle::discover ? kDiscoverNavBarHeight : kNavBarHeight;
}

// With a 375-point width the title runs from x 56 for 263 points, leaving 56 on each side for the
// back and style buttons, and the style button sits at x 327.
void CollectionsVC::viewDidLayoutSubviews() {
  const kit::Rect b = view()->bounds();
  const double top = statusBarHeight;
  const double barHeight = navBarHeight();
  navBar_->setFrame(kit::Rect(0, top, b.width(), barHeight));
  feedNavBar_->setFrame(navBar_->bounds());
  discoverNavBar_->setFrame(navBar_->bounds());
  backButton_->setFrame(kit::Rect(4, 0, 44, kNavBarHeight));
  titleLabel_->setFrame(kit::Rect(56, 0, std::max(0.0, b.width() - 112), kNavBarHeight));
  viewStyleButton_->setFrame(kit::Rect(b.width() - 48, 0, 44, kNavBarHeight));
  discoverViewStyleButton_->setFrame(viewStyleButton_->frame());
  gifImageView_->setFrame(viewStyleButton_->frame());
  const double nameWidth = std::max(0.0, b.width() - 112);
  collectionNameLabel_->setFrame(kit::Rect(56, 2, nameWidth, 24));
  designerNameLabel_->setFrame(kit::Rect(56, 24, nameWidth, 18));
  // The filter row uses the 44-point row height, not barHeight: it sits from y 48 to 88, inside
  // the 92-point discover bar under its top row.
  filterPlaceholder_->setFrame(
      kit::Rect(16, kNavBarHeight + 4, std::max(0.0, b.width() - 112), 40));
  filterLabel_->setFrame(
      kit::Rect(0, 0, std::max(0.0, filterPlaceholder_->bounds().width() - 24), 40));
  filterExpandButton_->setFrame(kit::Rect(filterPlaceholder_->bounds().width() - 24, 0, 24, 40));
  filterButton_->setFrame(kit::Rect(b.width() - 88, kNavBarHeight + 4, 72, 40));
  filterImageView_->setFrame(filterButton_->frame());
  // The container fills what is below the bar: with a 667-point height, a 20-point status bar and
  // the 92-point discover bar it starts at y 112 and is 555 tall; the height never goes below 0.
  dazzoableViewContainer_->setFrame(
      kit::Rect(0, top + barHeight, b.width(), std::max(0.0, b.height() - top - barHeight)));
  if (dazzoableView_)
    dazzoableView_->setFrame(dazzoableViewContainer_->bounds());
  layoutFilterList();
}

void CollectionsVC::viewWillAppear(bool) {
  // Builds the deck on the first appearance only, then lays out before the hint is considered.
  setupDazzoableView();
  view()->layoutIfNeeded();
  showSwipeHintOverlayIfNeeded();
}

void CollectionsVC::setupDazzoableView() {
  if (dazzoableView_)
    return;
  // Laid out first so the container's bounds, which size the deck, are real.
  viewDidLayoutSubviews();
  dazzoableView_ =
      DazzoableView::fromNib(*clothItems, std::nullopt, dazzoableViewContainer_->bounds());
  dazzoableView_->setDelegate(std::static_pointer_cast<CollectionsVC>(shared_from_this()));
  dazzoableView_->isFeatured = isFeatured;
  dazzoableView_->setClothItemViewDelegate(clothItemViewDelegate);
  dazzoableViewContainer_->addSubview(dazzoableView_);
  // Sorted mode loads the designer's ordered list; otherwise the stored sorted list is cleared.
  if (useDesingerSortedCollectionItems) {
    loadSortedCollectionList();
  } else {
    dazzoableView_->storedCollectionClothItems.reset();
    // The grid shows the cards' items: at its end it asks for their next page, as the cards do
    // when few are left.
    if (collectionType) {
      // Only with a collectionType, as loadMoreItems asks for nothing without one.
      gridFooter_ = kit::LoadMoreFooter::add(*dazzoableView_->collectionView(),
                                             pages_.wrap([this] { gridNeedsMoreItems(); }));
      gridFooter_->setNoMoreDataDescription("");
    }
  }
  dazzoableView_->collectionView()->reloadData();
  // A fixed mode shows its own style: gridViewOnly the grid, any other non-both mode the cards.
  if (collectionMode != CollectionVCMode::both) {
    dazzoableView_->viewStyle = collectionMode == CollectionVCMode::gridViewOnly
                                    ? DazzoableView::ViewStyle::collectionView
                                    : DazzoableView::ViewStyle::swipeView;
    dazzoableView_->applyViewStyle();
  }
}

void CollectionsVC::showSwipeHintOverlayIfNeeded() {
  // Once per screen: an overlay still up is not stacked again at the next appearance. A grid
  // has nothing to swipe, so the hint waits for a screen that shows the cards.
  if (!dazzoableView_ || !hintOverlay_.expired() || !AppUtil::shouldShowSwipeHintOverlay() ||
      dazzoableView_->viewStyle != DazzoableView::ViewStyle::swipeView)
    return;
  // On the tab bar screen's view when there is one, so the overlay covers the tab bar as well.
  auto host = tabBarController() ? tabBarController()->view() : view();
  auto overlay = SwipeHintOverlayView::fromNib(host->bounds());
  overlay->setDelegate(std::static_pointer_cast<CollectionsVC>(shared_from_this()));
  host->addSubview(overlay);
  // Held weakly: once the overlay is removed the pointer expires and a later appearance may show
  // it again.
  hintOverlay_ = overlay;
}

void CollectionsVC::swipeHintOverlayViewDidTap(SwipeHintOverlayView& overlay) {
  // Stores false under the hint's key; the grid button's animation, held back in viewDidLoad while
  // the hint was due, can start now.
  kit::UserDefaults::standard().set(false, UserDefaultsKey::kShouldShowSwipeHintOverlay);
  if (AppUtil::shouldShowAnimationForGridButton())
    gifImageView_->setAnimatedImage(kit::AnimatedImage::named(kGridButtonAnimationName));
  // Hidden by its own tap; it goes once the fade is over.
  std::weak_ptr<kit::View> weak = std::static_pointer_cast<kit::View>(overlay.shared_from_this());
  kit::View::animate(
      0.3, [] {},
      [weak](bool) {
        if (auto view = weak.lock())
          view->removeFromSuperview();
      });
}

void CollectionsVC::viewStyleButtonTapped(kit::Button& sender) {
  // An image here means the animation is still up: it is cleared and false is stored under its
  // key.
  if (gifImageView_->image()) {
    gifImageView_->setImage(nullptr);
    kit::UserDefaults::standard().set(false, UserDefaultsKey::kShouldShowAnimationForGridButton);
  }
  if (!dazzoableView_)
    return;
  // collectionMode records the style now shown, and the icon shows the other one: the stack while
  // in the grid, the grid while on cards.
  const bool toGrid = dazzoableView_->viewStyle == DazzoableView::ViewStyle::swipeView;
  dazzoableView_->viewStyle =
      toGrid ? DazzoableView::ViewStyle::collectionView : DazzoableView::ViewStyle::swipeView;
  dazzoableView_->applyViewStyle();
  collectionMode = toGrid ? CollectionVCMode::gridViewOnly : CollectionVCMode::dazzoableViewOnly;
  sender.setImage(kit::Image::named(toGrid ? kStackImageName : kGridImageName),
                  kit::ControlState::normal);
}

void CollectionsVC::goBack() {
  tavlin::goBack(*this, true);
}

void CollectionsVC::backButtonTapped(kit::Button&) {
  goBack();
}

void CollectionsVC::noMoreItemViewDidTapExploreNow(NoMoreItemView&) {
  view()->endEditing(true);
  goBack();
}

void CollectionsVC::dazzoableViewNeedsMoreItems(DazzoableView& deck) {
  // Only the screen's own deck is served, and nothing is asked for once a short page has ended the
  // list.
  if (&deck != dazzoableView_.get())
    return;
  if (!mayHaveMoreItems_) {
    kelbrin::Log::log("no more to load, skip loading more item...", kelbrin::Log::Level::trace,
                      kTmpLog);
    return;
  }
  kelbrin::Log::log("start loading more item...", kelbrin::Log::Level::trace, kTmpLog);
  loadMoreItems();
}

void CollectionsVC::gridNeedsMoreItems() {
  // Without the footer there is nothing to page; at the list's end the footer shows that no more
  // data follows.
  if (!gridFooter_)
    return;
  if (!mayHaveMoreItems_)
    return gridFooter_->noticeNoMoreData();
  loadMoreItems();
  // A page on its way already stops the footer when it comes.
  if (!loadMoreItemsLocked_)
    gridFooter_->stopLoading();
}

void CollectionsVC::loadMoreItems() {
  // The lock lets only one page be on its way, so two triggers cannot ask for the same offset
  // twice; the deck takes no touches until itemsDidLoad gives them back.
  if (!collectionType || !dazzoableView_ || loadMoreItemsLocked_)
    return;
  loadMoreItemsLocked_ = true;
  dazzoableView_->setUserInteractionEnabled(false);
  const auto grid = dazzoableView_->collectionView();
  grid->setContentOffset(grid->contentOffset(), false);
  // The next page starts at the deck's item count: with 32 items, the request is for offset 32.
  const int offset = static_cast<int>(dazzoableView_->clothItems.size());
  // A reply with success false but with items is not failed, and its items are added.
  auto done = pages_.wrap([this](FeaturedService::ItemListResult result) {
    // A page that did not come (an error, a refusal, a time-out) is not the end of the list.
    itemsDidLoad(result.error.has_value() || (!result.success && result.items.empty()),
                 result.items, false);
  });
  using Endpoint = FeaturedService::ItemListEndpoint;
  const CollectionVCType& type = *collectionType;
  // The three category kinds share one call with different endpoints; the collection's reply,
  // filtered by filteredCategoryID, is turned into an ItemListResult so that the same done handles
  // it.
  switch (type.kind) {
    case CollectionVCType::Kind::featuredCategory:
      FeaturedService::getItemsByCategoryID(type.id, offset, Endpoint::featuredItems, done);
      break;
    case CollectionVCType::Kind::itemCategory:
      FeaturedService::getItemsByCategoryID(type.id, offset, Endpoint::itemsByCategory, done);
      break;
    case CollectionVCType::Kind::genderItemCategory:
      FeaturedService::getItemsByCategoryID(type.id, offset, Endpoint::itemsByMenWomenCategory,
                                            done);
      break;
    case CollectionVCType::Kind::tagItemCategory:
      FeaturedService::getTagItemList(type.id, offset, done);
      break;
    case CollectionVCType::Kind::moreVoteItems:
      FeaturedService::getMoreVoteItems(type.id, type.position, offset, done);
      break;
    case CollectionVCType::Kind::collection:
      DesignerService::getCollectionItems(
          DesignerService::CollectionItemsEndpoint::itemsByCollection, type.designerID, type.id,
          filteredCategoryID, offset,
          pages_.wrap([done](DesignerService::CollectionItemsResult result) mutable {
            done(FeaturedService::ItemListResult{.error = result.error,
                                                 .message = result.message,
                                                 .success = result.success,
                                                 .items = std::move(result.items)});
          }));
      break;
  }
}

void CollectionsVC::itemsDidLoad(bool failed,
                                 const std::vector<std::shared_ptr<ClothItem>>& items,
                                 bool sorted) {
  // A failed page is asked for again, at the same offset, when the list next runs low.
  if (failed) {
    if (gridFooter_)
      gridFooter_->stopLoading();
  } else {
    // A full page is 16 or more items: 16 keeps mayHaveMoreItems_ true, 10 sets it false and the
    // footer shows the end. Sorted pages leave mayHaveMoreItems_ alone, so they do not end the
    // cards' paging.
    const bool fullPage = static_cast<int>(items.size()) >= kPageSize;
    if (!sorted)
      mayHaveMoreItems_ = fullPage;
    if (gridFooter_) {
      if (fullPage)
        gridFooter_->stopLoading();
      else
        gridFooter_->noticeNoMoreData();
    }
    // addSortedItem and addItem each skip null items and items whose id is already listed.
    for (const auto& item : items) {
      if (sorted)
        addSortedItem(item);
      else
        addItem(item);
    }
    // Reloaded from the top card's index so the cards take in the new items from where the user
    // is.
    if (!sorted && dazzoableView_ && !items.empty())
      dazzoableView_->reload(dazzoableView_->topItemIndex());
  }
  // Runs on failure and success alike, so the lock and the deck's touches are always given back.
  loadMoreItemsLocked_ = false;
  if (dazzoableView_)
    dazzoableView_->setUserInteractionEnabled(true);
}

void CollectionsVC::addItem(const std::shared_ptr<ClothItem>& item) {
  if (!dazzoableView_ || !item)
    return;
  auto& items = dazzoableView_->clothItems;
  // A duplicate id is only logged; no row is added.
  if (std::any_of(items.begin(), items.end(),
                  [&](const auto& existing) { return existing && existing->id == item->id; })) {
    kelbrin::Log::log("item already exists", std::nullopt, "addItem(_:)");
    return;
  }
  const int former = static_cast<int>(items.size());
  items.push_back(item);
  clothItems = items;
  // The grid gets a row only while it shows the cards' list; the row is at the former count, so
  // with 32 items it is row 32 of section 0.
  if (!useDesingerSortedCollectionItems && !dazzoableView_->storedCollectionClothItems)
    dazzoableView_->collectionView()->insertItems({kit::IndexPath{0, former}});
}

void CollectionsVC::addSortedItem(const std::shared_ptr<ClothItem>& item) {
  if (!dazzoableView_ || !item)
    return;
  const auto& listed = dazzoableView_->collectionClothItems();
  if (std::any_of(listed.begin(), listed.end(),
                  [&](const auto& existing) { return existing && existing->id == item->id; })) {
    kelbrin::Log::log("item already exists", std::nullopt, "addSortedItem(_:)");
    return;
  }
  auto& sorted = dazzoableView_->storedCollectionClothItems;
  // Without a stored sorted list the item is dropped.
  if (!sorted)
    return;
  const int former = static_cast<int>(sorted->size());
  sorted->push_back(item);
  // Appended at the end and shown as the grid's last row.
  dazzoableView_->collectionView()->insertItems({kit::IndexPath{0, former}});
}

}  // namespace tavlin
