#pragma once
// The one rule for an address that leaves the app for the desktop's browser, and the question
// asked before it goes. openableURL is the rule (LinkRule, at the shell's floor, where the shell's
// own share sheet takes it too): surrounding blanks go, a link without a scheme
// ("shop.example.com/coat") is taken as a secure web address, the scheme and host are lower-cased
// and the path, query and fragment kept as given; only what kit::ExternalBrowser::isWebAddress
// then accepts is ever opened (http or https, "//", a host, no user name or password, no blanks or
// control characters), so a link from the service can never run script ("javascript:"), reach
// another app's scheme or show one host and open another ("https://shop.example@evil.example").
//
// Every road out takes that rule, and sends, opens or shares the address as openableURL gives it:
// - confirmAndOpen: the "Open in Browser" question, then the desktop's browser. Item, retailer
//   rows, showroom goods, offers, rooms, rewards, a designer's website and social rows, the home's
//   slides and a post's shop tag come here.
// - UIUtil::openURL: the in-app browser screen (kit::BrowserViewController), which hands the
//   address over when it appears, without the question: the home's promotion slides, and links in
//   the contest rules and in a spotlight article through openPageLink, which first resolves a
//   relative link against the page's own address and reads any other as openableURL does.
// - The share sheet's "Open in Browser" (kit::ActivityViewController), the person's own choice of
//   an address the app put in the sheet (the app's site beside a shared item, a video post's
//   address). A video post's address is also sent to the service as openableURL gives it.
// Whichever road, a browser that could not be reached (xdg-open missing, or exiting with a
// failure) is told as kNotOpenedMessage.
//
// An address a person taps that the rule refuses says so: a designer's website and social rows,
// a shop tag's GO and a link in a page tell kCannotOpenMessage and open nothing.

#include <memory>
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
  // Told when a person taps an address the rule refuses.
  static constexpr char kCannotOpenMessage[] = "This link can't be opened.";

  // The address to open for `link`, or none when it is not one the app opens.
  static std::optional<std::string> openableURL(std::string_view link);
  // For a `link` that openableURL accepts: asks kLeaveAppTitle over `presenter` and, on "Yes",
  // hands openableURL's address to the desktop's browser (kit::ExternalBrowser), telling
  // kNotOpenedMessage when the browser could not be reached. Any other link asks nothing.
  static void confirmAndOpen(std::string_view link, kit::ViewController& presenter);
  // A tapped address: confirmAndOpen for one openableURL accepts, else kCannotOpenMessage over
  // `presenter`.
  static void confirmAndOpenOrTell(std::string_view link, kit::ViewController& presenter);
  // Tells kCannotOpenMessage over `presenter`.
  static void tellCannotOpen(kit::ViewController& presenter);
  // A link tapped in a page shown from `pageAddress` (empty for a page without an address of its
  // own): read by pageLinkURL and opened in the in-app browser (UIUtil::openURL) over `presenter`
  // when it gives an address; a link to a place in the page itself ("#part") does nothing; any
  // other tells kCannotOpenMessage.
  static void openPageLink(std::string_view pageAddress,
                           std::string_view link,
                           const std::shared_ptr<kit::ViewController>& presenter);
  // The address openPageLink opens for `link` in the page at `pageAddress`, or none: the same
  // rule (LinkRule::pageLinkURL). A link that names where it leads, by a scheme or by a host and
  // its port, gives what openableURL gives; a relative one is resolved against the page's address
  // (none without one) and the result taken by openableURL; a blank in a link refuses it, relative
  // or not.
  static std::optional<std::string> pageLinkURL(std::string_view pageAddress,
                                                std::string_view link);
};

}  // namespace tavlin
