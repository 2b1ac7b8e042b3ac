#pragma once
// Shows a web page without a browser engine. HTML given as text, or the page at an http or https
// address fetched through the app's HTTP client, is laid out by an HtmlView that scrolls inside
// this view. Nothing runs (scripts are off); the page's pictures are fetched the same way, their
// addresses resolved against the page's own, and style sheets linked from elsewhere are not
// loaded. A tapped link is reported to the navigation delegate and not followed. Fetches follow
// redirects only to http and https addresses, verify TLS, and stop at a size cap; a failed load
// shows its reason in place of the page and is reported to the delegate. A load that a newer one
// (or the view's end) overtook reaches nobody. HTML given as text counts as loaded on the main
// queue's next turn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Bytes.hpp"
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
class Image;
class Label;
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
    // The longest the page itself may take to arrive, in seconds.
    double timeoutInterval = 60;
    bool operator==(const Request&) const = default;
  };

  // A page's HTML larger than this fails to load. A picture larger than kMaxPictureBytes is left
  // out, and so is one that would take the page's pictures past kMaxPagePixels decoded pixels
  // (about 100 MB), whatever their files weigh. At most kMaxPictures pictures are fetched for one
  // page, and a fetch follows at most kMaxRedirects redirects.
  static constexpr std::uint64_t kMaxPageBytes = 4u * 1024 * 1024;
  static constexpr std::uint64_t kMaxPictureBytes = 4u * 1024 * 1024;
  static constexpr std::uint64_t kMaxPagePixels = 25'000'000;
  static constexpr std::size_t kMaxPictures = 64;
  static constexpr int kMaxRedirects = 10;
  static constexpr double kPictureTimeout = 30;

  // The line shown in place of a page that could not be loaded, followed by the reason.
  static constexpr char kFailedText[] = "This page could not be loaded.";
  static constexpr char kErrorIdentifier[] = "WebView.error";

  WebView();
  explicit WebView(const Rect& frame);
  ~WebView() override;

  void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) {
    navigationDelegate_ = std::move(delegate);
  }
  std::shared_ptr<WebViewNavigationDelegate> navigationDelegate() const {
    return navigationDelegate_.lock();
  }

  // Pictures with absolute http or https addresses are fetched; relative ones resolve against
  // `baseURL` when it is given.
  void loadHTMLString(std::string html, std::optional<std::string> baseURL = std::nullopt);
  // Fetches the page at `request.url`; only http and https addresses load.
  void load(Request request);
  // Drops the load in progress: its reply reaches nobody and the delegate hears nothing more.
  void stopLoading();

  // What was given last: HTML text or a request.
  const std::optional<std::string>& html() const { return html_; }
  const std::optional<std::string>& baseURL() const { return baseURL_; }
  const std::optional<Request>& request() const { return request_; }
  // The address the shown page came from, after redirects.
  const std::optional<std::string>& pageURL() const { return pageURL_; }
  bool isLoading() const { return loading_; }
  // How many of the shown page's pictures are still being fetched or decoded; each settles as
  // shown, left out or failed. A page's pictures come after the page itself has loaded.
  std::size_t picturesPending() const { return picturesPending_; }
  // Scripts never run here.
  bool isJavaScriptEnabled() const { return false; }
  // Why the last load failed (the text shown); none while loading or after a load that worked.
  const std::optional<std::string>& failure() const { return failure_; }

  std::string kindName() const override { return "WebView"; }
  std::string stateDescription() const override;
  // The words of the page shown, or the failure's text.
  std::string visibleText() const override;
  void layoutSubviews() override;

 private:
  class PageDelegate;
  friend class PageDelegate;

  void begin();
  void finishLoading();
  void failLoading(const std::string& error);
  // The page's bytes and the address they came from, or (without bytes) why the load failed.
  void pageArrived(std::shared_ptr<const Bytes> body, std::string url, const std::string& error);
  void showPage(const std::string& html);
  // The picture for `address` as the page wrote it: nothing now, fetched once when it names a web
  // address, and handed to the page when it arrives.
  std::shared_ptr<const Image> pictureFor(const std::string& address);
  // Shows a decoded picture unless the page's pictures would pass kMaxPagePixels.
  void pictureArrived(const std::string& address, std::shared_ptr<const Image> image);

  std::weak_ptr<WebViewNavigationDelegate> navigationDelegate_;
  std::optional<std::string> html_;
  std::optional<std::string> baseURL_;
  std::optional<Request> request_;
  std::optional<std::string> pageURL_;
  std::optional<std::string> failure_;
  bool loading_ = false;
  std::uint64_t generation_ = 0;     // a newer load supersedes an older one
  std::set<std::string> pictures_;   // addresses asked for on the current page
  std::uint64_t picturePixels_ = 0;  // decoded pixels of the pictures the page shows
  std::size_t picturesPending_ = 0;  // pictures of the current page not settled yet
  std::shared_ptr<ScrollView> scroller_;
  std::shared_ptr<HtmlView> page_;
  std::shared_ptr<Label> error_;
  std::shared_ptr<PageDelegate> pageDelegate_;
};

}  // namespace kit
