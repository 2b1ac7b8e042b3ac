// The home screen's women's and men's pages: their collections in the pager, the nine sections'
// cells and sizes, and what a tap on a country or a category opens.

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/ui/Color.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/FeaturedCollectionCell.hpp"
#include "src/discovery/FeedPromoSlideCollectionCell.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/SimpleTextCollectionCell.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// Gender names indexed by page number, 0 for the women's page and 1 for the men's; they go to the
// vote carousels.
constexpr std::array<const char*, 2> kGenders{"Women", "Men"};
constexpr char kChipFontName[] = "AvenirNext-Medium";
constexpr double kChipFontSize = 19;
constexpr char kCountryTitleFontName[] = "AvenirNext-DemiBold";
constexpr double kCountryTitleFontSize = 17;
constexpr char kCountryFontName[] = "AvenirNext-Medium";
constexpr double kCountryFontSize = 15;
// Row heights by section; the grids' are square and follow the column width.
constexpr std::array<double, 9> kRowHeights{
    100, VoteItemSlideCollectionCell::kCellHeight,      40, 0,
    40,  VoteItemSlideCollectionCell::kCellHeight + 20, 40, 0,
    50};
// Subtracted from the collection width before halving it into a grid tile's side.
constexpr double kGridSpacing = 12;
// Spacing between grid columns, and the grid sections' side and bottom insets.
constexpr double kGridGap = 4;
constexpr double kHeaderInset = 4;
// Extra bottom padding inside the first vote carousel only.
constexpr double kFirstCarouselBottomPadding = 10;

// The two category grids are the only sections with two columns and square tiles.
bool isGrid(int section) {
  return section == FeedContent::topCategoryGrid || section == FeedContent::featuredCategoryGrid;
}

}  // namespace

// Builds the horizontal pager and its two pages. Each page is a waterfall-layout collection whose
// data source and delegate is this screen, and the pager's delegate is this screen too.
void FeedVC::buildPages() {
  scrollView_ = std::make_shared<kit::ScrollView>();
  scrollView_->accessibilityIdentifier = kPagerIdentifier;
  scrollView_->isPagingEnabled = true;
  scrollView_->showsHorizontalScrollIndicator = false;
  // Paging without bounce, so each swipe settles on exactly one page.
  scrollView_->bounces = false;
  scrollView_->setDelegate(
      std::static_pointer_cast<kit::CollectionViewDelegate>(sharedAs<FeedVC>()));
  homeScroll_->addSubview(scrollView_);
  // Page 0 is the women's page and page 1 the men's; pageOf depends on pages_[0] being the
  // women's.
  for (int page = 0; page < 2; ++page) {
    auto layout = std::make_shared<kit::CollectionViewWaterfallLayout>();
    layout->columnCount = 2;
    layout->minimumColumnSpacing = kGridGap;
    // headerHeight is read once, here; heightForHeaderInSection later returns this stored value.
    layout->headerHeight = headerHeight();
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
    collection->registerCell<FeedSectionCollectionCell>(
        FeedSectionCollectionCell::kReuseIdentifier);
    collection->registerCell<VoteItemSlideCollectionCell>(
        VoteItemSlideCollectionCell::kReuseIdentifier);
    // The second vote carousel gets its own reuse identifier, so each carousel dequeues from its
    // own pool of cells.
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
    collection->setDelegate(
        std::static_pointer_cast<kit::CollectionViewDelegate>(sharedAs<FeedVC>()));
    scrollView_->addSubview(collection);
    pages_[page] = collection;
  }
}

FeedContent::Page FeedVC::pageOf(const kit::CollectionView& collection) const {
  // Compares addresses: only pages_[0] is the women's page, and any other collection counts as the
  // men's.
  return &collection == pages_[0].get() ? FeedContent::Page::women : FeedContent::Page::men;
}

int FeedVC::numberOfItemsInSection(kit::CollectionView& collection, int section) {
  // Item counts per section come from content_ for that page.
  return content_.itemCount(pageOf(collection), section);
}

std::shared_ptr<kit::CollectionViewCell> FeedVC::cellForItemAt(kit::CollectionView& collection,
                                                               const kit::IndexPath& path) {
  const auto page = pageOf(collection);
  // The page as a number, 0 or 1, used for the cell tag and as the kGenders index.
  const int number = pageNumber(collection);
  const auto& texts = content_.text(page);
  const auto self = sharedAs<FeedVC>();
  // Shared builder for the text rows: it dequeues a text cell, centers it on white, and sets its
  // border, text and font.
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
      // The tag carries the page number, so feedSectionCollectionCellDidTapContainer knows which
      // designer list to open.
      cell->setTag(number);
      cell->titleLabel()->setText(texts.designerListTitle);
      cell->subtitleLabel()->setText(texts.designerListSubtitle);
      cell->setCardStyle(true);
      cell->delegate = std::static_pointer_cast<FeedSectionCollectionCellDelegate>(self);
      return cell;
    }
    case FeedContent::firstVotes:
    case FeedContent::secondVotes: {
      // Both vote sections share this branch. first picks the reuse identifier, the padding, and
      // index 0 or 1 for content_'s vote items and the carousel position.
      const bool first = path.section == FeedContent::firstVotes;
      auto cell =
          std::static_pointer_cast<VoteItemSlideCollectionCell>(collection.dequeueReusableCell(
              first ? VoteItemSlideCollectionCell::kReuseIdentifier
                    : VoteItemSlideCollectionCell::kSecondReuseIdentifier,
              path));
      if (first)
        cell->collectionViewBottomPadding = kFirstCarouselBottomPadding;
      // For example, secondVotes on the men's page gives voteItems(men, 1), the name "Men" and
      // position 1.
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
      // Rows past the end of the list are configured with nullptr.
      cell->configure(row < list.size() ? list[row] : nullptr);
      // The shadow is added again each time a tile is dequeued.
      kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.25, 0.25,
                                   kit::Color::gray());
      return cell;
    }
    // The country list and any other section share this branch.
    case FeedContent::countryList:
    default: {
      const auto row = static_cast<std::size_t>(path.row);
      const auto& countries = content_.countries();
      // Country rows run from 1 to the count. Row 1 gets the pointing-down top border and later
      // rows a plain top border; with three countries, rows 1 to 3 show countries[0] to
      // countries[2].
      if (path.section == FeedContent::countryList && row >= 1 && row <= countries.size())
        return textCell(row == 1 ? Border::topPointDown : Border::top,
                        countries[row - 1]->countryName, kCountryFontName, kCountryFontSize);
      // Row 0 of any section that reaches here shows the country title in the bold title font.
      // Every other row falls through to the title in the regular country font.
      if (row == 0)
        return textCell(Border::none, texts.countryTitle, kCountryTitleFontName,
                        kCountryTitleFontSize);
      return textCell(Border::none, texts.countryTitle, kCountryFontName, kCountryFontSize);
    }
  }
}

