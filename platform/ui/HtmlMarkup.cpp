#include "platform/ui/HtmlMarkup.hpp"

#include <gumbo.h>

#include <cstdlib>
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
  ~Allocations() {
    for (void* p : live_)
      std::free(p);
  }

  static void* allocate(void* self, std::size_t size) {
    void* p = std::malloc(size);
    if (!p)
      std::abort();  // as gumbo's default allocator would fail
    static_cast<Allocations*>(self)->live_.insert(p);
    return p;
  }
  static void release(void* self, void* p) {
    if (p && static_cast<Allocations*>(self)->live_.erase(p))
      std::free(p);
  }

 private:
  std::unordered_set<void*> live_;
};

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

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':';
}

// The element's lower-case name, or empty when it is not one that can be written back.
std::string tagName(const GumboElement& element) {
  std::string name;
  if (element.tag != GUMBO_TAG_UNKNOWN) {
    name = gumbo_normalized_tagname(element.tag);
  } else {
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    name.assign(piece.data ? piece.data : "", piece.data ? piece.length : 0);
    for (auto& c : name) {
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    }
  }
  if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z'))
    return {};
  for (char c : name) {
    if (!isNameCharacter(c))
      return {};
  }
  return name;
}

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

struct Frame {
  const GumboNode* node;
  unsigned next = 0;     // the child to write next
  std::string endTag;    // written when the element is done; empty when its tag was dropped
  bool rawText = false;  // its text is written as it stands
};

const GumboVector& childrenOf(const GumboNode& node) {
  return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children : node.v.element.children;
}

}  // namespace

std::string HtmlMarkup::prepare(std::string_view html) {
  if (html.size() > kMaxBytes)
    html = html.substr(0, kMaxBytes);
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
  stack.push_back(Frame{output->document, 0, {}, false});
  std::size_t depth = 0;  // element tags written and still open
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const GumboVector& children = childrenOf(*frame.node);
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
        if (frame.rawText) {
          for (char c : std::string_view(child->v.text.text))
            if (c != '\0')
              out += c;
        } else {
          appendEscaped(out, child->v.text.text, false);
        }
        break;
      case GUMBO_NODE_ELEMENT: {
        const GumboElement& element = child->v.element;
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML || element.tag == GUMBO_TAG_SCRIPT ||
            element.tag == GUMBO_TAG_TEMPLATE) {
          break;
        }
        const std::string name = tagName(element);
        const bool keepTag = !name.empty() && depth < kMaxDepth;
        // Without its tag, literal text (a style sheet, a frame's markup) would show as words.
        if (!keepTag && (isRawText(element.tag) || element.tag == GUMBO_TAG_TITLE ||
                         element.tag == GUMBO_TAG_TEXTAREA)) {
          break;
        }
        if (keepTag && isVoid(element.tag)) {
          appendStartTag(out, name, element);
          break;
        }
        Frame inner{child, 0, {}, false};
        if (keepTag) {
          appendStartTag(out, name, element);
          inner.endTag = "</" + name + ">";
          inner.rawText = isRawText(element.tag);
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
