/*
 * Registers the cross that removes an item in the editor under EditFolioCollectionCell's name,
 * unless a picture is already registered there, so repeated calls draw it only once.
 */
#include "src/lookbooks/LookbookAssets.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/LineIcon.hpp"
#include "src/lookbooks/EditFolioCollectionCell.hpp"

namespace tavlin {

void registerLookbookAssets() {
  // A cross: out of the lookbook.
  if (!kit::Image::isRegistered(EditFolioCollectionCell::kRemoveImageName))
    kit::Image::registerNamed(
        EditFolioCollectionCell::kRemoveImageName,
        kit::lineIcon({12, 12}, {{{2.5, 2.5}, {9.5, 9.5}}, {{9.5, 2.5}, {2.5, 9.5}}}, 1.6));
}

}  // namespace tavlin
