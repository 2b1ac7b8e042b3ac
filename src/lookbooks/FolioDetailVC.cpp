/*
 * Shows one lookbook: a carousel of its garments' pictures with a back disc, a heart or edit disc,
 * a caption panel and a page pill laid over the picture shown, and under it a detail panel with
 * three paged tabs (info rows, the items grid, comments). viewDidLoad builds the parts in a fixed
 * order, sizes them, then reloadFolioItem fills texts, carousel, grid and info rows from
 * folioItem_. The overlays are placed again on every layout pass and whenever the carousel lays
 * out a picture. The detail panel slides between its place under the pictures and
 * EXPAND_TOP_OFFSET, moved by tab taps, by moves to the items tab and by fast vertical drags in
 * the pages. Heart changes and deletion go to FolioItemService under InFlight marks and announce
 * their result through notifications, which this screen also observes.
 */
#include "src/lookbooks/FolioDetailVC.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextLayout.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/LookbookGrid.hpp"
#include "src/lookbooks/LookbookTexts.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/CommentTableCell.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/BarButtons.hpp"
#include "src/ui/PagedTabs.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/UserInfoCell.hpp"

namespace tavlin {

namespace {

// The whole screen's size, not the view's; viewDidLoad takes its longer side, so the pages' height
// comes out the same in either orientation.
kit::Size folioDetailScreenSize() {
  return kit::Screen::main().bounds().size;
}

// Reuse identifier of the bare cell that cellForRowAt returns when a row has no matching data or
// the typed cell cannot be had.
constexpr char kFolioDetailPlainCell[] = "FolioDetailVC.plainCell";
constexpr double kFolioDetailButtonSide = 44;
// Lines of text under each grid card's picture, passed to LookbookGrid::itemCardHeight in
// sizeForItemAt.
constexpr int kItemCardLines = 3;
// Dark grey behind garments fitted whole; set on both the slide view and its collection view so no
// lighter back shows through.
const kit::Color kCarouselStage = kit::Color::white(0.16);
// The caption's panel: the title and then the count, its margin beside the texts, the height of
// its one line and the room between the texts.
constexpr double kCaptionPadding = 8;
// The page pill is centred on this one-line panel: the pill's top sits (30 + 22) / 2 = 26 above
// the foot inset, so both centres land 8 + 15 = 23 points above the picture's foot.
constexpr double kCaptionHeight = 30;
constexpr double kCaptionGap = 8;
// The caption and the page pill stand on one line at the picture's foot, this far from its
// edges: a catalogue garment ends a ninth of the picture above its foot.
constexpr double kFolioFootInset = 8;
// The disc and the page pill: their distances from the picture's sides and top.
constexpr double kFolioDetailDiscMargin = 8;
constexpr double kFolioDetailDiscTop = 4;
// The visible disc within a disc button (BarButtons::discBacking).
constexpr double kFolioDetailDiscDiameter = 36;
constexpr double kFolioPagePillWidth = 50;
constexpr double kFolioPagePillHeight = 22;
// A picture smaller than this either way cannot hold the overlays.
constexpr double kFolioOverlayMinimumSide = 160;

// The light disc behind the buttons over the pictures, as on the item screen: as large as a
// button, the disc centred, so the grey back sign and the edit sign show on dark pictures.
std::shared_ptr<kit::Image> folioDetailButtonDisc() {
  // Built on the first call and shared by the back and heart buttons; a function-local static is
  // initialised once, even when first reached from two threads.
  static const auto image =
      BarButtons::discBacking({kFolioDetailButtonSide, kFolioDetailButtonSide});
  return image;
}

}  // namespace

FolioDetailVC::FolioDetailVC(std::shared_ptr<FolioItem> folioItem, FolioDetailVCType type)
    : folioItem_(std::move(folioItem)), type_(type) {}

FolioDetailVC::~FolioDetailVC() = default;

void FolioDetailVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  view()->setBackgroundColor(kit::Color::white());
  // The build order matters: buildPages adds its tables to pageScrollView_ made in
  // buildDetailView, and layoutOverPicture, reached from the first layout, needs the buttons,
  // caption and pill to exist.
  buildStatusBar();
  buildCarouselContainer();
  buildHeaderButtons();
  buildCaption();
  buildPageIndicator();
  buildDetailView();
  buildPages();
  // The pages' height follows the screen's longer side, less the tab bar of the screen's host.
  const auto tabBarController = this->tabBarController();
  const double hostTabBar = tabBarController && tabBarController->tabBar()
                                ? tabBarController->tabBar()->frame().height()
                                : 0;
  const kit::Size screen = folioDetailScreenSize();
  // Example: an 812-point-tall screen whose host tab bar is 49 points high gives 812 − 74 − 35 −
  // 49 = 654 points for the pages. It must be set before the layout call below, which sizes the
  // detail panel and every page from it.
  folioContainerHeight_ = std::max(screen.width, screen.height) - 74 - 35 - hostTabBar;
  observeFolioChanges();
  // Called directly so every frame exists before the content offset is set and before
  // reloadFolioItem lays out the caption against the real picture area.
  viewDidLayoutSubviews();
  // The items page shows first, with the first tab marked until the pages move; the pages tell
  // the screen of their scrolling only from then on.
  pageScrollView_->setContentOffset(kit::Point(UIUtil::screenSide(), 0));
  pageScrollView_->setDelegate(
      std::static_pointer_cast<kit::CollectionViewDelegateFlowLayout>(sharedAs<FolioDetailVC>()));
  // Last, since it fills the labels, the grid and the info table made above, and creates the
  // carousel inside the container's bounds, which are only now sized.
  reloadFolioItem();
}

void FolioDetailVC::buildStatusBar() {
  statusBarView_ = std::make_shared<kit::View>();
  statusBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(statusBarView_);
}

