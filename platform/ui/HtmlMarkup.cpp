/*
 * Turns untrusted HTML into flat, well-nested markup for the layout engine, or reduces it to its
 * words. prepare first runs scan, a tokenizer that builds no tree, to count how many tags the raw
 * text leaves open, leaving out void tags and tags with optional end tags. Past kMaxOpenTags it
 * hands the page to textOnly, which uses the same scan. Otherwise gumbo parses the page into
 * memory owned by Allocations. An explicit Frame stack then walks the tree, writing kept tags with
 * appendStartTag and text escaped, copied raw, or filtered by boundedStyleSheet. Both entry points
 * first cut their input to kMaxBytes.
 */
#include "platform/ui/HtmlMarkup.hpp"

#include <gumbo.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <unordered_set>
#include <vector>

namespace kit {

namespace {

// Gumbo's own clean-up walks the tree recursively; allocations are tracked here instead and
// released in one sweep, so that any nesting is safe.
class Allocations {
 public:
  Allocations() = default;
  Allocations(const Allocations&) = delete;
  Allocations& operator=(const Allocations&) = delete;
  // Frees every block still recorded in one flat loop; every node and string of the parse output
  // lives in these blocks, so nothing read from the output may be used after this runs.
  ~Allocations() {
    for (void* p : live_)
      std::free(p);
  }

  // Has the signature of gumbo's allocator hook, with self being the userdata pointer; each block
  // is recorded so the destructor can free it.
  static void* allocate(void* self, std::size_t size) {
    void* p = std::malloc(size);
    if (!p)
      std::abort();  // as gumbo's default allocator would fail
    static_cast<Allocations*>(self)->live_.insert(p);
    return p;
  }
  // Frees only pointers this object handed out and has not yet freed, so null, unknown or repeated
  // pointers are ignored rather than freed twice.
  static void release(void* self, void* p) {
    if (p && static_cast<Allocations*>(self)->live_.erase(p))
      std::free(p);
  }

 private:
  // Addresses of blocks allocated and not yet released.
  std::unordered_set<void*> live_;
};

// Elements that never hold content or an end tag; prepare writes only their start tag and ignores
// any children.
bool isVoid(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMAGE:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
      return true;
    default:
      return false;
  }
}

// Elements whose text the parser takes literally, so it is written back unescaped.
bool isRawText(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_PLAINTEXT:
      return true;
    default:
      return false;
  }
}

// Characters allowed in written tag and attribute names; upper case is rejected, so names must be
// lowered before they are checked.
bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':';
}

// The element's lower-case name, or empty when it is not one that can be written back.
std::string tagName(const GumboElement& element) {
  std::string name;
  if (element.tag != GUMBO_TAG_UNKNOWN) {
    name = gumbo_normalized_tagname(element.tag);
  } else {
    // For a tag gumbo does not know, the name is taken from the tag's own source text and then
    // lowered; a missing piece gives an empty name.
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    name.assign(piece.data ? piece.data : "", piece.data ? piece.length : 0);
    for (auto& c : name) {
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    }
  }
  // A name must start with a letter and hold only name characters: "my-widget" passes, while "1x"
  // or "a.b" gives empty, and the caller then drops the tag but keeps its content.
  if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z'))
    return {};
  for (char c : name) {
    if (!isNameCharacter(c))
      return {};
  }
  return name;
}

// Escapes the three markup characters and, in attribute values (written inside double quotes), the
// quote as well; NUL bytes are dropped.
void appendEscaped(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        if (attribute)
          out += "&quot;";
        else
          out += c;
        break;
      case '\0':
        break;
      default:
        out += c;
    }
  }
}

// Skips namespaced attributes and any whose name is empty or has a character outside the name set;
// every value is escaped and wrapped in double quotes.
void appendStartTag(std::string& out, const std::string& name, const GumboElement& element) {
  out += '<';
  out += name;
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
    if (attribute->attr_namespace != GUMBO_ATTR_NAMESPACE_NONE)
      continue;
    const std::string_view attributeName(attribute->name);
    bool valid = !attributeName.empty();
    for (char c : attributeName)
      valid = valid && isNameCharacter(c);
    if (!valid)
      continue;
    out += ' ';
    out += attributeName;
    out += "=\"";
    appendEscaped(out, attribute->value, true);
    out += '"';
  }
  out += '>';
}

