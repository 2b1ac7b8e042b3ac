/*
 * Serves as the base of both spotlight lists. viewDidLoad builds the title bar, the table, the
 * spinner and the list line, and sets up a retry when the app becomes active. loadSpotlights
 * either hands a fresh first page to the subclass's showFreshCache or asks the service, whose
 * reply reaches answered. answered replaces or extends the rows and keeps a load-more footer only
 * while the reply's next offset equals the row count; that footer's callback calls loadSpotlights
 * again. Replies run through replies_ and footer taps through footerScope_, so invalidating either
 * scope stops its callbacks.
 */
#include "src/programme/SpotlightListVC.hpp"

#include <algorithm>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/SpotLightService.hpp"
#include "src/model/Globals.hpp"
#include "src/programme/SpotlightDetailVC.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

// For example, a screen side of 375 gives a row of 375 × 15/9 = 625.
double SpotlightListVC::rowHeight() {
  return UIUtil::screenSide() * kRowHeightRatio;
}

SpotlightListVC::SpotlightListVC(std::string title, std::string identifierPrefix)
    : title_(std::move(title)), identifierPrefix_(std::move(identifierPrefix)) {}

void SpotlightListVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void SpotlightListVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  // The title bar's back button, and the table as delegate and data source, are each given this
  // shared pointer to the controller.
  auto self = sharedAs<SpotlightListVC>();
  titleBar_.emplace(root, title_, identifierPrefix_);
  titleBar_->backButton->addTarget(self, &SpotlightListVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);
  // The table starts under the title bar and takes the rest of the root's height.
  const double top = titleBar_->bottom();
  spotlightTabelView_ = std::make_shared<kit::TableView>(
      kit::Rect(0, top, root.bounds().width(), root.bounds().height() - top));
  spotlightTabelView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                           kit::AutoresizingMask::flexibleHeight);
  spotlightTabelView_->accessibilityIdentifier = identifierPrefix_ + ".table";
  spotlightTabelView_->setTableFooterView(std::make_shared<kit::View>());
  spotlightTabelView_->separatorStyleNone = true;
  spotlightTabelView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  spotlightTabelView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  spotlightTabelView_->registerCell<SpotlightTableCell>(SpotlightTableCell::kReuseIdentifier);
  // Index 0 puts the table beneath every other subview, so the spinner added after it draws on
  // top.
  root.insertSubview(spotlightTabelView_, 0);

  loadIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  loadIndicator_->color = kit::Color::gray();
  loadIndicator_->setHidesWhenStopped(true);
  // Centred across the screen, 60 points under the bar.
  loadIndicator_->setCenter({root.bounds().width() / 2, top + 60});
  loadIndicator_->accessibilityIdentifier = identifierPrefix_ + ".spinner";
  root.addSubview(loadIndicator_);
  listLine_.attach(*spotlightTabelView_, kNoArticlesText, identifierPrefix_ + ".listLine");
  // Back in the app, a list that could not be had asks again: the connection may be back.
  becameActive_ = kit::NotificationCenter::defaultCenter().addObserver(
      kit::Application::didBecomeActiveNotification, nullptr,
      replies_.wrap([this](const kit::Notification&) {
        // A retry needs both a failed first page and a view that is in a window; it always asks
        // for the first page.
        if (listLine_.hasFailed() && view()->window())
          loadSpotlights("0");
      }));
}

void SpotlightListVC::loadSpotlights(const std::string& offset) {
  // An offset that does not parse counts as 0, so it is treated as the first page, as "0" is.
  const bool firstPage = kit::Text::parseInt64(offset).value_or(0) == 0;
  // The kept list stands in for the first page only: a later page continues the list, which the
  // kept list cannot.
  if (firstPage && SpotLightService::cachedSpotlightsAreFresh()) {
    showFreshCache();
    return;
  }
  // The list line is hidden only while no rows are held; rows already shown keep whatever line
  // state they have.
  if (spotlights_.empty())
    listLine_.hide();
  // Subclass hook before the request; didAnswer is its pair, called first in answered.
  willRequest();
  SpotLightService::SpotlightList(
      offset, replies_.wrap([this, firstPage](SpotLightService::SpotlightResult result) {
        answered(firstPage, result.success, std::move(result.spotlights), result.nextOffset);
      }));
}

