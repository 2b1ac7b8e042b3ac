#pragma once
// The lookbook editor as the item cards and the grid cells see it: the lookbook being edited, and
// the adding and removing of items. The editor of the lookbook folder implements it; the cards
// reach it through the register of screens (Screens::currentEditFolioVC and
// Screens::editorOfCurrentEditFolioNav).

#include <memory>

#include "platform/ui/ViewController.hpp"

namespace tavlin {

class ClothItem;
class FolioItem;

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

}  // namespace tavlin