// One element being written during prepare's walk; the document node sits at the bottom with an
// empty end tag.
struct Frame {
  const GumboNode* node;
  unsigned next = 0;     // the child to write next
  std::string endTag;    // written when the element is done; empty when its tag was dropped
  bool rawText = false;  // its text is written as it stands
  bool styleSheet = false;
};

// Document and element nodes keep their children in different union members; only these two node
// types are ever pushed.
const GumboVector& childrenOf(const GumboNode& node) {
  return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Lowers only the text side, so what must already be lower case; e.g. "</STYLE>" matches
// "</style". Returns npos when no match fits.
std::size_t findIgnoringCase(std::string_view text, std::string_view what, std::size_t from) {
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < what.size() && same; ++k) {
      char c = text[i + k];
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
      same = c == what[k];
    }
    if (same)
      return i;
  }
  return std::string_view::npos;
}

// A quick pass over raw markup, without building a tree: the text between tags and each tag's
// lower-case name. Comments, declarations and the insides of script, style and title elements
// are skipped; a '<' that starts no tag is text; an unterminated tag ends the markup.
void scan(std::string_view html,
          const std::function<void(std::string_view)>& text,
          const std::function<void(const std::string&, bool closing)>& tag) {
  std::size_t i = 0;
  const std::size_t n = html.size();
  while (i < n) {
    const std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) {
      text(html.substr(i));
      return;
    }
    if (lt > i)
      text(html.substr(i, lt - i));
    i = lt;
    // A comment runs to "-->"; if it is never closed, it swallows the rest of the markup.
    if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? n : end + 3;
      continue;
    }
    const bool closing = i + 1 < n && html[i + 1] == '/';
    const std::size_t start = i + (closing ? 2 : 1);
    // Doctypes, processing instructions and "</!" forms are skipped up to the next '>'.
    if (start < n && (html[start] == '!' || html[start] == '?')) {
      const std::size_t end = html.find('>', start);
      i = end == std::string_view::npos ? n : end + 1;
      continue;
    }
    // In "a < b", or with a trailing '<', only "<" is reported as text and scanning resumes after
    // it, so the characters that follow begin the next text run.
    if (start >= n || !isAsciiLetter(html[start])) {
      text("<");
      ++i;
      continue;
    }
    std::size_t end = start;
    std::string name;
    // The name is the run of letters and digits; attributes before the '>' are never examined.
    while (end < n && (isAsciiLetter(html[end]) || (html[end] >= '0' && html[end] <= '9'))) {
      char c = html[end++];
      name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::size_t gt = html.find('>', end);
    if (gt == std::string_view::npos)
      return;
    tag(name, closing);
    i = gt + 1;
    // The contents of these elements are jumped over up to their end tag, which the next pass then
    // reports; with no end tag, the rest of the markup is skipped.
    if (!closing && (name == "script" || name == "style" || name == "title")) {
      const std::size_t close = findIgnoringCase(html, "</" + name, i);
      i = close == std::string_view::npos ? n : close;
    }
  }
}

bool isVoidName(const std::string& name) {
  static const std::unordered_set<std::string> kNames = {
      "area",  "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr", "img",
      "image", "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr"};
  return kNames.count(name) > 0;
}

// Elements whose end tag a page may leave out: the next one of their kind closes them.
bool hasOptionalEndTag(const std::string& name) {
  static const std::unordered_set<std::string> kNames = {
      "p",     "li",    "dt",       "dd",      "tr", "td", "th", "option", "optgroup", "thead",
      "tbody", "tfoot", "colgroup", "caption", "rb", "rt", "rp", "html",   "head",     "body"};
  return kNames.count(name) > 0;
}

