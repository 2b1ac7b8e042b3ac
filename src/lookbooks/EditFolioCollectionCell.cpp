#include "src/lookbooks/EditFolioCollectionCell.hpp"

#include <algorithm>

#include "platform/ui/ImageCache.hpp"
#include "src/lookbooks/LookbookAssets.hpp"
#include "src/model/ClothItem.hpp"

namespace tavlin {

namespace {
// The picture fills the tile but for a hairline of the tile's white about it.
constexpr double kEditFolioTileMargin = 2;
// The remove mark: a small disc with a white ring, this far in from the picture's top right
// corner.
constexpr double kEditFolioRemoveButtonSide = 20;
constexpr double kEditFolioRemoveRing = 1.5;
constexpr double kEditFolioRemoveInset = 3;

// Where `image` shows, fitted in whole and centred, in `box`; the whole box without one.
kit::Rect shownPictureIn(const kit::Rect& box, const std::shared_ptr<kit::Image>& image) {
  if (!image || image->size().width <= 0 || image->size().height <= 0)
    return box;
  const double scale =
      std::min(box.width() / image->size().width, box.height() / image->size().height);
  const double width = image->size().width * scale;
  const double height = image->size().height * scale;
  return {box.midX() - width / 2, box.midY() - height / 2, width, height};
}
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
  removeButton_->setBackgroundColor(kit::Color::white(0, 0.7));
  // The white ring sets the dark disc apart from a dark picture.
  removeButton_->setBorderWidth(kEditFolioRemoveRing);
  removeButton_->setBorderColor(kit::Color::white());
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
  if (item && item->image) {
    imageView_->setImage(item->image);
  } else if (item && !item->detailImageURLs.empty() && !item->detailImageURLs.front().empty()) {
    // The remove mark follows the picture's corner once its shape is known.
    kit::ImageCache::shared().setImage(
        imageView_, item->detailImageURLs.front(), nullptr,
        [weak = std::weak_ptr<kit::View>(sharedAs<kit::View>())](auto, auto, const std::string&) {
          if (const auto self = weak.lock())
            self->setNeedsLayout();
        });
  }
  setNeedsLayout();
}

void EditFolioCollectionCell::removeButtonTapped(kit::Button&) {
  if (auto d = delegate.lock())
    d->editFolioCollectionCellDidTapRemove(*this);
}

void EditFolioCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const kit::Rect b = contentView()->bounds();
  // The picture fills the tile, fitted in whole and centred; the remove mark stands on a ringed
  // disc in the top right corner of the picture shown, as the item cards' add button does.
  const double m = kEditFolioTileMargin;
  imageView_->setFrame(
      kit::Rect(m, m, std::max(0.0, b.width() - 2 * m), std::max(0.0, b.height() - 2 * m)));
  const kit::Rect picture = shownPictureIn(imageView_->frame(), imageView_->image());
  removeButton_->setFrame(
      kit::Rect(picture.maxX() - kEditFolioRemoveInset - kEditFolioRemoveButtonSide,
                picture.minY() + kEditFolioRemoveInset, kEditFolioRemoveButtonSide,
                kEditFolioRemoveButtonSide));
}

}  // namespace tavlin
