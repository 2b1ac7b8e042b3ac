/*
 * Checks a screen that hands a web address over to the desktop browser through ExternalBrowser and
 * reports the outcome. SetUp installs an opener that records each address and answers success at
 * once; single tests swap in an opener that holds the completion to answer it later, or none at
 * all. The screen reports nothing until an answer arrives, does not hand the address over again
 * while one is outstanding, and a late answer after the screen is gone does not keep it alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/BrowserViewController.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using kit::BrowserViewController;
using support::By;

class BrowserViewControllerTest : public support::ScreenTestEnvironment<> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    kit::ExternalBrowser::setOpener(
        [this](const std::string& url, kit::ExternalBrowser::Completion done) {
          // done is called synchronously, so the status text is in place as soon as the screen is
          // presented.
          opened.push_back(url);
          done(true);
        });
  }
  std::vector<std::string> opened;
};

TEST_F(BrowserViewControllerTest, AWebAddressGoesToTheDesktopBrowserOnceAndDoneCloses) {
  std::weak_ptr<BrowserViewController> weak =
      present(std::make_shared<BrowserViewController>("https://shop.example.com/looks?id=7"));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://shop.example.com/looks?id=7"}));
  EXPECT_EQ(
      screen().find(By::identifier(BrowserViewController::kHostLabelIdentifier))->visibleText(),
      "shop.example.com");
  // The host label shows only the host, without scheme, path or query.
  EXPECT_TRUE(screen().exists(By::text(BrowserViewController::kOpenedText)));

  screen().tap(By::identifier(BrowserViewController::kOpenButtonIdentifier));
  EXPECT_EQ(opened.size(), 2u) << "opened again on request";

  screen().tap(By::identifier(BrowserViewController::kDoneButtonIdentifier));
  settle();
  EXPECT_EQ(home()->presentedViewController(), nullptr);
  EXPECT_TRUE(released(weak));
  // Neither closing nor the release hands the address over again.
  EXPECT_EQ(opened.size(), 2u) << "appearing again opens nothing";
}

TEST_F(BrowserViewControllerTest, OtherAddressesAreRefusedAndNothingIsHandedOver) {
  // Refused are other schemes, an empty host, a space in the host, and an address with user info
  // in front of the real host.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/a",
                          "http://", "https://exa mple.com", "mailto:ann@example.com",
                          "https://shop.example@evil.example/coat"}) {
    SCOPED_TRACE(url);
    auto browser = present(std::make_shared<BrowserViewController>(url));
    EXPECT_TRUE(screen().exists(By::text(BrowserViewController::kRefusedText)));
    // A refused address also gets no open button.
    EXPECT_FALSE(screen().exists(By::identifier(BrowserViewController::kOpenButtonIdentifier)));
    browser->dismiss(false);
    settle();
  }
  EXPECT_TRUE(opened.empty());
}

// The desktop answers later (xdg-open's exit): the page says nothing until then, and the button
// waits for the answer instead of handing the address over a second time.
TEST_F(BrowserViewControllerTest, ThePageSaysWhatTheDesktopAnsweredOnceItHas) {
  kit::ExternalBrowser::Completion answer;
  int handed = 0;
  kit::ExternalBrowser::setOpener([&](const std::string&, kit::ExternalBrowser::Completion done) {
    ++handed;
    answer = std::move(done);
  });
  auto browser = present(std::make_shared<BrowserViewController>("https://shop.example.com/a"));
  ASSERT_EQ(handed, 1);
  EXPECT_FALSE(screen().exists(By::text(BrowserViewController::kOpenedText)));
  EXPECT_FALSE(screen().exists(By::text(BrowserViewController::kNotOpenedText)));
  screen().tap(By::identifier(BrowserViewController::kOpenButtonIdentifier));
  // While the first answer is outstanding, a tap hands nothing over again.
  EXPECT_EQ(handed, 1) << "handed over again while the first is unanswered";

  // std::exchange empties answer before calling it, so a later check of answer sees only a newly
  // stored completion.
  std::exchange(answer, nullptr)(false);
  settle();
  EXPECT_TRUE(screen().exists(By::text(BrowserViewController::kNotOpenedText)));
  EXPECT_EQ(browser->openCount(), 0);
  screen().tap(By::identifier(BrowserViewController::kOpenButtonIdentifier));
  // After a failure a tap hands the address over again, here the second time.
  ASSERT_EQ(handed, 2) << "the button does not ask again after a failure";
  std::exchange(answer, nullptr)(true);
  settle();
  EXPECT_TRUE(screen().exists(By::text(BrowserViewController::kOpenedText)));
  EXPECT_EQ(browser->openCount(), 1);

  // An answer that comes after the page has closed finds nothing to write to.
  screen().tap(By::identifier(BrowserViewController::kOpenButtonIdentifier));
  // The tap after a success hands the address over again, leaving a fresh completion outstanding.
  ASSERT_TRUE(answer);
  std::weak_ptr<BrowserViewController> weak = browser;
  browser->dismiss(false);
  browser.reset();
  settle();
  std::exchange(answer, nullptr)(false);
  // Calling the stored completion after the screen is released still leaves the weak pointer
  // expired: the completion does not hold the screen.
  EXPECT_TRUE(released(weak));
}

TEST_F(BrowserViewControllerTest, WithoutAnOpenerThePageSaysTheBrowserDidNotOpen) {
  // With no opener the screen reports failure at once and counts no open.
  kit::ExternalBrowser::setOpener(nullptr);
  auto browser = present(std::make_shared<BrowserViewController>("http://example.com"));
  EXPECT_EQ(browser->openCount(), 0);
  EXPECT_TRUE(screen().exists(By::text(BrowserViewController::kNotOpenedText)));
}

}  // namespace
