#pragma once
// Lookbook edit mode: a full-screen navigation whose first screen is the lookbook editor, kept in
// two app-wide globals while the mode is on, so that item screens anywhere in the app can add an
// item to the lookbook being built or take it out. Screens pushed onto it (the add items screen
// and whatever is opened from there) show a banner along the bottom that counts the lookbook's
// items; tapping it opens a quick editor on the same lookbook over them.
//
// The mode is started by my lookbooks (a new lookbook), the lookbook detail (an existing one) and
// the add-to-lookbooks sheet (a new lookbook with one item), and ended by the editor's save or
// discard, or by signing out.

#include <cstddef>
#include <functional>
#include <memory>

#include "kelbrin/DisposeLog.hpp"
#include "kelbrin/PaddingLabel.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationControllerDelegate.hpp"

namespace tavlin {

class EditFolioVC;
class FolioItem;

class EditFolioNav : public kit::NavigationController,
                     public kit::NavigationControllerDelegate,
                     private kelbrin::DisposeLog<EditFolioNav> {
 public:
  static constexpr char kEditModeBannerIdentifier[] = "EditFolioNav.editModeBanner";
  static constexpr double kBannerHeight = 30;
  static constexpr double kBannerFadeDuration = 0.3;

  // EditFolioNav(folioItem:): the navigation and its root editor on `folioItem` (a new, empty
  // lookbook when none), which becomes currentEditFolioVC.
  static std::shared_ptr<EditFolioNav> make(std::shared_ptr<FolioItem> folioItem);
  // Starts the mode from `presenter`: a new navigation on `folioItem` becomes
  // currentEditFolioNav and is presented full screen.
  static std::shared_ptr<EditFolioNav> start(std::shared_ptr<FolioItem> folioItem,
                                             kit::ViewController& presenter);
  // Ends the mode: the navigation (with any quick editor over it) is dismissed and both globals
  // are cleared; `completion` runs once it has gone.
  static void endEditMode(bool animated = true, std::function<void()> completion = {});

  explicit EditFolioNav(std::shared_ptr<EditFolioVC> rootEditor);
  ~EditFolioNav() override;

  // True when the mode was started without a lookbook.
  bool isNewFolio = true;

  // Creates the banner on the first call; "Lookbook Edit Mode:  3 items added."
  void updateEditModeBanner(std::size_t count);
  const std::shared_ptr<kelbrin::PaddingLabel>& editModeBannerLabel() const {
    return editModeBannerLabel_;
  }
  void editModeBannerLabelTapped(kit::GestureRecognizer& recognizer);

  void willShow(kit::NavigationController& navigationController,
                kit::ViewController& viewController,
                bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

 private:
  std::shared_ptr<kelbrin::PaddingLabel> editModeBannerLabel_;
};

// On exactly while the mode is on.
extern std::shared_ptr<EditFolioNav> currentEditFolioNav;
// The root editor of currentEditFolioNav.
extern std::shared_ptr<EditFolioVC> currentEditFolioVC;

}  // namespace tavlin
