#pragma once
// A home page's text row: one centred label over white, used for the section chips, the
// designer-list teaser and the rows of the designers-by-country list.

#include <memory>
#include <string>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/Label.hpp"

namespace tavlin {

class FeedTextCollectionCell : public kit::CollectionViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "FeedTextCollectionCell";
  static constexpr char kLabelIdentifier[] = "FeedTextCollectionCell.label";

  explicit FeedTextCollectionCell(std::string reuseIdentifier = kReuseIdentifier);

  void configure(const std::string& text, const std::string& fontName, double fontSize);
  const std::shared_ptr<kit::Label>& label() const { return label_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<kit::Label> label_;
};

}  // namespace tavlin