void FolioDetailVC::buildCarouselContainer() {
  folioItemContainer_ = std::make_shared<kit::View>();
  folioItemContainer_->accessibilityIdentifier = kFolioItemContainerIdentifier;
  folioItemContainer_->setBackgroundColor(kit::Color::white(0.96));
  // Clipping keeps the carousel's neighbouring pages from drawing outside the container's frame.
  folioItemContainer_->setClipsToBounds(true);
  view()->addSubview(folioItemContainer_);
}

void FolioDetailVC::buildHeaderButtons() {
  // A shared pointer to this screen, handed to the buttons as the target of their actions.
  const auto self = sharedAs<FolioDetailVC>();
  backButton_ = BarButtons::back(kBackButtonIdentifier);
  backButton_->setBackgroundImage(folioDetailButtonDisc(), kit::ControlState::normal);
  backButton_->addTarget(self, &FolioDetailVC::backButtonTapped, kit::ControlEvent::touchUpInside);
  favoritedButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  favoritedButton_->accessibilityIdentifier = kFavoritedButtonIdentifier;
  ClothItemView::showHeartStates(*favoritedButton_);
  favoritedButton_->setBackgroundImage(folioDetailButtonDisc(), kit::ControlState::normal);
  favoritedButton_->addTarget(self, &FolioDetailVC::favoritedButtonTapped,
                              kit::ControlEvent::touchUpInside);
  // On the owner's own lookbooks the button opens the edit sheet.
  if (type_ == FolioDetailVCType::edit) {
    // Both states get the edit sign, so the selected state that showFavorite sets does not change
    // what the edit button shows.
    favoritedButton_->setImage(kit::Image::named(kEditImageName), kit::ControlState::normal);
    favoritedButton_->setImage(kit::Image::named(kEditImageName), kit::ControlState::selected);
    // When the named image cannot be had, the button falls back to a dark "Edit" title.
    if (!kit::Image::named(kEditImageName)) {
      favoritedButton_->setTitle("Edit", kit::ControlState::normal);
      favoritedButton_->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
      favoritedButton_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
    }
  }
  view()->addSubview(backButton_);
  view()->addSubview(favoritedButton_);
}

void FolioDetailVC::buildCaption() {
  // The title and the count in white on a dark panel that hugs them, readable on any picture.
  captionView_ = std::make_shared<kit::View>();
  captionView_->accessibilityIdentifier = kCaptionIdentifier;
  captionView_->setBackgroundColor(kit::Color::white(0, 0.55));
  captionView_->setUserInteractionEnabled(false);  // taps reach the carousel
  captionView_->layer().cornerRadius = 8;
  captionView_->setClipsToBounds(true);
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleLabelIdentifier;
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 18));
  titleLabel_->setTextColor(kit::Color::white());
  titleLabel_->setBackgroundColor(kit::Color::clear());
  // Zero lines lets the title wrap; layoutCaption picks its width and sets its frame from the
  // wrapped height.
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setLineBreakMode(kit::LineBreakMode::byWordWrapping);
  itemCountLabel_ = std::make_shared<kit::Label>();
  itemCountLabel_->accessibilityIdentifier = kItemCountLabelIdentifier;
  itemCountLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 12));
  itemCountLabel_->setTextColor(kit::Color::white().withAlphaComponent(0.85));
  captionView_->addSubview(titleLabel_);
  captionView_->addSubview(itemCountLabel_);
  view()->addSubview(captionView_);
}

void FolioDetailVC::buildPageIndicator() {
  pageIndicatorLabel_ = std::make_shared<kit::Label>();
  pageIndicatorLabel_->accessibilityIdentifier = kPageIndicatorLabelIdentifier;
  pageIndicatorLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 12));
  pageIndicatorLabel_->setTextColor(kit::Color::white());
  // As dark as the carousels' own page pill, so its figures read on a light picture too.
  pageIndicatorLabel_->setBackgroundColor(kit::Color{0, 0, 0, 0.55});
  pageIndicatorLabel_->setTextAlignment(kit::TextAlignment::center);
  pageIndicatorLabel_->layer().cornerRadius = 8;
  pageIndicatorLabel_->setClipsToBounds(true);
  // Until reloadFolioItem runs this shows page 1 of the lookbook's count, or nothing for a
  // lookbook with no garments.
  pageIndicatorLabel_->setText(pageText(1));
  view()->addSubview(pageIndicatorLabel_);
}

void FolioDetailVC::buildDetailView() {
  const auto self = sharedAs<FolioDetailVC>();
  const double side = UIUtil::screenSide();
  detailView_ = std::make_shared<kit::View>();
  detailView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(detailView_);
  // The three tabs, indexed 0 info, 1 items, 2 comments, follow the pages' order in
  // viewDidLayoutSubviews.
  tabBarView_ = std::make_shared<PagedTabBarView>(
      std::vector<std::string>{"INFO", "ITEMS", "COMMENTS"}, kTabPrefix);
  tabBarView_->connect(self, &FolioDetailVC::tabBarButtonTapped);
  pageScrollView_ = std::make_shared<kit::ScrollView>();
  pageScrollView_->accessibilityIdentifier = kPageScrollViewIdentifier;
  pageScrollView_->isPagingEnabled = true;
  // The follower watches the pages' scroll view and calls setTabBarIndex with the tab it derives
  // from their scrolling.
  tabFollower_ = tabBarView_->follower(pageScrollView_, [this](int tab) { setTabBarIndex(tab); });
  // A tap on the current tab opens or closes the detail; the items' tab opens it when reached.
  tabFollower_.onCurrentTabTap = [this] { expandDetailView(tabBarTop_ != EXPAND_TOP_OFFSET); };
  // The flag set here lets setTabBarIndex expand the panel only when the move heads for the items
  // tab; a move to any other tab clears it.
  tabFollower_.willScrollToTab = [this](int tab) { shouldExpandViewOnTabBarTap_ = tab == 1; };
  // Page offsets use the screen side, not the scroll view's current width, as does the items page
  // offset set in viewDidLoad.
  tabFollower_.tabPageOffset = [](int tab, double) {
    return PagedTabs::pageOffset(tab, UIUtil::screenSide());
  };
  detailView_->addSubview(pageScrollView_);
  detailView_->addSubview(tabBarView_);
  kelbrin::UIUtil::addShadowTo(*tabBarView_, std::nullopt, kelbrin::ShadowPosition::bottom, side, 4,
                               kit::Color::black());
  // The screen opens on the items page, its tab marked with the indicator under it from the first
  // frame the window paints (a pushed screen shows at once, before it has appeared).
  tabBarIndex_ = 1;
  setSelectedTabBarButton(tabBarView_->button(1));
  tabBarView_->moveIndicatorToTab(1, side);
  tabBarView_->tabBarIndicator()->setBackgroundColor(accentColor);
  // Collapsed: the tab bar lies under the pictures.
  tabBarTop_ = side;
}

