#include "src/discovery/ClothItemDetailVC.hpp"

#include <algorithm>
#include <cmath>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/LayerBorder.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/PopoverVC.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/FavoriteResult.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

constexpr char kTitleFontName[] = "AvenirNext-DemiBold";
constexpr char kRetailersFontName[] = "AvenirNext-Bold";
constexpr double kRetailersFontSize = 13;
constexpr double kTitleFontSize = 17;
constexpr double kTitleMinimumFontSize = 13;
constexpr double kSubtitleFontSize = 14;
constexpr double kTabFontSize = 13;
constexpr double kShopNowWidth = 96;
constexpr double kShopNowHeight = 36;
constexpr double kClothItemDetailVCHeartSide = 36;
constexpr double kClothItemDetailVCSideInset = 16;
constexpr double kIndicatorHeight = 2;
// Taps this near the top or the bottom of the pictures do not open the larger picture.
constexpr double kSlideTapTopMargin = 104;
constexpr double kSlideTapBottomMargin = 60;
// A fling on a page faster than this (points per millisecond) expands or collapses the header.
constexpr double kFlingVelocity = 1;
constexpr double kPullDownOffset = -10;
constexpr char kTabTitles[ClothItemDetailVC::kPageCount][16] = {"Details", "Comments", "Similar"};
constexpr kit::Color kClothItemDetailVCLightGray{0.75, 0.75, 0.75, 1};

bool holdsItem(const FolioItem& folio, const std::string& id) {
  return std::any_of(folio.clothItems.begin(), folio.clothItems.end(),
                     [&](const auto& item) { return item && item->id == id; });
}

// The light disc behind the icons over the item's pictures (back, share, view style), so that
// the grey icons stay visible on dark pictures; as large as the buttons, the disc centred.
std::shared_ptr<kit::Image> iconBacking() {
  static const auto image = [] {
    const kit::Size size{44, ClothItemDetailVC::EXPAND_TOP_OFFSET};
    constexpr double kDiameter = 36;
    kit::BitmapContext bitmap(size, false, 2);
    kit::GraphicsContext& g = bitmap.context();
    g.setFillColor(kit::Color::white().withAlphaComponent(0.85));
    g.beginPath();
    g.addEllipse(kit::Rect((size.width - kDiameter) / 2, (size.height - kDiameter) / 2, kDiameter,
                           kDiameter));
    g.fillPath();
    return bitmap.image();
  }();
  return image;
}

// A named picture of the app's resources, or, when the resources have none, a simple line
// drawing of it in grey (white for the add button).
std::shared_ptr<kit::Image> iconNamed(const std::string& name) {
  if (auto image = kit::Image::named(name))
    return image;
  constexpr double s = 24;
  kit::BitmapContext bitmap({s, s}, false, 2);
  kit::GraphicsContext& g = bitmap.context();
  const bool add = name == ClothItemDetailVC::kAddImageName;
  g.setStrokeColor(add ? kit::Color::white() : kit::Color::darkGray());
  g.setLineWidth(2);
  g.beginPath();
  if (add) {
    g.moveTo({s / 2, 5});
    g.addLineTo({s / 2, s - 5});
    g.moveTo({5, s / 2});
    g.addLineTo({s - 5, s / 2});
  } else if (name == "store") {
    g.addRect(kit::Rect(5, 10, s - 10, s - 14));
    g.moveTo({3, 10});
    g.addLineTo({6, 4});
    g.addLineTo({s - 6, 4});
    g.addLineTo({s - 3, 10});
  } else if (name == "share") {
    g.moveTo({8, 10});
    g.addLineTo({5, 10});
    g.addLineTo({5, s - 3});
    g.addLineTo({s - 5, s - 3});
    g.addLineTo({s - 5, 10});
    g.addLineTo({s - 8, 10});
    g.moveTo({s / 2, 15});
    g.addLineTo({s / 2, 2});
    g.moveTo({s / 2 - 4, 6});
    g.addLineTo({s / 2, 2});
    g.addLineTo({s / 2 + 4, 6});
  } else {  // text: three lines
    for (double y : {6.0, 12.0, 18.0}) {
      g.moveTo({4, y});
      g.addLineTo({y == 18.0 ? s - 10 : s - 4, y});
    }
  }
  g.strokePath();
  return bitmap.image();
}

}  // namespace

ClothItemDetailVC::ClothItemDetailVC(std::shared_ptr<ClothItem> clothItem)
    : clothItem_(std::move(clothItem)) {}

ClothItemDetailVC::~ClothItemDetailVC() = default;

std::shared_ptr<kit::ViewController> ClothItemDetailVC::presenter() {
  return std::static_pointer_cast<kit::ViewController>(shared_from_this());
}

double ClothItemDetailVC::screenSide() const {
  const kit::Rect screen = kit::Screen::main().bounds();
  return std::min(screen.width(), screen.height());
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

  buildInfoItems();
  infoTableView_->reloadData();
  loadComments();
}

