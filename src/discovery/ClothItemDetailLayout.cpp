// The item screen's views and their layout: the header, the title area with the heart and
// "Buy Now", the tab bar, the three pages side by side, the lookbook deck's container and the
// buttons over the pictures; and the icons they show.

#include <algorithm>
#include <cmath>

#include "kelbrin/LayerBorder.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Globals.hpp"
#include "src/posts/CommentTableCell.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/BarButtons.hpp"

namespace tavlin {

namespace {

constexpr char kTitleFontName[] = "AvenirNext-DemiBold";
constexpr double kTitleFontSize = 17;
constexpr double kTitleMinimumFontSize = 13;
constexpr double kSubtitleFontSize = 14;
constexpr double kTabFontSize = 13;
constexpr double kShopNowWidth = 96;
constexpr double kShopNowHeight = 36;
constexpr double kClothItemDetailVCHeartSide = 36;
constexpr double kClothItemDetailVCSideInset = 16;
// The room kept above and below the comments page's empty line when the header rises for it.
constexpr double kCommentsLineMargin = 12;
constexpr double kIndicatorHeight = 2;
// In capitals, as every other strip of tabs in the app writes its titles.
constexpr char kTabTitles[ClothItemDetailVC::kPageCount][16] = {"DETAILS", "COMMENTS", "SIMILAR"};

// The light disc behind the icons over the item's pictures (back, share, view style), so that
// the grey icons stay visible on dark pictures; as large as the buttons, the disc centred.
std::shared_ptr<kit::Image> iconBacking() {
  static const auto image = BarButtons::discBacking({44, ClothItemDetailVC::EXPAND_TOP_OFFSET});
  return image;
}

}  // namespace

std::shared_ptr<kit::Image> ClothItemDetailVC::iconNamed(const std::string& name) {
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
  auto image = bitmap.image();
  // A picture drawn for its own name is kept under it, so the name is one the app has.
  if (add || name == "store" || name == "share" || name == "text")
    kit::Image::registerNamed(name, image);
  return image;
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
  backButton_ = BarButtons::back(kBackButtonIdentifier);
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
  hiddenTitleNameLabel_ = std::make_shared<kit::Label>();
  hiddenTitleNameLabel_->setFont(titleLabel_->font());
  hiddenTitleNameLabel_->setText(titleLabel_->text());
  hiddenTitleNameLabel_->setAlpha(0);
  titleLabelContainer_->addSubview(hiddenTitleNameLabel_);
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
  kelbrin::addBorder(*titleLabelContainer_, kelbrin::RectEdge::bottom, 0, 0, kLightGray, 0.5,
                     screenSide(), kit::Size{screenSide(), TABBAR_HEADER_DISTANCE});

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
    button->setTitleColor(kLightGray, kit::ControlState::normal);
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
  // Choosing the first tab hides the style button; before the screen is first shown that is
  // done at once, so that opening an item does not show the button fading away.
  kelbrin::UIUtil::hide(true, *viewStyleButton_, 0, false);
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
  commentTableView_->registerCell<CommentTableCell>(kCommentCellIdentifier);
  commentTableView_->rowHeight = kit::TableView::automaticDimension;
  commentTableView_->estimatedRowHeight = 50;
  pageScrollView_->addSubview(commentTableView_);
  commentsLine_.attach(*commentTableView_, kNoCommentsText, kCommentsLineIdentifier);

  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  similarItemsCollectionView_ = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
  similarItemsCollectionView_->accessibilityIdentifier = kSimilarItemsIdentifier;
  similarItemsCollectionView_->setBackgroundColor(kit::Color::white());
  // Like the tables, it can be pushed up and pulled down when its items fit, so that a drag or the
  // wheel on it moves the header as on the other pages.
  similarItemsCollectionView_->alwaysBounceVertical = true;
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
  const double boxHeight = commentBoxHeight_;
  // A comment on its way takes a line at the box's top.
  const double sendingLine = commentSending_.lineHeight();
  const double boxTop = b.height() - commentSectionBottom_ - boxHeight - sendingLine -
                        view()->safeAreaInsets().bottom;
  // The name, "Buy Now" and the tabs stay whole above the foot of the screen (the tab bar's top,
  // or the safe area's), and while the comment box shows, the comments page keeps above it at
  // least the room its line needs, with a margin above and below: under a picture too tall for
  // that, the header rises by what is missing.
  double lowestTabBarTop = b.height() - view()->safeAreaInsets().bottom - top - kTabBarHeight;
  if (commentBoxShown_)
    lowestTabBarTop = std::min(lowestTabBarTop, boxTop - top - kTabBarHeight -
                                                    commentsLine_.height(side) -
                                                    2 * kCommentsLineMargin);
  const double tabBarTop =
      std::max(EXPAND_TOP_OFFSET + TABBAR_HEADER_DISTANCE, std::min(tabBarTop_, lowestTabBarTop));
  const double titleTop = top + tabBarTop - TABBAR_HEADER_DISTANCE;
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
  hiddenTitleNameLabel_->setFrame(titleLabel_->frame());
  subtitleLabel_->setFrame(kit::Rect(kClothItemDetailVCSideInset, 42, textWidth, 22));
  const double middle = (TABBAR_HEADER_DISTANCE - kClothItemDetailVCHeartSide) / 2;
  favoritedButton_->setFrame(
      kit::Rect(heartLeft, middle, kClothItemDetailVCHeartSide, kClothItemDetailVCHeartSide));
  addToFolioButton_->setFrame(kit::Rect(heartLeft - 24, middle, kClothItemDetailVCHeartSide + 24,
                                        kClothItemDetailVCHeartSide));
  shopNowButton_->setFrame(kit::Rect(buttonsLeft, (TABBAR_HEADER_DISTANCE - kShopNowHeight) / 2,
                                     kShopNowWidth, kShopNowHeight));

  const double tabTop = top + tabBarTop;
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

  commentsSectionView_->setFrame(
      kit::Rect(0, boxTop, b.width(), sendingLine + boxHeight + view()->safeAreaInsets().bottom));
  commentSending_.layout(b.width());
  // The comment box lies over the foot of the comments page: the page's rows and its empty line
  // keep to the room above it.
  kit::EdgeInsets commentsInset = commentTableView_->contentInset();
  commentsInset.bottom = std::max(0.0, b.height() - commentsSectionView_->frame().minY());
  commentTableView_->setContentInset(commentsInset);
  commentsLine_.hostResized();
  const double postWidth = 56;
  cancelEditButton_->setFrame(kit::Rect(8, sendingLine, 56, boxHeight));
  commentTextView_->setFrame(
      kit::Rect(commentTextLeading_, sendingLine + 6,
                std::max(0.0, b.width() - commentTextLeading_ - postWidth - 8),
                std::max(0.0, boxHeight - 12)));
  postButton_->setFrame(kit::Rect(b.width() - postWidth - 4, sendingLine, postWidth, boxHeight));
}

void ClothItemDetailVC::animateLayout(double duration) {
  kit::View::animate(duration, [this] { viewDidLayoutSubviews(); });
}

}  // namespace tavlin