void FolioDetailVC::buildPages() {
  const auto self = sharedAs<FolioDetailVC>();
  // Both tables share this screen as data source and delegate; numberOfRowsInSection and
  // cellForRowAt tell them apart by address.
  infoTableView_ = std::make_shared<kit::TableView>();
  commentTableView_ = std::make_shared<kit::TableView>();
  infoTableView_->accessibilityIdentifier = kInfoTableViewIdentifier;
  infoTableView_->registerCell<UserInfoCell>(UserInfoCell::kReuseIdentifier);
  commentTableView_->accessibilityIdentifier = kCommentTableViewIdentifier;
  commentTableView_->registerCell<CommentTableCell>(CommentTableCell::kReuseIdentifier);
  for (const auto& table : {infoTableView_, commentTableView_}) {
    table->setDataSource(self);
    table->setDelegate(self);
    table->registerCell<kit::TableViewCell>(kFolioDetailPlainCell);
    // Automatic row heights with a 50-point estimate let info texts and comments of any length
    // size their rows.
    table->rowHeight = kit::TableView::automaticDimension;
    table->estimatedRowHeight = 50;
    // An empty footer view ends each table after its last row.
    table->setTableFooterView(std::make_shared<kit::View>());
    pageScrollView_->addSubview(table);
  }
  noCommentsLabel_ = std::make_shared<kit::Label>();
  noCommentsLabel_->accessibilityIdentifier = kNoCommentsLabelIdentifier;
  noCommentsLabel_->setText(kNoCommentsText);
  noCommentsLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 13));
  noCommentsLabel_->setTextColor(kit::Color::gray());
  noCommentsLabel_->setTextAlignment(kit::TextAlignment::center);
  // Comments can arrive before the view loads, when setComments only stores them, so the label's
  // first state is taken from them here.
  noCommentsLabel_->setHidden(!comments.empty());
  pageScrollView_->addSubview(noCommentsLabel_);
  // A flow layout whose card sizes, insets and spacings come from the delegate methods below.
  itemsCollectionView_ = std::make_shared<kit::CollectionView>(
      kit::Rect(), std::make_shared<kit::CollectionViewFlowLayout>());
  itemsCollectionView_->accessibilityIdentifier = kItemsCollectionViewIdentifier;
  itemsCollectionView_->setBackgroundColor(kit::Color::white(0.96));
  pageScrollView_->addSubview(itemsCollectionView_);
  itemsCollectionView_->setDelegate(self);
  itemsCollectionView_->setDataSource(self);
  itemsCollectionView_->registerCell<ClothItemCollectionCell>(
      ClothItemCollectionCell::kReuseIdentifier);
}

void FolioDetailVC::observeFolioChanges() {
  auto& center = kit::NotificationCenter::defaultCenter();
  // A null object receives the notification from any sender; the handlers then keep only those
  // naming this lookbook's id. The returned tokens are kept in members.
  favoriteObserver_ = center.addObserver(
      NotificationName::didUpdateFavoriteFolioItem, nullptr,
      [this](const kit::Notification& notification) { didUpdateFavoriteFolioItem(notification); });
  updateObserver_ = center.addObserver(
      NotificationName::didUpdateFolioItem, nullptr,
      [this](const kit::Notification& notification) { didUpdateFolioItem(notification); });
}

void FolioDetailVC::viewDidLayoutSubviews() {
  const kit::Rect b = view()->bounds();
  // Every part sits below the status bar's height.
  const double top = statusBarHeight;
  const double side = UIUtil::screenSide();
  statusBarView_->setFrame(kit::Rect(0, 0, b.width(), top));
  // The carousel is a band as tall as the screen side under the status bar; the slide view fills
  // it.
  folioItemContainer_->setFrame(kit::Rect(0, top, b.width(), side));
  if (folioImageSlideView_)
    folioImageSlideView_->setFrame(folioItemContainer_->bounds());
  layoutOverPicture();
  // The panel's top is tabBarTop_ below the status bar: the screen side when collapsed,
  // EXPAND_TOP_OFFSET when expanded. It holds the tab bar and the pages under it.
  detailView_->setFrame(
      kit::Rect(0, top + tabBarTop_, b.width(), kTabBarHeight + folioContainerHeight_));
  tabBarView_->setFrame(kit::Rect(0, 0, b.width(), kTabBarHeight));
  // The offset is kept across the reframing and restored after the content size is set, so a
  // layout pass, including those run inside expandDetailView's animation, leaves the current page
  // in place.
  const kit::Point offset = pageScrollView_->contentOffset();
  pageScrollView_->setFrame(kit::Rect(0, kTabBarHeight, b.width(), folioContainerHeight_));
  infoTableView_->setFrame(kit::Rect(0, 0, b.width(), folioContainerHeight_));
  // Three pages side by side, one view width apart: info at 0, items at one width, comments at
  // two; the content is three widths wide.
  itemsCollectionView_->setFrame(kit::Rect(b.width(), 0, b.width(), folioContainerHeight_));
  commentTableView_->setFrame(kit::Rect(2 * b.width(), 0, b.width(), folioContainerHeight_));
  // The no-comments line sits on the comments page, 16 points in from each side and 24 from the
  // top.
  noCommentsLabel_->setFrame(kit::Rect(2 * b.width() + 16, 24, b.width() - 32, 24));
  pageScrollView_->setContentSize(kit::Size(3 * b.width(), folioContainerHeight_));
  pageScrollView_->setContentOffset(offset);
}

