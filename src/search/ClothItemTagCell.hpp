#pragma once
// A search tag in the search lists: its label, with a disclosure indicator; the separator runs
// the full width.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class ClothItemTagCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ClothItemTagCell";
  static constexpr double kRowHeight = 60;

  explicit ClothItemTagCell(std::string reuseIdentifier = kReuseIdentifier);

  const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "ClothItemTagCell"; }

 private:
  std::shared_ptr<kit::Label> nameLabel_;
};

}  // namespace tavlin
