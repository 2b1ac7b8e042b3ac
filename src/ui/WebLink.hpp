#pragma once
// Which links the app opens in its browser, and the one way an address leaves the app for the
// desktop's browser. A link without a scheme ("shop.example.com/coat") is taken as a secure web
// address; only http and https addresses with a host are ever opened, so a link from the service
// can never run script ("javascript:") or reach another app's scheme.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/BrowserViewController.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class WebLink {
 public:
  // The confirmation before a link leaves the app for the computer's browser.
  static constexpr char kLeaveAppTitle[] = "Open in Browser";
  static constexpr char kLeaveAppMessage[] =
      "This will open your browser and leave Tavlin. Are you sure?";
  static constexpr char kNoTitle[] = "No";
  static constexpr char kYesTitle[] = "Yes";
  // Told after "Yes" when the desktop could not start its browser.
  static constexpr const auto& kNotOpenedMessage = kit::BrowserViewController::kNotOpenedText;

  // The address to open for `link`, or none when it is not one the app opens.
  static std::optional<std::string> openableURL(std::string_view link);
  // Asks kLeaveAppTitle over `presenter` and, on "Yes", hands `url` to the desktop's browser
  // (kit::ExternalBrowser), saying so when that fails. Every screen that lets an address leave
  // the app comes here. A `url` that is not an http or https address with a host asks nothing.
  static void confirmAndOpen(const std::string& url, kit::ViewController& presenter);
};

}  // namespace tavlin
