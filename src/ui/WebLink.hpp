#pragma once
// The one rule for an address that leaves the app for the desktop's browser, and the question
// asked before it goes. openableURL is the rule: surrounding blanks go, a link without a scheme
// ("shop.example.com/coat") is taken as a secure web address, the scheme and host are lower-cased
// and the path, query and fragment kept as given; only what kit::ExternalBrowser::isWebAddress
// then accepts is ever opened (http or https, "//", a host, no user name or password, no blanks or
// control characters), so a link from the service can never run script ("javascript:"), reach
// another app's scheme or show one host and open another ("https://shop.example@evil.example").
//
// Every road out takes that rule, as openableURL gives the address:
// - confirmAndOpen: the "Open in Browser" question, then the desktop's browser. Item, retailer
//   rows, showroom goods, offers, rooms, rewards, a designer's website and social rows, the home's
//   slides and a post's shop tag come here.
// - UIUtil::openURL: the in-app browser screen (kit::BrowserViewController), which hands the
//   address over when it appears, without the question: the home's promotion slides, links in the
//   contest rules and in a spotlight article (those two only for links that name their scheme: in
//   a page, a link without one is a path on the page's own site).
// - The share sheet's "Open in Browser" (kit::ActivityViewController), the person's own choice of
//   an address the app put in the sheet (an item's web site, a video post's address).
// Whichever road, a browser that could not be reached (xdg-open missing, or exiting with a
// failure) is told as kNotOpenedMessage.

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
  // Told after "Yes" when the desktop's browser could not be reached.
  static constexpr const auto& kNotOpenedMessage = kit::BrowserViewController::kNotOpenedText;

  // The address to open for `link`, or none when it is not one the app opens.
  static std::optional<std::string> openableURL(std::string_view link);
  // For a `link` that openableURL accepts: asks kLeaveAppTitle over `presenter` and, on "Yes",
  // hands openableURL's address to the desktop's browser (kit::ExternalBrowser), telling
  // kNotOpenedMessage when the browser could not be reached. Any other link asks nothing.
  static void confirmAndOpen(std::string_view link, kit::ViewController& presenter);
};

}  // namespace tavlin
