#pragma once
// Raw bytes as the app stores and sends them: archives in user defaults, image data, upload
// bodies.

#include <cstdint>
#include <vector>

namespace kit {

using Bytes = std::vector<std::uint8_t>;

}  // namespace kit
