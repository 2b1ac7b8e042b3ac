#include "src/discovery/FeedVC.hpp"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/api/PostService.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/FeaturedCollectionCell.hpp"
#include "src/discovery/FeedPromoSlideCollectionCell.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/posts/PostRowDelegate.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/SimpleTextCollectionCell.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/VideoStartMute.hpp"
#include "src/ui/WebAddress.hpp"

namespace tavlin {

std::shared_ptr<FeedVC> currentFeedVC;

namespace {

const bool currentFeedVCResetRegistered = kit::registerReset([] { currentFeedVC.reset(); });

constexpr double kFeedVCTitleHeight = 44;
constexpr double kTabBarHeight = 44;
constexpr double kFeedVCIndicatorHeight = 2;
constexpr double kShadowHeight = 4;
constexpr double kTabTitleFontSize = 14;
constexpr char kTabTitleFontName[] = "AvenirNext-DemiBold";
constexpr char kFeedVCTitleFontName[] = "AvenirNext-DemiBold";
constexpr double kFeedVCTitleFontSize = 17;
constexpr double kCoverFade = 0.3;
constexpr std::array<const char*, 2> kPageTitles{"WOMEN", "MEN"};
constexpr std::array<const char*, 2> kGenders{"Women", "Men"};
constexpr char kChipFontName[] = "AvenirNext-Medium";
constexpr double kChipFontSize = 19;
constexpr char kCountryTitleFontName[] = "AvenirNext-DemiBold";
constexpr double kCountryTitleFontSize = 17;
constexpr char kCountryFontName[] = "AvenirNext-Medium";
constexpr double kCountryFontSize = 15;
// Row heights by section; the grids' are square and follow the column width.
constexpr std::array<double, 9> kRowHeights{100, VoteItemSlideCollectionCell::kCellHeight, 40, 0,
                                            40, VoteItemSlideCollectionCell::kCellHeight + 20,
                                            40, 0, 50};
constexpr double kGridSpacing = 12;
constexpr double kGridGap = 4;
constexpr double kHeaderInset = 4;
constexpr double kFirstCarouselBottomPadding = 10;
// The posts table takes at most this share of the space under the title bar.
constexpr double kPostsTableShare = 0.4;
constexpr double kEstimatedPostRowHeight = 480;

bool isGrid(int section) {
  return section == FeedContent::topCategoryGrid || section == FeedContent::featuredCategoryGrid;
}

std::string trimmedText(const std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isspace(c); });
  const auto last = std::find_if_not(text.rbegin(), text.rend(),
                                     [](unsigned char c) { return std::isspace(c); }).base();
  return first < last ? std::string(first, last) : std::string();
}

}  // namespace

// The posts table's data source and delegate: the posts' own rows, through the screen's
// PostRowDelegate.
class FeedVC::PostsTable : public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  explicit PostsTable(FeedVC& owner) : owner_(owner) {}

  int numberOfRowsInSection(kit::TableView&, int) override {
    return static_cast<int>(owner_.posts_.size());
  }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView&,
                                                   const kit::IndexPath& path) override {
    const auto& post = owner_.posts_.posts()[static_cast<std::size_t>(path.row)];
    return owner_.postRows_->row(owner_.feedTableView_, path, post, false);
  }
  std::optional<double> heightForRowAt(kit::TableView&, const kit::IndexPath&) override {
    return std::nullopt;
  }
  void willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) override {
    PostRowDelegate::rowWillDisplay(cell);
  }
  void didEndDisplayingCell(kit::TableView&,
                            kit::TableViewCell& cell,
                            const kit::IndexPath&) override {
    PostRowDelegate::rowDidEndDisplaying(cell);
  }

 private:
  FeedVC& owner_;
};

FeedVC::~FeedVC() {
  kelbrin::Log::log("FeedVC", kelbrin::Log::Level::trace, "dispose");
}

void FeedVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  currentFeedVC = sharedAs<FeedVC>();
  auto root = view();
  root->accessibilityIdentifier = kViewIdentifier;
  root->setBackgroundColor(kit::Color::white());

  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  titleLabel_->setText("Feed");
  titleLabel_->setTextColor(navigationTitleColor());
  titleLabel_->setFont(kit::Font::namedOrSystem(kFeedVCTitleFontName, kFeedVCTitleFontSize));
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  root->addSubview(titleLabel_);
  const auto self = sharedAs<FeedVC>();
  const auto barButton = [&](const char* identifier, const char* title) {
    auto button = std::make_shared<kit::Button>();
    button->accessibilityIdentifier = identifier;
    button->setTitle(std::string(title), kit::ControlState::normal);
    button->setTitleColor(navigationTitleColor(), kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::namedOrSystem(kTabTitleFontName, kTabTitleFontSize));
    root->addSubview(button);
    return button;
  };
  menuButton_ = barButton(kMenuButtonIdentifier, "\u2630");
  menuButton_->addTarget(self, &FeedVC::menuButtonTapped, kit::ControlEvent::touchUpInside);
  searchButton_ = barButton(kSearchButtonIdentifier, "Search");
  searchButton_->addTarget(self, &FeedVC::searchButtonTapped, kit::ControlEvent::touchUpInside);
  // Held, the search button opens the home search.
  auto homeSearch = std::make_shared<kit::LongPressGestureRecognizer>();
  homeSearch->addTarget(self, &FeedVC::searchButtonLongPressed);
  searchButton_->addGestureRecognizer(homeSearch);

  buildPostsTable();
  buildPages();
  buildTabBar();

  loadingContainer_ = std::make_shared<kit::View>();
  loadingContainer_->accessibilityIdentifier = kLoadingCoverIdentifier;
  loadingContainer_->setBackgroundColor(kit::Color::white());
  loadingIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  loadingContainer_->addSubview(loadingIndicator_);
  root->addSubview(loadingContainer_);
  loadingContainer_->setAlpha(1);
  loadingIndicator_->startAnimating();

  sendContentRequests();

  auto& center = kit::NotificationCenter::defaultCenter();
  observers_.push_back(center.addObserver(
      NotificationName::didDeletePost, nullptr,
      replies_.wrap([this](const kit::Notification& n) { didDeletePost(n); })));
  observers_.push_back(center.addObserver(
      NotificationName::didUpdatePost, nullptr,
      replies_.wrap([this](const kit::Notification& n) { didUpdatePost(n); })));
  observers_.push_back(center.addObserver(
      kit::Application::didBecomeActiveNotification, nullptr,
      replies_.wrap([this](const kit::Notification&) {
        postTableAppearance(NotificationName::tableViewDidAppear);
      })));
  observers_.push_back(center.addObserver(
      kit::Application::willResignActiveNotification, nullptr,
      replies_.wrap([this](const kit::Notification&) {
        postTableAppearance(NotificationName::tableViewDidDisappear);
      })));
}

void FeedVC::postTableAppearance(const char* name) {
  if (!isViewLoaded() || !view()->window()) return;
  kit::NotificationCenter::defaultCenter().post(name, feedTableView_);
}

void FeedVC::buildTabBar() {
  tabBarView_ = std::make_shared<kit::View>();
  tabBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(tabBarView_);
  const auto self = sharedAs<FeedVC>();
  for (int page = 0; page < 2; ++page) {
    auto button = std::make_shared<kit::Button>();
    button->setTag(page);
    button->accessibilityIdentifier = kTabButtonIdentifiers[page];
    button->setTitle(std::string(kPageTitles[page]), kit::ControlState::normal);
    button->setTitleColor(page == 0 ? accentColor : kit::Color::lightGray(),
                          kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::namedOrSystem(kTabTitleFontName, kTabTitleFontSize));
    button->addTarget(self, &FeedVC::tabBarButtonTapped, kit::ControlEvent::touchUpInside);
    tabBarView_->addSubview(button);
    tabBarButtons_[page] = button;
  }
  tabBarIndicator_ = std::make_shared<kit::View>();
  tabBarIndicator_->accessibilityIdentifier = kIndicatorIdentifier;
  tabBarIndicator_->setBackgroundColor(accentColor);
  tabBarView_->addSubview(tabBarIndicator_);
  kelbrin::UIUtil::addShadowTo(*tabBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               std::min(view()->bounds().width(), view()->bounds().height()),
                               kShadowHeight, kit::Color::black());
}

