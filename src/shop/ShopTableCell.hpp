#pragma once
// A row of the shop tab: the header banner (section 0), or a round logo with a title and a
// disclosure mark (the brand row and the categories). The shop tab configures it for each row.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class ShopCategories;

class ShopTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ShopTableCell";
  static constexpr char kNoImageName[] = "no_image";
  static constexpr double kLogoSize = 64;

  explicit ShopTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  // The round white border of the logo; runs after every selection change.
  void styleShopImage();
  // Shows the category's logo (or "no_image") and name.
  void configure(const ShopCategories& category);
  // Shows the banner and loads `imageURL` into it; its height follows the picture that arrives
  // (0 when the download fails). A missing or invalid address leaves the banner as it was.
  void configureHeader(const std::optional<std::string>& imageURL);

  void setSelected(bool selected, bool animated) override;
  void layoutSubviews() override;
  std::string kindName() const override { return "ShopTableCell"; }

  const std::shared_ptr<kit::ImageView>& shopImgV() const { return shopImgV_; }
  const std::shared_ptr<kit::ImageView>& headerImageView() const { return headerImageView_; }
  const std::shared_ptr<kit::Label>& shopTitleLabel() const { return shopTitleLabel_; }
  const std::shared_ptr<kit::ImageView>& disclosureImage() const { return disclosureImage_; }
  double headerImageVHeight() const { return headerImageVHeight_; }

 private:
  std::shared_ptr<kit::ImageView> shopImgV_;
  std::shared_ptr<kit::ImageView> headerImageView_;
  std::shared_ptr<kit::Label> shopTitleLabel_;
  std::shared_ptr<kit::ImageView> disclosureImage_;
  double headerImageVHeight_ = 0;
};

}  // namespace tavlin