void SpotlightListVC::answered(bool firstPage,
                               bool success,
                               std::vector<std::shared_ptr<Spotlight>> page,
                               std::int64_t nextOffset) {
  didAnswer();
  // An empty page removes the footer, so the list asks for no further pages.
  if (page.empty()) {
    removeFooter();
    // Rows already shown stay; with none, the list says it could not load rather than that
    // there is nothing.
    if (!success && spotlights_.empty()) {
      listLine_.failed(kFailureText);
      return;
    }
    showEmptyPage();
    return;
  }
  listLine_.hide();
  // A first page replaces every row. A later page adds only articles whose spotId is not already
  // held: rows A, B, C plus a page C, D give A, B, C, D.
  if (firstPage) {
    spotlights_ = std::move(page);
  } else {
    for (auto& article : page) {
      const bool held = std::any_of(spotlights_.begin(), spotlights_.end(), [&](const auto& row) {
        return row->spotId == article->spotId;
      });
      if (!held)
        spotlights_.push_back(std::move(article));
    }
  }
  spotlightTabelView_->reloadData();
  // Worked example: 20 rows and a next offset of 20 put up a footer that asks for "20". If one
  // duplicate had been skipped, there would be 19 rows, 19 ≠ 20, and no footer.
  if (nextOffset == static_cast<std::int64_t>(spotlights_.size()))
    installFooter(nextOffset);
  else
    removeFooter();
}

// Replaces the rows wholesale and tells the list line how many there are, so it can show or hide
// its message.
void SpotlightListVC::showRows(std::vector<std::shared_ptr<Spotlight>> rows) {
  spotlights_ = std::move(rows);
  spotlightTabelView_->reloadData();
  listLine_.rowsChanged(spotlights_.size());
}

void SpotlightListVC::showKeptArticles() {
  showRows(SpotLightService::cachedSpotlights);
  const std::int64_t nextOffset = SpotLightService::cachedSpotlightsNextOffset;
  // Same footer rule as answered, with the added condition that an empty kept list gets no footer.
  if (!spotlights_.empty() && nextOffset == static_cast<std::int64_t>(spotlights_.size()))
    installFooter(nextOffset);
  else
    removeFooter();
}

void SpotlightListVC::installFooter(std::int64_t nextOffset) {
  // Clears any earlier footer, and its callback, first, so at most one footer is ever in place.
  removeFooter();
  auto footer = kit::LoadMoreFooter::add(
      *spotlightTabelView_,
      footerScope_.wrap([this, nextOffset] { loadSpotlights(std::to_string(nextOffset)); }));
  // The footer says nothing when the list is done.
  footer->setNoMoreDataDescription("");
  footer_ = footer;
}

void SpotlightListVC::removeFooter() {
  // Invalidating the scope stops a pending tap on the old footer from loading a page.
  footerScope_.invalidate();
  // footer_ is weak; if the footer view has already gone, there is nothing to remove.
  if (auto footer = footer_.lock())
    footer->removeFromSuperview();
  footer_.reset();
}

void SpotlightListVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

int SpotlightListVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(spotlights_.size());
}

std::shared_ptr<kit::TableViewCell> SpotlightListVC::cellForRowAt(kit::TableView& tableView,
                                                                  const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SpotlightTableCell>(
      tableView.dequeueReusableCell(SpotlightTableCell::kReuseIdentifier, path));
  // A cell of the wrong type, or a row outside the held articles, gets a blank cell instead of
  // touching spotlights_.
  if (!cell || path.row < 0 || static_cast<std::size_t>(path.row) >= spotlights_.size())
    return std::make_shared<kit::TableViewCell>();
  // true asks for the list look: the list picture, with no overlay.
  cell->configure(spotlights_[static_cast<std::size_t>(path.row)], true);
  cell->delegate =
      std::static_pointer_cast<SpotlightTableCellDelegate>(sharedAs<SpotlightListVC>());
  return cell;
}

std::optional<double> SpotlightListVC::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  return rowHeight();
}

void SpotlightListVC::didSelectRowAt(kit::TableView&, const kit::IndexPath& path) {
  // Taps on rows outside the held articles are ignored.
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= spotlights_.size())
    return;
  auto detail = std::make_shared<SpotlightDetailVC>();
  // The detail screen receives the tapped article itself and shows it until the service's detail
  // replaces it.
  detail->spotlight = spotlights_[static_cast<std::size_t>(path.row)];
  detail->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(std::move(detail), true);
}

// Intentionally left empty.
void SpotlightListVC::spotlightTableCellDidTapRedeem(SpotlightTableCell&, kit::Button&) {}

}  // namespace tavlin
