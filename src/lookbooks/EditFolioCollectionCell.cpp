#include "src/lookbooks/EditFolioCollectionCell.hpp"

#include <algorithm>

#include "platform/ui/ImageCache.hpp"
#include "src/lookbooks/LookbookAssets.hpp"
#include "src/model/ClothItem.hpp"

namespace tavlin {

namespace {
constexpr double kEditFolioRemoveButtonSide = 22;
// The room about the remove mark, and about the picture.
constexpr double kEditFolioTileMargin = 7;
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
  // The remove mark stands in the top right corner with room about it, in a column of its own
  // down the tile's right side, wholly on the tile's white: half on a picture and half off, a
  // dark disc on a dark picture reads as broken. The picture stands whole, fitted in and centred,
  // in the rest of the tile with the same room about it.
  const double m = kEditFolioTileMargin;
  const double column = kEditFolioRemoveButtonSide + m;
  imageView_->setFrame(kit::Rect(m, m, std::max(0.0, b.width() - column - 2 * m),
                                 std::max(0.0, b.height() - 2 * m)));
  removeButton_->setFrame(kit::Rect(b.width() - column, m, kEditFolioRemoveButtonSide,
                                    kEditFolioRemoveButtonSide));
}

}  // namespace tavlin
