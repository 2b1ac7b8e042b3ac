#pragma once
// The signed-in person's lookbooks as a grid. In the main navigation a tapped lookbook opens its
// detail for editing; when a post is being composed it goes to the composer; for the weekly
// contest the screen asks whether to enter it. The add button starts a new lookbook in lookbook
// edit mode, introduced once by an overlay. The grid loads the list once and then follows the
// app-wide lookbook notifications; until a load has succeeded each appearance asks again and
// keeps the lookbooks that arrived meanwhile.

#include <memory>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/ui/EmptyStateLine.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class ClothItem;
class FolioItem;

enum class MyFoliosVCStyle : int { liveInMainTabBC = 0, folioPost = 1, contestSubmission = 2 };

class MyFoliosVC : public kit::ViewController,
                   public kit::CollectionViewDataSource,
                   public kit::CollectionViewDelegateFlowLayout,
                   private kelbrin::DisposeLog<MyFoliosVC> {
 public:
  static constexpr char kFolioCollectionViewIdentifier[] = "MyFoliosVC.folioCollectionView";
  static constexpr char kAddButtonIdentifier[] = "MyFoliosVC.addButton";
  static constexpr char kMenuButtonIdentifier[] = "MyFoliosVC.menuButton";
  static constexpr char kOverlayIdentifier[] = "MyFoliosVC.newLookBookJourneyOverlay";
  // The introduction's copy of the add button's plus, shown bright where the button is, and the
  // arrow that points at it.
  static constexpr char kOverlayAddIdentifier[] = "MyFoliosVC.overlayAdd";
  static constexpr char kPointRightIdentifier[] = "MyFoliosVC.pointRightImageView";
  static constexpr char kOverlayText[] = "Tap + to start your first Lookbook";
  // Shown once the service has answered that the user has no lookbooks.
  static constexpr char kEmptyIdentifier[] = "MyFoliosVC.emptyLabel";
  static constexpr char kEmptyText[] = "No lookbooks yet";
  static constexpr char kBackImageName[] = "back_black";
  static constexpr char kNoContestMessage[] = "Unable to submit at the moment please try later.";
  static constexpr char kSubmitMessage[] =
      "By submitting your Lookbook into this week's contest, you agree to the contest's terms and "
      "conditions.";
  static constexpr double kNavBarHeight = 44;

  MyFoliosVC();
  ~MyFoliosVC() override;

  // Set by the opener before the screen loads.
  MyFoliosVCStyle style = MyFoliosVCStyle::liveInMainTabBC;

  const std::vector<std::shared_ptr<FolioItem>>& folioItems() const { return folioItems_; }
  const std::shared_ptr<kit::CollectionView>& folioCollectionView() const {
    return folioCollectionView_;
  }
  const std::shared_ptr<kit::View>& newLookBookJourneyOverlay() const { return overlay_; }
  const std::shared_ptr<kit::Button>& addButton() const { return addButton_; }
  const std::shared_ptr<kit::Button>& menuButton() const { return menuButton_; }

  // "kShouldShowNewLookbookJourney", true when nothing is stored.
  static bool shouldShowNewLookbookJourney();
  // Adds a lookbook made elsewhere at the end, once.
  void addNewFolioItem(const std::shared_ptr<FolioItem>& folio);
  void addClothItem(const std::shared_ptr<ClothItem>& item, const std::string& folioID);
  void selectFolioItem(int row);

  // Actions.
  void addButtonTapped(kit::Button& sender);
  void menuButtonTapped(kit::Button& sender);
  void newLookbookJourneyOverlayTapped(kit::GestureRecognizer& recognizer);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  int numberOfItemsInSection(kit::CollectionView&, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& path) override;
  void didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collectionView,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int) override;
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override;
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override;

 private:
  // The parts of the screen, built in this order when it loads.
  void buildNavBar();
  void buildFolioGrid();
  void buildNewLookbookJourneyOverlay();
  void placeHint();
  void observeFolioChanges();

  void foliosDidLoad(bool success, std::vector<std::shared_ptr<FolioItem>> folios);
  void submitFolioItemToContest(const std::shared_ptr<FolioItem>& folio);
  void contestSubmissionDidFinish(bool success, const std::string& message);
  void reloadCell(const std::string& folioID);
  void didDeleteFolioItem(const kit::Notification& notification);
  // Reloads the grid, with the empty-state line when the answered list is empty.
  void reloadFolios();

  std::vector<std::shared_ptr<FolioItem>> folioItems_;
  bool viewFirstAppear_ = true;
  bool loaded_ = false;
  bool loading_ = false;
  std::shared_ptr<kit::View> navBarView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> menuButton_;
  std::shared_ptr<kit::Button> addButton_;
  std::shared_ptr<kit::CollectionView> folioCollectionView_;
  std::shared_ptr<kit::View> overlay_;
  std::shared_ptr<kit::Label> overlayLabel_;
  std::shared_ptr<kit::ImageView> overlayAddImageView_;
  std::shared_ptr<kit::ImageView> pointRightImageView_;
  double pointRightImageViewTop_ = 0;
  EmptyStateLine emptyLine_;
  std::vector<kit::ObserverToken> observers_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
