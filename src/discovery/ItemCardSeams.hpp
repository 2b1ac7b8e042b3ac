#pragma once
// What the item card and the grid cell reach outside item discovery, until the screens that own
// it exist: the lookbook being edited (the editor of lookbook edit mode, `currentEditFolioVC`,
// and the editor at the root of the edit navigation, `currentEditFolioNav`), and the opening of
// a designer's page (the shared helpers' showDesigner), and of a lookbook.
// The lookbook editor and the helpers fill these when they are built; an empty seam means no
// editor is open and no page opens.

#include <functional>
#include <memory>

#include "platform/ui/ViewController.hpp"

namespace tavlin {

class ClothItem;
class Designer;
class FolioItem;

// The lookbook editor as the cards see it.
class FolioEditor {
 public:
  virtual ~FolioEditor() = default;
  // The lookbook being edited; none before the editor has one.
  virtual std::shared_ptr<FolioItem> folioItem() const = 0;
  virtual void add(const std::shared_ptr<ClothItem>& clothItem) = 0;
  virtual void remove(const std::shared_ptr<ClothItem>& clothItem) = 0;
  // The editor's screen, which presents what a card opens in edit mode.
  virtual std::shared_ptr<kit::ViewController> viewController() = 0;
};

struct ItemCardSeams {
  // `currentEditFolioVC`: the editor while lookbook edit mode is on.
  std::function<std::shared_ptr<FolioEditor>()> currentEditFolioVC;
  // The editor that is the first screen of `currentEditFolioNav`, when there is one.
  std::function<std::shared_ptr<FolioEditor>()> editorOfCurrentEditFolioNav;
  // UIUtil.showDesigner(_:from:).
  std::function<void(const std::shared_ptr<Designer>& designer,
                     const std::shared_ptr<kit::ViewController>& from)>
      showDesigner;

  // FolioDetailVC(folioItem:type: .normal) shown from `from` by the push-or-present rule.
  std::function<void(const std::shared_ptr<FolioItem>& folio,
                     const std::shared_ptr<kit::ViewController>& from)>
      showFolioDetail;

  static ItemCardSeams& shared();

  std::shared_ptr<FolioEditor> editFolioVC() const {
    return currentEditFolioVC ? currentEditFolioVC() : nullptr;
  }
  std::shared_ptr<FolioEditor> editFolioNavEditor() const {
    return editorOfCurrentEditFolioNav ? editorOfCurrentEditFolioNav() : nullptr;
  }
};

}  // namespace tavlin
