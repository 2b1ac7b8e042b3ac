#pragma once
// What the two spotlight lists share: a one-section table of article cards that opens an article's
// detail on a tap, filled page by page from the spotlight service through a load-more footer.
// The first page waits while the service's kept list is fresh (an hour); later pages add to the
// rows. A first page that could not be had, with no rows to show, says so in one line and is asked
// for again when the app becomes active again. SpotlightTabVC (the "Spotlight" tab) and
// SpotlightVC (a stand-alone list with a message for an empty list) differ in what a fresh kept
// list and an empty page do to the screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/LoadMoreFooter.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/Spotlight.hpp"
#include "src/programme/SpotlightTableCell.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/ui/EmptyStateLine.hpp"

namespace tavlin {

class SpotlightListVC : public kit::ViewController,
                        public kit::TableViewDataSource,
                        public kit::TableViewDelegate,
                        public SpotlightTableCellDelegate {
 public:
  static constexpr double kRowHeightRatio = 15.0 / 9.0;
  static constexpr char kNoArticlesText[] = "No articles yet";
  static constexpr char kFailureText[] =
      "Unable to get Spotlight at the moment, please make sure you have internet connection and "
      "try later";

  // A row is 15/9 of the screen's shorter side.
  static double rowHeight();

  void loadView() override;
  void viewDidLoad() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  // Asks for the page at `offset` ("0" or "" for the first), unless the kept list stands in.
  void loadSpotlights(const std::string& offset);
  void backButtonTapped(kit::Button& sender);

  const std::vector<std::shared_ptr<Spotlight>>& spotlights() const { return spotlights_; }
  const std::shared_ptr<kit::TableView>& spotlightTabelView() const { return spotlightTabelView_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& loadIndicator() const {
    return loadIndicator_;
  }
  // The load-more footer while one is in place.
  std::shared_ptr<kit::LoadMoreFooter> footer() const { return footer_.lock(); }

  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;
  // SpotlightTableCellDelegate: articles have nothing to redeem.
  void spotlightTableCellDidTapRedeem(SpotlightTableCell& cell, kit::Button& button) override;

 protected:
  SpotlightListVC(std::string title, std::string identifierPrefix);

  // The kept list is fresh and the first page was asked for.
  virtual void showFreshCache() = 0;
  // A reply came with no article.
  virtual void showEmptyPage() = 0;
  // Before a request and when its reply comes.
  virtual void willRequest() {}
  virtual void didAnswer() {}

  void showRows(std::vector<std::shared_ptr<Spotlight>> rows);
  // Shows the service's kept articles, with a load-more footer when their last page named the
  // offset that follows them.
  void showKeptArticles();
  void removeFooter();
  // The list's one line: "no articles" once an empty page came with no rows held.
  void showNoArticlesLine() { listLine_.loaded(spotlights_.size()); }
  // Whether the last first page could not be had, with no rows to show instead.
  bool firstPageFailed() const { return listLine_.hasFailed(); }

  std::optional<ScreenTitleBar> titleBar_;

 private:
  void answered(bool firstPage,
                bool success,
                std::vector<std::shared_ptr<Spotlight>> page,
                std::int64_t nextOffset);
  void installFooter(std::int64_t nextOffset);

  const std::string title_;
  const std::string identifierPrefix_;
  std::shared_ptr<kit::TableView> spotlightTabelView_;
  std::shared_ptr<kit::ActivityIndicatorView> loadIndicator_;
  std::vector<std::shared_ptr<Spotlight>> spotlights_;
  std::weak_ptr<kit::LoadMoreFooter> footer_;
  EmptyStateLine listLine_;
  kit::ObserverToken becameActive_;
  kit::CallbackScope footerScope_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
