#pragma once
// Shows a web page without a browser engine: HTML given as text is shown by an HtmlView that
// scrolls inside it; an address is recorded and never fetched, so it shows nothing. Nothing runs
// (scripts are off) and nothing is loaded from elsewhere; a tapped link is reported to the
// navigation delegate and not followed. HTML given as text counts as loaded on the main queue's
// next turn; an address stays loading until the host reports the outcome with finishLoading or
// failLoading, as tests do.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.hpp"

namespace kit {

class WebView;

class WebViewNavigationDelegate {
 public:
  virtual ~WebViewNavigationDelegate() = default;
  virtual void webViewDidStartLoading(WebView&) {}
  virtual void webViewDidFinish(WebView&) {}
  virtual void webViewDidFail(WebView&, const std::string& /*error*/) {}
  // A link in the page was tapped; the web view stays where it is.
  virtual void webViewDidTapLink(WebView&, const std::string& /*address*/) {}
};

class HtmlView;
class ScrollView;

class WebView : public View {
 public:
  enum class CachePolicy {
    useProtocolCachePolicy,
    reloadIgnoringLocalCacheData,
    returnCacheDataElseLoad,
    returnCacheDataDontLoad,
    reloadIgnoringLocalAndRemoteCacheData,
    reloadRevalidatingCacheData,
  };
  struct Request {
    std::string url;
    CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy;
    double timeoutInterval = 60;
    bool operator==(const Request&) const = default;
  };

  WebView();
  explicit WebView(const Rect& frame);
  ~WebView() override;

  void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) {
    navigationDelegate_ = std::move(delegate);
  }
  std::shared_ptr<WebViewNavigationDelegate> navigationDelegate() const {
    return navigationDelegate_.lock();
  }

  void loadHTMLString(std::string html, std::optional<std::string> baseURL = std::nullopt);
  void load(Request request);
  void stopLoading();

  // What was given last: HTML text or a request.
  const std::optional<std::string>& html() const { return html_; }
  const std::optional<std::string>& baseURL() const { return baseURL_; }
  const std::optional<Request>& request() const { return request_; }
  bool isLoading() const { return loading_; }
  // Scripts never run here.
  bool isJavaScriptEnabled() const { return false; }

  // The outcome of the address being loaded, reported by the host.
  void finishLoading();
  void failLoading(const std::string& error);

  std::string kindName() const override { return "WebView"; }
  std::string stateDescription() const override;
  // The words of the HTML page shown.
  std::string visibleText() const override;
  void layoutSubviews() override;

 private:
  class LinkForwarder;
  std::weak_ptr<WebViewNavigationDelegate> navigationDelegate_;
  void begin();

  std::optional<std::string> html_;
  std::optional<std::string> baseURL_;
  std::optional<Request> request_;
  bool loading_ = false;
  std::uint64_t generation_ = 0;  // a newer load supersedes an older one
  std::shared_ptr<ScrollView> scroller_;
  std::shared_ptr<HtmlView> page_;
  std::shared_ptr<LinkForwarder> links_;
};

}  // namespace kit
