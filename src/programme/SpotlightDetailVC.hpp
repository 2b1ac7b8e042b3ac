#pragma once
// One spotlight article: a square header (the article card in its detail look) over the body.
// The list that opens it hands over the tapped article, shown at once; the service's detail of
// that article replaces it when it comes. Presented full screen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/Spotlight.hpp"
#include "src/programme/SpotlightTableCell.hpp"
#include "src/shell/ScreenTitleBar.hpp"

namespace tavlin {

class SpotlightDetailVC : public kit::ViewController,
                          public kit::TableViewDataSource,
                          public kit::TableViewDelegate,
                          public SpotlightTableCellDelegate,
                          private kelbrin::DisposeLog<SpotlightDetailVC> {
 public:
  static constexpr char kTitle[] = "Spotlight";
  static constexpr char kTableIdentifier[] = "SpotlightDetailVC.table";
  static constexpr char kSpinnerIdentifier[] = "SpotlightDetailVC.spinner";
  static constexpr char kBackIdentifier[] = "SpotlightDetailVC.back";

  SpotlightDetailVC() = default;

  // The header is square: as tall as the screen's shorter side.
  static double headerHeight();

  void loadView() override;
  void viewDidLoad() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void backButtonTapped(kit::Button& sender);

  // The article shown; the opener sets it before the screen loads.
  std::shared_ptr<Spotlight> spotlight;

  const std::shared_ptr<kit::TableView>& spotlightInfoTabelView() const {
    return spotlightInfoTabelView_;
  }
  const std::shared_ptr<kit::ActivityIndicatorView>& loadIndicator() const {
    return loadIndicator_;
  }

  // kit::TableViewDataSource
  int numberOfSections(kit::TableView& tableView) override;
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  // SpotlightTableCellDelegate: an article has nothing to redeem.
  void spotlightTableCellDidTapRedeem(SpotlightTableCell& cell, kit::Button& button) override;

 private:
  // A link tapped in the article (WebLink::openPageLink; the article has no address of its own).
  void openLink(const std::string& address);

  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<kit::TableView> spotlightInfoTabelView_;
  std::shared_ptr<kit::ActivityIndicatorView> loadIndicator_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
