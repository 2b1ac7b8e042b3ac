#pragma once
// The style every page in an HTML view starts from, before its own: which elements are blocks,
// list items and table parts, the sizes and margins of headings and paragraphs, bold and italic
// runs, link colour. Elements that only a browser with scripts, forms or plug-ins would show
// (script, style, head, frames, form controls, media) are never displayed.

namespace kit {

struct HtmlStyleSheet {
  static const char* const kDefault;
};

}  // namespace kit
