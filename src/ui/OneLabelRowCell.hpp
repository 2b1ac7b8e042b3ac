#pragma once
// A one-label row of the search and discovery lists: the label, with a disclosure indicator; the
// separator runs the full width.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class OneLabelRowCell : public kit::TableViewCell {
 public:
  static constexpr double kRowHeight = 60;

  explicit OneLabelRowCell(std::string reuseIdentifier);

  const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<kit::Label> nameLabel_;
};

}  // namespace tavlin
