#pragma once
// Which designers a designer list shows: the men's, the women's or all of them. The designer
// list screen is opened with one and the designer list request sends one; both read it from
// here, so the request needs no screen.

namespace tavlin {

// Compared and hashed as a plain enumeration.
enum class DesignerListType { men, women, all };

}  // namespace tavlin
