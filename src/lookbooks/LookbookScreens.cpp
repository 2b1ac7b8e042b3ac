#include "src/lookbooks/LookbookScreens.hpp"

#include "src/discovery/ItemCardSeams.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"

namespace tavlin {

void registerLookbookScreens() {
  auto& cards = ItemCardSeams::shared();
  cards.currentEditFolioVC = []() -> std::shared_ptr<FolioEditor> { return currentEditFolioVC; };
  cards.editorOfCurrentEditFolioNav = []() -> std::shared_ptr<FolioEditor> {
    if (!currentEditFolioNav || currentEditFolioNav->viewControllers().empty())
      return nullptr;
    return std::dynamic_pointer_cast<EditFolioVC>(currentEditFolioNav->viewControllers().front());
  };
}

}  // namespace tavlin