void FeedVC::buildPages() {
  scrollView_ = std::make_shared<kit::ScrollView>();
  scrollView_->accessibilityIdentifier = kPagerIdentifier;
  scrollView_->isPagingEnabled = true;
  scrollView_->showsHorizontalScrollIndicator = false;
  scrollView_->bounces = false;
  scrollView_->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(sharedAs<FeedVC>()));
  view()->addSubview(scrollView_);
  const auto screen = view()->bounds();
  const double shortSide = std::min(screen.width(), screen.height());
  for (int page = 0; page < 2; ++page) {
    auto layout = std::make_shared<kit::CollectionViewWaterfallLayout>();
    layout->columnCount = 2;
    layout->minimumColumnSpacing = kGridGap;
    layout->headerHeight = shortSide * 9 / 16;
    layout->headerInset = {kHeaderInset, kHeaderInset, kHeaderInset, kHeaderInset};
    layouts_[page] = layout;
    auto collection = std::make_shared<kit::CollectionView>(kit::Rect{}, layout);
    collection->accessibilityIdentifier = kPageIdentifiers[page];
    collection->setBackgroundColor(kit::Color::white());
    collection->registerSupplementaryView<ImageSlideView>(
        kit::CollectionView::elementKindSectionHeader, ImageSlideView::kReuseIdentifier);
    collection->registerSupplementaryView<kit::CollectionReusableView>(
        kit::CollectionView::elementKindSectionHeader, "FeedVC.plainHeader");
    collection->registerCell<SimpleTextCollectionCell>(SimpleTextCollectionCell::kReuseIdentifier);
    collection->registerCell<FeedSectionCollectionCell>(FeedSectionCollectionCell::kReuseIdentifier);
    collection->registerCell<VoteItemSlideCollectionCell>(
        VoteItemSlideCollectionCell::kReuseIdentifier);
    collection->registerCell<VoteItemSlideCollectionCell>(
        VoteItemSlideCollectionCell::kSecondReuseIdentifier);
    collection->registerCell<FeaturedCollectionCell>(FeaturedCollectionCell::kReuseIdentifier);
    // Registered for the promotion and category slides, which no section shows now.
    collection->registerCell<kit::CollectionViewCell>("UICollectionViewCell");
    collection->registerCell<FeedPromoSlideCollectionCell>(
        FeedPromoSlideCollectionCell::kReuseIdentifier);
    collection->registerCell<FeedPromoSlideCollectionCell>(
        FeedPromoSlideCollectionCell::kSecondReuseIdentifier);
    collection->registerCell<ItemSlideCollectionCell>(ItemSlideCollectionCell::kReuseIdentifier);
    collection->setDataSource(
        std::static_pointer_cast<kit::CollectionViewDataSource>(sharedAs<FeedVC>()));
    collection->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(sharedAs<FeedVC>()));
    scrollView_->addSubview(collection);
    pages_[page] = collection;
  }
}

void FeedVC::buildPostsTable() {
  feedTableView_ = std::make_shared<kit::TableView>();
  feedTableView_->accessibilityIdentifier = kPostsTableIdentifier;
  feedTableView_->rowHeight = kit::TableView::automaticDimension;
  feedTableView_->estimatedRowHeight = kEstimatedPostRowHeight;
  feedTableView_->separatorStyleNone = true;
  PostRowDelegate::registerRow(*feedTableView_);
  std::weak_ptr<FeedVC> weak = sharedAs<FeedVC>();
  postRows_ = PostRowDelegate::make(PostFeedActions::Host{
      .screen = weak,
      .holdsPost =
          [weak](const std::string& postID) {
            auto feed = weak.lock();
            return feed && feed->posts_.indexOf(postID).has_value();
          },
      .isLoadingMore = nullptr,
      .didBlockUser = nullptr,
      .offersBlockAndReport = false,
  });
  postsTable_ = std::make_shared<PostsTable>(*this);
  feedTableView_->setDataSource(postsTable_);
  feedTableView_->setDelegate(postsTable_);
  feedTableView_->setTableFooterView(std::make_shared<kit::View>());
  view()->addSubview(feedTableView_);
}

void FeedVC::viewDidLayoutSubviews() {
  const auto bounds = view()->bounds();
  const double width = bounds.width();
  const double top = statusBarHeight;
  titleLabel_->setFrame({0, top, width, kFeedVCTitleHeight});
  menuButton_->setFrame({8, top, kFeedVCTitleHeight, kFeedVCTitleHeight});
  searchButton_->setFrame({width - 72, top, 64, kFeedVCTitleHeight});
  layoutPostsTable();
  const double tabTop = feedTableView_->frame().maxY();
  tabBarView_->setFrame({0, tabTop, width, kTabBarHeight});
  const double buttonWidth = width / pager_.pageCount();
  for (int page = 0; page < 2; ++page)
    tabBarButtons_[page]->setFrame({buttonWidth * page, 0, buttonWidth, kTabBarHeight});
  const double indicatorX = scrollView_->frame().width() > 0
                                ? pager_.indicatorOffset(scrollView_->contentOffset().x)
                                : pager_.indicatorOffset(pager_.visiblePage(), width);
  tabBarIndicator_->setFrame(
      {indicatorX, kTabBarHeight - kFeedVCIndicatorHeight, buttonWidth, kFeedVCIndicatorHeight});
  const double pagesTop = tabTop + kTabBarHeight;
  const double pagesHeight = std::max(0.0, bounds.height() - pagesTop);
  scrollView_->setFrame({0, pagesTop, width, pagesHeight});
  scrollView_->setContentSize({width * 2, pagesHeight});
  for (int page = 0; page < 2; ++page)
    pages_[page]->setFrame({width * page, 0, width, pagesHeight});
  loadingContainer_->setFrame({0, pagesTop, width, pagesHeight});
  loadingIndicator_->setCenter({width / 2, pagesHeight / 2});
}

