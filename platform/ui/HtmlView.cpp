/*
 * Shows prepared HTML in a view. setHTML stores both the raw page and its prepare output; setHTML
 * and setImage both mark the page stale and bump pageGeneration_. page() builds a litehtml
 * document lazily from the prepared markup and lays it out again only when the width in whole
 * points changes. When the container reports that layout was exhausted, page() replaces the
 * document with a words-only page. Height, drawing, fingerprinting, link hit tests and visibleText
 * all go through page(), so each one sees the same laid-out document.
 */
#include "platform/ui/HtmlView.hpp"

#include <litehtml/litehtml.h>
// The engine's headers need its main one first.
#include <litehtml/el_text.h>

#include <cmath>
#include <vector>

#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/HtmlContainer.hpp"
#include "platform/ui/HtmlMarkup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace kit {

struct HtmlView::Page {
  explicit Page(HtmlContainer::ImageSource images) : container(std::move(images)) {}
  ~Page() { document.reset(); }  // before the container it calls back

  HtmlContainer container;
  litehtml::document::ptr document;
  int width = -1;          // laid out at, in whole points
  bool wordsOnly = false;  // made from the page's words alone
  // visibleText's result, cached for this page; a rebuilt page starts without it.
  std::optional<std::string> text;
};

namespace {

// Floors to whole points and never goes below 1: 320.7 gives 320, and 0.4 or a negative width
// gives 1.
int layoutWidth(double width) {
  return std::max(1, static_cast<int>(std::floor(width)));
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Null gives an empty string; ASCII whitespace is stripped from both ends, e.g. " /terms\n" gives
// "/terms".
std::string trimmed(const char* text) {
  std::string s(text ? text : "");
  while (!s.empty() && isSpace(s.back()))
    s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && isSpace(s[start]))
    ++start;
  return s.substr(start);
}

// Any display other than the three inline kinds counts, so table cells and list items also keep
// words apart.
bool startsBlock(litehtml::style_display display) {
  return display != litehtml::display_inline && display != litehtml::display_inline_text &&
         display != litehtml::display_inline_block;
}

}  // namespace

HtmlView::HtmlView() : HtmlView(Rect()) {}

HtmlView::HtmlView(const Rect& frame) : View(frame) {
  tap_ = std::make_shared<TapGestureRecognizer>(
      [this](GestureRecognizer& recognizer) { linkTapped(recognizer); });
  addGestureRecognizer(tap_);
}

HtmlView::~HtmlView() = default;

void HtmlView::setHTML(std::string html) {
  html_ = std::move(html);
  prepared_ = HtmlMarkup::prepare(html_);
  stale_ = true;
  ++pageGeneration_;
  setNeedsLayout();
}

void HtmlView::setImage(const std::string& address, std::shared_ptr<const Image> image) {
  handedIn_[address] = std::move(image);
  stale_ = true;
  ++pageGeneration_;
  setNeedsLayout();
}

std::unique_ptr<HtmlView::Page> HtmlView::makePage(const std::string& markup) const {
  // The image source is asked during layout; the view outlives its page.
  auto made = std::make_unique<Page>([this](const std::string& address) {
    // Images handed in through setImage win over the delegate, and a null entry falls through to
    // it; with no delegate the answer is null.
    if (auto it = handedIn_.find(address); it != handedIn_.end() && it->second)
      return it->second;
    auto* self = const_cast<HtmlView*>(this);
    auto d = delegate_.lock();
    return d ? d->htmlViewImageForAddress(*self, address) : nullptr;
  });
  made->document = litehtml::document::createFromUTF8(markup.c_str(), &made->container,
                                                      &HtmlContainer::context());
  return made;
}

// Rebuilds the page when it is stale, then lays out only when the floored width differs from the
// last one; a document that failed to build is returned as it is.
HtmlView::Page& HtmlView::page(double width) const {
  if (stale_ || !page_) {
    stale_ = false;
    page_ = makePage(prepared_);
  }
  const int w = layoutWidth(width);
  if (!page_->document || page_->width == w)
    return *page_;
  const auto layOut = [&](Page& p) {
    p.container.setViewport({static_cast<double>(w), bounds().height()});
    p.container.beginLayout();
    p.document->render(w);
    p.width = w;
  };
  layOut(*page_);
  // wordsOnly stops a words-only page from being replaced again. That page is built from html_,
  // the raw page, not from the prepared markup.
  if (page_->container.layoutExhausted() && !page_->wordsOnly) {
    // Styled, the page costs too much to lay out: its words are shown instead.
    page_ = makePage(HtmlMarkup::textOnly(html_));
    page_->wordsOnly = true;
    if (page_->document)
      layOut(*page_);
  }
  return *page_;
}

