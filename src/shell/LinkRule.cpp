#include "src/shell/LinkRule.hpp"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Text.hpp"
#include "platform/ui/ExternalBrowser.hpp"

namespace tavlin {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The scheme the link names, when it names one: letters, digits, "+", "-" and "." before a ":"
// that is not the colon of a host's port ("example.com:8080").
std::optional<std::string> schemeOf(std::string_view link) {
  const auto colon = link.find(':');
  if (colon == std::string_view::npos || colon == 0)
    return std::nullopt;
  const std::string_view scheme = link.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme.front())))
    return std::nullopt;
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return std::nullopt;
  }
  const std::string_view rest = link.substr(colon + 1);
  if (!startsWith(rest, "//") && !rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0])))
    return std::nullopt;
  return kit::Text::lowercased(scheme);
}

}  // namespace

std::optional<std::string> LinkRule::openableURL(std::string_view link) {
  const std::string trimmed = kit::Text::trimmingWhitespacesAndNewlines(link);
  std::string url;
  if (const auto scheme = schemeOf(trimmed)) {
    if (*scheme != "http" && *scheme != "https")
      return std::nullopt;
    url = trimmed;
  } else {
    url = "https://" + trimmed;
  }
  const auto schemeEnd = url.find(':');
  if (url.compare(schemeEnd, 3, "://") != 0)
    return std::nullopt;
  // Scheme and host are case-blind, and the desktop finds the browser by the scheme's exact
  // letters; the path, query and fragment tell case apart, so they stay as given.
  const std::size_t hostStart = schemeEnd + 3;
  const std::size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
  const std::string address =
      kit::Text::lowercased(std::string_view(url).substr(0, hostEnd)) + url.substr(hostEnd);
  if (!kit::ExternalBrowser::isWebAddress(address))
    return std::nullopt;
  return address;
}

}  // namespace tavlin
