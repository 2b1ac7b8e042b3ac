#pragma once
// The menu's rows: the contest, the (never shown) rewards, the signed-in person's favourites and
// lookbooks (each asking a signed-out visitor to sign in) and the article list in section 0; the
// profile, FAQ, feedback, terms, privacy, settings and log-out rows in section 1. Which rows show
// depends on the sign-in state when the menu loads, and the contest row on the app settings. A
// chosen screen opens full screen over the whole drawer; log-out asks first.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class MenuTableVC : public kit::ViewController,
                    public kit::TableViewDataSource,
                    public kit::TableViewDelegate,
                    private kelbrin::DisposeLog<MenuTableVC> {
 public:
  enum class Section2Option : int {
    profile = 0,
    faq = 1,
    sendFeedback = 2,
    termOfUse = 3,
    privacyPolicy = 4,
    settings = 5,
    logOut = 6,
  };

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

  const std::vector<Section2Option>& section2Options() const { return section2Options_; }
  static const char* text(Section2Option option);
  // "MenuTableVC.row.<section>.<row>", the identifier of each row's cell.
  static std::string rowIdentifier(int section, int row);

  const std::shared_ptr<kit::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<kit::Label>& logoutLabel() const { return logoutLabel_; }
  const std::shared_ptr<kit::Button>& logoutButton() const { return logoutButton_; }
  const std::shared_ptr<kit::TableViewCell>& logoutCell() const { return logoutCell_; }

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
  void open(std::shared_ptr<kit::ViewController> screen);
  void logOut();

  const std::vector<Section2Option> section2Options_{
      Section2Option::profile,   Section2Option::faq,           Section2Option::sendFeedback,
      Section2Option::termOfUse, Section2Option::privacyPolicy, Section2Option::settings,
      Section2Option::logOut};
  std::shared_ptr<kit::TableView> tableView_;
  std::array<std::shared_ptr<kit::TableViewCell>, 5> section1Cells_;
  std::vector<std::shared_ptr<kit::TableViewCell>> section2Cells_;
  std::shared_ptr<kit::Label> logoutLabel_;
  std::shared_ptr<kit::Button> logoutButton_;
  std::shared_ptr<kit::TableViewCell> logoutCell_;
  kit::ObserverToken settingsObserver_;
};

}  // namespace tavlin