// Tags, opening or closing alike, at which textOnly puts a line break.
bool breaksLine(const std::string& name) {
  static const std::unordered_set<std::string> kNames = {
      "p",       "div",     "br",      "li",     "h1",     "h2",         "h3",  "h4",
      "h5",      "h6",      "tr",      "ul",     "ol",     "dl",         "dt",  "dd",
      "table",   "section", "article", "header", "footer", "blockquote", "pre", "hr",
      "address", "figure",  "main",    "nav",    "aside"};
  return kNames.count(name) > 0;
}

// A style sheet without the rules that cost the style engine more than any page needs: selectors
// longer than kMaxSelector characters (matching grows with their length) and conditional groups
// nested deeper than kMaxGroupDepth.
constexpr std::size_t kMaxSelector = 1024;
constexpr int kMaxGroupDepth = 4;

// Given the index of a '{', returns the index just past its matching '}', counting nested braces;
// an unbalanced block runs to the end. E.g. in "a{b{}}c" from 1 it returns 6.
std::size_t blockEnd(std::string_view css, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < css.size(); ++i) {
    if (css[i] == '{')
      ++depth;
    else if (css[i] == '}' && --depth == 0)
      return i + 1;
  }
  return css.size();
}

// Cuts the CSS at each '{', '}' or ';'. depth counts @media and @supports groups whose opening was
// written; their closing '}' is written and lowers it, while a '}' with no open group is dropped
// together with the text before it.
std::string boundedStyleSheet(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  int depth = 0;
  std::size_t i = 0;
  while (i < css.size()) {
    const std::size_t j = css.find_first_of("{};", i);
    if (j == std::string_view::npos) {
      out += css.substr(i);
      break;
    }
    if (css[j] != '{') {
      if (css[j] == ';' || depth > 0) {
        out += css.substr(i, j + 1 - i);
        depth -= css[j] == '}' ? 1 : 0;
      }
      i = j + 1;
      continue;
    }
    // The prelude is the text before '{' with leading whitespace removed: a selector list or an
    // at-rule.
    std::string_view prelude = css.substr(i, j - i);
    const std::size_t first = prelude.find_first_not_of(" \t\r\n\f");
    prelude = first == std::string_view::npos ? std::string_view() : prelude.substr(first);
    const bool group = prelude.starts_with("@media") || prelude.starts_with("@supports");
    // Too long a prelude, or a group past kMaxGroupDepth, drops the whole block and everything
    // nested in it; e.g. a fifth nested @media is cut while the four around it stay.
    if (prelude.size() > kMaxSelector || (group && depth >= kMaxGroupDepth)) {
      i = blockEnd(css, j);
      continue;
    }
    // Only the group's opening is written here, so each rule inside it is checked in later passes.
    if (group) {
      out += css.substr(i, j + 1 - i);
      ++depth;
      i = j + 1;
      continue;
    }
    // An ordinary rule is copied whole, through its matching '}'.
    const std::size_t end = blockEnd(css, j);
    out += css.substr(i, end - i);
    i = end;
  }
  return out;
}

}  // namespace

std::string HtmlMarkup::textOnly(std::string_view html) {
  if (html.size() > kMaxBytes)
    html = html.substr(0, kMaxBytes);
  std::string out;
  // Counts the <br> tags written since the last visible text. Starting at 2 puts no break before
  // the first words, and the cap of 2 allows at most two in a row; e.g. "<p>a</p><p>b</p>" gives
  // "a<br><br>b<br>".
  int breaks = 2;  // none at the start
  scan(
      html,
      [&](std::string_view text) {
        // A lone '<' from scan is escaped so it cannot open a tag; other text passes through as
        // written, entity references included, minus NUL bytes.
        if (text == "<") {
          out += "&lt;";
        } else {
          for (char c : text) {
            if (c != '\0')
              out += c;
          }
        }
        if (text.find_first_not_of(" \t\r\n\f") != std::string_view::npos)
          breaks = 0;
      },
      [&](const std::string& name, bool) {
        if (breaksLine(name) && breaks < 2) {
          out += "<br>";
          ++breaks;
        }
      });
  return out;
}