void ClothItemDetailVC::buildViews() {
  const auto self = std::static_pointer_cast<ClothItemDetailVC>(shared_from_this());
  view()->setBackgroundColor(kit::Color::white());
  view()->setClipsToBounds(true);

  headerContainer_ = std::make_shared<kit::View>();
  headerContainer_->accessibilityIdentifier = kHeaderIdentifier;
  headerContainer_->setBackgroundColor(kit::Color::white());
  view()->addSubview(headerContainer_);
  itemImageView_ = std::make_shared<kit::ImageView>();
  itemImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
  itemImageView_->setImage(clothItem_ ? clothItem_->image : nullptr);
  headerContainer_->addSubview(itemImageView_);
  slideImageContainer_ = std::make_shared<kit::View>();
  slideImageContainer_->accessibilityIdentifier = kSlidesIdentifier;
  headerContainer_->addSubview(slideImageContainer_);

  // The lookbook deck's container and its style button come first: the container lies behind
  // the pages, and choosing the first tab hides the button.
  folioContainer_ = std::make_shared<kit::View>();
  folioContainer_->accessibilityIdentifier = kFolioContainerIdentifier;
  view()->addSubview(folioContainer_);
  viewStyleButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  viewStyleButton_->accessibilityIdentifier = kViewStyleButtonIdentifier;
  viewStyleButton_->setImage(iconNamed(kGridImageName), kit::ControlState::normal);
  viewStyleButton_->addTarget(self, &ClothItemDetailVC::viewStyleButtonTapped,
                              kit::ControlEvent::touchUpInside);

  buildTitleArea();
  buildTabBar();
  buildPages();
  buildCommentBox();

  // The back and share buttons stay at the top while the header moves away under them; the
  // status bar's strip stays plain.
  statusBarView_ = std::make_shared<kit::View>();
  statusBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(statusBarView_);
  topBar_ = std::make_shared<kit::View>();
  view()->addSubview(topBar_);
  backButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  backButton_->accessibilityIdentifier = kBackButtonIdentifier;
  backButton_->setTitle("\u2039", kit::ControlState::normal);
  backButton_->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  backButton_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 34));
  backButton_->addTarget(self, &ClothItemDetailVC::backButtonTapped,
                         kit::ControlEvent::touchUpInside);
  topBar_->addSubview(backButton_);
  shareButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  shareButton_->accessibilityIdentifier = kShareButtonIdentifier;
  shareButton_->setImage(iconNamed("share"), kit::ControlState::normal);
  shareButton_->addTarget(self, &ClothItemDetailVC::shareButtonTapped,
                          kit::ControlEvent::touchUpInside);
  topBar_->addSubview(shareButton_);
  topBar_->addSubview(viewStyleButton_);
  for (const auto& button : {backButton_, shareButton_, viewStyleButton_})
    button->setBackgroundImage(iconBacking(), kit::ControlState::normal);

  for (const auto& container : {headerContainer_, titleLabelContainer_}) {
    container->setUserInteractionEnabled(true);
    for (const auto direction : {kit::SwipeGestureRecognizer::Direction::up,
                                 kit::SwipeGestureRecognizer::Direction::down}) {
      auto swipe = std::make_shared<kit::SwipeGestureRecognizer>();
      swipe->setDirection(direction);
      swipe->addTarget(self, &ClothItemDetailVC::headerContainerSwiped);
      container->addGestureRecognizer(swipe);
    }
  }
  viewDidLayoutSubviews();
}