void FeedVC::layoutPostsTable() {
  const auto bounds = view()->bounds();
  const double top = statusBarHeight + kFeedVCTitleHeight;
  // A post row is taller than the table's share, so a table with posts takes its whole share.
  const double room = std::max(0.0, bounds.height() - top) * kPostsTableShare;
  feedTableView_->setFrame({0, top, bounds.width(), posts_.size() == 0 ? 0.0 : room});
  feedTableView_->setHidden(posts_.size() == 0);
}

void FeedVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  firstDidView_ = true;
  updateHeaderVideo(0);
  updateHeaderVideo(1);
  kit::NotificationCenter::defaultCenter().post(NotificationName::tableViewDidAppear,
                                                feedTableView_);
}

void FeedVC::viewWillDisappear(bool animated) {
  kit::ViewController::viewWillDisappear(animated);
  for (int page = 0; page < 2; ++page)
    if (const auto header = headerView(page); header && header->videoIsInitialized())
      header->pauseVideo();
}

void FeedVC::viewDidDisappear(bool animated) {
  kit::ViewController::viewDidDisappear(animated);
  kit::NotificationCenter::defaultCenter().post(NotificationName::tableViewDidDisappear,
                                                feedTableView_);
}

void FeedVC::sendContentRequests() {
  FeaturedService::fetchCategoriesOfType(
      FeaturedService::CategoryType::women,
      replies_.wrap([this](auto, auto, bool, auto data, auto top) {
        content_.setFeaturedCategories(std::move(data), std::move(top));
        kit::MainQueue::main().async(replies_.wrap([this] {
          reloadIfAllContentLoaded();
          pages_[0]->reloadData();
        }));
      }));
  DesignerService::getCountryDesignerList(replies_.wrap([this](auto countries, bool) {
    content_.setCountries(countries);
    reloadIfAllContentLoaded();
  }));
  FeaturedService::getTextContent("Women", replies_.wrap([this](FeedText text) {
    content_.setText(FeedContent::Page::women, std::move(text));
    reloadIfAllContentLoaded();
  }));
  FeaturedService::getTextContent("Men", replies_.wrap([this](FeedText text) {
    content_.setText(FeedContent::Page::men, std::move(text));
    // The men's text holds back no first display; when it comes after it, the men's page must
    // still show it.
    if (content_.isReadyForDisplay()) pages_[1]->reloadData();
  }));
  FeaturedService::getPromoSlides(replies_.wrap([this](auto women, auto men) {
    content_.setPromoSlides(std::move(women), std::move(men));
    reloadIfAllContentLoaded();
  }));
  FeaturedService::getCategorySlides(replies_.wrap([this](auto women, auto men) {
    content_.setCategorySlides(std::move(women), std::move(men));
    reloadIfAllContentLoaded();
  }));
  for (int position = 0; position < 2; ++position) {
    FeaturedService::getVoteItems(
        position, replies_.wrap([this, position](auto women, auto men) {
          const auto menCount = men.size();
          const auto womenCount = women.size();
          content_.setVoteItems(position, std::move(women), std::move(men));
          reloadIfAllContentLoaded();
          const char* label = position == 0 ? "vote item" : "vote item 2";
          std::cout << label << " for men count: " << menCount << "\n"
                    << label << " for women count: " << womenCount << std::endl;
        }));
  }
}

void FeedVC::reloadIfAllContentLoaded() {
  if (!content_.isReadyForDisplay()) return;
  for (auto& page : pages_) page->reloadData();
  loadingIndicator_->stopAnimating();
  kelbrin::UIUtil::hide(true, *loadingContainer_, kCoverFade, true);
}

bool FeedVC::isLoadingCoverShown() const {
  return loadingContainer_ && !loadingContainer_->isHidden() && loadingContainer_->alpha() > 0;
}

void FeedVC::scrollViewDidScroll(kit::ScrollView& scrollView) {
  if (&scrollView != scrollView_.get()) return;
  const double x = scrollView.contentOffset().x;
  auto frame = tabBarIndicator_->frame();
  frame.origin.x = pager_.indicatorOffset(x);
  tabBarIndicator_->setFrame(frame);
  if (pager_.scrolled(x, scrollView.frame().width())) selectTab(pager_.visiblePage());
}

void FeedVC::tabBarButtonTapped(kit::Button& button) {
  scrollView_->setContentOffset(
      {FeedPager::contentOffsetForTab(button.tag(), scrollView_->frame().width()), 0}, true);
}

void FeedVC::menuButtonTapped(kit::Button&) {
  view()->endEditing(true);
  const auto drawer = kit::DrawerController::drawerOf(*this);
  if (drawer && drawer->openedSide() == kit::DrawerSide::none)
    drawer->open(kit::DrawerSide::left, true);
}

void FeedVC::searchButtonTapped(kit::Button&) {
  presentSearch(Screens::shared().makeCompleteSearchVC);
}