kit::Rect FolioDetailVC::overlayArea() {
  // Fallback: the whole carousel band under the status bar.
  const kit::Rect carousel(0, statusBarHeight, view()->bounds().width(), UIUtil::screenSide());
  if (!folioImageSlideView_)
    return carousel;
  const kit::Rect picture =
      folioImageSlideView_->convertRectTo(folioImageSlideView_->shownPictureRect(), view().get());
  // Example: a fitted picture 120 points wide falls back to the band, so the 44-point discs and
  // the 50-point pill are not crowded onto it.
  if (picture.width() < kFolioOverlayMinimumSide || picture.height() < kFolioOverlayMinimumSide)
    return carousel;
  return picture;
}

// The heart (or edit) disc stands in the top right corner of the picture shown, the caption and
// the page pill on a line along its foot, clear of a garment fitted in whole: a control half on
// the picture and half on the dark band beside it looks misplaced. The back disc keeps the
// carousel's corner unless that puts it across a band's edge; then it stands in the picture's
// top left corner, as the heart does in the right.
void FolioDetailVC::layoutOverPicture() {
  const kit::Rect area = overlayArea();
  // Heart or edit disc: 8 points in from the area's right edge and 4 below its top.
  favoritedButton_->setFrame(
      kit::Rect(area.maxX() - kFolioDetailDiscMargin - kFolioDetailButtonSide,
                area.minY() + kFolioDetailDiscTop, kFolioDetailButtonSide, kFolioDetailButtonSide));
  kit::Rect back(4, statusBarHeight, kFolioDetailButtonSide, kFolioDetailButtonSide);
  // (44 − 36) / 2 = 4, so the visible disc is the 36-point square 4 points inside the button.
  const double discInset = (kFolioDetailButtonSide - kFolioDetailDiscDiameter) / 2;
  const kit::Rect disc = back.insetBy(discInset, discInset);
  // Moves only when the visible disc straddles the area's edge; a disc wholly inside the picture
  // or wholly clear of it stays in the carousel's corner.
  if (disc.intersects(area) && !area.contains(disc))
    back = kit::Rect(area.minX() + kFolioDetailDiscMargin, area.minY() + kFolioDetailDiscTop,
                     kFolioDetailButtonSide, kFolioDetailButtonSide);
  backButton_->setFrame(back);
  // Right edge 8 points in from the area's; vertically centred on the caption's one-line panel.
  pageIndicatorLabel_->setFrame(
      kit::Rect(area.maxX() - kFolioFootInset - kFolioPagePillWidth,
                area.maxY() - kFolioFootInset - (kCaptionHeight + kFolioPagePillHeight) / 2,
                kFolioPagePillWidth, kFolioPagePillHeight));
  // The caption comes last because it reads the pill's frame just set, to stay left of it.
  layoutCaption();
}

// The carousel calls this after placing a picture, so the overlays follow each page's fitted
// picture.
void FolioDetailVC::imageSlideViewDidLayoutPicture(ImageSlideView&) {
  layoutOverPicture();
}

void FolioDetailVC::layoutCaption() {
  const kit::Rect area = overlayArea();
  // Left of the page pill, when there is one.
  const double right = pageIndicatorLabel_->text().empty()
                           ? area.maxX() - kFolioFootInset
                           : pageIndicatorLabel_->frame().minX() - kCaptionGap;
  // Example: a 375-point area with the pill at 375 − 8 − 50 = 317 gives right = 309 and widest =
  // 309 − 8 − 16 = 285 for the texts; a cramped area clamps it at zero.
  const double widest = std::max(0.0, right - area.minX() - kFolioFootInset - 2 * kCaptionPadding);
  // A label's natural one-line size, or zero for empty text, so an absent title or count takes no
  // room.
  const auto oneLine = [](const kit::Label& label) {
    return label.text().empty() ? kit::Size{0, 0} : label.sizeThatFits({0, 0});
  };
  const kit::Size count = oneLine(*itemCountLabel_);
  // Rounded up so a fractional text width is not cut; never wider than the room.
  const double countWidth = std::min(widest, std::ceil(count.width));
  const double countHeight = std::ceil(count.height);
  const kit::Size titleLine = oneLine(*titleLabel_);
  // The count stands beside the title when the line holds both. A longer title wraps, whole, at
  // the width that gives it lines of even length; the count stands beside its last line when
  // that leaves room, else on a line of its own under it. The panel grows upward from the foot.
  double titleWidth = std::min(widest, std::ceil(titleLine.width));
  // Example with widest 285 and a 60-point count: a 200-point title fits (200 + 8 + 60 = 268), a
  // 250-point one does not and is rewrapped at balancedWrapWidth.
  if (titleWidth > 0 && titleWidth + kCaptionGap + countWidth > widest)
    titleWidth = titleLabel_->balancedWrapWidth(widest);
  // The title's lines at the chosen width give the longest and the last line's widths used below.
  const auto lines = titleWidth > 0 ? titleLabel_->textLayout(titleWidth).lines()
                                    : std::vector<kit::TextLayout::Line>{};
  // The panel ends where the title's longest line does.
  if (!lines.empty())
    titleWidth = std::min(
        titleWidth, std::ceil(std::max_element(lines.begin(), lines.end(), [](auto& a, auto& b) {
                                return a.width < b.width;
                              })->width));
  // The title's height wrapped at its final width; zero when there is no title.
  const double titleHeight =
      titleWidth > 0 ? std::ceil(titleLabel_->sizeThatFits({titleWidth, 0}).height) : 0;
  const double lastWidth = lines.empty() ? 0 : std::ceil(lines.back().width);
  const double gap = lastWidth > 0 ? kCaptionGap : 0;
  // With no title, lastWidth and gap are zero, so the count alone counts as beside and takes the
  // top margin.
  const bool countBeside = lastWidth + gap + countWidth <= widest;
  // One line's height sets the margin that centres a single line in the 30-point panel.
  const double lineHeight = titleWidth > 0 ? std::ceil(titleLine.height) : countHeight;
  const double margin = std::max(0.0, (kCaptionHeight - lineHeight) / 2);
  // The count adds a line of its own only when it cannot stand beside the title's last line.
  const double textHeight = titleHeight + (countBeside && titleHeight > 0 ? 0 : countHeight);
  const double width =
      std::max(titleWidth, countBeside ? lastWidth + gap + countWidth : countWidth);
  const double height = std::max(kCaptionHeight, textHeight + 2 * margin);
  // A taller panel first takes the room under the line, down to the picture's foot, so that its
  // top stays below a catalogue garment's foot as the line's does.
  const double footInset = std::max(0.0, kFolioFootInset - (height - kCaptionHeight));
  captionView_->setFrame(kit::Rect(area.minX() + kFolioFootInset, area.maxY() - footInset - height,
                                   width + 2 * kCaptionPadding, height));
  titleLabel_->setFrame(kit::Rect(kCaptionPadding, margin, titleWidth, titleHeight));
  // Beside the title the count's smaller letters stand on the title's last line.
  const double titleFoot = margin + titleHeight;
  itemCountLabel_->setFrame(
      countBeside ? kit::Rect(kCaptionPadding + lastWidth + gap,
                              titleHeight > 0 ? titleFoot - countHeight - 1 : margin, countWidth,
                              countHeight)
                  : kit::Rect(kCaptionPadding, titleFoot, countWidth, countHeight));
}