void ClothItemDetailVC::buildTitleArea() {
  const auto self = std::static_pointer_cast<ClothItemDetailVC>(shared_from_this());
  titleLabelContainer_ = std::make_shared<kit::View>();
  titleLabelContainer_->accessibilityIdentifier = kTitleContainerIdentifier;
  titleLabelContainer_->setBackgroundColor(kit::Color::white());
  view()->addSubview(titleLabelContainer_);
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleLabelIdentifier;
  titleLabel_->setFont(kit::Font::namedOrSystem(kTitleFontName, kTitleFontSize));
  titleLabel_->setText(clothItem_ ? clothItem_->subtitle.value_or("") : std::string());
  titleLabelContainer_->addSubview(titleLabel_);
  subtitleLabel_ = std::make_shared<kit::Label>();
  subtitleLabel_->accessibilityIdentifier = kSubtitleLabelIdentifier;
  subtitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", kSubtitleFontSize));
  subtitleLabel_->setTextColor(kit::Color::darkGray());
  subtitleLabel_->setText(clothItem_ ? clothItem_->priceText() : std::string());
  titleLabelContainer_->addSubview(subtitleLabel_);

  favoritedButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  favoritedButton_->accessibilityIdentifier = kFavoritedButtonIdentifier;
  ClothItemView::showHeartStates(*favoritedButton_);
  favoritedButton_->addTarget(self, &ClothItemDetailVC::favoritedButtonTapped,
                              kit::ControlEvent::touchUpInside);
  // Held, the heart offers the item's lookbooks instead of the favourite.
  auto keepInFolios = std::make_shared<kit::LongPressGestureRecognizer>();
  keepInFolios->addTarget(self, &ClothItemDetailVC::favoritedButtonLongPressed);
  favoritedButton_->addGestureRecognizer(keepInFolios);
  titleLabelContainer_->addSubview(favoritedButton_);
  addToFolioButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  addToFolioButton_->accessibilityIdentifier = kAddToFolioButtonIdentifier;
  addToFolioButton_->setBackgroundColor(accentColor);
  addToFolioButton_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  addToFolioButton_->layer().cornerRadius = kClothItemDetailVCHeartSide / 2;
  addToFolioButton_->addTarget(self, &ClothItemDetailVC::addToFolioButtonTapped,
                               kit::ControlEvent::touchUpInside);
  titleLabelContainer_->addSubview(addToFolioButton_);
  shopNowButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  shopNowButton_->accessibilityIdentifier = kShopNowButtonIdentifier;
  shopNowButton_->setTitle(kBuyNowTitle, kit::ControlState::normal);
  shopNowButton_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  shopNowButton_->setBackgroundColor(kit::Color::black());
  shopNowButton_->titleLabel()->setTextAlignment(kit::TextAlignment::center);
  shopNowButton_->titleLabel()->setNumberOfLines(2);
  shopNowButton_->titleLabel()->setFont(kit::Font::namedOrSystem(kTitleFontName, kTabFontSize));
  shopNowButton_->addTarget(self, &ClothItemDetailVC::showNowButtonTapped,
                            kit::ControlEvent::touchUpInside);
  titleLabelContainer_->addSubview(shopNowButton_);
  kelbrin::addBorder(*titleLabelContainer_, kelbrin::RectEdge::bottom, 0, 0,
                     kClothItemDetailVCLightGray, 0.5, screenSide(),
                     kit::Size{screenSide(), TABBAR_HEADER_DISTANCE});

  // Lookbook edit mode shows the add button in place of the heart.
  const bool editing = Screens::shared().editFolioNavEditor() != nullptr ||
                       Screens::shared().editFolioVC() != nullptr;
  favoritedButton_->setHidden(editing);
  addToFolioButton_->setHidden(!editing);
  if (editing && Screens::shared().editFolioVC())
    showFolioState();
  showFavorite(clothItem_ && clothItem_->isFavorited);
}

void ClothItemDetailVC::buildTabBar() {
  const auto self = std::static_pointer_cast<ClothItemDetailVC>(shared_from_this());
  tabBarView_ = std::make_shared<kit::View>();
  tabBarView_->accessibilityIdentifier = kTabBarIdentifier;
  tabBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(tabBarView_);
  kelbrin::UIUtil::addShadowTo(*tabBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               screenSide(), 4, kit::Color::black());
  for (int page = 0; page < kPageCount; ++page) {
    auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
    button->accessibilityIdentifier =
        std::string(kTabButtonIdentifierPrefix) + std::to_string(page);
    button->setTag(page);
    button->setTitle(kTabTitles[page], kit::ControlState::normal);
    button->setTitleColor(kClothItemDetailVCLightGray, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::namedOrSystem(kTitleFontName, kTabFontSize));
    button->addTarget(self, &ClothItemDetailVC::tabBarButtonTapped,
                      kit::ControlEvent::touchUpInside);
    tabBarView_->addSubview(button);
    tabBarButtons_.push_back(button);
  }
  tabBarIndicator_ = std::make_shared<kit::View>();
  tabBarIndicator_->accessibilityIdentifier = kTabIndicatorIdentifier;
  tabBarIndicator_->setBackgroundColor(accentColor);
  tabBarIndicator_->setAlpha(0);
  tabBarView_->addSubview(tabBarIndicator_);
  setSelectedTabBarButton(tabBarButtons_.front());
}

