#include "src/shell/LinkRule.hpp"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Text.hpp"
#include "platform/net/WebAddress.hpp"
#include "platform/ui/ExternalBrowser.hpp"

namespace tavlin {

namespace {

// Whether `link` starts with a host and its port, before any path, query or fragment: a dotted
// host or localhost, a ":" and a digit ("example.com:8080/x", "localhost:3000"). A single name
// before the digits is a scheme ("tel:123").
bool namesHostAndPort(std::string_view link) {
  const auto colon = link.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == link.size() ||
      link.find_first_of("/?#") < colon ||
      !std::isdigit(static_cast<unsigned char>(link[colon + 1])))
    return false;
  const std::string_view host = link.substr(0, colon);
  return host.find('.') != std::string_view::npos || kit::Text::lowercased(host) == "localhost";
}

// The scheme the link names, when it names one: letters, digits, "+", "-" and "." before a ":"
// that is not the colon of a host's port.
std::optional<std::string> schemeOf(std::string_view link) {
  const auto colon = link.find(':');
  if (colon == std::string_view::npos || colon == 0 || namesHostAndPort(link))
    return std::nullopt;
  const std::string_view scheme = link.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme.front())))
    return std::nullopt;
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return std::nullopt;
  }
  return kit::Text::lowercased(scheme);
}

bool hasBlankOrControl(std::string_view link) {
  return std::any_of(link.begin(), link.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
}

}  // namespace

std::optional<std::string> LinkRule::pageLinkURL(std::string_view pageAddress,
                                                 std::string_view link) {
  const std::string trimmed = kit::Text::trimmingWhitespacesAndNewlines(link);
  if (schemeOf(trimmed) || namesHostAndPort(trimmed))
    return openableURL(trimmed);
  // The resolver would percent-encode a blank that openableURL refuses.
  if (hasBlankOrControl(trimmed))
    return std::nullopt;
  const auto resolved = kit::WebAddress::resolve(pageAddress, trimmed, true);
  return resolved ? openableURL(*resolved) : std::nullopt;
}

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
