#pragma once
// The rule every address that leaves the app is read by, kept at the shell's floor so that the
// shell's own roads (the share sheet of an item) take it as the views' roads do through
// WebLink::openableURL and WebLink::pageLinkURL, which are this rule.

#include <optional>
#include <string>
#include <string_view>

namespace tavlin {

class LinkRule {
 public:
  // The address to open for `link`, or none when it is not one the app opens: surrounding blanks
  // go, a link without a scheme is taken as a secure web address (a dotted host or localhost
  // before ":" and digits is a host and its port, "example.com:8080/x"; a single name is a scheme,
  // "tel:123"), the scheme and host are lower-cased and the path, query and fragment kept as
  // given; only what kit::ExternalBrowser::isWebAddress then accepts is given.
  static std::optional<std::string> openableURL(std::string_view link);
  // The address to open for `link` tapped in a page shown from `pageAddress` (empty for a page
  // without an address of its own), or none. A link that names where it leads, by a scheme or by
  // a host and its port ("example.com:8080/x"), is read as openableURL reads it anywhere else; any
  // other is relative: resolved against the page's address as a browser would (none without one),
  // then taken by openableURL. A link with a blank or a control character in it is refused as
  // openableURL refuses one, relative or not.
  static std::optional<std::string> pageLinkURL(std::string_view pageAddress,
                                                std::string_view link);
};

}  // namespace tavlin
