#pragma once
// The designer list screen of the shop. For now it holds only its list type, which the designer
// list request takes to choose the men's, the women's or every designer; the screen itself is
// built with the shop.

#include "src/model/DesignerListType.hpp"

namespace tavlin {

class DesignerListVC {
 public:
  // Which designers the list shows.
  using DesignerListType = tavlin::DesignerListType;
};

}  // namespace tavlin
