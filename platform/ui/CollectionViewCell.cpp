/*
 * Gives each new cell a 50 by 50 frame and a content view that fills its bounds and is refitted on
 * every layout; the selection setters only store the flag.
 */
#include "platform/ui/CollectionViewCell.hpp"

namespace kit {

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier)
    : CollectionReusableView(std::move(reuseIdentifier)) {
  setFrame(Rect(0, 0, 50, 50));
  contentView_ = std::make_shared<View>(bounds());
  addSubview(contentView_);
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
}

void CollectionViewCell::layoutSubviews() {
  contentView_->setFrame(bounds());
}

}  // namespace kit