std::string HtmlMarkup::prepare(std::string_view html) {
  if (html.size() > kMaxBytes)
    html = html.substr(0, kMaxBytes);
  // open tracks the tags open in the raw markup and most its peak; a stray end tag never takes
  // open below zero.
  std::size_t open = 0;
  std::size_t most = 0;
  scan(
      html, [](std::string_view) {},
      [&](const std::string& name, bool closing) {
        if (isVoidName(name) || hasOptionalEndTag(name))
          return;
        if (closing)
          open -= open > 0 ? 1 : 0;
        else
          most = std::max(most, ++open);
      });
  // E.g. 1025 nested divs that are never closed exceed kMaxOpenTags, so the page is shown as words
  // only.
  if (most > kMaxOpenTags)
    return textOnly(html);
  // Every gumbo allocation lives here and is freed when this goes out of scope, after out has been
  // built.
  Allocations allocations;
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &Allocations::allocate;
  options.deallocator = &Allocations::release;
  options.userdata = &allocations;
  options.max_errors = 0;  // the error list is of no use here and only costs memory
  GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
  if (!output || !output->document)
    return {};

  std::string out;
  out.reserve(html.size());
  std::vector<Frame> stack;
  // Each Frame remembers its next child, so the walk is iterative and any nesting uses heap rather
  // than stack.
  stack.push_back(Frame{output->document, 0, {}, false, false});
  std::size_t depth = 0;  // element tags written and still open
  while (!stack.empty()) {
    // Read afresh on each pass because push_back below may move the stack's elements; frame is not
    // touched after a push.
    Frame& frame = stack.back();
    const GumboVector& children = childrenOf(*frame.node);
    // All children are done: the end tag is written if a start tag was, and the element is left.
    if (frame.next >= children.length) {
      if (!frame.endTag.empty()) {
        out += frame.endTag;
        --depth;
      }
      stack.pop_back();
      continue;
    }
    const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
    switch (child->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        // How text is written depends on its parent: style text is filtered, other raw-text
        // elements are copied as they stand minus NULs, and everything else is escaped.
        if (frame.styleSheet) {
          out += boundedStyleSheet(child->v.text.text);
        } else if (frame.rawText) {
          for (char c : std::string_view(child->v.text.text))
            if (c != '\0')
              out += c;
        } else {
          appendEscaped(out, child->v.text.text, false);
        }
        break;
      case GUMBO_NODE_ELEMENT: {
        const GumboElement& element = child->v.element;
        // Elements in the SVG or MathML namespaces, script and template are skipped together with
        // all their children.
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML || element.tag == GUMBO_TAG_SCRIPT ||
            element.tag == GUMBO_TAG_TEMPLATE) {
          break;
        }
        const std::string name = tagName(element);
        // A tag is dropped when its name cannot be written or kMaxDepth tags are already open;
        // e.g. the 97th nested element loses its tag, and its text joins that of the 96th.
        const bool keepTag = !name.empty() && depth < kMaxDepth;
        // Without its tag, literal text (a style sheet, a frame's markup) would show as words.
        if (!keepTag && (isRawText(element.tag) || element.tag == GUMBO_TAG_TITLE ||
                         element.tag == GUMBO_TAG_TEXTAREA)) {
          break;
        }
        // Void elements get a start tag only; any children they have are not written.
        if (keepTag && isVoid(element.tag)) {
          appendStartTag(out, name, element);
          break;
        }
        // Even with its tag dropped the element is pushed, so its children are still written, only
        // without it.
        Frame inner{child, 0, {}, false, false};
        if (keepTag) {
          appendStartTag(out, name, element);
          inner.endTag = "</" + name + ">";
          inner.rawText = isRawText(element.tag);
          inner.styleSheet = element.tag == GUMBO_TAG_STYLE;
          ++depth;
        }
        stack.push_back(std::move(inner));
        break;
      }
      default:  // comments and template contents
        break;
    }
  }
  return out;
}

}  // namespace kit