void FeedVC::searchButtonLongPressed(kit::LongPressGestureRecognizer& recognizer) {
  if (recognizer.state() == kit::GestureRecognizer::State::began)
    presentSearch(Screens::shared().makeHomeGlobalSearchVC);
}

void FeedVC::presentSearch(const std::function<std::shared_ptr<kit::ViewController>()>& make) {
  const auto drawer = kit::DrawerController::drawerOf(*this);
  if (!make || !drawer) return;
  auto search = make();
  if (!search) return;
  auto stack = std::make_shared<kit::NavigationController>(search);
  stack->setNavigationBarHidden(true, false);
  stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  drawer->present(stack, true);
}

void FeedVC::selectTab(int page) {
  for (int i = 0; i < 2; ++i)
    tabBarButtons_[i]->setTitleColor(i == page ? accentColor : kit::Color::lightGray(),
                                     kit::ControlState::normal);
  auto frame = tabBarIndicator_->frame();
  const auto screen = view()->bounds();
  frame.origin.x = pager_.indicatorOffset(page, std::min(screen.width(), screen.height()));
  tabBarIndicator_->setFrame(frame);
  updateHeaderVideo(0);
  updateHeaderVideo(1);
}

void FeedVC::updateHeaderVideo(int page) {
  if (page != 0 && page != 1) return;
  const auto header = headerView(page);
  if (!header) return;
  const auto& collection = pages_[static_cast<std::size_t>(page)];
  switch (pager_.headerVideo(page, header->frame().height(), collection->contentOffset().y,
                             header->videoIsInitialized())) {
    case FeedPager::HeaderVideo::resume:
      header->resumeVideo();
      break;
    case FeedPager::HeaderVideo::pause:
      header->pauseVideo();
      break;
    case FeedPager::HeaderVideo::none:
      break;
  }
}

FeedContent::Page FeedVC::pageOf(const kit::CollectionView& collection) const {
  return &collection == pages_[0].get() ? FeedContent::Page::women : FeedContent::Page::men;
}

int FeedVC::numberOfItemsInSection(kit::CollectionView& collection, int section) {
  return content_.itemCount(pageOf(collection), section);
}

std::shared_ptr<kit::CollectionViewCell> FeedVC::cellForItemAt(kit::CollectionView& collection,
                                                               const kit::IndexPath& path) {
  const auto page = pageOf(collection);
  const int number = pageNumber(collection);
  const auto& texts = content_.text(page);
  const auto self = sharedAs<FeedVC>();
  const auto textCell = [&](SimpleTextCollectionCell::BorderStyle border, const std::string& text,
                            const char* font, double size) {
    auto cell = std::static_pointer_cast<SimpleTextCollectionCell>(
        collection.dequeueReusableCell(SimpleTextCollectionCell::kReuseIdentifier, path));
    cell->simpleTextLabel()->setTextAlignment(kit::TextAlignment::center);
    cell->contentView()->setBackgroundColor(kit::Color::white());
    cell->configure(border, text, font, size);
    return cell;
  };
  using Border = SimpleTextCollectionCell::BorderStyle;
  switch (path.section) {
    case FeedContent::designerTeaser: {
      auto cell = std::static_pointer_cast<FeedSectionCollectionCell>(
          collection.dequeueReusableCell(FeedSectionCollectionCell::kReuseIdentifier, path));
      cell->setTag(number);
      cell->titleLabel()->setText(texts.designerListTitle);
      cell->subtitleLabel()->setText(texts.designerListSubtitle);
      cell->setCardStyle(true);
      cell->delegate = std::static_pointer_cast<FeedSectionCollectionCellDelegate>(self);
      return cell;
    }
    case FeedContent::firstVotes:
    case FeedContent::secondVotes: {
      const bool first = path.section == FeedContent::firstVotes;
      auto cell = std::static_pointer_cast<VoteItemSlideCollectionCell>(collection.dequeueReusableCell(
          first ? VoteItemSlideCollectionCell::kReuseIdentifier
                : VoteItemSlideCollectionCell::kSecondReuseIdentifier,
          path));
      if (first) cell->collectionViewBottomPadding = kFirstCarouselBottomPadding;
      cell->configure(content_.voteItems(page, first ? 0 : 1), kGenders[number], first ? 0 : 1);
      cell->delegate = std::static_pointer_cast<VoteItemSlideCollectionCellDelegate>(self);
      return cell;
    }
    case FeedContent::topChip:
    case FeedContent::featuredChip:
      return textCell(Border::top, content_.chipText(page, path.section), kChipFontName,
                      kChipFontSize);
    case FeedContent::votingChip:
      return textCell(Border::bottom, content_.chipText(page, path.section), kChipFontName,
                      kChipFontSize);
    case FeedContent::topCategoryGrid:
    case FeedContent::featuredCategoryGrid: {
      auto cell = std::static_pointer_cast<FeaturedCollectionCell>(
          collection.dequeueReusableCell(FeaturedCollectionCell::kReuseIdentifier, path));
      const auto& list = path.section == FeedContent::topCategoryGrid
                             ? content_.topCategories(page)
                             : content_.featuredCategories(page);
      const auto row = static_cast<std::size_t>(path.row);
      cell->configure(row < list.size() ? list[row] : nullptr);
      kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.25, 0.25,
                                   kit::Color::gray());
      return cell;
    }
    case FeedContent::countryList:
    default: {
      const auto row = static_cast<std::size_t>(path.row);
      const auto& countries = content_.countries();
      if (path.section == FeedContent::countryList && row >= 1 && row <= countries.size())
        return textCell(row == 1 ? Border::topPointDown : Border::top,
                        countries[row - 1]->countryName, kCountryFontName, kCountryFontSize);
      if (row == 0)
        return textCell(Border::none, texts.countryTitle, kCountryTitleFontName,
                        kCountryTitleFontSize);
      return textCell(Border::none, texts.countryTitle, kCountryFontName, kCountryFontSize);
    }
  }
}

