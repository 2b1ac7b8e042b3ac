#pragma once
// Turns HTML from a server into markup the HTML view can hand to its layout engine safely. The
// page is parsed once here (HTML5 rules, on the heap, with no recursion, whatever the nesting) and
// written out again as plain, well-nested markup:
// - script and template elements go with everything inside them, so no script text can show and
//   none is ever handed on; SVG and MathML go too (nothing here draws them); comments are dropped;
// - elements nested deeper than kMaxDepth lose their tags but keep their text, because the layout
//   engine walks its tree recursively and a hostile page could otherwise exhaust the stack;
// - markup past kMaxBytes is not shown.

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

struct HtmlMarkup {
  // Far beyond any terms page or article, and small enough to lay out at once.
  static constexpr std::size_t kMaxBytes = 1 << 20;
  // Elements open at once at most; real pages stay far below it.
  static constexpr std::size_t kMaxDepth = 96;

  static std::string prepare(std::string_view html);
};

}  // namespace kit
