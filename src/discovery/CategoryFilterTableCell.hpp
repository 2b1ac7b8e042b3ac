#pragma once
// One row of the item collection's category filter: the category's name in capitals with its
// item count, and a check mark on the row of the filter in use.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class ClothItemCategory;

class CategoryFilterTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "CategoryFilterTableCell";
  static constexpr char kNameLabelIdentifier[] = "CategoryFilterTableCell.categoryNameLabel";
  static constexpr char kRightButtonIdentifier[] = "CategoryFilterTableCell.rightButton";
  static constexpr double kRowHeight = 40;

  explicit CategoryFilterTableCell(std::string reuseIdentifier = kReuseIdentifier);

  // "NAME (count)".
  void configure(const std::shared_ptr<ClothItemCategory>& category);
  // The row of the filter in use reads in the accent colour with its check mark.
  void setCurrent(bool current);

  std::shared_ptr<ClothItemCategory> category() const { return category_.lock(); }
  const std::shared_ptr<kit::Label>& categoryNameLabel() const { return categoryNameLabel_; }
  const std::shared_ptr<kit::Button>& rightButton() const { return rightButton_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "CategoryFilterTableCell"; }

 private:
  std::weak_ptr<ClothItemCategory> category_;
  std::shared_ptr<kit::Label> categoryNameLabel_;
  std::shared_ptr<kit::Button> rightButton_;
};

}  // namespace tavlin