void ClothItemDetailVC::buildPages() {
  const auto self = std::static_pointer_cast<ClothItemDetailVC>(shared_from_this());
  pageScrollView_ = std::make_shared<kit::ScrollView>();
  pageScrollView_->accessibilityIdentifier = kPageScrollIdentifier;
  pageScrollView_->isPagingEnabled = true;
  // A tap on the current tab opens or closes the detail; another tab's tap shows the comment box
  // for the comments' page only, and ends editing for the others.
  tabFollower_.pages = pageScrollView_;
  tabFollower_.tabCount = kPageCount;
  tabFollower_.onCurrentTabTap = [this] {
    setDetailViewExpanded(tabBarTop_ != EXPAND_TOP_OFFSET + TABBAR_HEADER_DISTANCE);
  };
  tabFollower_.willScrollToTab = [this](int tab) {
    if (tab != 1)
      view()->endEditing(true);
    showCommentBox(tab == 1);
  };
  tabFollower_.tabPageOffset = [this](int tab, double) {
    return PagedTabs::pageOffset(tab, screenSide());
  };
  tabFollower_.moveIndicator = [this](double centre) {
    tabBarIndicatorCenter_ = centre;
    const kit::Rect frame = tabBarIndicator_->frame();
    tabBarIndicator_->setFrame(kit::Rect(centre, frame.origin.y, frame.width(), kIndicatorHeight));
  };
  tabFollower_.selectTab = [this](int tab) { setTabBarIndex(tab); };
  pageScrollView_->setDelegate(std::shared_ptr<kit::ScrollViewDelegate>(
      std::static_pointer_cast<kit::TableViewDelegate>(self)));
  view()->addSubview(pageScrollView_);

  infoTableView_ = std::make_shared<kit::TableView>();
  infoTableView_->accessibilityIdentifier = kInfoTableIdentifier;
  infoTableView_->setDataSource(self);
  infoTableView_->setDelegate(self);
  infoTableView_->registerCell<UserInfoCell>(UserInfoCell::kReuseIdentifier);
  infoTableView_->rowHeight = kit::TableView::automaticDimension;
  infoTableView_->estimatedRowHeight = 60;
  pageScrollView_->addSubview(infoTableView_);

  commentTableView_ = std::make_shared<kit::TableView>();
  commentTableView_->accessibilityIdentifier = kCommentTableIdentifier;
  commentTableView_->setDataSource(self);
  commentTableView_->setDelegate(self);
  commentTableView_->setTableFooterView(std::make_shared<kit::View>());
  commentTableView_->registerCell(kCommentCellIdentifier, [] {
    return std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::subtitle,
                                                kCommentCellIdentifier);
  });
  commentTableView_->rowHeight = kit::TableView::automaticDimension;
  commentTableView_->estimatedRowHeight = 50;
  pageScrollView_->addSubview(commentTableView_);

  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  similarItemsCollectionView_ = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
  similarItemsCollectionView_->accessibilityIdentifier = kSimilarItemsIdentifier;
  similarItemsCollectionView_->setBackgroundColor(kit::Color::white());
  similarItemsCollectionView_->setDataSource(self);
  similarItemsCollectionView_->setDelegate(self);
  similarItemsCollectionView_->registerCell<ClothItemCollectionCell>(
      ClothItemCollectionCell::kReuseIdentifier);
  pageScrollView_->addSubview(similarItemsCollectionView_);
}

