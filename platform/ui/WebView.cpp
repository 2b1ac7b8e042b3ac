/*
 * Loads a page into a web view, either from an HTML string or by fetching an address, and shows it
 * in a scroll view or, when loading fails, as a centred message. Each load runs begin, which bumps
 * generation_; every later answer (the page fetch, each picture, the deferred finish) carries the
 * generation it started under and is dropped once that no longer matches or the view is gone. A
 * fetched page goes through pageArrived, which either shows it and finishes or fails. Pictures the
 * page asks for are fetched, decoded off the main thread and handed back to the page, within
 * limits on count, bytes and total pixels.
 */
#include "platform/ui/WebView.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/WebAddress.hpp"
#include "platform/ui/HtmlView.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

namespace kit {

namespace {

// What one fetch came to: the body and the address it finally came from, or why it failed.
struct Fetched {
  // Null when the fetch failed, and then error holds the reason.
  std::shared_ptr<const Bytes> body;
  std::string url;
  std::string error;
};

constexpr char kNotWebAddressText[] = "Only web addresses (http and https) can be opened here.";

// Any error kind not listed here reads as a lost connection.
std::string failureReason(const HttpError& error) {
  switch (error.kind) {
    case HttpError::Kind::cannotConnect:
      return "The server cannot be reached.";
    case HttpError::Kind::timedOut:
      return "The server did not answer in time.";
    case HttpError::Kind::tlsFailed:
      return "The server's identity could not be verified.";
    case HttpError::Kind::replyTooLarge:
      return "The page is too large.";
    case HttpError::Kind::invalidRequest:
      return "The address cannot be loaded.";
    default:
      return "The connection was lost.";
  }
}

// Fetches `url` as bytes through the app's HTTP client, following redirects (to http and https
// addresses only, at most `redirectsLeft` of them). `done` runs once on the main queue.
void fetchFollowingRedirects(const std::string& url,
                             HttpClient::DataLimits limits,
                             int redirectsLeft,
                             std::function<void(Fetched)> done) {
  // Web pages and their pictures need no credentials: nothing but the address goes out.
  auto request = HttpClient::shared()->requestData(url, {}, limits);
  // A redirect calls this function again with one fewer redirect left and hands `done` on, so
  // `done` runs once, at the end of the chain. Starting with 2: the first redirect leaves 1, the
  // second 0, and a third fails here.
  request->responseData([url, limits, redirectsLeft,
                         done = std::move(done)](const DataResult& result) mutable {
    // A transport error reports the address last tried, which may be a redirect target.
    if (const HttpError* error = result.error())
      return done({nullptr, url, failureReason(*error)});
    const DataReply& reply = *result.value();
    const long status = reply.status;
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
      if (redirectsLeft <= 0)
        return done({nullptr, url, "The page redirects too many times."});
      // An address libcurl would not lead to (another scheme) comes back empty.
      const auto next =
          reply.redirectURL.empty() ? std::nullopt : WebAddress::resolve(url, reply.redirectURL);
      // No next address when the reply names no target or resolve rejects it.
      if (!next)
        return done({nullptr, url, "The page leads to an address that is not a web page."});
      // The target becomes the reported url, so the page's final address is what relative picture
      // addresses resolve against.
      return fetchFollowingRedirects(*next, limits, redirectsLeft - 1, std::move(done));
    }
    if (!reply.isSuccessStatus()) {
      return done(
          {nullptr, url, "The server answered with status " + std::to_string(reply.status) + "."});
    }
    done({std::make_shared<const Bytes>(reply.body), url, {}});
  });
}

// Seconds become milliseconds, rounded up: 0.0004 s gives ceil(0.4) = 1 ms. Zero, negative,
// infinite or NaN seconds leave the client's default transfer timeout.
HttpClient::DataLimits webLimits(std::uint64_t maxBytes, double seconds) {
  HttpClient::DataLimits limits;
  limits.maxReplyBytes = maxBytes;
  if (seconds > 0 && std::isfinite(seconds)) {
    limits.transferTimeout =
        std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
  }
  return limits;
}

// Pictures of pages are decoded here, never on the main thread. Made on first use and kept for
// the process, like the shared background queue.
BackgroundQueue& pictureDecoder() {
  // Never deleted, so it is never destroyed at exit.
  static BackgroundQueue* decoder = new BackgroundQueue();
  return *decoder;
}

}  // namespace

