#pragma once
// A row of the add-to-lookbooks sheet: a radio button, the lookbook's title and a warning (the
// item is already in it, or it is full). A row with a warning takes no touches.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class QuickOptionsFolioTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "QuickOptionsFolioTableCell";
  static constexpr char kRadioActiveImageName[] = "radio_active";
  static constexpr char kRadioInactiveImageName[] = "radio_inactive";

  explicit QuickOptionsFolioTableCell(std::string reuseIdentifier = kReuseIdentifier);

  void configure(const std::string& title, const std::optional<std::string>& warning);
  void setSelected(bool selected, bool animated) override;

  const std::shared_ptr<kit::Button>& radioButton() const { return radioButton_; }
  const std::shared_ptr<kit::Label>& folioTitleLabel() const { return folioTitleLabel_; }
  const std::shared_ptr<kit::Label>& warningMessageLabel() const { return warningMessageLabel_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "QuickOptionsFolioTableCell"; }

 private:
  std::shared_ptr<kit::Button> radioButton_;
  std::shared_ptr<kit::Label> folioTitleLabel_;
  std::shared_ptr<kit::Label> warningMessageLabel_;
};

}  // namespace tavlin
