#pragma once
// The grid cell of one clothing item or one lookbook: the item card in picture-only form (or,
// for a lookbook, its carousel), up to three lines of text under it and the cell's own favourite
// heart. The heart of an item goes through the item card's favourite logic, a lookbook's through
// the lookbook service; a tap on the first line opens the designer. Cells are reused: the content
// views are made on first need and kept, and switching kinds only hides one and shows the other.
// A tap on a lookbook's carousel counts as a tap on the cell: the grid that holds it selects the
// cell's row, so each grid opens the lookbook as it opens its other rows (a host may instead make
// itself the carousel's delegate).

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/ui/ImageSlideView.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class ClothItem;
class ClothItemView;
class FolioItem;

class ClothItemCollectionCell : public kit::CollectionViewCell, public ImageSlideViewDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "ClothItemCollectionCell";
  static constexpr char kTitleLabelIdentifier[] = "ClothItemCollectionCell.titleLabel";
  static constexpr char kSubtitleLabel0Identifier[] = "ClothItemCollectionCell.subtitleLabel_0";
  static constexpr char kSubtitleLabel1Identifier[] = "ClothItemCollectionCell.subtitleLabel_1";
  static constexpr char kFavoriteButtonIdentifier[] = "ClothItemCollectionCell.favoriteButton";
  static constexpr char kMessageLabelIdentifier[] =
      "ClothItemCollectionCell.clothItemContainerMessageLabel";
  // The picture is this many times as high as the cell is wide; the text lines go below it.
  static constexpr double kPictureHeightRatio = 1.15;

  explicit ClothItemCollectionCell(std::string reuseIdentifier = kReuseIdentifier);
  ~ClothItemCollectionCell() override;

  // An item or a lookbook (a FolioItem).
  virtual void configure(const std::shared_ptr<ClothItem>& item);
  // Shows `message` in place of any content.
  virtual void showMessage(const std::string& message);
  virtual void showFolioItem(const std::shared_ptr<FolioItem>& folio, bool isNewItem);
  virtual void showClothItem(const std::shared_ptr<ClothItem>& item);

  const std::shared_ptr<ClothItemView>& clothItemView() const { return clothItemView_; }
  // The lookbook's carousel, once the cell has shown a lookbook.
  const std::shared_ptr<ImageSlideView>& folioItemsView() const { return folioItemsView_; }
  const std::shared_ptr<kit::View>& clothItemContainer() const { return clothItemContainer_; }
  const std::shared_ptr<kit::Label>& clothItemContainerMessageLabel() const {
    return messageLabel_;
  }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Label>& subtitleLabel0() const { return subtitleLabel0_; }
  const std::shared_ptr<kit::Label>& subtitleLabel1() const { return subtitleLabel1_; }
  const std::shared_ptr<kit::Button>& favoriteButton() const { return favoriteButton_; }
  std::shared_ptr<ClothItem> associatedClothItem() const { return associatedClothItem_.lock(); }

  // Actions.
  void favoriteButtonTapped(kit::Button& sender);
  void titleLabelTapped(kit::TapGestureRecognizer& recognizer);
  // The carousel's tap: selects this cell's row in the grid that holds it.
  void imageSlideViewDidTapImage(ImageSlideView& view,
                                 const std::shared_ptr<kit::Image>& image) override;

  void layoutSubviews() override;
  std::string kindName() const override { return "ClothItemCollectionCell"; }

 protected:
  virtual void didUpdateFavoriteClothItem(const kit::Notification& notification);
  virtual void didUpdateFavoriteFolioItem(const kit::Notification& notification);

 private:
  void showFavorite(bool favorite);
  bool showsFolioItem() const;

  std::shared_ptr<ClothItemView> clothItemView_;
  std::shared_ptr<ImageSlideView> folioItemsView_;
  std::shared_ptr<kit::View> clothItemContainer_;
  std::shared_ptr<kit::Label> messageLabel_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> subtitleLabel0_;
  std::shared_ptr<kit::Label> subtitleLabel1_;
  std::shared_ptr<kit::Button> favoriteButton_;
  std::weak_ptr<ClothItem> associatedClothItem_;
  // The lookbook whose favourite change is on its way: another tap on its heart waits for it.
  std::optional<std::string> folioFavoriteInFlight_;
  kit::ObserverToken clothItemObserver_;
  kit::ObserverToken folioItemObserver_;
};

}  // namespace tavlin