std::string FolioDetailVC::pageText(int page) const {
  // Empty for a lookbook with no garments, otherwise for example "2/5" for page 2 of five; the
  // empty text also tells layoutCaption there is no pill.
  const auto count = folioItem_->clothItems.size();
  return count < 1 ? "" : std::to_string(page) + "/" + std::to_string(count);
}

void FolioDetailVC::showFavorite(bool favorite) {
  // The selected state and the tint together show whether the lookbook is favourited.
  favoritedButton_->setSelected(favorite);
  favoritedButton_->setTintColor(favorite ? favoritedTintColor : unfavoritedTintColor);
}

void FolioDetailVC::reloadFolioItem() {
  // Everything shown from folioItem_ is redrawn here, at load and when a didUpdateFolioItem
  // notification names the same lookbook.
  titleLabel_->setText(folioItem_->title);
  showFavorite(folioItem_->isFavorited);
  itemCountLabel_->setText(std::to_string(folioItem_->clothItems.size()) + " ITEMS");
  layoutCaption();  // the panel follows the texts
  // The carousel is made on the first call and only refilled afterwards, so its delegate and tap
  // are set up once.
  if (folioImageSlideView_) {
    folioImageSlideView_->clothItems = folioItem_->clothItems;
    folioImageSlideView_->reloadData();
  } else {
    folioImageSlideView_ = ImageSlideView::fromNib(folioItemContainer_->bounds());
    folioImageSlideView_->delegate = sharedAs<FolioDetailVC>();
    // The screen's own pill stands in for the carousel's indicator.
    folioImageSlideView_->showPageIndicator = false;
    // A garment is shown whole, collar to hem, on a dark stage beside it, on which the buttons'
    // light discs and the caption's dark panel read as they do on a picture.
    folioImageSlideView_->imageContentMode = kit::ContentMode::scaleAspectFit;
    folioImageSlideView_->setBackgroundColor(kCarouselStage);
    folioImageSlideView_->collectionView()->setBackgroundColor(kCarouselStage);
    folioImageSlideView_->clothItems = folioItem_->clothItems;
    folioImageSlideView_->reloadData();
    // A tap on the carousel opens the garment shown; this screen, as the recognizer's delegate,
    // lets the tap run alongside the carousel's own gestures.
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(sharedAs<FolioDetailVC>(), &FolioDetailVC::slideImagesViewTapped);
    tap->setDelegate(std::static_pointer_cast<kit::GestureRecognizerDelegate>(
        sharedAs<FolioDetailVC>()));
    // Kept to recognise the tap in gestureRecognizerShouldRecognizeSimultaneously; it is held
    // weakly (read with lock), the slide view holding the recognizer.
    slidesTap_ = tap;
    folioImageSlideView_->addGestureRecognizer(tap);
    folioItemContainer_->addSubview(folioImageSlideView_);
  }
  // After a refill the pill shows the carousel's current page, not necessarily page 1.
  pageIndicatorLabel_->setText(pageText(folioImageSlideView_->pageNumber()));
  itemsCollectionView_->reloadData();
  reloadInfoItems();
}

