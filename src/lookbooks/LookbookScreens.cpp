#include "src/lookbooks/LookbookScreens.hpp"

#include "src/discovery/ItemCardSeams.hpp"
#include "src/app/ViewControllerNavigation.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"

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
}

}  // namespace tavlin
