/*
 * Declares the brand list screen, which acts as its own table data source and delegate, search
 * field delegate and row-cell delegate. It is built either with a list type, read from the shared
 * cache, or with a country item, whose list it reads directly; the other member stays empty.
 * Filtering state is a flag plus a copied vector of matches, and the private shownDesigners picks
 * between that copy and the full list for every table call.
 */
#pragma once
// One list of brands with a prefix filter: the women's or the men's designers of the shared cache
// (loaded once when the cache's list is still empty) or the designers of one country. A row opens
// the designer's page.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/CountryDesignerItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/DesignerListType.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/shop/DesignerTableCell.hpp"

namespace tavlin {

class DesignerListVC : public kit::ViewController,
                       public kit::TableViewDataSource,
                       public kit::TableViewDelegate,
                       public kit::TextFieldDelegate,
                       public DesignerTableCellDelegate {
 public:
  // Which designers the list shows.
  using DesignerListType = tavlin::DesignerListType;

  // Shown in the bar unless the screen shows a country.
  static constexpr char kBrandTitle[] = "Shop by Brand";
  static constexpr char kTableIdentifier[] = "DesignerListVC.table";
  static constexpr char kSearchIdentifier[] = "DesignerListVC.search";
  static constexpr char kBackIdentifier[] = "DesignerListVC.back";
  // Every row has this height; heightForRowAt returns it for every row.
  static constexpr double kRowHeight = 60;

  explicit DesignerListVC(DesignerListType listType);
  // Leaves the list type empty, so no cache notification ever matches this screen.
  explicit DesignerListVC(std::shared_ptr<CountryDesignerItem> countryDesigner);
  ~DesignerListVC() override;

  // The list shown when not filtering, read from the cache (or the country) at every use.
  const std::vector<std::shared_ptr<Designer>>& designers() const;
  // The field's text without its leading white space.
  std::string searchKeyword() const;

  const std::optional<DesignerListType>& designerListType() const { return designerListType_; }
  const std::shared_ptr<CountryDesignerItem>& countryDesigner() const { return countryDesigner_; }
  bool isSearchingDesigner() const { return isSearchingDesigner_; }
  const std::vector<std::shared_ptr<Designer>>& searchingDesigners() const {
    return searchingDesigners_;
  }
  const std::shared_ptr<kit::TableView>& designersTableView() const { return designersTableView_; }
  const std::shared_ptr<kit::TextField>& designerSearchTextField() const { return searchField_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& loadingIndicatorView() const {
    return loadingIndicatorView_;
  }
  // Dereferences the title bar, so it may be called only after viewDidLoad has built it.
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleBar_->titleLabel; }

  void loadView() override;
  void viewDidLoad() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void backButtonTapped(kit::Button& sender);
  void searchTextDidChange(kit::Control& sender);

  void designerListDidFinishLoading(const kit::Notification& notification);
  void menDesignerListDidFinishLoading(const kit::Notification& notification);
  void womenDesignerListDidFinishLoading(const kit::Notification& notification);

  // kit::TextFieldDelegate
  bool textFieldShouldReturn(kit::TextField& field) override;
  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;

 private:
  // Shared body of the three notification handlers; handler names the caller in the log line.
  void listDidFinishLoading(DesignerListType type, const char* handler);
  // The matches while filtering, otherwise the full list; every table method indexes into this.
  const std::vector<std::shared_ptr<Designer>>& shownDesigners() const;

  // Empty for a country screen.
  std::optional<DesignerListType> designerListType_;
  std::shared_ptr<CountryDesignerItem> countryDesigner_;
  // True while the trimmed keyword is non-empty; it decides which list the table shows.
  bool isSearchingDesigner_ = false;
  // Matches from the last non-empty keyword, kept in the full list's order.
  std::vector<std::shared_ptr<Designer>> searchingDesigners_;
  // Built in viewDidLoad, because it needs the loaded root view.
  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<kit::TextField> searchField_;
  std::shared_ptr<kit::TableView> designersTableView_;
  std::shared_ptr<kit::ActivityIndicatorView> loadingIndicatorView_;
  // Tokens for the three observers; a country screen has none.
  std::vector<kit::ObserverToken> observers_;
};

}  // namespace tavlin
