#pragma once
// The header of a collapsible table section: the section's title and an arrow that points right
// while the section is collapsed and down while it is open. A tap anywhere on it toggles the
// section (the table's controller sets what the tap does).

#include <functional>
#include <memory>

#include "platform/ui/TableViewHeaderFooterView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace kit {

class CollapsibleTableSectionHeader : public TableViewHeaderFooterView {
 public:
  explicit CollapsibleTableSectionHeader(std::string reuseIdentifier = {});

  bool isCollapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed);
  const std::shared_ptr<View>& arrowView() const { return arrow_; }
  std::function<void()> onTap;

  void prepareForReuse() override;
  // The header's own tap wins over the table's row tap.
  bool overridesAncestorGesture(const GestureRecognizer& recognizer) const override;
  void layoutSubviews() override;
  std::string kindName() const override { return "CollapsibleTableSectionHeader"; }
  std::string stateDescription() const override { return collapsed_ ? "collapsed" : "expanded"; }

 private:
  std::shared_ptr<View> arrow_;
  std::shared_ptr<View> separator_;
  std::shared_ptr<TapGestureRecognizer> tap_;
  bool collapsed_ = false;
};

}  // namespace kit
