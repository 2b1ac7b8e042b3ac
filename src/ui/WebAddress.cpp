#include "src/ui/WebAddress.hpp"

#include <algorithm>
#include <cctype>

namespace tavlin {

bool isWebAddress(std::string_view address) {
  const auto lower = [](std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
  };
  std::size_t schemeLength = 0;
  const std::string head = lower(address.substr(0, 8));
  if (head.starts_with("https://"))
    schemeLength = 8;
  else if (head.starts_with("http://"))
    schemeLength = 7;
  else
    return false;
  const auto rest = address.substr(schemeLength);
  const auto hostEnd = rest.find_first_of("/?#");
  const auto host = rest.substr(0, hostEnd);
  if (host.empty()) return false;
  return std::none_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isspace(c) || std::iscntrl(c);
  }) && std::none_of(address.begin(), address.end(), [](unsigned char c) {
    return std::iscntrl(c) || c == ' ';
  });
}

}  // namespace tavlin