void FolioDetailVC::reloadInfoItems() {
  // Rows are rebuilt from nothing in this order: owner, designers, description, counts. Each is
  // added only when it has something to show, so the table can be empty.
  infoItems.clear();
  if (const auto owner = ownerName(); !owner.empty())
    infoItems.push_back({nullptr, kOwnerPrefix + owner});
  std::string designers;
  // The set only detects repeats; the text keeps first-seen order, so item titles A, B, A give "A,
  // B". Null items and empty titles are skipped.
  std::set<std::string> named;
  for (const auto& item : folioItem_->clothItems) {
    if (!item || item->title.empty() || !named.insert(item->title).second)
      continue;
    designers += (designers.empty() ? "" : ", ") + item->title;
  }
  if (!designers.empty())
    infoItems.push_back({nullptr, kDesignersPrefix + designers});
  if (folioItem_->itemDescription && !folioItem_->itemDescription->empty())
    infoItems.push_back({nullptr, folioItem_->itemDescription});
  // Example: 3 and 0 give "3 Dazzo · 0 Pass"; when both are zero the row is left out.
  if (folioItem_->dazzoCount > 0 || folioItem_->passCount > 0)
    infoItems.push_back({nullptr, std::to_string(folioItem_->dazzoCount) + " Dazzo \u00b7 " +
                                      std::to_string(folioItem_->passCount) + " Pass"});
  infoTableView_->reloadData();
}

// The info rows' texts in order, an absent text as an empty string.
std::vector<std::string> FolioDetailVC::infoTexts() const {
  std::vector<std::string> texts;
  for (const auto& info : infoItems)
    texts.push_back(info.text.value_or(""));
  return texts;
}

void FolioDetailVC::setComments(std::vector<std::shared_ptr<Comment>> list) {
  // Null entries are dropped so every row has a comment to configure.
  std::erase(list, nullptr);
  comments = std::move(list);
  // Before the view loads only the list is stored; buildPages reads it then.
  if (!isViewLoaded())
    return;
  noCommentsLabel_->setHidden(!comments.empty());
  commentTableView_->reloadData();
}

void FolioDetailVC::expandDetailView(bool expand) {
  // Expanding targets EXPAND_TOP_OFFSET; collapsing returns the panel to the screen side, under
  // the pictures.
  const double target = expand ? EXPAND_TOP_OFFSET : UIUtil::screenSide();
  // A call for the current position does nothing, so repeated drags or tab moves do not restart
  // the animation.
  if (tabBarTop_ == target)
    return;
  tabBarTop_ = target;
  // The animation block holds only a weak reference; the layout run inside it moves the panel to
  // the new tabBarTop_.
  std::weak_ptr<FolioDetailVC> weak = sharedAs<FolioDetailVC>();
  kit::View::animate(kExpandDuration, [weak] {
    if (auto self = weak.lock())
      self->viewDidLayoutSubviews();
  });
}

void FolioDetailVC::setSelectedTabBarButton(std::shared_ptr<kit::Button> button) {
  tabBarView_->setSelectedTabBarButton(std::move(button));
}

void FolioDetailVC::setTabBarIndex(int index) {
  // button(index) is null for an index with no tab; such an index and the current one are both
  // ignored.
  auto button = tabBarView_->button(index);
  if (index == tabBarIndex_ || !button)
    return;
  tabBarIndex_ = index;
  // Expands only when the follower flagged a move towards the items tab; otherwise reaching tab 1
  // leaves the panel where it is.
  if (index == 1 && shouldExpandViewOnTabBarTap_)
    expandDetailView(true);
  setSelectedTabBarButton(button);
  tabBarView_->moveIndicatorToTab(index, UIUtil::screenSide());
}

void FolioDetailVC::tabBarButtonTapped(kit::Button& sender) {
  // Passes the tapped button's tag, used as the tab index, together with the current index to the
  // follower, which handles tab taps for this screen.
  tabFollower_.tabTapped(sender.tag(), tabBarIndex_);
}

void FolioDetailVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  // Forwarded to the follower with the scroll view that moved.
  tabFollower_.scrolled(scrollView);
}

void FolioDetailVC::scrollViewWillEndDragging(kit::ScrollView& scrollView,
                                              kit::Point,
                                              kit::Point&) {
  // Horizontal page swipes leave the panel alone; only drags in the pages' content decide
  // expansion.
  if (&scrollView == pageScrollView_.get())
    return;
  // Vertical velocity in thousands of points per second, measured in this view; negative means the
  // finger moves up.
  const double v = scrollView.panGestureRecognizer()->velocity(view().get()).y / 1000;
  // Example: an upward fling faster than 1000 points per second expands the panel; an equally fast
  // downward one collapses it only when the content is pulled more than 10 points past its top.
  if (v < -1)
    expandDetailView(true);
  else if (v > 1 && scrollView.contentOffset().y < -10)
    expandDetailView(false);
}

void FolioDetailVC::imageSlideViewDidShowPage(ImageSlideView&, int page) {
  // Keeps the pill in step with the carousel's page.
  pageIndicatorLabel_->setText(pageText(page));
}

void FolioDetailVC::slideImagesViewTapped(kit::GestureRecognizer& recognizer) {
  // Acts only once the tap has ended and the carousel exists.
  if (recognizer.state() != kit::GestureRecognizer::State::ended || !folioImageSlideView_)
    return;
  const double y = recognizer.location(folioItemContainer_.get()).y;
  const double height = folioItemContainer_->bounds().height();
  // Only taps in the band from 104 points below the container's top to 44 above its foot open a
  // garment; in a 375-point container that is y between 104 and 331.
  if (!(y > 104 && y < height - 44))
    return;
  // pageNumber counts from 1; the range check also covers a lookbook with no garments.
  const int index = folioImageSlideView_->pageNumber() - 1;
  if (index >= 0 && static_cast<std::size_t>(index) < folioItem_->clothItems.size())
    UIUtil::showClothItem(folioItem_->clothItems[static_cast<std::size_t>(index)],
                          sharedAs<kit::ViewController>());
}

bool FolioDetailVC::gestureRecognizerShouldRecognizeSimultaneously(kit::GestureRecognizer& recognizer,
                                                                   kit::GestureRecognizer&) {
  // True only for the carousel tap, so it can be recognised alongside the carousel's swipes; any
  // other recognizer gets false.
  return &recognizer == slidesTap_.lock().get();
}

