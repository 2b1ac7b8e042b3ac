#pragma once
// The reward offers of the signed-in user, one row each; redeeming one leaves the app for its web
// address after a confirmation. With no reward it says so and offers the weekly contest; rewards
// that could not be had say that in one line instead, and are asked for again when the screen
// appears again or the app becomes active again. The service's last non-empty list stands in for a
// request for an hour.

#include <memory>
#include <optional>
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
#include "src/model/Reward.hpp"
#include "src/programme/RewardTableCell.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

class RewardsVC : public kit::ViewController,
                  public kit::TableViewDataSource,
                  public kit::TableViewDelegate,
                  public RewardTableCellDelegate,
                  private kelbrin::DisposeLog<RewardsVC> {
 public:
  static constexpr char kTitle[] = "Rewards";
  static constexpr char kEmptyMessage[] =
      "No rewards yet. Take part in the weekly contest to win some.";
  static constexpr char kViewContestsTitle[] = "View Contests";
  static constexpr char kTableIdentifier[] = "RewardsVC.table";
  static constexpr char kMessageIdentifier[] = "RewardsVC.message";
  static constexpr char kViewContestsIdentifier[] = "RewardsVC.viewContests";
  static constexpr char kSpinnerIdentifier[] = "RewardsVC.spinner";
  static constexpr char kBackIdentifier[] = "RewardsVC.back";
  static constexpr char kFailureIdentifier[] = "RewardsVC.failure";
  static constexpr char kFailureText[] =
      "Unable to get rewards at the moment, please make sure you have internet connection and "
      "try later";
  static constexpr const auto& kRedeemTitle = WebLink::kLeaveAppTitle;
  static constexpr const auto& kRedeemMessage = WebLink::kLeaveAppMessage;

  RewardsVC() = default;

  // A row is 16:9 of the screen's shorter side.
  static double rowHeight();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void backButtonTapped(kit::Button& sender);
  void viewContestsButtonTapped(kit::Button& sender);

  const std::vector<std::shared_ptr<Reward>>& rewards() const { return rewards_; }
  const std::shared_ptr<kit::TableView>& rewardsTabelView() const { return rewardsTabelView_; }
  const std::shared_ptr<kit::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<kit::Button>& viewCotestsButton() const { return viewCotestsButton_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& loadIndicator() const {
    return loadIndicator_;
  }

  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  // RewardTableCellDelegate
  void rewardTableCellDidTapRedeem(RewardTableCell& cell) override;

 private:
  void load();
  void answered(bool success, std::vector<std::shared_ptr<Reward>> rewards);

  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<kit::Label> messageLabel_;
  std::shared_ptr<kit::TableView> rewardsTabelView_;
  std::shared_ptr<kit::ActivityIndicatorView> loadIndicator_;
  std::shared_ptr<kit::Button> viewCotestsButton_;
  std::vector<std::shared_ptr<Reward>> rewards_;
  EmptyStateLine failureLine_;
  bool loading_ = false;
  kit::ObserverToken becameActive_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
