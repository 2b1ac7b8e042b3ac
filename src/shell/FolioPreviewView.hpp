#pragma once
// The preview of one lookbook (its item pictures, title, subtitle and favourite button) as the
// screens that embed it see it: the post composer shows the lookbook of a lookbook post in one.
// The lookbook folder's FolioItemsView is the view; other folders make it through the register
// of screens (Screens::makeFolioItemsView).

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class FolioPreviewView : public kit::View {
 public:
  using kit::View::View;

  // When set, updateTextLabelsVisibility() hides the title and the subtitle.
  bool hideTextLables = false;
  // Remembered for the holder that hid the favourite button; the view does not read it.
  bool hideFavoriteButton = false;

  virtual const std::shared_ptr<kit::Button>& favoriteButton() const = 0;
  // The title and subtitle get alpha 0 when hideTextLables is set, else 1.
  virtual void updateTextLabelsVisibility() = 0;
};

}  // namespace tavlin
