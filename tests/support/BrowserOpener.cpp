#include "tests/support/BrowserOpener.hpp"

#include <gtest/gtest.h>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Key.hpp"

namespace support {

BrowserOpener::BrowserOpener(bool hands) : hands_(hands) {
  kit::ExternalBrowser::setOpener(
      [this](const std::string& url, kit::ExternalBrowser::Completion done) {
        addresses_.push_back(url);
        done(hands_);
      });
}

BrowserOpener::~BrowserOpener() {
  kit::ExternalBrowser::setOpener(nullptr);
}

void expectOpensOnlyOnYes(ControllerDriver& driver,
                          const BrowserOpener& opener,
                          const std::function<void()>& ask,
                          const std::string& address) {
  const auto shownAlert = [&] {
    return std::dynamic_pointer_cast<kit::AlertController>(driver.topMostPresented());
  };
  const auto asked = [&] {
    ask();
    driver.settle();
    const auto alert = shownAlert();
    EXPECT_TRUE(alert) << "no question for " << address;
    if (!alert)
      return false;
    EXPECT_EQ(alert->alertTitle(), "Open in Browser");
    EXPECT_EQ(alert->message(), "This will open your browser and leave Tavlin. Are you sure?");
    return true;
  };
  for (const auto key : {kit::Key::escape, kit::Key::returnKey}) {
    if (!asked())
      return;
    driver.screen().pressKey(key);
    driver.settle();
    EXPECT_FALSE(shownAlert()) << "the key answers the question";
    EXPECT_TRUE(opener.addresses().empty()) << "a key is no yes";
  }
  if (!asked())
    return;
  driver.tapAlertAction("No");
  EXPECT_TRUE(opener.addresses().empty()) << "nothing leaves without a yes";
  if (!asked())
    return;
  driver.tapAlertAction("Yes");
  EXPECT_EQ(opener.addresses(), std::vector<std::string>{address});
  EXPECT_FALSE(shownAlert()) << "nothing more to answer once the browser has it";
}

const std::vector<LeavingLink>& leavingLinks() {
  static const std::vector<LeavingLink> links{
      {"shop.example.com/Coat?Size=M", "https://shop.example.com/Coat?Size=M"},
      {"HTTPS://Shop.Example.COM/Coat", "https://shop.example.com/Coat"},
      {" http://shop.example.com:8080/a#Top\n", "http://shop.example.com:8080/a#Top"},
      {"https://shop.example.com@evil.example/coat", std::nullopt},
      {"shop.example.com@evil.example/coat", std::nullopt},
      {"https://ann:secret@shop.example.com/", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"tavlin://item/1", std::nullopt},
  };
  return links;
}

void expectLinksLeaveByTheOneRule(ControllerDriver& driver,
                                  BrowserOpener& opener,
                                  const std::function<void(const std::string& link)>& ask,
                                  Refusal refusal) {
  for (const auto& c : leavingLinks()) {
    SCOPED_TRACE("link \"" + c.link + "\"");
    opener.clear();
    ask(c.link);
    driver.settle();
    const auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver.topMostPresented());
    if (!c.opened) {
      if (refusal == Refusal::saysWhy) {
        EXPECT_TRUE(alert) << "a refused link said nothing";
        if (alert) {
          EXPECT_EQ(alert->alertTitle().value_or(""), "");
          EXPECT_EQ(alert->message(), "This link can't be opened.");
          EXPECT_EQ(alert->actions().size(), 1u) << "nothing to choose, only to read";
        }
      } else {
        EXPECT_FALSE(alert) << "asked about a link that never leaves";
      }
      if (alert && alert->action("No"))
        driver.tapAlertAction("No");
      else if (alert && !alert->actions().empty())
        driver.tapAlertAction(alert->actions().front()->title().value_or(""));
      EXPECT_TRUE(opener.addresses().empty()) << "handed over a link that never leaves";
      continue;
    }
    ASSERT_TRUE(alert) << "no question for a link that leaves";
    EXPECT_EQ(alert->alertTitle(), "Open in Browser");
    driver.tapAlertAction("Yes");
    EXPECT_EQ(opener.addresses(), std::vector<std::string>{*c.opened});
  }
}

}  // namespace support