std::optional<kit::Size> FeedVC::sizeForItemAt(kit::CollectionView& collection,
                                               kit::CollectionViewLayout&,
                                               const kit::IndexPath& path) {
  // Sections outside 0 to kSectionCount−1 leave the size to the layout.
  if (path.section < 0 || path.section >= FeedContent::kSectionCount)
    return std::nullopt;
  const double shortSide = UIUtil::shorterSide(view()->bounds());
  if (isGrid(path.section)) {
    // For example, a width of 375 gives (375−12)/2 = 181.5 for a square tile; narrow frames clamp
    // the side at 0.
    const double side = std::max(0.0, (collection.frame().width() - kGridSpacing) * 0.5);
    return kit::Size{side, side};
  }
  // Other rows span the shorter side of the screen's bounds, with the height looked up by section.
  // The lookup stays in range only while kSectionCount is at most kRowHeights' nine entries.
  return kit::Size{shortSide, kRowHeights[static_cast<std::size_t>(path.section)]};
}

std::optional<int> FeedVC::columnCountForSection(kit::CollectionView&,
                                                 kit::CollectionViewLayout&,
                                                 int section) {
  // Grids get two columns and every other section one.
  return isGrid(section) ? 2 : 1;
}

std::optional<double> FeedVC::heightForHeaderInSection(kit::CollectionView& collection,
                                                       kit::CollectionViewLayout&,
                                                       int section) {
  // Only the designer teaser has a header; every other section's header height is 0.
  if (section != FeedContent::designerTeaser)
    return 0.0;
  return layouts_[static_cast<std::size_t>(pageNumber(collection))]->headerHeight;
}

std::optional<kit::EdgeInsets> FeedVC::insetForSectionAt(kit::CollectionView&,
                                                         kit::CollectionViewLayout&,
                                                         int section) {
  // The negative top inset pulls a grid up by kGridGap; its sides and bottom get kGridGap.
  if (isGrid(section))
    return kit::EdgeInsets{-kGridGap, kGridGap, kGridGap, kGridGap};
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
      // Country rows 1 to the count open that country's designer list; row 0, the title, opens
      // nothing.
      if (row >= 1 && row <= countries.size())
        pushOrPresent(*this, Screens::shared().countryDesignerListVC(countries[row - 1]), true);
      return;
    }
    case FeedContent::topCategoryGrid:
    case FeedContent::featuredCategoryGrid: {
      const auto& list = path.section == FeedContent::topCategoryGrid
                             ? content_.topCategories(page)
                             : content_.featuredCategories(page);
      // Tiles past the end of the list, which were configured with nullptr, open nothing.
      if (row < list.size())
        openCategory(list[row]);
      return;
    }
    // A tap in any other section does nothing here.
    default:
      return;
  }
}

void FeedVC::openCategory(const std::shared_ptr<FeaturedCategory>& category) {
  // The progress stays up until the reply arrives and hides it.
  UIUtil::showProgress(view());
  // Asks for page 0 of the category's featured items, then opens them in a featured CollectionsVC
  // titled with the category's name.
  FeaturedService::getItemsByCategoryID(
      category->id, 0, FeaturedService::ItemListEndpoint::featuredItems,
      replies_.wrap([this, category](auto result) {
        UIUtil::hideProgress();
        auto screen = std::make_shared<CollectionsVC>();
        screen->collectionType =
            CollectionVCType{CollectionVCType::Kind::featuredCategory, category->id, 0};
        screen->isFeatured = true;
        screen->collectionTitle = category->name;
        screen->clothItems = std::move(result.items);
        pushOrPresent(*this, screen, true);
      }));
}

void FeedVC::feedSectionCollectionCellDidTapContainer(FeedSectionCollectionCell& cell) {
  // Only tags 0 and 1, set in cellForItemAt, open a list; 0 opens the women's designers and 1 the
  // men's.
  if (cell.tag() != 0 && cell.tag() != 1)
    return;
  pushOrPresent(*this,
                Screens::shared().designerListVC(cell.tag() == 0 ? DesignerListType::women
                                                                 : DesignerListType::men),
                true);
}

}  // namespace tavlin
