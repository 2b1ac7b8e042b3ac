#pragma once
// A women's or men's item category in a search or discovery list: its name, with a disclosure
// indicator; the separator runs the full width.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class GenderCategoryCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "GenderCategoryCell";
  static constexpr double kRowHeight = 60;

  explicit GenderCategoryCell(std::string reuseIdentifier = kReuseIdentifier);

  const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "GenderCategoryCell"; }

 private:
  std::shared_ptr<kit::Label> nameLabel_;
};

}  // namespace tavlin
