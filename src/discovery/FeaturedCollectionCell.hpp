#pragma once
// A featured category tile of the home screen's grids: the category's cover picture with its
// name along the bottom.

#include <memory>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace tavlin {

class FeaturedCategory;

class FeaturedCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "FeaturedCollectionCell";
  static constexpr char kTitleIdentifier[] = "FeaturedCollectionCell.title";

  explicit FeaturedCollectionCell(std::string reuseIdentifier = kReuseIdentifier);

  // Shows the category; a missing or unusable cover address leaves the picture empty, also when
  // the cell showed another category's picture before.
  void configure(const std::shared_ptr<FeaturedCategory>& category);

  const std::shared_ptr<FeaturedCategory>& featuredCategory() const { return featuredCategory_; }
  const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "FeaturedCollectionCell"; }

 private:
  std::shared_ptr<FeaturedCategory> featuredCategory_;
  std::shared_ptr<kit::ImageView> imageView_;
  std::shared_ptr<kit::Label> titleLabel_;
};

// The last card of a vote carousel, which opens the whole list. Nothing of its own to show but
// its words.
class SeeMoreCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "SeeMoreCollectionCell";
  static constexpr char kText[] = "SEE MORE";

  explicit SeeMoreCollectionCell(std::string reuseIdentifier = kReuseIdentifier);
  void layoutSubviews() override;
  std::string kindName() const override { return "SeeMoreCollectionCell"; }

 private:
  std::shared_ptr<kit::Label> label_;
};

}  // namespace tavlin