void ClothItemDetailVC::viewDidLayoutSubviews() {
  const kit::Rect b = view()->bounds();
  const double side = screenSide();
  const double top = statusBarHeight;
  const double headerHeight = side + headerExtraHeight_;
  const double titleTop = top + tabBarTop_ - TABBAR_HEADER_DISTANCE;
  statusBarView_->setFrame(kit::Rect(0, 0, b.width(), top));
  topBar_->setFrame(kit::Rect(0, top, b.width(), EXPAND_TOP_OFFSET));
  backButton_->setFrame(kit::Rect(4, 0, 44, EXPAND_TOP_OFFSET));
  shareButton_->setFrame(kit::Rect(b.width() - 48, 0, 44, EXPAND_TOP_OFFSET));
  headerContainer_->setFrame(kit::Rect(0, titleTop - headerHeight, b.width(), headerHeight));
  itemImageView_->setFrame(headerContainer_->bounds());
  slideImageContainer_->setFrame(headerContainer_->bounds());
  if (slideImagesView_)
    slideImagesView_->setFrame(slideImageContainer_->bounds());
  viewStyleButton_->setFrame(kit::Rect(b.width() - 96, 0, 44, EXPAND_TOP_OFFSET));

  titleLabelContainer_->setFrame(kit::Rect(0, titleTop, b.width(), TABBAR_HEADER_DISTANCE));
  const double buttonsLeft = b.width() - kClothItemDetailVCSideInset - kShopNowWidth;
  const double heartLeft = buttonsLeft - 8 - kClothItemDetailVCHeartSide;
  const double textWidth = std::max(0.0, heartLeft - 8 - kClothItemDetailVCSideInset);
  titleLabel_->setFrame(kit::Rect(kClothItemDetailVCSideInset, 14, textWidth, 26));
  // A long name shrinks to the room beside the heart, down to a size still easily read, before
  // it is cut.
  titleLabel_->setFont(kit::Font::namedOrSystem(kTitleFontName, kTitleFontSize));
  const double nameWidth = titleLabel_->sizeThatFits({0, 26}).width;
  if (nameWidth > textWidth && nameWidth > 0) {
    const double fitted = std::floor(kTitleFontSize * textWidth / nameWidth * 2) / 2;
    titleLabel_->setFont(
        kit::Font::namedOrSystem(kTitleFontName, std::max(kTitleMinimumFontSize, fitted)));
  }
  subtitleLabel_->setFrame(kit::Rect(kClothItemDetailVCSideInset, 42, textWidth, 22));
  const double middle = (TABBAR_HEADER_DISTANCE - kClothItemDetailVCHeartSide) / 2;
  favoritedButton_->setFrame(
      kit::Rect(heartLeft, middle, kClothItemDetailVCHeartSide, kClothItemDetailVCHeartSide));
  addToFolioButton_->setFrame(kit::Rect(heartLeft - 24, middle, kClothItemDetailVCHeartSide + 24,
                                        kClothItemDetailVCHeartSide));
  shopNowButton_->setFrame(kit::Rect(buttonsLeft, (TABBAR_HEADER_DISTANCE - kShopNowHeight) / 2,
                                     kShopNowWidth, kShopNowHeight));

  const double tabTop = top + tabBarTop_;
  tabBarView_->setFrame(kit::Rect(0, tabTop, b.width(), kTabBarHeight));
  const double tabWidth = side / kPageCount;
  for (std::size_t i = 0; i < tabBarButtons_.size(); ++i)
    tabBarButtons_[i]->setFrame(
        kit::Rect(tabWidth * static_cast<double>(i), 0, tabWidth, kTabBarHeight));
  tabBarIndicator_->setFrame(kit::Rect(tabBarIndicatorCenter_, kTabBarHeight - kIndicatorHeight,
                                       tabWidth, kIndicatorHeight));

  const double pagesTop = tabTop + kTabBarHeight;
  const double pagesHeight = std::max(0.0, b.height() - pagesTop);
  // The lookbook deck lies behind the pages, as high as the expanded pages are.
  folioContainer_->setFrame(kit::Rect(0, pagesTop, side, folioContainerHeight()));
  if (folioDazzoableView_)
    folioDazzoableView_->setFrame(folioContainer_->bounds());
  pageScrollView_->setFrame(kit::Rect(0, pagesTop, b.width(), pagesHeight));
  pageScrollView_->setContentSize(kit::Size(side * kPageCount, pagesHeight));
  infoTableView_->setFrame(kit::Rect(0, 0, side, pagesHeight));
  commentTableView_->setFrame(kit::Rect(side, 0, side, pagesHeight));
  similarItemsCollectionView_->setFrame(kit::Rect(side * 2, 0, side, pagesHeight));

  const double boxHeight = commentBoxHeight_;
  commentsSectionView_->setFrame(
      kit::Rect(0, b.height() - commentSectionBottom_ - boxHeight - view()->safeAreaInsets().bottom,
                b.width(), boxHeight + view()->safeAreaInsets().bottom));
  const double postWidth = 56;
  cancelEditButton_->setFrame(kit::Rect(8, 0, 56, boxHeight));
  commentTextView_->setFrame(kit::Rect(
      commentTextLeading_, 6, std::max(0.0, b.width() - commentTextLeading_ - postWidth - 8),
      std::max(0.0, boxHeight - 12)));
  postButton_->setFrame(kit::Rect(b.width() - postWidth - 4, 0, postWidth, boxHeight));
}

void ClothItemDetailVC::animateLayout(double duration) {
  kit::View::animate(duration, [this] { viewDidLayoutSubviews(); });
}

// --- Appearance and the header ---

void ClothItemDetailVC::viewWillAppear(bool) {
  if (!detailViewExpanded_ && slideImagesView_)
    playSlideVideo();
  if (firstAppearView_) {
    firstAppearView_ = false;
    tabBarIndicator_->setAlpha(1);
    setupSlides();
  }
  setupFolioDazzoableView();
}

void ClothItemDetailVC::viewWillDisappear(bool) {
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

void ClothItemDetailVC::setupSlides() {
  // The item's detail pictures, one page each; without them its own picture followed by the
  // stock pictures "cloth0" to "cloth8" that the resources hold. An item video follows the last.
  const auto self = std::static_pointer_cast<ClothItemDetailVC>(shared_from_this());
  slideImagesView_ = ImageSlideView::fromNib(slideImageContainer_->bounds());
  if (!clothItem_->detailImageURLs.empty()) {
    slideImagesView_->coverImageURLs = clothItem_->detailImageURLs;
  } else {
    std::vector<std::shared_ptr<kit::Image>> images;
    if (clothItem_->image)
      images.push_back(clothItem_->image);
    for (int index = 0; index <= kStockSlideCount; ++index) {
      if (auto stock = kit::Image::named("cloth" + std::to_string(index)))
        images.push_back(std::move(stock));
    }
    slideImagesView_->coverImages = std::move(images);
  }
  slideImagesView_->itemVideoUrlString = clothItem_->videoURLString;
  slideImagesView_->imageContentMode = kit::ContentMode::scaleAspectFit;
  slideImagesView_->delegate = std::static_pointer_cast<ImageSlideViewDelegate>(self);
  slideImagesView_->showPageIndicator = false;
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &ClothItemDetailVC::slideImagesViewTapped);
  tap->setDelegate(std::static_pointer_cast<kit::GestureRecognizerDelegate>(self));
  slidesTap_ = tap;
  slideImagesView_->addGestureRecognizer(tap);
  slideImageContainer_->addSubview(slideImagesView_);
  slideImagesView_->reloadData();
  itemImageView_->setHidden(true);
}

