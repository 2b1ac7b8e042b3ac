#include "src/lookbooks/EditFolioCollectionCell.hpp"

#include <algorithm>

#include "platform/ui/ImageCache.hpp"
#include "src/lookbooks/LookbookAssets.hpp"
#include "src/model/ClothItem.hpp"

namespace tavlin {

namespace {
// The picture keeps a hairline of the tile's white about it, and as much between it and the
// remove mark.
constexpr double kEditFolioTileMargin = 2;
// The remove mark: a small dark disc in the tile's top right corner, on the tile's white.
constexpr double kEditFolioRemoveButtonSide = 20;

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
  removeButton_->setBackgroundColor(kit::Color::white(0.3));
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
    // The picture keeps clear of the remove mark once its shape is known.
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
  // The remove mark stands in the tile's top right corner, on the tile's white; the picture,
  // fitted in whole, keeps clear of it, beside it or below it, whichever shows the picture
  // larger: a garment's portrait picture stands to its left, a landscape one below it, each as
  // large as the rest of the tile lets it.
  const double m = kEditFolioTileMargin;
  const double side = kEditFolioRemoveButtonSide;
  const kit::Rect mark(b.width() - m - side, m, side, side);
  const kit::Rect beside(m, m, std::max(0.0, mark.minX() - 2 * m),
                         std::max(0.0, b.height() - 2 * m));
  const kit::Rect below(m, mark.maxY() + m, std::max(0.0, b.width() - 2 * m),
                        std::max(0.0, b.height() - mark.maxY() - 2 * m));
  const auto& image = imageView_->image();
  const auto area = [&](const kit::Rect& box) {
    const kit::Rect shown = shownPictureIn(box, image);
    return shown.width() * shown.height();
  };
  imageView_->setFrame(image && area(below) > area(beside) ? below : beside);
  removeButton_->setFrame(mark);
}

}  // namespace tavlin
