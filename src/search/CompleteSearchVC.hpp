#pragma once
// The complete search: one keyword field over one long table of five sections, the matching
// categories, tags, brands, designer collections (a grid) and items (the item grid). Collections
// and items grow page by page with a "View more..." button under each; the other sections are
// replaced by every reply. Opened from the home screen and the Shop tab.
//
// A fresh search drops every reply still on its way, a pending "View more..." page of the
// previous keyword included, so only the latest search's results are shown. A reply with nothing
// in any section says so in one grey line, and a search that could not be made says that.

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
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/api/SearchService.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/DazzoableViewDelegate.hpp"
#include "src/model/ClothItemCollection.hpp"
#include "src/search/SearchBar.hpp"
#include "src/shop/CachedCategories.hpp"
#include "src/shop/DesignerTableCell.hpp"
#include "src/ui/EmptyStateLine.hpp"

namespace tavlin {

class ClothItem;
class ClothItemTag;
class Designer;
class GenderItemSubCategory;

class CompleteSearchVC : public kit::ViewController,
                         public kit::TableViewDataSource,
                         public kit::TableViewDelegate,
                         public kit::CollectionViewDataSource,
                         public kit::CollectionViewDelegateFlowLayout,
                         public kit::TextFieldDelegate,
                         public DesignerTableCellDelegate,
                         public DazzoableViewDelegate,
                         private kelbrin::DisposeLog<CompleteSearchVC> {
 public:
  static constexpr char kPrefix[] = "CompleteSearchVC";
  static constexpr char kSearchFieldIdentifier[] = "CompleteSearchVC.searchTextfield";
  static constexpr char kSearchButtonIdentifier[] = "CompleteSearchVC.searchButton";
  static constexpr char kCloseButtonIdentifier[] = "CompleteSearchVC.closeButton";
  static constexpr char kMainTableIdentifier[] = "CompleteSearchVC.mainTableView";
  static constexpr char kCollectionsViewIdentifier[] = "CompleteSearchVC.collectionsView";
  static constexpr char kItemContainerIdentifier[] = "CompleteSearchVC.itemContainer";
  static constexpr char kViewMoreItemsIdentifier[] = "CompleteSearchVC.viewMoreItems";
  static constexpr char kViewMoreCollectionsIdentifier[] = "CompleteSearchVC.viewMoreCollections";
  static constexpr char kContainerCellIdentifier[] = "completeSearch";
  static constexpr char kViewMoreTitle[] = "View more...";
  static constexpr char kEmptyIdentifier[] = "CompleteSearchVC.empty";
  static constexpr char kNoResultsText[] = "No results found";
  static constexpr char kSearchFailedText[] =
      "Unable to search at the moment, please make sure you have internet connection and try "
      "later";
  static constexpr char kCollectionTappedLog[] = "collection cell is tapped...";
  static constexpr const char* kSectionTitles[] = {"  CATEGORIES", "  TAGS", "  BRANDS",
                                                   "  COLLECTIONS", "  ITEMS"};

  enum Section : int {
    categoriesSection = 0,
    tagsSection,
    brandsSection,
    collectionsSection,
    itemsSection,
    sectionCount
  };
  // The tags of the "View more..." buttons.
  static constexpr int kViewMoreCollectionsTag = 3;
  static constexpr int kViewMoreItemsTag = 4;
  static constexpr double kRowHeight = 60;
  static constexpr double kHeaderHeight = 24;
  static constexpr double kViewMoreHeight = 50;
  // Below each grid cell of items: the three title lines.
  static constexpr double kItemTitleHeight = 68;
  static constexpr double kGridSpacing = 4;

  CompleteSearchVC();
  ~CompleteSearchVC() override;

  // The grid arithmetic for a table `tableWidth` wide: one column's width, the rows that `count`
  // entries fill, and the heights of the collections and items rows (without "View more...").
  static double columnWidth(double tableWidth);
  static std::int64_t gridRows(std::size_t count);
  static double collectionsHeight(double tableWidth, std::size_t count);
  static double itemsHeight(double tableWidth, std::size_t count);

  const std::vector<std::shared_ptr<Designer>>& designers() const { return designers_; }
  const std::vector<std::shared_ptr<ClothItem>>& clothItems() const { return clothItems_; }
  const std::vector<std::shared_ptr<GenderItemSubCategory>>& categories() const {
    return categories_;
  }
  const std::vector<std::shared_ptr<GenderItemSubCategory>>& allCategories() const {
    return allCategories_;
  }
  const std::vector<std::shared_ptr<ClothItemTag>>& tags() const { return tags_; }
  const std::vector<ClothItemCollection>& collections() const { return collections_; }
  std::int64_t collectionsOffset() const { return collectionsOffset_; }
  std::int64_t itemsOffset() const { return itemsOffset_; }
  bool hideItemsViewMore() const { return hideItemsViewMore_; }
  bool hideCollectionsViewMore() const { return hideCollectionsViewMore_; }

  const std::shared_ptr<kit::TextField>& searchTextfield() const { return searchTextfield_; }
  const std::shared_ptr<kit::TableView>& mainTableView() const { return mainTableView_; }
  const std::shared_ptr<kit::CollectionView>& collectionsView() const { return collectionsView_; }
  const std::shared_ptr<kit::View>& itemContainer() const { return itemContainer_; }
  const std::shared_ptr<DazzoableView>& itemDazzoableView() const { return itemDazzoableView_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }
  void viewDidLayoutSubviews() override;

  // A fresh search: both offsets back to 0, then search(false, false).
  void freshSearch();
  void search(bool moreItems, bool moreCollections);
  void setupItemView();
  std::shared_ptr<kit::View> viewMoreFooter(const kit::View& view);

  // A reply to a search that asked for more items or more collections (or neither); also used by
  // the snapshot samples.
  void searchDidFinish(bool moreItems,
                       bool moreCollections,
                       SearchService::CompleteSearchResult result);

  // Actions.
  void closeButtonTapped(kit::Button& sender);
  void searchButtonTapped(kit::Button& sender);
  void viewMoreItemsAction(kit::Button& sender);
  void searchTextFieldDidChangeEditing(kit::Control&) {}

  // kit::TextFieldDelegate
  bool textFieldShouldReturn(kit::TextField& field) override;
  // kit::TableViewDataSource / kit::TableViewDelegate
  int numberOfSections(kit::TableView& tableView) override;
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView,
                                                    int section) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;
  // kit::CollectionViewDataSource / kit::CollectionViewDelegateFlowLayout
  int numberOfItemsInSection(kit::CollectionView& collectionView, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& path) override;
  void didSelectItemAt(kit::CollectionView& collectionView, const kit::IndexPath& path) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collectionView,
                                         kit::CollectionViewLayout& layout,
                                         const kit::IndexPath& path) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int section) override;
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int section) override;
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int section) override;
  // NoMoreItemViewDelegate (the item grid never pages: the other deck requirements stay empty)
  void noMoreItemViewDidTapExploreNow(NoMoreItemView& view) override;

 private:
  // Rows of every section together: the line shows when there are none.
  std::size_t resultCount() const;
  double tableWidth() const;
  void openCategory(std::size_t row);
  void openTag(std::size_t row);
  void showCollection(std::shared_ptr<kit::ViewController> screen);

  std::vector<std::shared_ptr<ClothItem>> clothItems_;
  std::vector<std::shared_ptr<Designer>> designers_;
  std::vector<std::shared_ptr<GenderItemSubCategory>> categories_;
  std::vector<std::shared_ptr<GenderItemSubCategory>> allCategories_;
  // Whose tree every cached category comes from.
  CachedCategories cachedCategories_;
  std::vector<std::shared_ptr<ClothItemTag>> tags_;
  std::vector<ClothItemCollection> collections_;
  std::int64_t collectionsOffset_ = 0;
  std::int64_t itemsOffset_ = 0;
  // The keyword of the results shown, which "View more..." pages on.
  std::string shownKeyword_;
  bool hideItemsViewMore_ = false;
  bool hideCollectionsViewMore_ = false;

  std::unique_ptr<SearchBar> searchBar_;
  std::shared_ptr<kit::TextField> searchTextfield_;
  std::shared_ptr<kit::TableView> mainTableView_;
  EmptyStateLine resultsLine_;
  std::shared_ptr<kit::CollectionView> collectionsView_;
  std::shared_ptr<kit::View> itemContainer_;
  std::shared_ptr<DazzoableView> itemDazzoableView_;

  // Search replies: a fresh search invalidates those still on their way.
  kit::CallbackScope searches_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
