#pragma once
// The Offers tab: the service's current offers as picture rows, loaded when the screen loads. A
// load that failed says so in place of the rows and is asked again when the screen appears again
// or the app becomes active again; a list that loaded stays as it is. An offer that names a
// designer opens the designer's page; any other asks before it leaves the app for the offer's
// web address.

#include <memory>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

class Offers;

class OffersViewController : public kit::ViewController,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             private kelbrin::DisposeLog<OffersViewController> {
 public:
  static constexpr char kTableIdentifier[] = "OffersViewController.offersTableView";
  static constexpr char kMenuIdentifier[] = "OffersViewController.menuButton";
  static constexpr char kTitle[] = "Offers";
  static constexpr char kEmptyIdentifier[] = "OffersViewController.empty";
  static constexpr char kNoOffersText[] = "No offers yet";
  // In place of the rows when the offers could not be had.
  static constexpr char kFailureText[] =
      "Unable to get Offers at the moment, please make sure you have internet connection and try "
      "later";
  static constexpr const auto& kOpenMessage = WebLink::kLeaveAppMessage;
  static constexpr double kEstimatedRowHeight = 200;
  // A row is the screen's shorter side divided by this.
  static constexpr double kRowRatio = 1.7;

  OffersViewController();
  ~OffersViewController() override;

  const std::vector<std::shared_ptr<Offers>>& offersList() const { return offersList_; }
  const std::shared_ptr<kit::TableView>& offersTableView() const { return offersTableView_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& loadIndicator() const {
    return loadIndicator_;
  }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void menuButtonTapped(kit::Button& sender);

  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;

 private:
  // Asks for the first page unless it is on its way already.
  void load();
  void openOffer(const Offers& offer);

  std::vector<std::shared_ptr<Offers>> offersList_;
  EmptyStateLine emptyLine_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::TableView> offersTableView_;
  std::shared_ptr<kit::ActivityIndicatorView> loadIndicator_;
  bool loading_ = false;
  kit::ObserverToken becameActive_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
