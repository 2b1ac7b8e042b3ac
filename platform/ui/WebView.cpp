#include "platform/ui/WebView.hpp"

#include "platform/foundation/MainQueue.hpp"

namespace kit {

WebView::~WebView() = default;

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
