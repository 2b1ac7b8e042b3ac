#include "tests/support/BrowserOpener.hpp"

#include <gtest/gtest.h>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Key.hpp"

namespace support {

BrowserOpener::BrowserOpener(bool hands) : hands_(hands) {
  kit::ExternalBrowser::setOpener([this](const std::string& url) {
    addresses_.push_back(url);
    return hands_;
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

}  // namespace support
