#pragma once
// The account settings, opened from the side menu: "Blocked Accounts" opens the list of people
// the signed-in user blocked, and "Delete Account" deletes the account on the service after a
// confirmation, signs out and leaves. Signed out, the rows do nothing.

#include <memory>
#include <optional>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/shell/ScreenTitleBar.hpp"

namespace tavlin {

class SettingsVC : public kit::ViewController,
                   public kit::TableViewDataSource,
                   public kit::TableViewDelegate,
                   private kelbrin::DisposeLog<SettingsVC> {
 public:
  enum class Option : int { blockedAccounts = 0, deleteAccounts = 1 };

  static constexpr char kTitle[] = "Settings";
  static constexpr char kTableIdentifier[] = "SettingsVC.table";
  static constexpr char kBackIdentifier[] = "SettingsVC.back";
  static constexpr double kRowHeight = 50;
  static constexpr char kDeleteTitle[] = "Delete Account";
  static constexpr char kDeleteMessage[] = "Are you sure?";

  SettingsVC() = default;

  const std::vector<Option>& options() const { return options_; }
  static const char* text(Option option);

  void loadView() override;
  void viewDidLoad() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void backButtonTapped(kit::Button& sender);

  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;

 private:
  void showBlockedAccounts();
  void confirmDeletion();
  void deleteAccount();

  const std::vector<Option> options_{Option::blockedAccounts, Option::deleteAccounts};
  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<kit::TableView> settingsTableView_;
};

}  // namespace tavlin
