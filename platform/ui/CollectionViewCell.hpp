#pragma once
// One item of a collection: a content view that holds what the item shows, and the selected
// and highlighted states the collection sets. Screens subclass it for their own items.

#include <memory>
#include <string>

#include "platform/ui/CollectionReusableView.hpp"

namespace kit {

class CollectionViewCell : public CollectionReusableView {
 public:
  explicit CollectionViewCell(std::string reuseIdentifier = {});

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  bool isSelected() const { return selected_; }
  // The collection calls it as the item is selected and deselected; subclasses restyle.
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);

  void layoutSubviews() override;
  std::string kindName() const override { return "CollectionViewCell"; }
  std::string stateDescription() const override { return selected_ ? "selected" : ""; }

 private:
  std::shared_ptr<View> contentView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace kit