namespace {

// Whether a page's header already has (or is loading) its media.
bool headerHasContent(const ImageSlideView& header) {
  return header.featuredHeaderInfos || header.coverImageURLs || header.videoURL() ||
         header.videoThumbURL;
}

void clearHeader(ImageSlideView& header) {
  header.coverImageURLs.reset();
  header.setVideoURL(std::nullopt);
  header.videoThumbURL.reset();
  header.featuredHeaderInfos.reset();
}

}  // namespace

std::shared_ptr<kit::CollectionReusableView> FeedVC::viewForSupplementaryElementOfKind(
    kit::CollectionView& collection,
    const std::string& kind,
    const kit::IndexPath& path) {
  if (path.section != FeedContent::designerTeaser)
    return collection.dequeueReusableSupplementaryView(kind, "FeedVC.plainHeader", path);
  auto header = std::static_pointer_cast<ImageSlideView>(
      collection.dequeueReusableSupplementaryView(kind, ImageSlideView::kReuseIdentifier, path));
  const int page = pageNumber(collection);
  headerViews_[static_cast<std::size_t>(page)] = header;
  fillHeader(page, header);
  return header;
}

void FeedVC::fillHeader(int page, const std::shared_ptr<ImageSlideView>& header) {
  const auto index = static_cast<std::size_t>(page);
  // One request per page at a time: the header is dequeued again on every reload.
  if (headerHasContent(*header) || headerRequested_[index]) return;
  headerRequested_[index] = true;
  const auto type =
      page == 0 ? FeaturedService::CategoryType::women : FeaturedService::CategoryType::men;
  FeaturedService::fetchHeaderMediasOfType(
      type, replies_.wrap([this, page, index](auto slides, auto videoURL, auto thumbURL,
                                              FeaturedHeaderMediaType kind, bool) {
        headerRequested_[index] = false;
        // The page's header as it is now: a reload may have handed out another view.
        const auto header = headerViews_[index].lock();
        if (kind == FeaturedHeaderMediaType::none) {
          // Nothing to show: this page goes without a header.
          layouts_[index]->headerHeight = 0;
          if (header) clearHeader(*header);
          pages_[index]->reloadData();
          return;
        }
        if (!header) return;
        if (kind == FeaturedHeaderMediaType::video) {
          header->coverImageURLs.reset();
          header->videoThumbURL = thumbURL;
          header->setVideoURL(videoURL);
        } else {
          header->featuredHeaderInfos = slides.value_or(std::vector<FeaturedHeaderInfo>{});
          header->slideLoopMultiplier = kHeaderSlideLoopMultiplier;
          header->delegate = std::static_pointer_cast<ImageSlideViewDelegate>(
              sharedAs<FeedVC>());
          header->reloadData();
          // The first slide in the middle of the repeats, for endless swiping both ways.
          header->scrollToRow(header->slideCount() * (kHeaderSlideLoopMultiplier / 2));
          header->setVideoURL(std::nullopt);
          header->videoThumbURL.reset();
        }
        if (!header->videoIsInitialized()) header->playVideo();
        // The video of a page off screen waits until its page shows.
        updateHeaderVideo(page);
      }));
}

void FeedVC::willDisplaySupplementaryView(kit::CollectionView& collection,
                                          kit::CollectionReusableView&,
                                          const std::string&,
                                          const kit::IndexPath&) {
  updateHeaderVideo(pageNumber(collection));
}

void FeedVC::didEndDisplayingSupplementaryView(kit::CollectionView& collection,
                                               kit::CollectionReusableView&,
                                               const std::string&,
                                               const kit::IndexPath&) {
  updateHeaderVideo(pageNumber(collection));
}

