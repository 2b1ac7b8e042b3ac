#pragma once
// Web addresses as the web view and its pictures follow them: a reference (a link, a picture's
// src, a redirect's Location) resolved against the address of the page it came from, kept only
// when the result is an http or https address. Resolution is libcurl's URL parser, the one the
// transfers themselves use.

#include <optional>
#include <string>
#include <string_view>

namespace kit {

class WebAddress {
 public:
  // `reference` (surrounding blanks ignored) made absolute against `base`, which may be empty when
  // the reference must be absolute on its own. The fragment is dropped. None when either does not
  // parse or the result is not http or https, and when libcurl cannot be loaded.
  static std::optional<std::string> resolve(std::string_view base, std::string_view reference);
};

}  // namespace kit