// The page's delegate: links go to the navigation delegate, pictures are fetched by the web view.
class WebView::PageDelegate : public HtmlViewDelegate {
 public:
  explicit PageDelegate(WebView& web) : web_(web) {}
  void htmlViewDidTapLink(HtmlView&, const std::string& address) override {
    // Holds the web view so that a delegate dropping its last reference during the call does not
    // destroy it mid-call.
    const auto keepAlive = web_.sharedAs<WebView>();
    if (auto d = web_.navigationDelegate_.lock())
      d->webViewDidTapLink(web_, address);
  }
  std::shared_ptr<const Image> htmlViewImageForAddress(HtmlView&,
                                                       const std::string& address) override {
    // Always answers null at once; the picture reaches the page later through setImage.
    return web_.pictureFor(address);
  }

 private:
  // Not owning: valid for as long as the web view, which holds this delegate in pageDelegate_.
  WebView& web_;  // owns this delegate
};

WebView::WebView() : WebView(Rect()) {}

// The error label is inset 16 on each side; its width is clamped to 0 for frames narrower than 32.
WebView::WebView(const Rect& frame)
    : View(frame),
      scroller_(std::make_shared<ScrollView>(Rect(0, 0, frame.width(), frame.height()))),
      page_(std::make_shared<HtmlView>(Rect(0, 0, frame.width(), 0))),
      error_(std::make_shared<Label>(Rect(16, 0, std::max(0.0, frame.width() - 32), 0))),
      pageDelegate_(std::make_shared<PageDelegate>(*this)) {
  scroller_->markInternal();
  page_->markInternal();
  error_->markInternal();
  page_->setDelegate(pageDelegate_);
  scroller_->addSubview(page_);
  // Stays hidden until showPage puts a page in it.
  scroller_->setHidden(true);
  addSubview(scroller_);
  error_->accessibilityIdentifier = kErrorIdentifier;
  error_->setNumberOfLines(0);
  error_->setTextAlignment(TextAlignment::center);
  error_->setTextColor(Color::darkGray());
  error_->setHidden(true);
  addSubview(error_);
}

WebView::~WebView() = default;

// The error label is centred vertically: bounds 300 high and a label 60 high give y = 120; a label
// taller than the bounds sits at y = 0.
void WebView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  scroller_->setFrame(Rect(0, 0, b.width(), b.height()));
  if (!error_->isHidden()) {
    const double width = std::max(0.0, b.width() - 32);
    const double height = error_->sizeThatFits({width, 0}).height;
    error_->setFrame(Rect(16, std::max(0.0, (b.height() - height) / 2), width, height));
  }
  if (scroller_->isHidden())
    return;
  // The page's height at the view's width sets both its frame and the scroller's content size, so
  // the scroller can reach its end.
  const double height = page_->contentHeight(b.width());
  page_->setFrame(Rect(0, 0, b.width(), height));
  scroller_->setContentSize({b.width(), height});
}

// The failure message when loading failed, nothing while no page is shown.
std::string WebView::visibleText() const {
  if (failure_)
    return error_->text();
  return scroller_->isHidden() ? std::string() : page_->visibleText();
}

void WebView::begin() {
  // Makes every answer still on its way from an earlier load fall through its generation check.
  ++generation_;
  loading_ = true;
  failure_.reset();
  pageURL_.reset();
  pictures_.clear();
  picturePixels_ = 0;
  picturesPending_ = 0;
  // Only the error label is hidden here; callers decide whether the scroller shows.
  error_->setHidden(true);
  const auto keepAlive = sharedAs<WebView>();
  if (auto d = navigationDelegate_.lock())
    d->webViewDidStartLoading(*this);
}

void WebView::showPage(const std::string& html) {
  page_->setHTML(html);
  scroller_->setHidden(false);
  scroller_->setContentOffset({0, 0});
  setNeedsLayout();
}

