#pragma once
// Turns HTML from a server into markup the HTML view can hand to its layout engine safely. The
// page is parsed once here (HTML5 rules, on the heap, with no recursion, whatever the nesting) and
// written out again as plain, well-nested markup:
// - script and template elements go with everything inside them, so no script text can show and
//   none is ever handed on; SVG and MathML go too (nothing here draws them); comments are dropped;
// - style sheets lose rules with selectors or nesting far beyond any real page's, which would
//   cost the style engine seconds;
// - elements nested deeper than kMaxDepth lose their tags but keep their text, because the layout
//   engine walks its tree recursively and a hostile page could otherwise exhaust the stack;
// - markup past kMaxBytes is not shown.
// Markup that leaves more than kMaxOpenTags elements open at once (a parser's work grows with the
// elements open) is not parsed at all: its words are shown, as textOnly gives them.

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

struct HtmlMarkup {
  // Far beyond any terms page or article, and small enough to lay out at once.
  static constexpr std::size_t kMaxBytes = 512 * 1024;
  // Elements open at once at most; real pages stay far below it.
  static constexpr std::size_t kMaxDepth = 96;

  // Elements the raw markup may leave open at once (end tags a page may omit are not counted).
  static constexpr std::size_t kMaxOpenTags = 1024;

  static std::string prepare(std::string_view html);
  // The page's words only, with line breaks where blocks begin and end: what is shown of a page
  // too deeply nested to parse or too costly to lay out. Flat, so it lays out in linear time.
  static std::string textOnly(std::string_view html);
};

}  // namespace kit
