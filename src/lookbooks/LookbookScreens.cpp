/*
 * Fills the shared Screens register with what the rest of the app may reach of the lookbook
 * screens: the current editor and its navigation, a way to show a lookbook's detail, the preview
 * view, and makers for the favourites, lookbook list and quick options screens. Each entry is a
 * lambda read when called, so it sees the editor globals as they are then, not as they were at
 * registration.
 */
#include "src/lookbooks/LookbookScreens.hpp"

#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/FavoritesVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/lookbooks/FolioItemsView.hpp"
#include "src/lookbooks/MyFoliosVC.hpp"
#include "src/lookbooks/QuickOptionsVC.hpp"
#include "src/shell/ViewControllerNavigation.hpp"

namespace tavlin {

void registerLookbookScreens(Screens& screens) {
  screens.currentEditFolioVC = []() -> std::shared_ptr<FolioEditor> { return currentEditFolioVC; };
  // The editor is the first controller of the editing navigation, and only when that is an
  // EditFolioVC; no navigation or an empty stack gives null.
  screens.editorOfCurrentEditFolioNav = []() -> std::shared_ptr<FolioEditor> {
    if (!currentEditFolioNav || currentEditFolioNav->viewControllers().empty())
      return nullptr;
    return std::dynamic_pointer_cast<EditFolioVC>(currentEditFolioNav->viewControllers().front());
  };
  screens.currentEditFolioNav = []() -> std::shared_ptr<kit::ViewController> {
    return currentEditFolioNav;
  };
  screens.showFolioDetail = [](const std::shared_ptr<FolioItem>& folio,
                               const std::shared_ptr<kit::ViewController>& from) {
    // With no lookbook or no screen to start from, nothing is shown.
    if (folio && from)
      pushOrPresent(*from, std::make_shared<FolioDetailVC>(folio, FolioDetailVCType::normal), true);
  };
  screens.makeFolioItemsView = [](std::shared_ptr<FolioItem> folioItem, bool showOrdinal,
                                  const kit::Rect& frame) -> std::shared_ptr<FolioPreviewView> {
    return FolioItemsView::fromNib(folioItem, showOrdinal, frame);
  };
  screens.makeFavoritesVC = [] { return std::make_shared<FavoritesVC>(); };
  screens.makeMyFoliosVC = [] { return std::make_shared<MyFoliosVC>(); };
  screens.makeQuickOptionsVC = [](std::shared_ptr<ClothItem> clothItem) {
    auto sheet = std::make_shared<QuickOptionsVC>();
    sheet->clothItem = std::move(clothItem);
    return sheet;
  };
  // The lookbook list a post picks its lookbook from.
  screens.makeMyFoliosVCForPost = [] {
    auto folios = std::make_shared<MyFoliosVC>();
    folios->style = MyFoliosVCStyle::folioPost;
    return folios;
  };
}

}  // namespace tavlin
