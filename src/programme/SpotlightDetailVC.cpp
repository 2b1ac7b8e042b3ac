/*
 * Shows one spotlight article as a two-section table. Section 0 holds the header cell, a square as
 * tall as the screen side, and section 1 holds the HTML body, sized by its content. viewDidLoad
 * builds the views and, when a spotlight was given, asks SpotLightService for its detail by
 * spotId. The first result replaces spotlight and the table reloads. Until the reply arrives the
 * table shows the article as it was handed in, and an empty reply keeps it. Links tapped in the
 * body go to openLink.
 */
#include "src/programme/SpotlightDetailVC.hpp"

#include <algorithm>

#include "platform/ui/Screen.hpp"
#include "src/api/SpotLightService.hpp"
#include "src/model/Globals.hpp"
#include "src/programme/SpotlightBodyCell.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

constexpr int kHeaderSection = 0;
constexpr int kBodySection = 1;
constexpr double kEstimatedRowHeight = 100;

}  // namespace

double SpotlightDetailVC::headerHeight() {
  return UIUtil::screenSide();
}

void SpotlightDetailVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void SpotlightDetailVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  auto self = sharedAs<SpotlightDetailVC>();
  titleBar_.emplace(root, kTitle, "SpotlightDetailVC");
  titleBar_->backButton->accessibilityIdentifier = kBackIdentifier;
  titleBar_->backButton->addTarget(self, &SpotlightDetailVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);
  const double top = titleBar_->bottom();

  spotlightInfoTabelView_ = std::make_shared<kit::TableView>(
      kit::Rect(0, top, root.bounds().width(), root.bounds().height() - top));
  spotlightInfoTabelView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                               kit::AutoresizingMask::flexibleHeight);
  spotlightInfoTabelView_->accessibilityIdentifier = kTableIdentifier;
  spotlightInfoTabelView_->setTableFooterView(std::make_shared<kit::View>());
  spotlightInfoTabelView_->separatorStyleNone = true;
  spotlightInfoTabelView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  spotlightInfoTabelView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  spotlightInfoTabelView_->registerCell<SpotlightTableCell>(SpotlightTableCell::kReuseIdentifier);
  spotlightInfoTabelView_->registerCell<SpotlightBodyCell>(SpotlightBodyCell::kReuseIdentifier);
  // The body row's height is automatic, so the table needs an estimate before it has measured the
  // HTML.
  spotlightInfoTabelView_->estimatedRowHeight = kEstimatedRowHeight;
  root.insertSubview(spotlightInfoTabelView_, 0);

  loadIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  loadIndicator_->color = kit::Color::gray();
  loadIndicator_->setHidesWhenStopped(true);
  // The spinner is centred 40 points below where the header row ends, over the body.
  loadIndicator_->setCenter({root.bounds().width() / 2, top + headerHeight() + 40});
  loadIndicator_->accessibilityIdentifier = kSpinnerIdentifier;
  root.addSubview(loadIndicator_);

  // Without an article there is nothing to show or ask for.
  if (!spotlight)
    return;
  loadIndicator_->startAnimating();
  SpotLightService::SpotlightDetail(spotlight->spotId,
                                    replies_.wrap([this](SpotLightService::SpotlightResult result) {
                                      // The spinner stops on every reply, including an empty one.
                                      loadIndicator_->stopAnimating();
                                      if (result.spotlights.empty())
                                        return;
                                      spotlight = result.spotlights.front();
                                      spotlightInfoTabelView_->reloadData();
                                    }));
}

void SpotlightDetailVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

int SpotlightDetailVC::numberOfSections(kit::TableView&) {
  return 2;
}

int SpotlightDetailVC::numberOfRowsInSection(kit::TableView&, int) {
  // Each section has one row once an article is set and none before, so a screen without an
  // article shows only its bar.
  return spotlight ? 1 : 0;
}

std::shared_ptr<kit::TableViewCell> SpotlightDetailVC::cellForRowAt(kit::TableView& tableView,
                                                                    const kit::IndexPath& path) {
  // Any section other than 0 is treated as the body.
  if (path.section == kHeaderSection) {
    auto header = std::dynamic_pointer_cast<SpotlightTableCell>(
        tableView.dequeueReusableCell(SpotlightTableCell::kReuseIdentifier, path));
    if (!header)
      return std::make_shared<kit::TableViewCell>();
    header->configure(spotlight, false);
    header->delegate =
        std::static_pointer_cast<SpotlightTableCellDelegate>(sharedAs<SpotlightDetailVC>());
    return header;
  }
  auto body = std::dynamic_pointer_cast<SpotlightBodyCell>(
      tableView.dequeueReusableCell(SpotlightBodyCell::kReuseIdentifier, path));
  if (!body)
    return std::make_shared<kit::TableViewCell>();
  // An article without body text gets an empty body row.
  body->configure(spotlight ? spotlight->spotlight : std::nullopt);
  // The screen is captured weakly because the cell lives in the table, which this screen holds. A
  // strong capture would keep the screen and the cell alive through each other.
  std::weak_ptr<SpotlightDetailVC> weak = sharedAs<SpotlightDetailVC>();
  body->linkTapped = [weak](const std::string& address) {
    if (auto screen = weak.lock())
      screen->openLink(address);
  };
  return body;
}

std::optional<double> SpotlightDetailVC::heightForRowAt(kit::TableView&,
                                                        const kit::IndexPath& path) {
  if (path.section == kHeaderSection)
    return headerHeight();
  // The body's height follows its content, measured by the table.
  return kit::TableView::automaticDimension;
}

void SpotlightDetailVC::openLink(const std::string& address) {
  // The article comes as text without an address of its own, so only a link that names its
  // scheme leads anywhere.
  WebLink::openPageLink({}, address, sharedAs<SpotlightDetailVC>());
}

// Redeem taps from the header are ignored on this screen.
void SpotlightDetailVC::spotlightTableCellDidTapRedeem(SpotlightTableCell&, kit::Button&) {}

}  // namespace tavlin