double HtmlView::contentHeight(double width) const {
  const Page& p = page(width);
  return p.document ? p.document->height() : 0;
}

Size HtmlView::sizeThatFits(Size size) const {
  // A zero or negative proposed width means the view's own width.
  const double width = size.width > 0 ? size.width : bounds().width();
  return {width, contentHeight(width)};
}

void HtmlView::layoutSubviews() {
  View::layoutSubviews();
  page(bounds().width());
}

void HtmlView::draw(GraphicsContext& context, const Rect& rect) {
  Page& p = page(bounds().width());
  if (!p.document)
    return;
  // The origin is floored and the size ceiled plus one, so points only partly covered are still
  // drawn; e.g. x 10.5 with width 20.2 gives x 10 and width 22.
  const litehtml::position clip(static_cast<int>(std::floor(rect.minX())),
                                static_cast<int>(std::floor(rect.minY())),
                                static_cast<int>(std::ceil(rect.width())) + 1,
                                static_cast<int>(std::ceil(rect.height())) + 1);
  p.container.beginPaint(context);
  p.document->draw(HtmlContainer::handle(context), 0, 0, &clip);
  p.container.endPaint();
}

bool HtmlView::addDrawnState(DrawingFingerprint& fingerprint) const {
  const Rect b = bounds();
  const Page& p = page(b.width());
  // Content larger than the bounds returns false and adds nothing. Otherwise the generation, which
  // setImage also bumps, and the markup identify what is drawn.
  if (p.document && (p.document->width() > b.width() || p.document->height() > b.height()))
    return false;
  fingerprint.add(pageGeneration_);
  fingerprint.add(std::string_view(prepared_));
  return true;
}

std::optional<std::string> HtmlView::linkAt(Point point) const {
  const Page& p = page(bounds().width());
  if (!p.document || !p.document->root())
    return std::nullopt;
  const int x = static_cast<int>(std::floor(point.x));
  const int y = static_cast<int>(std::floor(point.y));
  // Walks up from the innermost element under the point; the first a with an href wins, and an a
  // without one is passed over.
  for (auto element = p.document->root()->get_element_by_point(x, y, x, y); element;
       element = element->parent()) {
    const char* tag = element->get_tagName();
    if (tag && std::string_view(tag) == "a") {
      if (const char* href = element->get_attr("href"))
        return trimmed(href);
    }
  }
  return std::nullopt;
}

bool HtmlView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  // The tap recognizer begins only over a link.
  if (&recognizer == tap_.get())
    return linkAt(recognizer.location(this)).has_value();
  return View::gestureRecognizerShouldBegin(recognizer);
}

void HtmlView::linkTapped(GestureRecognizer& recognizer) {
  if (recognizer.state() != GestureRecognizer::recognized)
    return;
  const auto address = linkAt(recognizer.location(this));
  if (!address)
    return;
  // Holds a shared reference so the view survives the delegate call even if the delegate releases
  // it.
  const auto keepAlive = sharedAs<HtmlView>();
  if (auto d = delegate_.lock())
    d->htmlViewDidTapLink(*this, *address);
}

std::string HtmlView::visibleText() const {
  Page& p = page(bounds().width());
  if (p.text)
    return *p.text;
  std::string raw;
  if (p.document && p.document->root()) {
    // Depth-first with an explicit stack; children are pushed last to first so they pop in
    // document order, and hidden elements are skipped with their subtrees.
    std::vector<litehtml::element::ptr> pending{p.document->root()};
    while (!pending.empty()) {
      const auto element = std::move(pending.back());
      pending.pop_back();
      if (element->get_display() == litehtml::display_none ||
          element->get_visibility() != litehtml::visibility_visible) {
        continue;
      }
      if (dynamic_cast<litehtml::el_text*>(element.get())) {
        element->get_text(raw);
        continue;
      }
      // A space before each block keeps the words of adjacent blocks apart.
      if (startsBlock(element->get_display()))
        raw += ' ';
      for (std::size_t i = element->get_children_count(); i > 0; --i)
        pending.push_back(element->get_child(static_cast<int>(i - 1)));
    }
  }
  std::string text;
  bool space = false;
  // Collapses each whitespace run to a single space and drops leading and trailing whitespace: "
  // a \n b " gives "a b".
  for (char c : raw) {
    if (isSpace(c)) {
      space = !text.empty();
      continue;
    }
    if (space)
      text += ' ';
    space = false;
    text += c;
  }
  p.text = text;
  return text;
}

}  // namespace kit
