#pragma once
// Which addresses from the service the app loads or opens (pictures, videos, links): web
// addresses only (http or https with a host). Anything else, a bare path, another scheme or an
// empty text, is treated as no address at all.

#include <string>
#include <string_view>

namespace tavlin {

bool isWebAddress(std::string_view address);

}  // namespace tavlin
