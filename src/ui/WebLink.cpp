#include "src/ui/WebLink.hpp"

#include <cctype>

#include "kelbrin/AlertStore.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "src/ui/UIUtil.hpp"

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

// A host of letters, digits, "-", "." (and an optional port) followed by nothing, a path, a
// query or a fragment; no white space or control characters anywhere.
bool isWellFormed(std::string_view url, std::size_t hostStart) {
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f)
      return false;
  }
  const std::string_view rest = url.substr(hostStart);
  const auto end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos)
    return false;  // no user names or passwords in a link
  if (const auto port = authority.rfind(':'); port != std::string_view::npos) {
    const std::string_view digits = authority.substr(port + 1);
    if (digits.empty() || digits.size() > 5)
      return false;
    for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c)))
        return false;
    }
    authority = authority.substr(0, port);
  }
  if (authority.empty() || authority.front() == '.' || authority.front() == '-')
    return false;
  for (char c : authority) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '.' && u < 0x80)
      return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> WebLink::openableURL(std::string_view link) {
  std::string url;
  if (const auto scheme = schemeOf(link)) {
    if (*scheme != "http" && *scheme != "https")
      return std::nullopt;
    if (link.substr(scheme->size() + 1, 2) != "//")
      return std::nullopt;
    url = std::string(link);
  } else {
    url = "https://" + std::string(link);
  }
  const std::size_t hostStart = url.find("//") + 2;
  if (!isWellFormed(url, hostStart))
    return std::nullopt;
  return url;
}

void WebLink::confirmAndOpen(const std::string& url, kit::ViewController& presenter) {
  if (!kit::ExternalBrowser::isWebAddress(url))
    return;
  kelbrin::AlertStore::showConfirmationAlertWithTitle(
      kLeaveAppTitle, kLeaveAppMessage, kNoTitle, kit::AlertActionStyle::cancel, kYesTitle,
      &presenter, {}, [url] {
        if (kit::ExternalBrowser::open(url))
          return;
        // The question has gone; whatever is in front now hears why nothing opened.
        if (auto top = UIUtil::topScreen())
          kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kNotOpenedMessage, top.get());
      });
}

}  // namespace tavlin
