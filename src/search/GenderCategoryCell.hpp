#pragma once
// A women's or men's item category in a search or discovery list: its name in a one-label row.

#include <string>
#include <utility>

#include "src/search/OneLabelRowCell.hpp"

namespace tavlin {

class GenderCategoryCell : public OneLabelRowCell {
 public:
  static constexpr char kReuseIdentifier[] = "GenderCategoryCell";

  explicit GenderCategoryCell(std::string reuseIdentifier = kReuseIdentifier)
      : OneLabelRowCell(std::move(reuseIdentifier)) {}

  std::string kindName() const override { return "GenderCategoryCell"; }
};

}  // namespace tavlin
