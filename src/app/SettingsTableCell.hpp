#pragma once
// A row of the settings screen: its title and the disclosure indicator.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class SettingsTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "SettingsTableCell";

  explicit SettingsTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "SettingsTableCell"; }

 private:
  std::shared_ptr<kit::Label> titleLabel_;
};

}  // namespace tavlin
