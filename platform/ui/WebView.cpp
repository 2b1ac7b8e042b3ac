#include "platform/ui/WebView.hpp"

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/HtmlView.hpp"
#include "platform/ui/ScrollView.hpp"

namespace kit {

class WebView::LinkForwarder : public HtmlViewDelegate {
 public:
  explicit LinkForwarder(WebView& web) : web_(web) {}
  void htmlViewDidTapLink(HtmlView&, const std::string& address) override {
    const auto keepAlive = web_.sharedAs<WebView>();
    if (auto d = web_.navigationDelegate_.lock())
      d->webViewDidTapLink(web_, address);
  }

 private:
  WebView& web_;  // owns this forwarder
};

WebView::WebView() : WebView(Rect()) {}

WebView::WebView(const Rect& frame)
    : View(frame),
      scroller_(std::make_shared<ScrollView>(Rect(0, 0, frame.width(), frame.height()))),
      page_(std::make_shared<HtmlView>(Rect(0, 0, frame.width(), 0))),
      links_(std::make_shared<LinkForwarder>(*this)) {
  scroller_->markInternal();
  page_->markInternal();
  page_->setDelegate(links_);
  scroller_->addSubview(page_);
  scroller_->setHidden(true);
  addSubview(scroller_);
}

WebView::~WebView() = default;

void WebView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  scroller_->setFrame(Rect(0, 0, b.width(), b.height()));
  if (scroller_->isHidden())
    return;
  const double height = page_->contentHeight(b.width());
  page_->setFrame(Rect(0, 0, b.width(), height));
  scroller_->setContentSize({b.width(), height});
}

std::string WebView::visibleText() const {
  return scroller_->isHidden() ? std::string() : page_->visibleText();
}

void WebView::begin() {
  ++generation_;
  loading_ = true;
  const auto keepAlive = sharedAs<WebView>();
  if (auto d = navigationDelegate_.lock())
    d->webViewDidStartLoading(*this);
}

void WebView::loadHTMLString(std::string html, std::optional<std::string> baseURL) {
  html_ = std::move(html);
  baseURL_ = std::move(baseURL);
  request_.reset();
  page_->setHTML(*html_);
  scroller_->setHidden(false);
  scroller_->setContentOffset({0, 0});
  setNeedsLayout();
  begin();
  std::weak_ptr<Object> weak = weak_from_this();
  const std::uint64_t generation = generation_;
  MainQueue::main().async([weak, generation] {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    if (self && self->generation_ == generation)
      self->finishLoading();
  });
}

void WebView::load(Request request) {
  request_ = std::move(request);
  html_.reset();
  baseURL_.reset();
  page_->setHTML({});
  scroller_->setHidden(true);
  begin();
}

void WebView::stopLoading() {
  ++generation_;
  loading_ = false;
}

void WebView::finishLoading() {
  if (!loading_)
    return;
  loading_ = false;
  const auto keepAlive = sharedAs<WebView>();
  if (auto d = navigationDelegate_.lock())
    d->webViewDidFinish(*this);
}

void WebView::failLoading(const std::string& error) {
  if (!loading_)
    return;
  loading_ = false;
  const auto keepAlive = sharedAs<WebView>();
  if (auto d = navigationDelegate_.lock())
    d->webViewDidFail(*this, error);
}

std::string WebView::stateDescription() const {
  std::string s = request_ ? "url " + request_->url : html_ ? "html" : "empty";
  if (loading_)
    s += " loading";
  return s;
}

}  // namespace kit
