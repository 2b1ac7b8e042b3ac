#include "src/discovery/FeedVC.hpp"

#include <algorithm>
#include <iostream>

#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/CollectionViewWaterfallLayout.hpp"
#include "platform/ui/Font.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/discovery/FeedTextCollectionCell.hpp"
#include "src/model/Globals.hpp"

namespace tavlin {

std::shared_ptr<FeedVC> currentFeedVC;

namespace {

const bool registered = kit::registerReset([] { currentFeedVC.reset(); });

constexpr double kTitleHeight = 44;
constexpr double kTabBarHeight = 44;
constexpr double kIndicatorHeight = 2;
constexpr double kShadowHeight = 4;
constexpr double kTabTitleFontSize = 14;
constexpr char kTabTitleFontName[] = "AvenirNext-DemiBold";
constexpr char kTitleFontName[] = "AvenirNext-DemiBold";
constexpr double kTitleFontSize = 17;
constexpr double kCoverFade = 0.3;
constexpr std::array<const char*, 2> kPageTitles{"WOMEN", "MEN"};
constexpr char kChipFontName[] = "AvenirNext-DemiBold";
constexpr double kChipFontSize = 15;
constexpr char kCountryTitleFontName[] = "AvenirNext-DemiBold";
constexpr double kCountryTitleFontSize = 17;
constexpr char kCountryFontName[] = "AvenirNext-Medium";
constexpr double kCountryFontSize = 15;
// Reuse identifier of the rows whose cells come with the vote carousels and category grids.
constexpr char kPendingCellIdentifier[] = "FeedVC.pendingCell";
// Row heights by section; the grids' are square and follow the column width.
constexpr std::array<double, 9> kRowHeights{100, 335, 40, 0, 40, 355, 40, 0, 50};
constexpr double kGridSpacing = 12;

}  // namespace

FeedVC::~FeedVC() {
  kelbrin::Log::log("FeedVC", kelbrin::Log::Level::trace, "dispose");
}

void FeedVC::viewDidLoad() {
  currentFeedVC = sharedAs<FeedVC>();
  auto root = view();
  root->accessibilityIdentifier = kViewIdentifier;
  root->setBackgroundColor(kit::Color::white());

  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  titleLabel_->setText("Feed");
  titleLabel_->setTextColor(navigationTitleColor());
  titleLabel_->setFont(kit::Font::namedOrSystem(kTitleFontName, kTitleFontSize));
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  root->addSubview(titleLabel_);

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
  for (int page = 0; page < 2; ++page) {
    auto collection = std::make_shared<kit::CollectionView>(
        kit::Rect{}, std::make_shared<kit::CollectionViewWaterfallLayout>());
    collection->accessibilityIdentifier = kPageIdentifiers[page];
    collection->setBackgroundColor(kit::Color::white());
    collection->registerCell<FeedTextCollectionCell>(FeedTextCollectionCell::kReuseIdentifier);
    collection->registerCell<kit::CollectionViewCell>(kPendingCellIdentifier);
    collection->setDataSource(
        std::static_pointer_cast<kit::CollectionViewDataSource>(sharedAs<FeedVC>()));
    collection->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(sharedAs<FeedVC>()));
    scrollView_->addSubview(collection);
    pages_[page] = collection;
  }
}

void FeedVC::viewDidLayoutSubviews() {
  const auto bounds = view()->bounds();
  const double width = bounds.width();
  const double top = statusBarHeight;
  titleLabel_->setFrame({0, top, width, kTitleHeight});
  const double tabTop = top + kTitleHeight;
  tabBarView_->setFrame({0, tabTop, width, kTabBarHeight});
  const double buttonWidth = width / pager_.pageCount();
  for (int page = 0; page < 2; ++page)
    tabBarButtons_[page]->setFrame({buttonWidth * page, 0, buttonWidth, kTabBarHeight});
  tabBarIndicator_->setFrame({pager_.indicatorOffset(scrollView_->contentOffset().x),
                              kTabBarHeight - kIndicatorHeight, buttonWidth, kIndicatorHeight});
  const double pagesTop = tabTop + kTabBarHeight;
  const double pagesHeight = std::max(0.0, bounds.height() - pagesTop);
  scrollView_->setFrame({0, pagesTop, width, pagesHeight});
  scrollView_->setContentSize({width * 2, pagesHeight});
  for (int page = 0; page < 2; ++page)
    pages_[page]->setFrame({width * page, 0, width, pagesHeight});
  loadingContainer_->setFrame({0, pagesTop, width, pagesHeight});
  loadingIndicator_->setCenter({width / 2, pagesHeight / 2});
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

void FeedVC::selectTab(int page) {
  for (int i = 0; i < 2; ++i)
    tabBarButtons_[i]->setTitleColor(i == page ? accentColor : kit::Color::lightGray(),
                                     kit::ControlState::normal);
  auto frame = tabBarIndicator_->frame();
  const auto screen = view()->bounds();
  frame.origin.x = pager_.indicatorOffset(page, std::min(screen.width(), screen.height()));
  tabBarIndicator_->setFrame(frame);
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
  const auto& texts = content_.text(page);
  const auto textCell = [&](const std::string& text, const char* font, double size) {
    auto cell = std::static_pointer_cast<FeedTextCollectionCell>(
        collection.dequeueReusableCell(FeedTextCollectionCell::kReuseIdentifier, path));
    cell->configure(text, font, size);
    return cell;
  };
  switch (path.section) {
    case FeedContent::designerTeaser: {
      std::string text = texts.designerListTitle;
      if (!texts.designerListSubtitle.empty())
        text += (text.empty() ? "" : "\n") + texts.designerListSubtitle;
      return textCell(text, kChipFontName, kChipFontSize);
    }
    case FeedContent::topChip:
    case FeedContent::votingChip:
    case FeedContent::featuredChip:
      return textCell(content_.chipText(page, path.section), kChipFontName, kChipFontSize);
    case FeedContent::countryList: {
      const auto row = static_cast<std::size_t>(path.row);
      if (row == 0 || row > content_.countries().size())
        return textCell(texts.countryTitle, kCountryTitleFontName, kCountryTitleFontSize);
      return textCell(content_.countries()[row - 1]->countryName, kCountryFontName,
                      kCountryFontSize);
    }
    default:
      return collection.dequeueReusableCell(kPendingCellIdentifier, path);
  }
}

std::optional<kit::Size> FeedVC::sizeForItemAt(kit::CollectionView& collection,
                                               kit::CollectionViewLayout&,
                                               const kit::IndexPath& path) {
  if (path.section < 0 || path.section >= FeedContent::kSectionCount) return std::nullopt;
  const auto screen = view()->bounds();
  const double shortSide = std::min(screen.width(), screen.height());
  if (path.section == FeedContent::topCategoryGrid ||
      path.section == FeedContent::featuredCategoryGrid) {
    const double side = std::max(0.0, (collection.frame().width() - kGridSpacing) * 0.5);
    return kit::Size{side, side};
  }
  return kit::Size{shortSide, kRowHeights[static_cast<std::size_t>(path.section)]};
}

std::optional<int> FeedVC::columnCountForSection(kit::CollectionView&,
                                                 kit::CollectionViewLayout&,
                                                 int section) {
  return section == FeedContent::topCategoryGrid || section == FeedContent::featuredCategoryGrid
             ? 2
             : 1;
}

}  // namespace tavlin
