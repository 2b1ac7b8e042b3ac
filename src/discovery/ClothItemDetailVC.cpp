// The item screen's life: its measures, loading, appearance, the tabs over its pages, the
// expanding of the pages over the header and back, and the lookbook deck behind the pages. Its
// other parts: the views and their layout (ClothItemDetailLayout), the pictures in the header
// (ClothItemDetailPictures), the information rows (ClothItemDetailInfo), the comments
// (ClothItemDetailComments), the similar items (ClothItemDetailSimilar) and the buy, heart,
// lookbook and share buttons (ClothItemDetailActions).

#include "src/discovery/ClothItemDetailVC.hpp"

#include <algorithm>

#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// A fling on a page faster than this (points per millisecond) expands or collapses the header.
constexpr double kFlingVelocity = 1;
constexpr double kPullDownOffset = -10;
// A page's content moved down this far by a drag or the wheel pushes the header away.
constexpr double kScrollPushDistance = 20;

}  // namespace

ClothItemDetailVC::ClothItemDetailVC(std::shared_ptr<ClothItem> clothItem)
    : clothItem_(std::move(clothItem)) {}

ClothItemDetailVC::~ClothItemDetailVC() = default;

std::shared_ptr<kit::ViewController> ClothItemDetailVC::presenter() {
  return std::static_pointer_cast<kit::ViewController>(shared_from_this());
}

double ClothItemDetailVC::screenSide() const {
  return UIUtil::screenSide();
}

double ClothItemDetailVC::enclosingTabBarHeight() const {
  const auto tabs = tabBarController();
  return tabs && tabs->tabBar() ? tabs->tabBar()->frame().height() : 0;
}

double ClothItemDetailVC::folioContainerHeight() const {
  const kit::Rect screen = kit::Screen::main().bounds();
  const double longer = std::max(screen.width(), screen.height());
  return std::max(0.0, longer - statusBarHeight - TABBAR_HEADER_DISTANCE - enclosingTabBarHeight() -
                           EXPAND_TOP_OFFSET);
}

double ClothItemDetailVC::collapsedTabBarTop() const {
  return TABBAR_HEADER_DISTANCE + headerExtraHeight_ + screenSide();
}

void ClothItemDetailVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  const double side = screenSide();
  // The header shows the main picture at the screen's width, however high that makes it.
  const auto& image = clothItem_ ? clothItem_->image : nullptr;
  if (image && image->size().width > 0)
    headerExtraHeight_ = image->size().height * side / image->size().width - side;
  tabBarTop_ = collapsedTabBarTop();
  buildViews();

  auto& center = kit::NotificationCenter::defaultCenter();
  folioObserver_ = center.addObserver(NotificationName::didAddClothItemToFolioItem, nullptr,
                                      [this](const kit::Notification&) {
                                        if (Screens::shared().editFolioVC())
                                          showFolioState();
                                      });
  favoriteObserver_ = center.addObserver(
      NotificationName::didUpdateFavoriteClothItem, nullptr,
      [this](const kit::Notification& notification) { didUpdateFavoriteClothItem(notification); });
  keyboardShowObserver_ = center.addObserver(
      kit::Keyboard::willShowNotification, nullptr,
      [this](const kit::Notification& notification) { keyboardWillShow(notification); });
  keyboardHideObserver_ = center.addObserver(
      kit::Keyboard::willHideNotification, nullptr,
      [this](const kit::Notification& notification) { keyboardWillHide(notification); });
  activeObserver_ = center.addObserver(kit::Application::didBecomeActiveNotification, nullptr,
                                       [this](const kit::Notification&) { appDidBecomeActive(); });
  blockedUsersObserver_ =
      center.addObserver(NotificationName::didUpdateBlockedUsers, nullptr,
                         [this](const kit::Notification&) { loadComments(true); });

  buildInfoItems();
  infoTableView_->reloadData();
  loadComments();
}

// --- Appearance ---

void ClothItemDetailVC::viewWillAppear(bool) {
  if (!detailViewExpanded_ && slideImagesView_)
    playSlideVideo();
  if (firstAppearView_) {
    firstAppearView_ = false;
    tabBarIndicator_->setAlpha(1);
    setupSlides();
  }
  setupFolioDazzoableView();
  // Comments that could not be had are asked for again: the connection may be back.
  if (commentsLine_.hasFailed())
    loadComments();
}

void ClothItemDetailVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  unconfirmedComment_.shown(true);
}

void ClothItemDetailVC::viewWillDisappear(bool) {
  unconfirmedComment_.shown(false);
  view()->endEditing(true);
  pauseSlideVideo();
}

// --- The lookbook deck ---

void ClothItemDetailVC::setupFolioDazzoableView() {
  if (folioDazzoableView_)
    return;
  folioDazzoableView_ =
      DazzoableView::fromNib(folioItems_, std::nullopt, folioContainer_->bounds());
  folioDazzoableView_->numberOfTitleLabel = 2;
  folioDazzoableView_->isDazzoable = detailViewExpanded_;
  folioDazzoableView_->setDelegate(std::static_pointer_cast<ClothItemDetailVC>(shared_from_this()));
  folioContainer_->addSubview(folioDazzoableView_);
}

DazzoableView::ViewStyle ClothItemDetailVC::folioViewStyle() const {
  return folioDazzoableView_ ? folioDazzoableView_->viewStyle : DazzoableView::ViewStyle::swipeView;
}

