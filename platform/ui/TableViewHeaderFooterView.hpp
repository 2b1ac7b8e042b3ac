#pragma once
// The header or footer of a table section: a text label on a plain background. Tables make one
// for a section title; screens may register subclasses and dequeue them for reuse.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class TableViewHeaderFooterView : public View {
 public:
  explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<Label>& textLabel() const { return textLabel_; }

  virtual void prepareForReuse() {}

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  std::string kindName() const override { return "TableViewHeaderFooterView"; }

 private:
  friend class TableView;  // names the cells it makes for an identifier
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
};

}  // namespace kit
