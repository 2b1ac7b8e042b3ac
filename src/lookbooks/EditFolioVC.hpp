#pragma once
// The lookbook editor: the lookbook's pictures as a carousel, its title, its item count and a
// grid of its items, which can be dragged into a new order or removed. As the first screen of
// lookbook edit mode it has close and add buttons; as the quick editor, opened from the edit-mode
// banner over the screens the person is browsing, a continue button instead. Both edit the one
// shared lookbook (through one FolioEditSession), and the quick editor keeps the root editor's
// grid and save button in step.
//
// Save sends the lookbook and ends the mode once the service has accepted it; a refused or failed
// save says so and leaves everything as edited. Close asks, then discards: the lookbook is put
// back as it was before editing, wherever it is shown.

#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/lookbooks/EditFolioCollectionCell.hpp"
#include "src/lookbooks/FolioEditSession.hpp"
#include "src/lookbooks/LookbookGrid.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/ImageSlideView.hpp"

namespace tavlin {

class EditFolioVC : public kit::ViewController,
                    public FolioEditor,
                    public kit::CollectionViewDataSource,
                    public kit::CollectionViewDelegateFlowLayout,
                    public kit::TextFieldDelegate,
                    public EditFolioCollectionCellDelegate,
                    public kit::GestureRecognizerDelegate,
                    private kelbrin::DisposeLog<EditFolioVC> {
 public:
  static constexpr char kCloseButtonIdentifier[] = "EditFolioVC.closeButton";
  static constexpr char kContinueButtonIdentifier[] = "EditFolioVC.continueButton";
  static constexpr char kAddButtonIdentifier[] = "EditFolioVC.addButton";
  static constexpr char kSaveButtonIdentifier[] = "EditFolioVC.saveButton";
  static constexpr char kTitleTextfieldIdentifier[] = "EditFolioVC.titleTextfield";
  static constexpr char kItemCountLabelIdentifier[] = "EditFolioVC.itemCountLabel";
  static constexpr char kEditTitleOverlayIdentifier[] = "EditFolioVC.editTitleOverlay";
  static constexpr char kFolioViewContainerIdentifier[] = "EditFolioVC.folioViewContainer";
  static constexpr char kCollectionViewIdentifier[] = "EditFolioVC.clothItemCollectionView";
  static constexpr char kExitTitle[] = "Exit Lookbook Edit?";
  static constexpr char kExitMessage[] =
      "If you exit now, all your changes will be lost. Are you sure?";
  static constexpr double kNavBarHeight = 44;
  static constexpr double kGridSpacing = LookbookGrid::kSpacing;
  static constexpr int kGridColumns = 5;

  // EditFolioVC(folioItem:): edits `folioItem` in place, or a new empty lookbook.
  explicit EditFolioVC(std::shared_ptr<FolioItem> folioItem);
  // A quick editor on the session of the root editor, so that both edit and restore one lookbook.
  explicit EditFolioVC(std::shared_ptr<FolioEditSession> session);
  ~EditFolioVC() override;

  bool quickEdit = false;
  bool isNewFolio = true;

  const std::shared_ptr<FolioEditSession>& session() const { return session_; }

  // FolioEditor: what item screens use while the mode is on.
  std::shared_ptr<FolioItem> folioItem() const override { return session_->folio(); }
  void add(const std::shared_ptr<ClothItem>& clothItem) override;
  void remove(const std::shared_ptr<ClothItem>& clothItem) override;
  std::shared_ptr<kit::ViewController> viewController() override {
    return sharedAs<kit::ViewController>();
  }

  // Save enabled exactly from two items; then the carousel follows the items.
  void updateSaveButton();
  void refreshFolioView();

  // Actions.
  void closeButtonTapped(kit::Button& sender);
  void continueButtonTapped(kit::Button& sender);
  void addButtonTapped(kit::Button& sender);
  void saveButtonTapped(kit::Button& sender);
  void slideImagesViewTapped(kit::GestureRecognizer& recognizer);
  // kit::GestureRecognizerDelegate: the carousel's tap is heard beside the carousel's own.
  bool gestureRecognizerShouldRecognizeSimultaneously(kit::GestureRecognizer& recognizer,
                                                      kit::GestureRecognizer& other) override;
  void editTitleOverlayTapped(kit::GestureRecognizer& recognizer);
  void folioContainerTapped(kit::GestureRecognizer& recognizer);
  void clothItemCellPanned(kit::GestureRecognizer& recognizer);

  // Views, for the screens' tests and snapshots.
  const std::shared_ptr<kit::Button>& saveButton() const { return saveButton_; }
  const std::shared_ptr<kit::TextField>& titleTextfield() const { return titleTextfield_; }
  const std::shared_ptr<kit::View>& editTitleOverlay() const { return editTitleOverlay_; }
  const std::shared_ptr<kit::Label>& itemCountLabel() const { return itemCountLabel_; }
  const std::shared_ptr<kit::CollectionView>& clothItemCollectionView() const {
    return clothItemCollectionView_;
  }
  const std::shared_ptr<ImageSlideView>& folioItemsView() const { return folioItemsView_; }
  bool isSaving() const { return saving_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  // The grid.
  int numberOfItemsInSection(kit::CollectionView& collectionView, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& path) override;
  bool canMoveItemAt(kit::CollectionView&, const kit::IndexPath&) override { return true; }
  void moveItemAt(kit::CollectionView& collectionView,
                  const kit::IndexPath& source,
                  const kit::IndexPath& destination) override;
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collectionView,
                                         kit::CollectionViewLayout& layout,
                                         const kit::IndexPath& path) override;
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int) override;
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override;
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override;
  void editFolioCollectionCellDidTapRemove(EditFolioCollectionCell& cell) override;

  // The title field.
  void textFieldDidBeginEditing(kit::TextField& textField) override;
  bool textFieldShouldReturn(kit::TextField& textField) override;
  void textFieldDidEndEditing(kit::TextField& textField) override;

 private:
  // The parts of the screen, built in this order when it loads.
  void buildStatusBar();
  void buildCarouselContainer();
  void buildNavBar();
  void buildTitleRows();
  void buildItemGrid();
  void buildEditTitleOverlay();

  void afterChange();
  void mirror();
  void saveDidFinish(FolioEditSession::SaveResult result, std::optional<std::string> message);
  void discard();
  std::shared_ptr<kit::Button> makeBarButton(const char* identifier, const std::string& title);

  std::shared_ptr<FolioEditSession> session_;
  std::shared_ptr<kit::View> statusBarView_;
  std::shared_ptr<kit::View> navBarView_;
  std::shared_ptr<kit::Label> navTitleLabel_;
  std::shared_ptr<kit::Button> closeButton_;
  std::shared_ptr<kit::Button> continueButton_;
  std::shared_ptr<kit::Button> addButton_;
  std::shared_ptr<kit::Button> saveButton_;
  std::shared_ptr<kit::View> folioViewContainer_;
  std::shared_ptr<kit::TextField> titleTextfield_;
  std::shared_ptr<kit::Label> itemCountLabel_;
  std::shared_ptr<kit::View> editTitleOverlay_;
  std::shared_ptr<kit::CollectionView> clothItemCollectionView_;
  std::shared_ptr<ImageSlideView> folioItemsView_;
  std::weak_ptr<kit::GestureRecognizer> slidesTap_;  // the carousel's tap
  bool firstViewAppear_ = true;
  bool saving_ = false;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
