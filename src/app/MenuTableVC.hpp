#pragma once
// The side menu: a table of the rows MenuRows lists, in its sections. Which rows show depends on
// the sign-in state when the menu loads, and the contest row on the app settings. A chosen screen
// opens full screen over the whole drawer; a visitor is asked to sign in for a member's own
// screens; log-out asks first.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/app/MenuRows.hpp"

namespace tavlin {

class MenuTableVC : public kit::ViewController,
                    public kit::TableViewDataSource,
                    public kit::TableViewDelegate,
                    private kelbrin::DisposeLog<MenuTableVC> {
 public:
  static constexpr char kTableIdentifier[] = "MenuTableVC.table";
  static constexpr double kRowHeight = 50;
  static constexpr char kLogOutTitle[] = "Log Out";
  static constexpr char kLogOutMessage[] = "Are you sure?";
  static constexpr char kLogInTitle[] = "Log In?";
  static constexpr char kLogInMessage[] = "To do more, log into your account.";
  static constexpr char kLogInText[] = "Log in";
  static constexpr char kNotSignedInTitle[] = "You are not signed in";
  static constexpr char kNotSignedInMessage[] = "Please sign into your account to do more.";

  MenuTableVC() = default;

  // "MenuTableVC.row.<name>", the identifier of a row's cell.
  static std::string rowIdentifier(MenuRowID id);

  const std::shared_ptr<kit::TableView>& tableView() const { return tableView_; }
  // A row's cell, and the button that shows the picture at its end (none for a row without one).
  std::shared_ptr<kit::TableViewCell> cell(MenuRowID id) const;
  std::shared_ptr<kit::Button> pictureButton(MenuRowID id) const;
  // The log-out row, its label and the arrow at its end.
  std::shared_ptr<kit::TableViewCell> logoutCell() const { return cell(MenuRowID::logOut); }
  std::shared_ptr<kit::Label> logoutLabel() const { return logoutCell()->textLabel(); }
  std::shared_ptr<kit::Button> logoutButton() const { return pictureButton(MenuRowID::logOut); }

  void loadView() override;
  void viewDidLoad() override;

  // kit::TableViewDataSource
  int numberOfSections(kit::TableView& tableView) override;
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  std::optional<double> heightForFooterInSection(kit::TableView& tableView, int section) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;

 private:
  void buildCells();
  void showSignInState();
  void open(std::shared_ptr<kit::ViewController> screen);
  void logOut();

  std::shared_ptr<kit::TableView> tableView_;
  // One per row of MenuRows, in its order.
  std::array<std::shared_ptr<kit::TableViewCell>, std::size(kMenuRows)> cells_;
  std::array<std::shared_ptr<kit::Button>, std::size(kMenuRows)> pictureButtons_;
  kit::ObserverToken settingsObserver_;
};

}  // namespace tavlin
