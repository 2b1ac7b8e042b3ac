#pragma once
// A horizontal carousel of the home's category slides: one tile (SimpleItemCollectionCell) per
// women's or men's category, with its picture and name. A tap on a tile hands the slide to the
// delegate, the home screen, which opens that category's items.

#include <memory>
#include <vector>

#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "src/api/FeedCategorySlide.hpp"

namespace tavlin {

class ItemSlideCollectionCellDelegate {
 public:
  virtual ~ItemSlideCollectionCellDelegate() = default;
  virtual void didSelectCategorySlide(const FeedCategorySlide& slide) = 0;
};

class ItemSlideCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ItemSlideCollectionCell";
  static constexpr char kListIdentifier[] = "ItemSlideCollectionCell.list";
  // Every slide's height, and so the carousel's.
  static constexpr double kCellHeight = 180;
  static constexpr double kSlideWidth = 110;
  static constexpr double kSideInset = 16;
  static constexpr double kSlideSpacing = 4;

  explicit ItemSlideCollectionCell(std::string reuseIdentifier = kReuseIdentifier);
  ~ItemSlideCollectionCell() override;

  std::weak_ptr<ItemSlideCollectionCellDelegate> delegate;

  // Shows the slides, in order; an empty list leaves the carousel empty.
  void setFeedCategorySlides(std::vector<FeedCategorySlide> slides);
  const std::vector<FeedCategorySlide>& feedCategorySlides() const { return feedCategorySlides_; }

  const std::shared_ptr<kit::CollectionView>& itemCollectionView() const {
    return itemCollectionView_;
  }

  void layoutSubviews() override;
  std::string kindName() const override { return "ItemSlideCollectionCell"; }

 private:
  class Slides;
  friend class Slides;

  std::shared_ptr<Slides> slides_;
  std::shared_ptr<kit::CollectionView> itemCollectionView_;
  std::vector<FeedCategorySlide> feedCategorySlides_;
};

}  // namespace tavlin
