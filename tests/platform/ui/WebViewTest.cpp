/*
 * Tests a web view against a loopback server, driven through a fixture that puts a 375 by 600 view
 * in a window with a Recorder as its navigation delegate. Helpers start loads that ignore local
 * cache data, wait for loading to end and lay out the window, read the page height from the view's
 * first subview, and list the paths the server was asked for. The tests cover redirects and
 * pictures, the page's picture budget, each failure reason, and loads that are overtaken or
 * outlived by the view.
 */
#include "platform/ui/WebView.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Exchange.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using Reply = support::LoopbackServer::Reply;
using kit::Rect;

// Keeps each delegate callback as a string in arrival order, so a test compares the whole
// sequence; a failure is stored as "fail " followed by the error text.
class Recorder : public kit::WebViewNavigationDelegate {
 public:
  void webViewDidStartLoading(kit::WebView&) override { events.push_back("start"); }
  void webViewDidFinish(kit::WebView&) override { events.push_back("finish"); }
  void webViewDidFail(kit::WebView&, const std::string& error) override {
    events.push_back("fail " + error);
  }
  std::vector<std::string> events;
};

// Encodes a solid black image of the given size as PNG and returns its bytes as a string, the form
// Reply::raw takes for a body.
std::string png(double width, double height) {
  const auto bytes = *kit::Image::filled({width, height}, kit::Color::black())->pngData();
  return std::string(bytes.begin(), bytes.end());
}

class WebViewTest : public support::TestEnvironment {
 protected:
  // The delegate is set before any load so the first "start" is recorded, and the view sits in the
  // window so the window's layoutIfNeeded lays it out.
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    web = std::make_shared<kit::WebView>(Rect(0, 0, 375, 600));
    recorder = std::make_shared<Recorder>();
    web->setNavigationDelegate(recorder);
    window->addSubview(web);
  }

  void load(const std::string& url) {
    web->load({url, kit::WebView::CachePolicy::reloadIgnoringLocalCacheData, 10});
  }
  // Loads `url` and waits until the load has settled.
  void loadAndSettle(const std::string& url) {
    load(url);
    // Layout follows the wait so a later pageHeight() reads the settled page.
    waitFor([&] { return !web->isLoading(); });
    window->layoutIfNeeded();
  }
  double pageHeight() {
    window->layoutIfNeeded();
    // The first subview is taken as the scroller; if it is not a ScrollView the result is -1, so
    // height comparisons fail instead of crashing.
    auto scroller = std::dynamic_pointer_cast<kit::ScrollView>(web->subviews().at(0));
    return scroller ? scroller->contentSize().height : -1;
  }
  // Waits until released replies have come back and been handed over (or dropped).
  void letRepliesArrive() {
    // A count of zero means every released reply has been delivered or discarded, which must hold
    // before checking that a stale reply changed nothing.
    waitFor([] { return kit::Exchange::unsettledCount() == 0; });
  }
  std::vector<std::string> pathsAsked() {
    std::vector<std::string> paths;
    for (const auto& request : server().requests())
      paths.push_back(request.path);
    return paths;
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::WebView> web;
  std::shared_ptr<Recorder> recorder;
};

// The visible text joins text blocks with a space, so "Official Rules" and "Be kind." give
// "Official Rules Be kind.", and the script's output must not appear.
TEST_F(WebViewTest, APageIsFetchedFollowingRedirectsAndShownWithItsPicturesAndNoScript) {
  server().reply("/rules", Reply::redirect("/site/rules.html", 301));
  server().reply("/site/rules.html",
                 Reply::raw("<h1>Official Rules</h1><p>Be kind.</p><img src=\"img/badge.png\">"
                            "<img src=\"/../shared/logo.png\"><img src=\"javascript:alert(1)\">"
                            "<script>document.write('ran')</script>",
                            200, "text/html"));
  server().reply("/site/img/badge.png", Reply::raw(png(40, 120), 200, "image/png"));
  server().reply("/shared/logo.png", Reply::raw(png(20, 30), 200, "image/png"));

  load(server().url("/rules"));
  EXPECT_TRUE(web->isLoading());
  EXPECT_EQ(web->visibleText(), "");
  waitFor([&] { return !web->isLoading(); });
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
  EXPECT_EQ(web->pageURL(), server().url("/site/rules.html"));
  EXPECT_EQ(web->visibleText(), "Official Rules Be kind.");
  EXPECT_FALSE(web->failure());

  // Pictures resolve against the page's own address and arrive after the page: the line that
  // holds them grows to the tall one's height.
  const double withoutPictures = pageHeight();
  // Both pictures are asked for at once; either may come back first.
  waitFor([&] { return pageHeight() >= withoutPictures + 100 && server().requestCount() >= 4; });
  // Four paths are expected: the redirect, the page and the two pictures, with
  // "/../shared/logo.png" resolving to "/shared/logo.png" and the javascript picture never asked
  // for; sorting removes the pictures' arrival order.
  auto paths = pathsAsked();
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"/rules", "/shared/logo.png", "/site/img/badge.png",
                                             "/site/rules.html"}));
  for (const auto& request : server().requests())
    EXPECT_FALSE(request.header("GlobalToken")) << "no credentials go to web pages";
}

