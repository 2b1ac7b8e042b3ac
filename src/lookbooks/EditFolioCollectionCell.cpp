#include "src/lookbooks/EditFolioCollectionCell.hpp"

#include <algorithm>

#include "platform/ui/ImageCache.hpp"
#include "src/lookbooks/LookbookAssets.hpp"
#include "src/model/ClothItem.hpp"

namespace tavlin {

namespace {
constexpr double kEditFolioRemoveButtonSide = 22;
constexpr double kEditFolioRemoveButtonMargin = 2;
constexpr double kEditFolioTileMargin = 8;
}  // namespace

EditFolioCollectionCell::EditFolioCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  contentView()->setBackgroundColor(kit::Color::white());
  imageView_ = std::make_shared<kit::ImageView>();
  imageView_->accessibilityIdentifier = kImageViewIdentifier;
  imageView_->setContentMode(kit::ContentMode::scaleAspectFit);
  imageView_->setClipsToBounds(true);
  contentView()->addSubview(imageView_);
  removeButton_ = std::make_shared<RoundedButton>();
  removeButton_->accessibilityIdentifier = kRemoveButtonIdentifier;
  removeButton_->setCornerRadius(kEditFolioRemoveButtonSide / 2);
  removeButton_->setBackgroundColor(kit::Color::white(0, 0.6));
  registerLookbookAssets();
  removeButton_->setImage(kit::Image::named(kRemoveImageName), kit::ControlState::normal);
  removeButton_->setTintColor(kit::Color::white());
  // The button belongs to this cell and dies with it.
  removeButton_->addAction(kit::ControlEvent::touchUpInside, [this](kit::Control& sender) {
    removeButtonTapped(static_cast<kit::Button&>(sender));
  });
  contentView()->addSubview(removeButton_);
}

void EditFolioCollectionCell::configure(const std::shared_ptr<ClothItem>& item) {
  clothItem_ = item;
  // A reused cell never keeps the previous item's picture, nor gets its late one.
  kit::ImageCache::shared().setImage(imageView_, std::nullopt);
  if (item && item->image)
    imageView_->setImage(item->image);
  else if (item && !item->detailImageURLs.empty() && !item->detailImageURLs.front().empty())
    kit::ImageCache::shared().setImage(imageView_, item->detailImageURLs.front());
}

void EditFolioCollectionCell::removeButtonTapped(kit::Button&) {
  if (auto d = delegate.lock())
    d->editFolioCollectionCellDidTapRemove(*this);
}

void EditFolioCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const kit::Rect b = contentView()->bounds();
  // The garment stands whole in the middle of the tile; the remove mark sits on the corner of the
  // picture, where a product picture shows its plain ground. The margin round the picture keeps
  // the mark's round edge off a garment that fills the middle three fifths of a 3:4 picture below
  // its top fifth.
  imageView_->setFrame(kit::Rect(kEditFolioTileMargin, kEditFolioTileMargin,
                                 std::max(0.0, b.width() - 2 * kEditFolioTileMargin),
                                 std::max(0.0, b.height() - 2 * kEditFolioTileMargin)));
  removeButton_->setFrame(kit::Rect(
      b.width() - kEditFolioRemoveButtonSide - kEditFolioRemoveButtonMargin,
      kEditFolioRemoveButtonMargin, kEditFolioRemoveButtonSide, kEditFolioRemoveButtonSide));
}

}  // namespace tavlin
