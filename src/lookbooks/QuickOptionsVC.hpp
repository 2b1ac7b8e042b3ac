#pragma once
// A sheet for one clothing item: the item, and the signed-in person's lookbooks with a radio
// button each. Done adds the item to every ticked lookbook; a lookbook that already holds the
// item or is full is marked and cannot be ticked. The sheet can also start a new lookbook with
// the item in lookbook edit mode, and share the item.
//
// The sheet stays open until the service has answered every add; when one was refused or failed
// it says so and keeps that lookbook ticked so that done can try again.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/ui/EmptyStateLine.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class ClothItem;
class FolioItem;

class QuickOptionsVC : public kit::ViewController,
                       public kit::TableViewDataSource,
                       public kit::TableViewDelegate,
                       private kelbrin::DisposeLog<QuickOptionsVC> {
 public:
  static constexpr char kDoneButtonIdentifier[] = "QuickOptionsVC.doneButton";
  static constexpr char kShareButtonIdentifier[] = "QuickOptionsVC.shareButton";
  static constexpr char kCloseButtonIdentifier[] = "QuickOptionsVC.closeButton";
  static constexpr char kSheetIdentifier[] = "QuickOptionsVC.sheet";
  static constexpr char kCreateNewFolioButtonIdentifier[] = "QuickOptionsVC.createNewFolioButton";
  static constexpr char kFolioTableViewIdentifier[] = "QuickOptionsVC.folioTableView";
  static constexpr char kEmptyIdentifier[] = "QuickOptionsVC.emptyLabel";
  static constexpr char kNoFoliosText[] = "No lookbooks yet";
  static constexpr char kFoliosNotLoadedText[] = "Your Lookbooks could not be loaded.";
  static constexpr char kItemExistsWarning[] = "Item already exists.";
  static constexpr char kFullWarning[] = "Has maximum items.";
  static constexpr char kAddFailedTitle[] = "Item Not Added";
  static constexpr char kAddFailedMessage[] =
      "The item could not be added to every Lookbook. Please try again.";
  static constexpr double kRowHeight = 52;

  QuickOptionsVC();
  ~QuickOptionsVC() override;

  // Set before the sheet loads.
  std::shared_ptr<ClothItem> clothItem;

  const std::vector<std::shared_ptr<FolioItem>>& folios() const { return folios_; }
  const std::set<std::string>& selectedFolioID() const { return selectedFolioID_; }
  const std::shared_ptr<kit::Button>& doneButton() const { return doneButton_; }
  const std::shared_ptr<kit::TableView>& folioTableView() const { return folioTableView_; }

  // Adds a row for a lookbook created elsewhere, once.
  void addNewFolioItem(const std::shared_ptr<FolioItem>& folio);

  // Actions.
  void closeButtonTapped(kit::Button& sender);
  void doneButtonTapped(kit::Button& sender);
  void createNewFolioButtonTapped(kit::Button& sender);
  void shareButtonTapped(kit::Button& sender);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  int numberOfRowsInSection(kit::TableView&, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& table,
                                                   const kit::IndexPath& path) override;
  std::optional<double> heightForRowAt(kit::TableView&, const kit::IndexPath&) override {
    return kRowHeight;
  }
  // A marked row cannot be ticked.
  std::optional<kit::IndexPath> willSelectRowAt(kit::TableView& table,
                                                const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) override;
  void didDeselectRowAt(kit::TableView& table, const kit::IndexPath& path) override;

 private:
  void didAddNewFolio(const kit::Notification& notification);
  std::optional<std::string> warningFor(const FolioItem& folio) const;
  void addsDidFinish();
  void updateDoneButton();

  std::vector<std::shared_ptr<FolioItem>> folios_;
  std::shared_ptr<kit::View> sheetFoot_;
  std::shared_ptr<kit::View> sheetView_;
  std::shared_ptr<kit::Button> closeButton_;
  std::shared_ptr<kit::Button> doneButton_;
  std::shared_ptr<kit::Button> shareButton_;
  std::shared_ptr<kit::Button> createNewFolioButton_;
  std::shared_ptr<kit::TableView> folioTableView_;
  std::shared_ptr<kit::ImageView> clothItemImageView_;
  std::shared_ptr<kit::Label> clothItemTitleLabel_;
  std::shared_ptr<kit::Label> clothItemSubtitleLabel_;
  std::set<std::string> selectedFolioID_;
  // Adds sent by done and not yet answered, and those refused.
  int pendingAdds_ = 0;
  std::vector<std::string> failedFolioIDs_;
  std::optional<std::string> failureMessage_;
  // Says that the member has no lookbooks, or that they could not be loaded.
  EmptyStateLine emptyLine_;
  kit::ObserverToken newFolioObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