void ClothItemDetailVC::setFolioViewStyle(DazzoableView::ViewStyle style) {
  if (folioDazzoableView_) {
    folioDazzoableView_->viewStyle = style;
    folioDazzoableView_->applyViewStyle();
  }
  viewStyleButton_->setImage(
      iconNamed(style == DazzoableView::ViewStyle::collectionView ? kStackImageName
                                                                  : kGridImageName),
      kit::ControlState::normal);
}

void ClothItemDetailVC::viewStyleButtonTapped(kit::Button&) {
  if (folioViewStyle() == DazzoableView::ViewStyle::swipeView) {
    setFolioViewStyle(DazzoableView::ViewStyle::collectionView);
    return;
  }
  setFolioViewStyle(DazzoableView::ViewStyle::swipeView);
  setDetailViewExpanded(true);
}

void ClothItemDetailVC::noMoreItemViewDidTapExploreNow(NoMoreItemView&) {
  view()->endEditing(true);
  tavlin::goBack(*this, true);
}

void ClothItemDetailVC::dazzoableViewWillEndDragging(DazzoableView& deck,
                                                     kit::Point velocity,
                                                     kit::Point&) {
  flingEnded(-velocity.y, deck.collectionView()->contentOffset().y);
}

// --- The pages over the header ---

void ClothItemDetailVC::setDetailViewExpanded(bool expand) {
  const bool commentsShown = expand && tabBarIndex_ == 1;
  if (!commentsShown)
    view()->endEditing(true);
  showCommentBox(commentsShown);
  // The lookbook deck takes swipes only while the pages fill the screen.
  if (folioDazzoableView_)
    folioDazzoableView_->isDazzoable = expand;
  const double target = expand ? EXPAND_TOP_OFFSET + TABBAR_HEADER_DISTANCE : collapsedTabBarTop();
  if (tabBarTop_ == target)
    return;
  tabBarTop_ = target;
  animateLayout(kAnimationDuration);
  detailViewExpanded_ = expand;
  if (expand)
    pauseSlideVideo();
  else
    playSlideVideo();
}

void ClothItemDetailVC::headerContainerSwiped(kit::SwipeGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  if (recognizer.direction & static_cast<std::uint32_t>(kit::SwipeGestureRecognizer::Direction::up))
    setDetailViewExpanded(true);
  else if (recognizer.direction &
           static_cast<std::uint32_t>(kit::SwipeGestureRecognizer::Direction::down))
    setDetailViewExpanded(false);
}

// --- Tabs and pages ---

void ClothItemDetailVC::setSelectedTabBarButton(const std::shared_ptr<kit::Button>& button) {
  if (selectedTabBarButton_)
    selectedTabBarButton_->setTitleColor(kLightGray, kit::ControlState::normal);
  if (button)
    button->setTitleColor(accentColor, kit::ControlState::normal);
  const bool changed = button != selectedTabBarButton_;
  selectedTabBarButton_ = button;
  // Nothing shows the style button again once a tab has been chosen.
  if (changed)
    kelbrin::UIUtil::hide(true, *viewStyleButton_, kAnimationDuration, true);
}

void ClothItemDetailVC::setTabBarIndex(int index) {
  if (index == tabBarIndex_ || index < 0 || index >= static_cast<int>(tabBarButtons_.size()))
    return;
  tabBarIndex_ = index;
  setSelectedTabBarButton(tabBarButtons_[static_cast<std::size_t>(index)]);
}

void ClothItemDetailVC::tabBarButtonTapped(kit::Button& sender) {
  tabFollower_.tabTapped(sender.tag(), tabBarIndex_);
}

void ClothItemDetailVC::scrollViewWillBeginDragging(kit::ScrollView& scrollView) {
  if (&scrollView == pageScrollView_.get())
    return;
  pageDragStartY_ = scrollView.contentOffset().y;
  pageDragMovedHeader_ = false;
}

void ClothItemDetailVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  tabFollower_.scrolled(scrollView);
  if (&scrollView == pageScrollView_.get() || !pageDragStartY_ || pageDragMovedHeader_)
    return;
  // Only the person's drag or wheel moves the header, once per drag: the pages growing as the
  // header goes do not bring it back.
  const double y = scrollView.contentOffset().y;
  if (!detailViewExpanded_ && y - *pageDragStartY_ > kScrollPushDistance) {
    pageDragMovedHeader_ = true;
    setDetailViewExpanded(true);
  } else if (detailViewExpanded_ && y < *pageDragStartY_ && y <= 0) {
    pageDragMovedHeader_ = true;
    setDetailViewExpanded(false);
  }
}

void ClothItemDetailVC::scrollViewWillEndDragging(kit::ScrollView& scrollView,
                                                  kit::Point velocity,
                                                  kit::Point&) {
  if (&scrollView == pageScrollView_.get())
    return;
  const bool moved = pageDragMovedHeader_;
  pageDragStartY_.reset();
  pageDragMovedHeader_ = false;
  if (moved)
    return;
  // The scroll view reports the content's velocity in points per millisecond; the rule reads the
  // finger's, which moves the other way (upwards negative).
  flingEnded(-velocity.y, scrollView.contentOffset().y);
}

void ClothItemDetailVC::flingEnded(double velocity, double offsetY) {
  if (velocity < -kFlingVelocity)
    setDetailViewExpanded(true);
  else if (velocity > kFlingVelocity && offsetY < kPullDownOffset)
    setDetailViewExpanded(false);
}

void ClothItemDetailVC::backButtonTapped(kit::Button&) {
  tavlin::goBack(*this, true);
}

}  // namespace tavlin
