#pragma once
// A row of the shop's category list (a top category's children, or a child's sub-categories):
// the category's round picture, its name and a disclosure mark. The category list configures it
// for each row, with either kind of category.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class ShopChildCategory;
class ShopSubCategory;

class ShopCategoryTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ShopCategoryTableCell";
  static constexpr char kNoImageName[] = "no_image";
  // The picture is a square of this side, filled and cropped, so rows line up whatever the
  // picture's own size.
  static constexpr double kImageSide = 64;

  explicit ShopCategoryTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  // The round white border of the picture; runs after every selection change.
  void styleShopImage();
  // Shows the category's picture (or "no_image") and name.
  void configure(const ShopChildCategory& category);
  void configure(const ShopSubCategory& category);

  void setSelected(bool selected, bool animated) override;
  void layoutSubviews() override;
  std::string kindName() const override { return "ShopCategoryTableCell"; }

  const std::shared_ptr<kit::ImageView>& shopImgV() const { return shopImgV_; }
  const std::shared_ptr<kit::Label>& shopTitleLabel() const { return shopTitleLabel_; }
  const std::shared_ptr<kit::ImageView>& disclosureImage() const { return disclosureImage_; }

 private:
  void show(const std::string& name, const std::optional<std::string>& imageUrl);

  std::shared_ptr<kit::ImageView> shopImgV_;
  std::shared_ptr<kit::Label> shopTitleLabel_;
  std::shared_ptr<kit::ImageView> disclosureImage_;
};

}  // namespace tavlin
