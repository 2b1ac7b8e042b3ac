/*
 * Holds the default style sheet as one raw-string CSS constant. It hides head content, scripts,
 * frames, embedded media and form controls. It gives block, list-item and table display types to
 * the elements that need them. It sets browser-like sizes, margins and colours for headings,
 * paragraphs, emphasis, links, lists, rules and tables.
 */
#include "platform/ui/HtmlStyleSheet.hpp"

namespace kit {

// Later rules override earlier ones of equal weight, so nested lists switch to circle bullets with
// no margins. br is inline-block and clears floats when clear="all"; img floats according to its
// align attribute; only a:link gets the link colour and underline.
const char* const HtmlStyleSheet::kDefault = R"css(
html { display: block; position: relative; }
head, title, meta, link, base, style, script, noscript, template, iframe, frame, frameset,
object, embed, applet, param, audio, video, source, track, canvas, map, area, datalist,
input, button, select, option, optgroup, textarea, keygen, dialog { display: none; }

body { display: block; margin: 8px; color: #1c1c1e; line-height: 1.35; }

address, article, aside, blockquote, center, dd, details, dir, div, dl, dt, fieldset,
figcaption, figure, footer, form, h1, h2, h3, h4, h5, h6, header, hgroup, hr, legend,
listing, main, menu, nav, ol, p, plaintext, pre, section, summary, ul, xmp { display: block; }

p, dl, pre, xmp, listing, plaintext { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin: 1em 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
address { font-style: italic; }

h1, h2, h3, h4, h5, h6 { font-weight: bold; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }

b, strong, th { font-weight: bold; }
i, em, cite, var, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
pre, xmp, listing, plaintext { white-space: pre; }
span, a, b, strong, i, em, u, code, kbd, samp, tt, abbr, q, label, mark { display: inline; }
mark { background-color: #fff3a8; }

a:link { color: #0a64c8; text-decoration: underline; }

ul, ol, menu, dir { padding-left: 40px; margin-top: 1em; margin-bottom: 1em; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }

img { display: inline-block; }
img[align="left"] { float: left; }
img[align="right"] { float: right; }
br { display: inline-block; }
br[clear="all"] { clear: both; }

hr { margin: 0.5em auto; border-style: solid; border-width: 1px 0 0 0; border-color: #c7c7cc; }

table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
col { display: table-column; }
colgroup { display: table-column-group; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
)css";

}  // namespace kit
