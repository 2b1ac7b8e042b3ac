#include "src/lookbooks/LookbookScreens.hpp"

#include "src/discovery/ItemCardSeams.hpp"
#include "src/app/ViewControllerNavigation.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/FavoritesVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/lookbooks/QuickOptionsVC.hpp"
#include "src/ui/ScreenSeams.hpp"

namespace tavlin {

void registerLookbookScreens() {
  auto& cards = ItemCardSeams::shared();
  cards.currentEditFolioVC = []() -> std::shared_ptr<FolioEditor> { return currentEditFolioVC; };
  cards.editorOfCurrentEditFolioNav = []() -> std::shared_ptr<FolioEditor> {
    if (!currentEditFolioNav || currentEditFolioNav->viewControllers().empty())
      return nullptr;
    return std::dynamic_pointer_cast<EditFolioVC>(currentEditFolioNav->viewControllers().front());
  };
  cards.showFolioDetail = [](const std::shared_ptr<FolioItem>& folio,
                             const std::shared_ptr<kit::ViewController>& from) {
    if (folio && from)
      pushOrPresent(*from, std::make_shared<FolioDetailVC>(folio, FolioDetailVCType::normal), true);
  };
  auto& seams = ScreenSeams::shared();
  seams.makeFavoritesVC = [] { return std::make_shared<FavoritesVC>(); };
  seams.makeQuickOptionsVC = [](std::shared_ptr<ClothItem> clothItem) {
    auto sheet = std::make_shared<QuickOptionsVC>();
    sheet->clothItem = std::move(clothItem);
    return sheet;
  };
}

}  // namespace tavlin
