/*
 * Tests the screen that shows the service's terms of use or privacy policy, and the plain webpage
 * screen. The service text is fetched once, shown with a style block appended and served from a
 * cache on the next open. An initial page stays if the service fails, and an answer that arrives
 * after the screen is gone changes nothing. The webpage screen loads only web addresses, with a
 * 10-second timeout that ignores the local cache, and on failure shows the failure text with the
 * status code.
 */
#include <memory>
#include <string>

#include "platform/ui/Font.hpp"
#include "src/app/WebpageVC.hpp"
#include "src/shell/WebDisplayVC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::WebDisplayVC;

class WebDisplayVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Pushes the screen in the given style, with an optional page to show before the service
  // answers.
  std::shared_ptr<WebDisplayVC> open(WebDisplayVC::Style style,
                                     std::optional<std::string> html = std::nullopt) {
    return push(std::make_shared<WebDisplayVC>(style, std::move(html)));
  }
  // The style block the screen is expected to append, built for the same face and size.
  const std::string styled = WebDisplayVC::styleBlock({"AvenirNext-Regular", 15});
};

TEST_F(WebDisplayVCTest, TheServicesTextIsShownStyledAndFetchedOnce) {
  server().reply("/apis/termsOfUse",
                 json{{"status", "success"}, {"data", {{"description", "<p>Be kind.</p>"}}}});
  auto terms = open(WebDisplayVC::Style::termsOfUse);
  EXPECT_TRUE(screen().exists(By::text("Terms Of Use")));
  // With no page of its own, the web view holds no HTML until the service answers.
  EXPECT_TRUE(terms->webView()->html() == std::nullopt) << "no HTML of its own";
  auto spinner = std::static_pointer_cast<kit::ActivityIndicatorView>(
      screen().find(By::identifier(WebDisplayVC::kSpinnerIdentifier)));
  EXPECT_TRUE(spinner->isAnimating());
  waitFor([&] { return terms->webView()->html().has_value(); });
  // The description comes back with the style block appended, and is loaded with no base URL and
  // JavaScript turned off.
  EXPECT_EQ(*terms->webView()->html(), "<p>Be kind.</p>" + styled);
  EXPECT_EQ(terms->webView()->baseURL(), std::nullopt);
  EXPECT_FALSE(terms->webView()->isJavaScriptEnabled());
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_EQ(server().requests().back().path, "/apis/termsOfUse");

  driver().goBack();
  auto again = open(WebDisplayVC::Style::termsOfUse);
  EXPECT_EQ(*again->webView()->html(), "<p>Be kind.</p>" + styled) << "answered from the cache";
  // Opening the terms again after going back reuses the cached text: the server saw just one
  // request.
  EXPECT_EQ(server().requestCount(), 1u);
}

TEST_F(WebDisplayVCTest, TheStyleBlockNamesTheFaceAndAFloatingPointSize) {
  // The size is always written with a decimal part: 15 becomes "15.0px", and 13.5 stays "13.5px".
  EXPECT_EQ(WebDisplayVC::styleBlock({"AvenirNext-Regular", 15}),
            "<style>body{font-family: 'AvenirNext-Regular'; font-size:15.0px;}</style>");
  EXPECT_EQ(WebDisplayVC::styleBlock({"Helvetica", 13.5}),
            "<style>body{font-family: 'Helvetica'; font-size:13.5px;}</style>");
}

TEST_F(WebDisplayVCTest, AGivenPageShowsUntilTheServiceAnswersAndStaysOnFailure) {
  server().reply("/apis/privacyPolicy", json{{"status", "fail"}});
  auto privacy = open(WebDisplayVC::Style::privacyPolicy, "<p>Loading our policy</p>");
  EXPECT_TRUE(screen().exists(By::text("Privacy Policy")));
  EXPECT_EQ(privacy->webView()->html(), "<p>Loading our policy</p>");
  auto spinner = std::static_pointer_cast<kit::ActivityIndicatorView>(
      screen().find(By::identifier(WebDisplayVC::kSpinnerIdentifier).includingHidden()));
  waitFor([&] { return !spinner->isAnimating(); });
  EXPECT_EQ(server().requestCount(), 1u);
  // The failed answer leaves the page that was given in place.
  EXPECT_EQ(privacy->webView()->html(), "<p>Loading our policy</p>");
}

TEST_F(WebDisplayVCTest, AnAnswerAfterTheScreenIsGoneChangesNothing) {
  HeldReply reply(json{{"status", "success"}, {"data", {{"policy", "<p>P</p>"}}}});
  server().reply("/apis/privacyPolicy", reply.handler());
  std::weak_ptr<WebDisplayVC> privacy = open(WebDisplayVC::Style::privacyPolicy);
  ASSERT_TRUE(server().waitForRequests(1));
  driver().goBack();
  // Going back releases the screen and logs one dispose before the held answer arrives.
  EXPECT_TRUE(released(privacy));
  EXPECT_EQ(logged("WebDisplayVC", "dispose"), 1);
  reply.release();
  queue().runFor(0.5);
  // Releasing the answer and advancing the clock lets any delayed work run; the stack must still
  // hold only its root.
  clock().advance(50);
  EXPECT_EQ(navigation().viewControllers().size(), 1u);
}

TEST_F(WebDisplayVCTest, AWebpageLoadsItsAddressOnceAndOnlyWebAddresses) {
  // The page's reply is held so the spinner can be checked before loading completes.
  support::HeldReply about(
      LoopbackServer::Reply::raw("<h1>About us</h1><p>Made with care.</p>", 200, "text/html"));
  server().reply("/about", about.handler());
  auto page = push(std::make_shared<tavlin::WebpageVC>(server().url("/about"), "About"));
  ASSERT_TRUE(page->webView());
  ASSERT_TRUE(page->webView()->request());
  EXPECT_EQ(page->webView()->request()->url, server().url("/about"));
  EXPECT_EQ(page->webView()->request()->timeoutInterval, 10);
  EXPECT_EQ(page->webView()->request()->cachePolicy,
            kit::WebView::CachePolicy::reloadIgnoringLocalCacheData);
  EXPECT_TRUE(page->webViewLoadIndicator()->isAnimating());
  about.release();
  waitFor([&] { return !page->webView()->isLoading(); });
  EXPECT_FALSE(page->webViewLoadIndicator()->isAnimating());
  // The page's text is on screen once loading has finished.
  EXPECT_TRUE(screen().exists(By::text("About us Made with care.")));
  driver().goBack();

  // A non-web address gets no request, and the spinner never starts.
  auto refused = push(std::make_shared<tavlin::WebpageVC>("javascript:alert(1)", "x"));
  EXPECT_FALSE(refused->webView()->request());
  EXPECT_FALSE(refused->webViewLoadIndicator()->isAnimating());
}

TEST_F(WebDisplayVCTest, AWebpageThatFailsSaysWhyAndStopsItsSpinner) {
  // A 404 with an empty body ends the load with the failure text plus a sentence naming the
  // status.
  server().reply("/missing", LoopbackServer::Reply::raw("", 404, "text/html"));
  auto page = push(std::make_shared<tavlin::WebpageVC>(server().url("/missing"), "Missing"));
  waitFor([&] { return !page->webView()->isLoading(); });
  EXPECT_FALSE(page->webViewLoadIndicator()->isAnimating());
  EXPECT_TRUE(screen().exists(
      By::text(std::string(kit::WebView::kFailedText) + " The server answered with status 404.")));
}

}  // namespace
