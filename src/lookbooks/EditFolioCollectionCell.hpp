/*
 * Declares the item grid's cell and the delegate it reports remove taps to. The editor configures
 * each cell with an item and sets itself as the delegate. The cell holds the item only weakly, and
 * a tap on the remove button reaches the delegate, which reads the item back through clothItem().
 */
#pragma once
// A square cell of the lookbook editor's item grid: the item's picture and a round remove button
// in its corner, which asks the editor to take the item out.

#include <memory>
#include <string>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "src/ui/RoundedButton.hpp"

namespace tavlin {

class ClothItem;
class EditFolioCollectionCell;

// Implemented by the lookbook editor, which finds the cell's index path in its grid and takes the
// item out of the session.
class EditFolioCollectionCellDelegate {
 public:
  virtual ~EditFolioCollectionCellDelegate() = default;
  virtual void editFolioCollectionCellDidTapRemove(EditFolioCollectionCell& cell) = 0;
};

class EditFolioCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "EditFolioCollectionCell";
  static constexpr char kRemoveButtonIdentifier[] = "EditFolioCollectionCell.removeButton";
  static constexpr char kImageViewIdentifier[] = "EditFolioCollectionCell.clothItemImageView";
  static constexpr char kRemoveImageName[] = "icon_remove";

  explicit EditFolioCollectionCell(std::string reuseIdentifier = kReuseIdentifier);

  void configure(const std::shared_ptr<ClothItem>& item);
  std::shared_ptr<ClothItem> clothItem() const { return clothItem_.lock(); }
  // Weak, so a tap while no delegate is alive does nothing.
  std::weak_ptr<EditFolioCollectionCellDelegate> delegate;

  const std::shared_ptr<kit::ImageView>& clothItemImageView() const { return imageView_; }
  const std::shared_ptr<RoundedButton>& removeButton() const { return removeButton_; }
  void removeButtonTapped(kit::Button& sender);

  void layoutSubviews() override;
  std::string kindName() const override { return "EditFolioCollectionCell"; }

 private:
  std::shared_ptr<kit::ImageView> imageView_;
  std::shared_ptr<RoundedButton> removeButton_;
  // Weak, so clothItem() returns null once nothing else holds the item; the editor then ignores
  // the remove tap.
  std::weak_ptr<ClothItem> clothItem_;
};

}  // namespace tavlin
