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
  // the reference must be absolute on its own. The fragment is dropped unless `keepFragment` (a
  // link handed on to a browser keeps the part of the page it points at). None when either does
  // not parse or the result is not http or https, and when libcurl cannot be loaded. A reference
  // that is only a fragment ("#part") is the base's own page: callers keep it there, since libcurl
  // resolves it against the base's folder.
  static std::optional<std::string> resolve(std::string_view base,
                                            std::string_view reference,
                                            bool keepFragment = false);
};

}  // namespace kit