std::optional<kit::Size> FeedVC::sizeForItemAt(kit::CollectionView& collection,
                                               kit::CollectionViewLayout&,
                                               const kit::IndexPath& path) {
  if (path.section < 0 || path.section >= FeedContent::kSectionCount) return std::nullopt;
  const auto screen = view()->bounds();
  const double shortSide = std::min(screen.width(), screen.height());
  if (isGrid(path.section)) {
    const double side = std::max(0.0, (collection.frame().width() - kGridSpacing) * 0.5);
    return kit::Size{side, side};
  }
  return kit::Size{shortSide, kRowHeights[static_cast<std::size_t>(path.section)]};
}

std::optional<int> FeedVC::columnCountForSection(kit::CollectionView&,
                                                 kit::CollectionViewLayout&,
                                                 int section) {
  return isGrid(section) ? 2 : 1;
}

std::optional<double> FeedVC::heightForHeaderInSection(kit::CollectionView& collection,
                                                       kit::CollectionViewLayout&,
                                                       int section) {
  if (section != FeedContent::designerTeaser) return 0.0;
  return layouts_[static_cast<std::size_t>(pageNumber(collection))]->headerHeight;
}

std::optional<kit::EdgeInsets> FeedVC::insetForSectionAt(kit::CollectionView&,
                                                         kit::CollectionViewLayout&,
                                                         int section) {
  if (isGrid(section)) return kit::EdgeInsets{-kGridGap, kGridGap, kGridGap, kGridGap};
  return kit::EdgeInsets{};
}

std::optional<double> FeedVC::minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                                  kit::CollectionViewLayout&,
                                                                  int section) {
  return isGrid(section) ? kGridGap : 0.0;
}

// --- Taps ---

void FeedVC::didSelectItemAt(kit::CollectionView& collection, const kit::IndexPath& path) {
  kelbrin::Log::log("collection cell is tapped...", kelbrin::Log::Level::trace,
                    "collectionView(_:didSelectItemAt:)");
  const auto page = pageOf(collection);
  const auto row = static_cast<std::size_t>(path.row);
  switch (path.section) {
    case FeedContent::countryList: {
      const auto& countries = content_.countries();
      if (row >= 1 && row <= countries.size())
        pushOrPresent(*this, Screens::shared().countryDesignerListVC(countries[row - 1]), true);
      return;
    }
    case FeedContent::topCategoryGrid:
    case FeedContent::featuredCategoryGrid: {
      const auto& list = path.section == FeedContent::topCategoryGrid
                             ? content_.topCategories(page)
                             : content_.featuredCategories(page);
      if (row < list.size()) openCategory(list[row]);
      return;
    }
    default:
      return;
  }
}

void FeedVC::openCategory(const std::shared_ptr<FeaturedCategory>& category) {
  UIUtil::showProgress(view());
  FeaturedService::getItemsByCategoryID(
      category->id, 0, FeaturedService::ItemListEndpoint::featuredItems,
      replies_.wrap([this, category](auto, auto, bool, auto, auto items) {
        UIUtil::hideProgress();
        auto screen = std::make_shared<CollectionsVC>();
        screen->collectionType =
            CollectionVCType{CollectionVCType::Kind::featuredCategory, category->id, 0};
        screen->isFeatured = true;
        screen->collectionTitle = category->name;
        screen->clothItems = std::move(items);
        pushOrPresent(*this, screen, true);
      }));
}

void FeedVC::imageSlideViewDidSelectItemAt(ImageSlideView& header, int index) {
  if (!header.featuredHeaderInfos || index < 0 ||
      static_cast<std::size_t>(index) >= header.featuredHeaderInfos->size())
    return;
  const auto slide = (*header.featuredHeaderInfos)[static_cast<std::size_t>(index)];
  const auto designerID = trimmedText(slide.designerID.value_or(""));
  if (!designerID.empty()) {
    const auto& designers = Factory::shared().designers();
    const auto cached = std::find_if(designers.begin(), designers.end(),
                                     [&](const auto& d) { return d && d->id == designerID; });
    if (cached != designers.end()) {
      UIUtil::showDesigner(*cached, sharedAs<FeedVC>());
      return;
    }
    UIUtil::showProgress(view());
    DesignerService::getDesignerProfileWith(
        designerID, std::nullopt, replies_.wrap([this](auto, auto, bool, auto designer) {
          UIUtil::hideProgress();
          if (designer) UIUtil::showDesigner(designer, sharedAs<FeedVC>());
        }));
    return;
  }
  // Only web addresses leave the app, and only once the person agreed.
  if (!slide.infoURL || !isWebAddress(*slide.infoURL)) return;
  const std::string address = *slide.infoURL;
  kelbrin::AlertStore::showConfirmationAlertWithTitle(
      kOpenInBrowserTitle, kOpenInBrowserMessage, "No", kit::AlertActionStyle::cancel, "Yes", this,
      {}, [address] { kit::ExternalBrowser::open(address); });
}