int FolioDetailVC::numberOfItemsInSection(kit::CollectionView& collectionView, int) {
  // Only the items grid is served; any other collection view gets no items.
  return &collectionView == itemsCollectionView_.get()
             ? static_cast<int>(folioItem_->clothItems.size())
             : 0;
}

std::shared_ptr<kit::CollectionViewCell> FolioDetailVC::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  // static_pointer_cast takes the dequeued cell's type as given; buildPages registers
  // ClothItemCollectionCell under this identifier.
  auto cell = std::static_pointer_cast<ClothItemCollectionCell>(
      collectionView.dequeueReusableCell(ClothItemCollectionCell::kReuseIdentifier, path));
  const auto row = static_cast<std::size_t>(path.item());
  if (row < folioItem_->clothItems.size())
    cell->configure(folioItem_->clothItems[row]);
  // While an edit-lookbook flow is running (currentEditFolioNav set), each cell's add-to-lookbook
  // button is made fully visible.
  if (currentEditFolioNav && cell->clothItemView())
    cell->clothItemView()->addToFolioButton()->setAlpha(1);
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.5, 0.5,
                               kit::Color::black());
  return cell;
}

void FolioDetailVC::didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) {
  kelbrin::Log::log("collection cell is tapped...", kelbrin::Log::Level::trace,
                    "collectionView(_:didSelectItemAt:)");
  const auto row = static_cast<std::size_t>(path.item());
  if (row < folioItem_->clothItems.size())
    UIUtil::showClothItem(folioItem_->clothItems[row], sharedAs<kit::ViewController>());
}

std::optional<kit::Size> FolioDetailVC::sizeForItemAt(kit::CollectionView& collectionView,
                                                      kit::CollectionViewLayout&,
                                                      const kit::IndexPath&) {
  // Two cards per row across the grid's width; the height leaves room for kItemCardLines of text
  // under each picture.
  const double width = LookbookGrid::cardWidth(collectionView.frame().width(), 2);
  // The item's three lines (designer, name, price) under its picture, as in the other item grids.
  return kit::Size(width, LookbookGrid::itemCardHeight(width, kItemCardLines));
}

std::optional<kit::EdgeInsets> FolioDetailVC::insetForSectionAt(kit::CollectionView&,
                                                                kit::CollectionViewLayout&,
                                                                int section) {
  kelbrin::Log::log("section: " + std::to_string(section), kelbrin::Log::Level::trace,
                    "collectionView(_:layout:insetForSectionAt:)");
  return LookbookGrid::insets();
}

std::optional<double> FolioDetailVC::minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                                    kit::CollectionViewLayout&,
                                                                    int) {
  return LookbookGrid::kSpacing;
}

std::optional<double> FolioDetailVC::minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                                         kit::CollectionViewLayout&,
                                                                         int) {
  return LookbookGrid::kSpacing;
}

int FolioDetailVC::numberOfRowsInSection(kit::TableView& table, int) {
  // The two tables are told apart by address; any other table gets no rows.
  if (&table == infoTableView_.get())
    return static_cast<int>(infoItems.size());
  if (&table == commentTableView_.get())
    return static_cast<int>(comments.size());
  return 0;
}

std::shared_ptr<kit::TableViewCell> FolioDetailVC::cellForRowAt(kit::TableView& table,
                                                                const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  // A row outside its list, or a dequeued cell not of the expected type, falls through to the
  // plain cell at the end.
  if (&table == infoTableView_.get() && row < infoItems.size()) {
    if (auto cell = std::dynamic_pointer_cast<UserInfoCell>(
            table.dequeueReusableCell(UserInfoCell::kReuseIdentifier, path))) {
      const InfoItem& info = infoItems[row];
      // Rows with an icon use the icon form of configure; the rows reloadInfoItems builds have
      // none.
      if (info.icon)
        cell->configure(info.icon, info.text.value_or(""), nullptr);
      else
        cell->configure(info.text.value_or(""), nullptr);
      return cell;
    }
  } else if (&table == commentTableView_.get() && row < comments.size()) {
    if (auto cell = std::dynamic_pointer_cast<CommentTableCell>(
            table.dequeueReusableCell(CommentTableCell::kReuseIdentifier, path))) {
      cell->config(comments[row]);
      return cell;
    }
  }
  // The plain cell, registered for both tables in buildPages, dequeued without an index path.
  return table.dequeueReusableCell(kFolioDetailPlainCell);
}

void FolioDetailVC::didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) {
  // Rows only flash on a tap; selecting one opens nothing.
  table.deselectRow(path, true);
}

std::string FolioDetailVC::ownerName() const {
  // A non-empty subtitle names the owner and wins.
  if (folioItem_->subtitle && !folioItem_->subtitle->empty())
    return *folioItem_->subtitle;
  // The service's lookbooks name no owner; the signed-in member's own are known by their id.
  if (currentUser && !folioItem_->userID.empty() && folioItem_->userID == currentUser->id)
    return currentUser->fullName.value_or("");
  return {};
}

bool FolioDetailVC::isOwnLookbook() const {
  // Signed out is never own; a lookbook with no user id counts as the signed-in member's own.
  return currentUser && (folioItem_->userID.empty() || folioItem_->userID == currentUser->id);
}

