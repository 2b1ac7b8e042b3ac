#pragma once
// The rule every address that leaves the app is read by, kept at the shell's floor so that the
// shell's own roads (the share sheet of an item) take it as the views' roads do through
// WebLink::openableURL, which is this rule.

#include <optional>
#include <string>
#include <string_view>

namespace tavlin {

class LinkRule {
 public:
  // The address to open for `link`, or none when it is not one the app opens: surrounding blanks
  // go, a link without a scheme is taken as a secure web address, the scheme and host are
  // lower-cased and the path, query and fragment kept as given; only what
  // kit::ExternalBrowser::isWebAddress then accepts is given.
  static std::optional<std::string> openableURL(std::string_view link);
};

}  // namespace tavlin