void FeedVC::feedSectionCollectionCellDidTapContainer(FeedSectionCollectionCell& cell) {
  if (cell.tag() != 0 && cell.tag() != 1) return;
  pushOrPresent(*this,
                Screens::shared().designerListVC(cell.tag() == 0 ? DesignerListType::women
                                                                 : DesignerListType::men),
                true);
}

// --- Votes ---

void FeedVC::didVote(const std::shared_ptr<VoteItem>& item, ReviewStatus status) {
  if (!item) return;
  std::cout << "did vote item(" << item->id << " with status: " << static_cast<int>(status)
            << std::endl;
  if (item->reviewStatus != ReviewStatus::undetermined) {
    std::cout << "skip, item is already voted" << std::endl;
    return;
  }
  if (ClothItemService::pendingVoteIDs().count(item->voteID)) {
    std::cout << "skip, item is in pendng for review." << std::endl;
    return;
  }
  ClothItemService::review(item, status, [item, status](auto, bool success, std::int64_t dazzo,
                                                        std::int64_t pass) {
    if (success) {
      item->reviewStatus = status;
      item->dazzoCount = dazzo;
      item->passCount = pass;
    }
    kit::NotificationCenter::defaultCenter().post(
        NotificationName::clothItemServiceDidUpdateVoteItemReviewStatus, nullptr,
        {{UserInfoKey::kVoteID, item->voteID}});
  });
}

void FeedVC::didSelectVoteItem(const std::shared_ptr<VoteItem>& item) {
  UIUtil::showClothItem(item, sharedAs<FeedVC>());
}

void FeedVC::didTapSeeMore(const std::string& gender, int position) {
  UIUtil::showProgress(view());
  FeaturedService::getMoreVoteItems(
      gender, position, 0,
      replies_.wrap([this, gender, position](auto, auto, bool, auto title, auto items) {
        UIUtil::hideProgress();
        auto screen = std::make_shared<CollectionsVC>();
        screen->collectionType =
            CollectionVCType{CollectionVCType::Kind::moreVoteItems, gender, position};
        screen->collectionTitle = title;
        screen->clothItems = std::move(items);
        pushOrPresent(*this, screen, true);
      }));
}

void FeedVC::didSelectCategorySlide(const FeedCategorySlide& slide) {
  const auto tabs = tabBarController();
  UIUtil::showProgress(tabs ? tabs->view() : view());
  FeaturedService::getItemsByCategoryID(
      slide.categoryID, 0, FeaturedService::ItemListEndpoint::itemsByMenWomenCategory,
      replies_.wrap([this, slide](auto, auto, bool, auto, auto items) {
        UIUtil::hideProgress();
        auto screen = std::make_shared<CollectionsVC>();
        screen->collectionType =
            CollectionVCType{CollectionVCType::Kind::genderItemCategory, slide.categoryID, 0};
        screen->collectionTitle = slide.name;
        screen->clothItems = std::move(items);
        screen->navBarStyle = CollectionsNavBarStyle::feed;
        pushOrPresent(*this, screen, true);
      }));
}

// --- Posts table ---

void FeedVC::add(const std::shared_ptr<Post>& feedPost) {
  const auto index = posts_.add(feedPost);
  if (!index) {
    kelbrin::Log::log("post existed", kelbrin::Log::Level::warning, "add(feedPost:)");
    return;
  }
  feedTableView_->insertRows({kit::IndexPath::forRow(static_cast<int>(*index), 0)},
                             kit::TableView::RowAnimation::none);
  view()->setNeedsLayout();
}

void FeedVC::deletePost(const std::shared_ptr<Post>& feedPost) {
  if (postRows_) postRows_->actions().deleteFeedPost(feedPost);
}

void FeedVC::didDeletePost(const kit::Notification& notification) {
  const auto post = notification.objectAs<Post>();
  if (!post) {
    kelbrin::Log::log("no post object found.", kelbrin::Log::Level::warning, "didDeletePost(_:)");
    return;
  }
  const auto index = posts_.remove(post->id);
  if (!index) return;
  feedTableView_->deleteRows({kit::IndexPath::forRow(static_cast<int>(*index), 0)},
                             kit::TableView::RowAnimation::automatic);
  view()->setNeedsLayout();
}

void FeedVC::didUpdatePost(const kit::Notification& notification) {
  const auto post = notification.objectAs<Post>();
  if (!post) {
    kelbrin::Log::log("no post object found.", kelbrin::Log::Level::warning, "didUpdatePost(_:)");
    return;
  }
  const auto index = posts_.replace(post);
  if (!index) return;
  feedTableView_->reloadRows({kit::IndexPath::forRow(static_cast<int>(*index), 0)},
                             kit::TableView::RowAnimation::none);
}

}  // namespace tavlin
