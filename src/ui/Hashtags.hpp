#pragma once
// Finding hashtags in a post's caption: a "#" followed by any run of ASCII letters and digits,
// underscores, Arabic letters and digits of any script. The hash sign is part of each tag; a
// lone "#" counts; duplicates stay, in order of appearance.

#include <string>
#include <string_view>
#include <vector>

namespace tavlin {

class Hashtags {
 public:
  static constexpr char kPattern[] = "(#[a-zA-Z0-9_\\p{Arabic}\\p{N}]*)";

  static std::vector<std::string> hashtags(std::string_view text);
};

}  // namespace tavlin
