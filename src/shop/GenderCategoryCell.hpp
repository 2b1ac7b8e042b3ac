#pragma once
// A women's or men's item category in a search or discovery list: its name in a one-label row,
// and on the trailing side, where a list mixes both trees, whose category it is ("WOMEN", "MEN").

#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Label.hpp"
#include "src/ui/OneLabelRowCell.hpp"

namespace tavlin {

class CachedCategories;
class GenderItemSubCategory;

class GenderCategoryCell : public OneLabelRowCell {
 public:
  static constexpr char kReuseIdentifier[] = "GenderCategoryCell";

  explicit GenderCategoryCell(std::string reuseIdentifier = kReuseIdentifier);

  std::string kindName() const override { return "GenderCategoryCell"; }

  // Empty (the default) for a list of one tree only.
  const std::shared_ptr<kit::Label>& genderLabel() const { return genderLabel_; }

  // The category's name, and its tree's caption when `cached` knows it.
  void show(const GenderItemSubCategory& category, const CachedCategories& cached);

  void layoutSubviews() override;

 private:
  std::shared_ptr<kit::Label> genderLabel_;
};

}  // namespace tavlin