// One 4000-high picture adds at least 3900 to the height, while both would add about 8000, so
// staying under 7800 means exactly one is shown.
TEST_F(WebViewTest, PicturesStayWithinThePagesBudget) {
  // Two pictures that each fit, but not both: the page shows one of them.
  const std::string big = png(4000, 4000);
  server().reply("/page", Reply::raw("<p>Look</p><img src=\"/a.png\"><br><img src=\"/b.png\">", 200,
                                     "text/html"));
  server().reply("/a.png", Reply::raw(big, 200, "image/png"));
  server().reply("/b.png", Reply::raw(big, 200, "image/png"));
  loadAndSettle(server().url("/page"));
  const double withoutPictures = pageHeight();
  // Both are fetched and decoded; the page settles each as shown or left out.
  waitFor([&] { return web->picturesPending() == 0; }, 300);
  // Three requests, the page and both pictures: the picture left out is still fetched.
  EXPECT_EQ(server().requestCount(), 3);
  EXPECT_GE(pageHeight(), withoutPictures + 3900);
  EXPECT_LT(pageHeight(), withoutPictures + 7800);
}

TEST_F(WebViewTest, AFailedLoadShowsWhyAndTellsTheDelegate) {
  server().reply("/gone", Reply::raw("<p>Not here</p>", 404, "text/html"));
  server().reply("/to-file", Reply::redirect("file:///etc/passwd"));
  server().reply("/to-ftp", Reply::redirect("ftp://127.0.0.1/rules"));
  server().reply("/loop", Reply::redirect("/loop"));
  server().reply("/huge",
                 Reply::raw(std::string(kit::WebView::kMaxPageBytes + 1, 'x'), 200, "text/html"));
  server().reply("/cut", Reply::drop());
  struct Case {
    std::string url;
    std::string reason;
  };
  const Case cases[] = {
      {server().url("/gone"), "The server answered with status 404."},
      {server().url("/to-file"), "The page leads to an address that is not a web page."},
      {server().url("/to-ftp"), "The page leads to an address that is not a web page."},
      {server().url("/loop"), "The page redirects too many times."},
      {server().url("/huge"), "The page is too large."},
      {server().url("/cut"), "The connection was lost."},
      {"file:///etc/passwd", "Only web addresses (http and https) can be opened here."},
      {"javascript:alert(1)", "Only web addresses (http and https) can be opened here."},
      {"not an address", "Only web addresses (http and https) can be opened here."},
  };
  // Each case starts with cleared events, so only that load's "start" and "fail" are compared;
  // e.g. "/gone" shows kFailedText followed by " The server answered with status 404.".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    recorder->events.clear();
    loadAndSettle(c.url);
    const std::string shown = std::string(kit::WebView::kFailedText) + " " + c.reason;
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "fail " + shown}));
    EXPECT_EQ(web->failure(), shown);
    EXPECT_EQ(web->visibleText(), shown);
    EXPECT_FALSE(web->pageURL());
  }
  // One request per redirect allowed, then the loop is cut.
  const auto paths = pathsAsked();
  // The first request plus one for each allowed redirect gives kMaxRedirects + 1 asks for "/loop".
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/loop"), kit::WebView::kMaxRedirects + 1);

  // A page that loads after a failure shows the page, not the failure.
  server().reply("/ok", Reply::raw("<p>Back</p>", 200, "text/html"));
  // After the failures, a good load must clear failure() and replace the shown reason with the
  // page text.
  loadAndSettle(server().url("/ok"));
  EXPECT_EQ(web->visibleText(), "Back");
  EXPECT_FALSE(web->failure());
}

// "/first" is held while "/second" loads; releasing it afterwards must not change the text or add
// a "finish", so only two starts and one finish are recorded.
TEST_F(WebViewTest, ALoadOvertakenByAnotherOrByTheViewsEndReachesNobody) {
  support::HeldReply first(Reply::raw("<p>First</p>", 200, "text/html"));
  server().reply("/first", first.handler());
  server().reply("/second", Reply::raw("<p>Second</p>", 200, "text/html"));
  load(server().url("/first"));
  ASSERT_TRUE(server().waitForRequests(1));
  load(server().url("/second"));
  waitFor([&] { return !web->isLoading(); });
  first.release();
  letRepliesArrive();
  EXPECT_EQ(web->visibleText(), "Second");
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "start", "finish"}));

  support::HeldReply late(Reply::raw("<p>Late</p>", 200, "text/html"));
  server().reply("/late", late.handler());
  load(server().url("/late"));
  // Three requests so far: "/first", "/second" and "/late".
  ASSERT_TRUE(server().waitForRequests(3));
  std::weak_ptr<kit::WebView> gone = web;
  web->removeFromSuperview();
  web.reset();
  // The view is expected to have no other owner while its load is still out, so the late reply can
  // reach nothing.
  EXPECT_TRUE(gone.expired());
  late.release();
  letRepliesArrive();
  // Four events: the three from before plus the late load's "start".
  EXPECT_EQ(recorder->events.size(), 4u) << "nothing after the view went";
}

}  // namespace
