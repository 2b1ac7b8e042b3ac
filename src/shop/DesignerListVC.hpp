#pragma once
// The designer list screen of the shop. For now it holds only its list type, which the designer
// list request takes to choose the men's, the women's or every designer; the screen itself is
// built with the shop.

namespace tavlin {

class DesignerListVC {
 public:
  // Which designers the list shows. Compared and hashed as a plain enumeration.
  enum class DesignerListType { men, women, all };
};

}  // namespace tavlin
