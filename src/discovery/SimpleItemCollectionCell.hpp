#pragma once
// A tile of the category slide carousel: a picture with a name under it.

#include <memory>
#include <string>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace tavlin {

class SimpleItemCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "SimpleItemCollectionCell";
  static constexpr char kTitleIdentifier[] = "SimpleItemCollectionCell.title";
  static constexpr double kTitleHeight = 30;

  explicit SimpleItemCollectionCell(std::string reuseIdentifier = kReuseIdentifier);

  // Shows the picture at `imageURL` (an address that is no web address leaves the picture empty,
  // also when the tile showed another picture before) and the title under it.
  void configure(const std::string& imageURL, const std::string& title);

  const std::shared_ptr<kit::ImageView>& itemImageView() const { return itemImageView_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "SimpleItemCollectionCell"; }

 private:
  std::shared_ptr<kit::ImageView> itemImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
};

}  // namespace tavlin
