#pragma once
// A search tag in the search lists: its label in a one-label row.

#include <string>
#include <utility>

#include "src/ui/OneLabelRowCell.hpp"

namespace tavlin {

class ClothItemTagCell : public OneLabelRowCell {
 public:
  static constexpr char kReuseIdentifier[] = "ClothItemTagCell";

  explicit ClothItemTagCell(std::string reuseIdentifier = kReuseIdentifier)
      : OneLabelRowCell(std::move(reuseIdentifier)) {}

  std::string kindName() const override { return "ClothItemTagCell"; }
};

}  // namespace tavlin