bool ClothItemDetailVC::gestureRecognizerShouldRecognizeSimultaneously(
    kit::GestureRecognizer& recognizer,
    kit::GestureRecognizer&) {
  return &recognizer == slidesTap_.lock().get();
}

std::shared_ptr<FeaturedHeaderCollectionCell> ClothItemDetailVC::firstVisibleSlideCell() const {
  if (!slideImagesView_)
    return nullptr;
  const auto visible = slideImagesView_->collectionView()->visibleCells();
  return visible.empty() ? nullptr
                         : std::dynamic_pointer_cast<FeaturedHeaderCollectionCell>(visible.front());
}

void ClothItemDetailVC::playSlideVideo() {
  if (const auto cell = firstVisibleSlideCell())
    cell->playVideo();
}

void ClothItemDetailVC::pauseSlideVideo() {
  if (const auto cell = firstVisibleSlideCell())
    cell->pauseVideo();
}

void ClothItemDetailVC::appDidBecomeActive() {
  if (isViewLoaded() && view()->window() && !detailViewExpanded_ && slideImagesView_)
    playSlideVideo();
}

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

void ClothItemDetailVC::slideImagesViewTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  const double y = recognizer.location(slideImageContainer_.get()).y;
  if (y > kSlideTapTopMargin && y < slideImageContainer_->bounds().height() - kSlideTapBottomMargin)
    showItemImagePopover();
}

void ClothItemDetailVC::slideImagesViewTwoFingersTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  if (!slideImagesView_)
    return;
  slideImagesView_->imageContentMode =
      slideImagesView_->imageContentMode == kit::ContentMode::scaleAspectFill
          ? kit::ContentMode::scaleAspectFit
          : kit::ContentMode::scaleAspectFill;
  slideImagesView_->reloadData();
}

void ClothItemDetailVC::viewClothImageButtonTapped(kit::Button&) {
  showItemImagePopover();
}

void ClothItemDetailVC::showItemImagePopover() {
  const auto image = slideImagesView_ ? slideImagesView_->currentImage() : nullptr;
  // A picture without a width cannot be sized; nothing opens.
  if (!image || image->size().width <= 0)
    return;
  auto popover = std::make_shared<kelbrin::PopoverVC>(kelbrin::PopoverVC::PopoverType::image);
  popover->image = image;
  popover->imageContentMode = slideImagesView_->imageContentMode;
  const double width = 0.95 * screenSide();
  const double height = width * image->size().height / image->size().width;
  const kit::Rect source(slideImageContainer_->bounds().midX(), 40, 0, 0);
  (void)popover->presentPopOver(this, slideImageContainer_, source,
                                kelbrin::PopoverVC::ArrowDirection::none, width, height,
                                kit::Color::white());
}

// --- Tabs and pages ---

void ClothItemDetailVC::setSelectedTabBarButton(const std::shared_ptr<kit::Button>& button) {
  if (selectedTabBarButton_)
    selectedTabBarButton_->setTitleColor(kClothItemDetailVCLightGray, kit::ControlState::normal);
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

void ClothItemDetailVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  tabFollower_.scrolled(scrollView);
}