void FolioDetailVC::favoritedButtonTapped(kit::Button& sender) {
  // Signed out: an alert, and no request is sent.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(LookbookTexts::kSignedOutTitle,
                                            LookbookTexts::kSignedOutMessage, this);
    return;
  }
  // In edit mode the button opens the edit sheet instead of changing the heart.
  if (type_ == FolioDetailVCType::edit) {
    showEditOptions();
    return;
  }
  // One heart change of the lookbook at a time, from this screen or any view showing it.
  auto mark = InFlight::begin(InFlight::favoriteFolioKey(folioItem_->id));
  // An empty mark means a change for this lookbook is already on its way; the tap is dropped.
  if (!mark)
    return;
  // The state before the tap, needed by favoriteDidChange for the toggling answer (code 3).
  const bool wasSelected = sender.isSelected();
  // The screen's handling of the answer goes through replies_, wrapped before the request is sent.
  auto onScreen = replies_.wrap([this, wasSelected](AddRemoveStatus status) {
    favoriteDidChange(static_cast<int>(status), wasSelected);
  });
  // The mark ends first, in the service's callback itself, so the next heart change is allowed
  // whatever the wrapped screen handler then does.
  FolioItemService::favoriteFolioItem(folioItem_->id,
                                      [mark, onScreen](AddRemoveStatus status, auto) {
                                        mark->end();
                                        onScreen(status);
                                      });
}

void FolioDetailVC::favoriteDidChange(int code, bool wasSelected) {
  // Status codes as ints: 0 marks favourite, 1 unmarks, 3 flips the state held before the tap; any
  // other code returns with the model and the button untouched.
  bool favorite = false;
  switch (code) {
    case 0:
      favorite = true;
      break;
    case 1:
      favorite = false;
      break;
    case 3:
      favorite = !wasSelected;
      break;
    default:
      return;
  }
  // The button is not set here: the posted notification reaches this screen's own
  // didUpdateFavoriteFolioItem, which calls showFavorite, and every other observer of the
  // lookbook.
  folioItem_->isFavorited = favorite;
  kit::NotificationCenter::defaultCenter().post(
      NotificationName::didUpdateFavoriteFolioItem, nullptr,
      {{UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folioItem_)}});
}

void FolioDetailVC::didUpdateFavoriteFolioItem(const kit::Notification& notification) {
  // Only the heart is redrawn; a notification for another lookbook, or naming none, is ignored.
  const auto changed = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  if (changed && changed->id == folioItem_->id)
    showFavorite(changed->isFavorited);
}

void FolioDetailVC::didUpdateFolioItem(const kit::Notification& notification) {
  const auto changed = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  // After matching ids the screen redraws from its own folioItem_, not from the object in the
  // notification.
  if (changed && changed->id == folioItem_->id)
    reloadFolioItem();
}

void FolioDetailVC::showEditOptions() {
  // The sheet is for the member's own lookbooks only; anyone else gets a one-line alert.
  if (!isOwnLookbook()) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, LookbookTexts::kNotOwnerMessage, this);
    return;
  }
  // The actions hold weak references, so a sheet left open does not keep the screen alive.
  std::weak_ptr<FolioDetailVC> weak = sharedAs<FolioDetailVC>();
  auto sheet = kit::AlertController::make(std::nullopt, std::nullopt,
                                          kit::AlertControllerStyle::actionSheet);
  sheet->addAction(std::make_shared<kit::AlertAction>(kEditAction, kit::AlertActionStyle::default_,
                                                      [weak](const kit::AlertAction&) {
                                                        if (auto self = weak.lock())
                                                          self->editFolioItem();
                                                      }));
  sheet->addAction(std::make_shared<kit::AlertAction>(
      kDeleteAction, kit::AlertActionStyle::destructive, [weak](const kit::AlertAction&) {
        if (auto self = weak.lock())
          self->confirmDeleteFolioItem();
      }));
  sheet->addAction(std::make_shared<kit::AlertAction>("Cancel", kit::AlertActionStyle::cancel));
  present(sheet, true);
}

void FolioDetailVC::editFolioItem() {
  // Ownership is checked again, since the sheet's action runs later.
  if (isOwnLookbook())
    EditFolioNav::start(folioItem_, *this);
}

void FolioDetailVC::confirmDeleteFolioItem() {
  // Weak: a screen that has gone by the time of the confirmation skips the delete.
  std::weak_ptr<FolioDetailVC> weak = sharedAs<FolioDetailVC>();
  kelbrin::AlertStore::showConfirmationAlertWithTitle(kDeleteAction, kDeleteMessage, "Cancel",
                                                      kit::AlertActionStyle::cancel, "Confirm",
                                                      this, {}, [weak] {
                                                        if (auto self = weak.lock())
                                                          self->deleteFolioItem();
                                                      });
}

void FolioDetailVC::deleteFolioItem() {
  // Ownership is checked again before anything is sent.
  if (!isOwnLookbook())
    return;
  // Confirming again while the delete is on its way sends nothing more.
  auto mark = InFlight::begin("delete-folio:" + folioItem_->id);
  if (!mark)
    return;
  const auto navigation = navigationController();
  // The progress covers the navigation controller's view when there is one, else this screen's
  // view; folioDidDelete hides it.
  UIUtil::showProgress(navigation ? navigation->view() : view());
  // The screen stays until the service has answered.
  auto self = sharedAs<FolioDetailVC>();
  FolioItemService::deleteFoilo(folioItem_->id,
                                [self, mark](bool success, std::optional<std::string> message) {
                                  mark->end();
                                  self->folioDidDelete(success, std::move(message));
                                });
}

void FolioDetailVC::folioDidDelete(bool success, std::optional<std::string> message) {
  // Hidden on both outcomes.
  UIUtil::hideProgress();
  if (!success) {
    // The service's message is shown when it has one, otherwise a fixed text; the screen stays
    // open.
    kelbrin::AlertStore::okayAlertWithTitle(
        LookbookTexts::kDeleteFailedTitle,
        message && !message->empty() ? *message : LookbookTexts::kDeleteFailedMessage, this);
    return;
  }
  // On success the observers learn of the deletion before the screen goes back.
  kit::NotificationCenter::defaultCenter().post(
      NotificationName::didDeleteFolioItem, nullptr,
      {{UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folioItem_)}});
  goBack(*this, true);
}

void FolioDetailVC::backButtonTapped(kit::Button&) {
  // Leaves the screen the same way as after a deletion.
  goBack(*this, true);
}

}  // namespace tavlin
