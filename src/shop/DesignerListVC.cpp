/*
 * Runs the brand list screen. viewDidLoad builds a title bar, a search field and a table,
 * registers for the cache's finished-loading notifications and may start a fetch. The table's data
 * source and delegate methods read shownDesigners, which is either the filtered copy built by
 * searchTextDidChange or the full list from designers(). A finished-loading notification for this
 * screen's type stops the spinner and reloads the table. Selecting a row ends editing, then hands
 * that designer to UIUtil::showDesigner with this screen as the opener.
 */
#include "src/shop/DesignerListVC.hpp"

#include <algorithm>
#include <cctype>

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Screen.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

DesignerListVC::DesignerListVC(DesignerListType listType) : designerListType_(listType) {}

DesignerListVC::DesignerListVC(std::shared_ptr<CountryDesignerItem> countryDesigner)
    : countryDesigner_(std::move(countryDesigner)) {}

DesignerListVC::~DesignerListVC() {
  kelbrin::Log::log("DesignerListVC", kelbrin::Log::Level::trace, "destroy-instance-log");
}

// A country screen reads its own list first. A screen with neither a country nor a type gets the
// empty static list. A cache list is fetched again from the factory at each call, so it reflects
// whatever the cache holds at that moment.
const std::vector<std::shared_ptr<Designer>>& DesignerListVC::designers() const {
  static const std::vector<std::shared_ptr<Designer>> none;
  if (countryDesigner_)
    return countryDesigner_->designerList;
  if (!designerListType_)
    return none;
  auto& factory = Factory::shared();
  switch (*designerListType_) {
    case DesignerListType::men:
      return factory.menDesigners();
    case DesignerListType::women:
      return factory.womenDesigners();
    case DesignerListType::all:
      return factory.designers();
  }
  // Reached only if the enum holds a value outside the three cases.
  return none;
}

const std::vector<std::shared_ptr<Designer>>& DesignerListVC::shownDesigners() const {
  return isSearchingDesigner_ ? searchingDesigners_ : designers();
}

// Only leading space is trimmed. "  an" becomes "an", while "an " keeps its trailing space, which
// must then match as well. Text made only of spaces becomes empty, and an empty keyword ends
// filtering.
std::string DesignerListVC::searchKeyword() const {
  return kit::Text::trimmingLeadingWhitespaces(searchField_ ? searchField_->text() : std::string());
}

void DesignerListVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void DesignerListVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  auto self = sharedAs<DesignerListVC>();
  // Only cache-backed screens listen, so a country screen is never reloaded by these
  // notifications.
  if (!countryDesigner_) {
    auto& center = kit::NotificationCenter::defaultCenter();
    std::weak_ptr<DesignerListVC> weak = self;
    // Each observer holds only a weak pointer, so a notification that comes after the screen is
    // gone does nothing. The returned tokens are kept in observers_.
    const auto observe = [&](const char* name,
                             void (DesignerListVC::*handler)(const kit::Notification&)) {
      observers_.push_back(
          center.addObserver(name, nullptr, [weak, handler](const kit::Notification& n) {
            if (auto screen = weak.lock())
              ((*screen).*handler)(n);
          }));
    };
    observe(NotificationName::designerListDidFinishLoading,
            &DesignerListVC::designerListDidFinishLoading);
    observe(NotificationName::menDesignerListDidFinishLoading,
            &DesignerListVC::menDesignerListDidFinishLoading);
    observe(NotificationName::womenDesignerListDidFinishLoading,
            &DesignerListVC::womenDesignerListDidFinishLoading);
  }

  kit::View& root = *view();
  const kit::Size size = root.bounds().size;
  // The brand title is used unless the screen shows a country; then the country's name replaces
  // it.
  std::string title = kBrandTitle;
  if (countryDesigner_)
    title = countryDesigner_->countryName;
  titleBar_.emplace(root, title, "DesignerListVC");
  titleBar_->backButton->accessibilityIdentifier = kBackIdentifier;
  titleBar_->backButton->addTarget(self, &DesignerListVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);

  double top = titleBar_->bottom();
  // The field sits 8 below the bar, 16 in from each side and 36 tall. Adding 52 (8 + 36 + 8) then
  // puts the table 8 below the field.
  searchField_ = std::make_shared<kit::TextField>(kit::Rect{16, top + 8, size.width - 32, 36});
  searchField_->accessibilityIdentifier = kSearchIdentifier;
  searchField_->setPlaceholder("Search");
  searchField_->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
  searchField_->addTarget(self, &DesignerListVC::searchTextDidChange,
                          kit::ControlEvent::editingChanged);
  root.addSubview(searchField_);
  top += 52;

  designersTableView_ =
      std::make_shared<kit::TableView>(kit::Rect{0, top, size.width, size.height - top});
  designersTableView_->accessibilityIdentifier = kTableIdentifier;
  designersTableView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                           kit::AutoresizingMask::flexibleHeight);
  designersTableView_->setTableFooterView(std::make_shared<kit::View>());
  designersTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  designersTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  designersTableView_->registerCell<DesignerTableCell>(DesignerTableCell::kReuseIdentifier);
  // Index 0 places the table beneath the bar and the field, which were added before it.
  root.insertSubview(designersTableView_, 0);

  loadingIndicatorView_ = std::make_shared<kit::ActivityIndicatorView>();
  // A 36-point spinner, centred across the width and 40 below the table's top.
  loadingIndicatorView_->setFrame({size.width / 2 - 18, top + 40, 36, 36});
  root.addSubview(loadingIndicatorView_);

  // A list of the cache is requested only while it is still empty, once per screen.
  if (!countryDesigner_ && designerListType_ && designers().empty()) {
    // The all list is never fetched here. Such a screen still shows whatever the cache later
    // announces through designerListDidFinishLoading.
    if (*designerListType_ == DesignerListType::men) {
      loadingIndicatorView_->startAnimating();
      Factory::shared().fetchMenDesigners();
    } else if (*designerListType_ == DesignerListType::women) {
      loadingIndicatorView_->startAnimating();
      Factory::shared().fetchWomenDesigners();
    }
  }
}

void DesignerListVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

// Rebuilds the matches from the full list on every edit, so deleting letters widens the result
// again. A designer matches when the keyword starts its username or its full name, ignoring case.
// For example, "an" keeps "Anna" and "andre" but not "Joan". An empty keyword only clears the
// flag; the old matches stay stored but are not shown.
void DesignerListVC::searchTextDidChange(kit::Control&) {
  const std::string keyword = searchKeyword();
  if (keyword.empty()) {
    isSearchingDesigner_ = false;
  } else {
    searchingDesigners_.clear();
    for (const auto& designer : designers()) {
      if (kit::Text::hasPrefixIgnoringCase(designer->username, keyword) ||
          (designer->fullName && kit::Text::hasPrefixIgnoringCase(*designer->fullName, keyword)))
        searchingDesigners_.push_back(designer);
    }
    isSearchingDesigner_ = true;
  }
  if (designersTableView_)
    designersTableView_->reloadData();
}

// Before the view loads, the spinner and table don't exist yet, so the event is only logged under
// the handler's name. A screen of another type, or a country screen with no type, ignores it.
// While filtering, the stored matches are not rebuilt, so newly loaded designers appear once the
// search text changes or is cleared.
void DesignerListVC::listDidFinishLoading(DesignerListType type, const char* handler) {
  if (!isViewLoaded()) {
    kelbrin::Log::log("view is not loaded", kelbrin::Log::Level::trace, handler);
    return;
  }
  if (designerListType_ != type)
    return;
  loadingIndicatorView_->stopAnimating();
  designersTableView_->reloadData();
}

void DesignerListVC::designerListDidFinishLoading(const kit::Notification&) {
  listDidFinishLoading(DesignerListType::all, "designerListDidFinishLoading(_:)");
}

void DesignerListVC::menDesignerListDidFinishLoading(const kit::Notification&) {
  listDidFinishLoading(DesignerListType::men, "menDesignerListDidFinishLoading(_:)");
}

void DesignerListVC::womenDesignerListDidFinishLoading(const kit::Notification&) {
  listDidFinishLoading(DesignerListType::women, "womenDesignerListDidFinishLoading(_:)");
}

bool DesignerListVC::textFieldShouldReturn(kit::TextField&) {
  // Dismisses the keyboard, whichever subview of the screen holds it.
  view()->endEditing(true);
  return true;
}

int DesignerListVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(shownDesigners().size());
}

// Returns a blank cell instead of indexing the list when the dequeued cell is of another kind or
// the row lies outside the shown list.
std::shared_ptr<kit::TableViewCell> DesignerListVC::cellForRowAt(kit::TableView& tableView,
                                                                 const kit::IndexPath& path) {
  auto cell = tableView.dequeueReusableCell(DesignerTableCell::kReuseIdentifier);
  const auto& list = shownDesigners();
  auto designerCell = std::dynamic_pointer_cast<DesignerTableCell>(cell);
  if (!designerCell || path.row < 0 || static_cast<std::size_t>(path.row) >= list.size())
    return std::make_shared<kit::TableViewCell>();
  // Set on every use because cells are reused across rows.
  designerCell->delegate =
      std::static_pointer_cast<DesignerTableCellDelegate>(sharedAs<DesignerListVC>());
  designerCell->config(list[static_cast<std::size_t>(path.row)]);
  return designerCell;
}

std::optional<double> DesignerListVC::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  return kRowHeight;
}

void DesignerListVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  // Editing ends first, so the keyboard is gone before the designer's page opens. A row no longer
  // in the shown list opens nothing.
  tableView.deselectRow(path, true);
  view()->endEditing(true);
  const auto& list = shownDesigners();
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= list.size())
    return;
  UIUtil::showDesigner(list[static_cast<std::size_t>(path.row)], sharedAs<DesignerListVC>());
}

}  // namespace tavlin