void ClothItemDetailVC::scrollViewWillEndDragging(kit::ScrollView& scrollView,
                                                  kit::Point velocity,
                                                  kit::Point&) {
  if (&scrollView == pageScrollView_.get())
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

// --- Information rows ---

void ClothItemDetailVC::buildInfoItems() {
  if (!clothItem_)
    return;
  if (const auto& designer = clothItem_->designer)
    infoItems_.push_back({nullptr, designer->profileImageURL, designer->fullName, nullptr, {}});
  std::string description =
      clothItem_->itemDescriptionHtml.value_or(clothItem_->itemDescription.value_or(""));
  infoItems_.push_back({iconNamed("text"), {}, description, nullptr, {}});
  if (clothItem_->stores && !clothItem_->stores->empty()) {
    infoItems_.push_back({iconNamed("store"), {}, std::string(kRetailersText), nullptr, {}});
    for (const auto& store : *clothItem_->stores)
      infoItems_.push_back({nullptr, store.imageURL, store.name, nullptr, store.mainURL});
  }
}

int ClothItemDetailVC::numberOfRowsInSection(kit::TableView& table, int) {
  if (&table == commentTableView_.get())
    return static_cast<int>(comments_.size());
  return static_cast<int>(infoItems_.size());
}

std::shared_ptr<kit::TableViewCell> ClothItemDetailVC::cellForRowAt(kit::TableView& table,
                                                                    const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (&table == commentTableView_.get())
    return commentCell(table, path);
  auto cell = std::dynamic_pointer_cast<UserInfoCell>(
      table.dequeueReusableCell(UserInfoCell::kReuseIdentifier, path));
  if (!cell || row >= infoItems_.size())
    return std::make_shared<kit::TableViewCell>();
  const InfoItem& info = infoItems_[row];
  cell->setDelegate(std::static_pointer_cast<ClothItemDetailVC>(shared_from_this()));
  if (info.icon)
    cell->configure(info.icon, info.text.value_or(""), info.extraIcon);
  else
    cell->configure(info.text.value_or(""), info.extraIcon);
  // The retailers are listed tightly under their header, which is set in bold.
  const auto retailers = std::find_if(infoItems_.begin(), infoItems_.end(),
                                      [](const auto& item) { return item.text == kRetailersText; });
  const auto firstRetailer = static_cast<std::size_t>(retailers - infoItems_.begin());
  if (retailers != infoItems_.end() && row >= firstRetailer) {
    if (row == firstRetailer)
      cell->infoHtml()->setHTML(std::string("<b>") + kRetailersText + "</b>");
    cell->infoTopPaddingConstr = 10;
    cell->infoBottomPaddingConstr = 0;
    cell->iconTopPaddingConstr = 10;
  }
  return cell;
}

void ClothItemDetailVC::didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) {
  table.deselectRow(path, true);
  if (&table != infoTableView_.get())
    return;
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= infoItems_.size())
    return;
  if (row == 0 && clothItem_->designer) {
    const auto& username = clothItem_->designer->username;
    const auto& designers = Factory::shared().designers();
    const auto cached = std::find_if(designers.begin(), designers.end(),
                                     [&](const auto& d) { return d && d->username == username; });
    if (cached != designers.end())
      UIUtil::showDesigner(*cached, presenter());
    return;
  }
  if (const auto& address = infoItems_[row].actionURL)
    confirmLeavingApp(*address);
}

void ClothItemDetailVC::userInfoCellDidTapExtraIcon(UserInfoCell&) {
  confirmLeavingApp(kExtraIconAddress);
}

void ClothItemDetailVC::confirmLeavingApp(const std::string& address) {
  // Only web addresses leave the app, and only after the person agrees.
  const auto url = WebLink::openableURL(address);
  if (!url || *url != address || !kit::Application::shared().canOpenURL(*url))
    return;
  kelbrin::AlertStore::showConfirmationAlertWithTitle(
      kLeaveAppTitle, kLeaveAppMessage, "No", kit::AlertActionStyle::cancel, "Yes", this, {},
      [url = *url] { kit::Application::shared().open(url); });
}

// --- Shop now, favourite, lookbook, share ---

void ClothItemDetailVC::showNowButtonTapped(kit::Button&) {
  constexpr char kLabel[] = "showNowButtonTapped(_:)";
  ClothItemService::logShopNowEvent(clothItem_->id, [kLabel](bool success) {
    kelbrin::Log::log(
        success ? "Logged shop now event sucessfully." : "Failed to log shop now event.",
        kelbrin::Log::Level::trace, kLabel);
  });
  const auto& shopURL = clothItem_->shopURL;
  const auto url = shopURL ? WebLink::openableURL(*shopURL) : std::nullopt;
  if (url && *url == *shopURL && kit::Application::shared().canOpenURL(*url)) {
    confirmLeavingApp(*url);
    return;
  }
  kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kNoShopURLMessage, this);
}

void ClothItemDetailVC::showFavorite(bool favorite) {
  favoritedButton_->setSelected(favorite);
  favoritedButton_->setTintColor(favorite ? favoritedTintColor : unfavoritedTintColor);
}

void ClothItemDetailVC::favoritedButtonTapped(kit::Button& sender) {
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, this);
    return;
  }
  if (favoritedButtonLocked_)
    return;
  // Shared with every other heart of the item (the cards it came from).
  auto mark = InFlight::begin(InFlight::favoriteItemKey(clothItem_->id));
  if (!mark)
    return;
  favoritedButtonLocked_ = true;
  std::weak_ptr<kit::Button> button =
      std::static_pointer_cast<kit::Button>(sender.shared_from_this());
  auto onScreen = replies_.wrap([this, button](AddRemoveStatus status) {
    favoritedButtonLocked_ = false;
    const auto tapped = button.lock();
    const auto favorite = favoriteAfter(status, tapped && tapped->isSelected());
    if (!favorite)
      return;
    clothItem_->isFavorited = *favorite;
    kit::NotificationCenter::defaultCenter().post(
        NotificationName::didUpdateFavoriteClothItem, nullptr,
        {{UserInfoKey::kClothItem, std::static_pointer_cast<kit::Object>(clothItem_)}});
  });
  ClothItemService::favoriteClothItem(
      clothItem_->id, [mark, onScreen](AddRemoveStatus status, std::optional<std::string>) {
        mark->end();
        onScreen(status);
      });
}

