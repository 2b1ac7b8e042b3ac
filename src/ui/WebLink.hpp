#pragma once
// Which links the app opens in its browser. A link without a scheme ("shop.example.com/coat") is
// taken as a secure web address; only http and https addresses with a host are ever opened, so a
// link from the service can never run script ("javascript:") or reach another app's scheme.

#include <optional>
#include <string>
#include <string_view>

namespace tavlin {

class WebLink {
 public:
  // The confirmation before a link leaves the app for the computer's browser.
  static constexpr char kLeaveAppTitle[] = "Open in Browser";
  static constexpr char kLeaveAppMessage[] =
      "This will open your browser and leave Tavlin. Are you sure?";

  // The address to open for `link`, or none when it is not one the app opens.
  static std::optional<std::string> openableURL(std::string_view link);
};

}  // namespace tavlin