void WebView::loadHTMLString(std::string html, std::optional<std::string> baseURL) {
  html_ = std::move(html);
  baseURL_ = std::move(baseURL);
  request_.reset();
  begin();
  // Relative picture addresses in the string resolve against the base address.
  pageURL_ = baseURL_;
  showPage(*html_);
  std::weak_ptr<Object> weak = weak_from_this();
  const std::uint64_t generation = generation_;
  // The finish comes on a later turn of the main queue, so the delegate hears of the start and the
  // finish on separate turns; a load begun meanwhile drops it.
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
  // The old page is cleared and hidden at once, before the fetch starts.
  page_->setHTML({});
  scroller_->setHidden(true);
  begin();
  std::weak_ptr<Object> weak = weak_from_this();
  const std::uint64_t generation = generation_;
  const auto url = WebAddress::resolve({}, request_->url);
  if (!url) {
    // A rejected address fails on a later turn, like any fetch failure.
    MainQueue::main().async([weak, generation] {
      auto self = std::static_pointer_cast<WebView>(weak.lock());
      if (self && self->generation_ == generation)
        self->pageArrived(nullptr, {}, kNotWebAddressText);
    });
    return;
  }
  // A timeoutInterval of zero or less leaves the client's default timeout in place.
  fetchFollowingRedirects(*url, webLimits(kMaxPageBytes, request_->timeoutInterval), kMaxRedirects,
                          [weak, generation](Fetched fetched) {
                            auto self = std::static_pointer_cast<WebView>(weak.lock());
                            if (self && self->generation_ == generation)
                              self->pageArrived(std::move(fetched.body), std::move(fetched.url),
                                                fetched.error);
                          });
}

void WebView::pageArrived(std::shared_ptr<const Bytes> body,
                          std::string url,
                          const std::string& error) {
  if (!body) {
    // The message is kFailedText, a space, then the reason from the fetch.
    failLoading(std::string(kFailedText) + " " + error);
    return;
  }
  // The final address after redirects, not the one requested.
  pageURL_ = std::move(url);
  showPage(std::string(body->begin(), body->end()));
  finishLoading();
}

std::shared_ptr<const Image> WebView::pictureFor(const std::string& address) {
  // At most kMaxPictures distinct addresses per load, and each one is fetched once. The address is
  // counted before it is resolved, so one that cannot be resolved still uses up a place.
  if (pictures_.size() >= kMaxPictures || !pictures_.insert(address).second)
    return nullptr;
  const auto url = WebAddress::resolve(pageURL_.value_or(std::string()), address);
  if (!url)
    return nullptr;
  std::weak_ptr<Object> weak = weak_from_this();
  const std::uint64_t generation = generation_;
  // Whatever arrives belongs to this page only: a newer load or the view's end drops it.
  const auto current = [weak, generation]() -> std::shared_ptr<WebView> {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    return self && self->generation_ == generation ? self : nullptr;
  };
  // The page asks while it is laid out; the transfer starts now and answers on a later turn.
  ++picturesPending_;
  fetchFollowingRedirects(*url, webLimits(kMaxPictureBytes, kPictureTimeout), kMaxRedirects,
                          [current, address](Fetched fetched) {
                            auto self = current();
                            if (!self)
                              return;
                            if (!fetched.body) {
                              --self->picturesPending_;
                              return;
                            }
                            ImageDownloader::decode(
                                pictureDecoder(), std::move(fetched.body),
                                std::make_shared<bool>(true),
                                [current, address](std::shared_ptr<Image> image) {
                                  auto self = current();
                                  if (!self)
                                    return;
                                  --self->picturesPending_;
                                  // A picture that cannot be decoded is left out of the page.
                                  if (image)
                                    self->pictureArrived(address, std::move(image));
                                });
                          });
  return nullptr;
}

void WebView::pictureArrived(const std::string& address, std::shared_ptr<const Image> image) {
  // Counted in 64 bits so that width times height cannot overflow. A picture that would take the
  // page's total past kMaxPagePixels is skipped, but a smaller one arriving later may still fit.
  const auto pixels = static_cast<std::uint64_t>(image->pixelWidth()) *
                      static_cast<std::uint64_t>(image->pixelHeight());
  if (picturePixels_ + pixels > kMaxPagePixels)
    return;
  picturePixels_ += pixels;
  page_->setImage(address, std::move(image));
  setNeedsLayout();
}

void WebView::stopLoading() {
  // Answers still on their way are dropped, and the delegate hears neither a finish nor a failure.
  ++generation_;
  loading_ = false;
}

void WebView::finishLoading() {
  // With fail below, this ends each load at most once: whichever runs first clears loading_.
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
  failure_ = error;
  // A failure takes the page away and shows only the message.
  page_->setHTML({});
  scroller_->setHidden(true);
  error_->setText(error);
  error_->setHidden(false);
  setNeedsLayout();
  const auto keepAlive = sharedAs<WebView>();
  if (auto d = navigationDelegate_.lock())
    d->webViewDidFail(*this, error);
}

std::string WebView::stateDescription() const {
  // For example "html loading" while a string's deferred finish is pending, or "empty" before any
  // load.
  std::string s = request_ ? "url " + request_->url : html_ ? "html" : "empty";
  if (loading_)
    s += " loading";
  if (failure_)
    s += " failed";
  return s;
}

}  // namespace kit