void ClothItemDetailVC::favoritedButtonLongPressed(kit::LongPressGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::began)
    return;
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(kSignedOutTitle, kSignedOutMessage, this);
    return;
  }
  const auto& make = Screens::shared().makeQuickOptionsVC;
  auto sheet = make ? make(clothItem_) : nullptr;
  if (!sheet)
    return;
  sheet->modalPresentationStyle = kit::ModalPresentationStyle::overFullScreen;
  present(sheet, true);
}

void ClothItemDetailVC::didUpdateFavoriteClothItem(const kit::Notification& notification) {
  const auto changed = notification.userInfoObject<ClothItem>(UserInfoKey::kClothItem);
  if (!changed || changed->id != clothItem_->id)
    return;
  showFavorite(changed->isFavorited);
  clothItem_->isFavorited = changed->isFavorited;
}

std::shared_ptr<FolioEditor> ClothItemDetailVC::folioEditor() const {
  if (auto editor = Screens::shared().editFolioVC())
    return editor;
  kelbrin::Log::log("edit folio vc is nil...", kelbrin::Log::Level::warning,
                    "addToFolioButtonTapped(_:)");
  return Screens::shared().editFolioNavEditor();
}

void ClothItemDetailVC::showFolioState() {
  const auto editor = Screens::shared().editFolioVC();
  const auto folio = editor ? editor->folioItem() : nullptr;
  const bool added = folio && holdsItem(*folio, clothItem_->id);
  addToFolioButton_->setTitle(added ? kAddedTitle : "", kit::ControlState::normal);
  addToFolioButton_->setImage(added ? nullptr : iconNamed(kAddImageName),
                              kit::ControlState::normal);
}

void ClothItemDetailVC::addToFolioButtonTapped(kit::Button&) {
  const auto editor = folioEditor();
  if (!editor)
    return;
  const auto folio = editor->folioItem();
  if (folio && holdsItem(*folio, clothItem_->id))
    editor->remove(clothItem_);
  else
    editor->add(clothItem_);
}

void ClothItemDetailVC::shareButtonTapped(kit::Button& sender) {
  AppUtil::shareItem(*clothItem_, std::static_pointer_cast<kit::View>(sender.shared_from_this()),
                     this);
}

void ClothItemDetailVC::backButtonTapped(kit::Button&) {
  tavlin::goBack(*this, true);
}

// --- Similar items ---

int ClothItemDetailVC::numberOfItemsInSection(kit::CollectionView&, int) {
  return static_cast<int>(clothItem_->similarItems.size());
}

std::shared_ptr<kit::CollectionViewCell> ClothItemDetailVC::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ClothItemCollectionCell>(
      collectionView.dequeueReusableCell(ClothItemCollectionCell::kReuseIdentifier, path));
  const auto& items = clothItem_->similarItems;
  const auto row = static_cast<std::size_t>(path.item());
  if (!cell || row >= items.size())
    return std::make_shared<kit::CollectionViewCell>();
  if (cell->clothItemView())
    cell->clothItemView()->setDelegate({});
  cell->configure(items[row]);
  cell->setTag(path.item());
  if (cell->clothItemView())
    cell->clothItemView()->addToFolioButton()->setAlpha(0);
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.5, 0.5,
                               kit::Color::black());
  return cell;
}

void ClothItemDetailVC::didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) {
  const auto& items = clothItem_->similarItems;
  const auto row = static_cast<std::size_t>(path.item());
  if (row >= items.size())
    return;
  if (const auto folio = std::dynamic_pointer_cast<FolioItem>(items[row])) {
    if (Screens::shared().showFolioDetail)
      Screens::shared().showFolioDetail(folio, presenter());
    return;
  }
  UIUtil::showClothItem(items[row], presenter());
}

std::optional<kit::Size> ClothItemDetailVC::sizeForItemAt(kit::CollectionView& collectionView,
                                                          kit::CollectionViewLayout&,
                                                          const kit::IndexPath&) {
  const double width = std::max(0.0, (collectionView.bounds().width() - 12) / 2);
  return kit::Size(width, width * ClothItemCollectionCell::kPictureHeightRatio + 68);
}

std::optional<kit::EdgeInsets> ClothItemDetailVC::insetForSectionAt(kit::CollectionView&,
                                                                    kit::CollectionViewLayout&,
                                                                    int section) {
  kelbrin::Log::log("section: " + std::to_string(section), kelbrin::Log::Level::trace,
                    "collectionView(_:layout:insetForSectionAt:)");
  return kit::EdgeInsets(kGridSpacing, kGridSpacing, kGridSpacing, kGridSpacing);
}

}  // namespace tavlin
