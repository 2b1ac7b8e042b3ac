/*
 * Drives the Offers tab. viewDidLoad builds a custom title bar, the table and a load indicator,
 * then starts the first load. load asks the offers service for page "0"; the reply either stores
 * the records and reloads the table, or marks the empty-state line as failed. The loading_ flag
 * keeps one request in flight. The empty line's failed state is what viewWillAppear and the
 * become-active observer check before loading again. Every reply and the observer's block are
 * wrapped by replies_.
 */
#include "src/shop/OffersViewController.hpp"

#include <algorithm>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/OffersService.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/Offers.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/shop/OffersTableCell.hpp"
#include "src/shop/ShopLinks.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

OffersViewController::OffersViewController() = default;
OffersViewController::~OffersViewController() = default;

void OffersViewController::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void OffersViewController::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  // A shared handle to itself, needed to register it as the button's target and as the table's
  // data source and delegate.
  auto self = sharedAs<OffersViewController>();
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  ScreenTitleBar bar(root, kTitle, "OffersViewController");
  titleLabel_ = bar.titleLabel;
  bar.backButton->accessibilityIdentifier = kMenuIdentifier;
  BarControls::showMenu(*bar.backButton);
  bar.backButton->addTarget(self, &OffersViewController::menuButtonTapped,
                            kit::ControlEvent::touchUpInside);

  const double top = bar.bottom();
  offersTableView_ =
      std::make_shared<kit::TableView>(kit::Rect{0, top, width, root.bounds().size.height - top});
  offersTableView_->accessibilityIdentifier = kTableIdentifier;
  offersTableView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                        kit::AutoresizingMask::flexibleHeight);
  offersTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  offersTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  offersTableView_->setTableFooterView(std::make_shared<kit::View>());
  // Each card has its own grey edge beneath it; a table line would draw a second one.
  offersTableView_->separatorStyleNone = true;
  offersTableView_->estimatedRowHeight = kEstimatedRowHeight;
  offersTableView_->registerCell<OffersTableCell>(OffersTableCell::kReuseIdentifier);
  // Inserted at the bottom of root's subviews, so views already on root and the indicator added
  // next draw above the table.
  root.insertSubview(offersTableView_, 0);
  emptyLine_.attach(*offersTableView_, kNoOffersText, kEmptyIdentifier);

  loadIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  loadIndicator_->setFrame({width / 2 - 18, top + 40, 36, 36});
  root.addSubview(loadIndicator_);
  load();
  // Back in the app, a failed list tries again: the connection may be back.
  becameActive_ = kit::NotificationCenter::defaultCenter().addObserver(
      kit::Application::didBecomeActiveNotification, nullptr,
      replies_.wrap([this](const kit::Notification&) {
        // Only while on screen: a controller whose view has no window waits for viewWillAppear
        // instead.
        if (emptyLine_.hasFailed() && view()->window())
          load();
      }));
}

void OffersViewController::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  if (emptyLine_.hasFailed())
    load();
}

void OffersViewController::load() {
  // A call while a reply is pending is dropped, so viewWillAppear and the become-active observer
  // firing close together start one request only.
  if (loading_)
    return;
  loading_ = true;
  // The empty line is hidden while loading, so an earlier failure text is not left under the
  // spinner.
  emptyLine_.hide();
  loadIndicator_->startAnimating();
  // Only the first page is shown.
  OffersService::OffersList("0", replies_.wrap([this](auto result) {
    loading_ = false;
    loadIndicator_->stopAnimating();
    // A refusal is no list of offers, whatever records came with it.
    if (!result.success) {
      emptyLine_.failed(kFailureText);
      return;
    }
    // Replaces the earlier list rather than appending to it.
    offersList_ = std::move(result.records);
    offersTableView_->reloadData();
    emptyLine_.loaded(offersList_.size());
  }));
}

int OffersViewController::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(offersList_.size());
}

std::shared_ptr<kit::TableViewCell> OffersViewController::cellForRowAt(kit::TableView& tableView,
                                                                       const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<OffersTableCell>(
      tableView.dequeueReusableCell(OffersTableCell::kReuseIdentifier));
  // A dequeued cell of another kind, or a row outside the list, gets a blank cell instead of an
  // out-of-range index.
  if (!cell || path.row < 0 || static_cast<std::size_t>(path.row) >= offersList_.size())
    return std::make_shared<kit::TableViewCell>();
  cell->configure(*offersList_[static_cast<std::size_t>(path.row)]);
  return cell;
}

std::optional<double> OffersViewController::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  // With a 375-point shorter side each row is about 220.6 points (375 / 1.7), whatever the table's
  // width.
  return UIUtil::screenSide() / kRowRatio;
}

void OffersViewController::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  tableView.deselectRow(path, true);
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= offersList_.size())
    return;
  openOffer(*offersList_[static_cast<std::size_t>(path.row)]);
}

void OffersViewController::openOffer(const Offers& offer) {
  // Whitespace around the id is dropped, so an id of only spaces counts as none and the offer
  // falls through to its web address.
  const std::string designerId =
      offer.offerDesignerId ? kit::Text::trimmingWhitespacesAndNewlines(*offer.offerDesignerId)
                            : std::string();
  if (!designerId.empty()) {
    // A designer already held by the factory opens at once, with no request.
    const auto& designers = Factory::shared().designers();
    const auto cached = std::find_if(designers.begin(), designers.end(),
                                     [&](const auto& d) { return d && d->id == designerId; });
    if (cached != designers.end()) {
      UIUtil::showDesigner(*cached, sharedAs<OffersViewController>());
      return;
    }
    // The progress stays up until the profile reply; when no designer comes back it is hidden and
    // nothing opens.
    UIUtil::showProgress(view());
    DesignerService::getDesignerProfileWith(
        designerId, std::nullopt, replies_.wrap([this](auto, auto, bool, auto designer) {
          UIUtil::hideProgress();
          if (designer)
            UIUtil::showDesigner(designer, sharedAs<OffersViewController>());
        }));
    return;
  }
  // Opens only an address that converts and that the application says it can open; otherwise the
  // tap does nothing.
  const auto url = offer.offerURL ? WebLink::openableURL(*offer.offerURL) : std::nullopt;
  if (url && kit::Application::shared().canOpenURL(*url))
    ShopLinks::confirmAndOpen(*url, *this);
}

void OffersViewController::menuButtonTapped(kit::Button&) {
  ShopLinks::openMenu(*this);
}

}  // namespace tavlin
