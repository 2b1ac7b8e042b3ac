#pragma once
// The kind of a post: photos, a video or a lookbook. The post reader sets it, the post row and
// the post screens choose what to show by it.

#include <cstdint>
#include <optional>

namespace tavlin {

enum class PostType : int { image = 0, video = 1, folio = 2 };

// Made from a raw value only for 0, 1 and 2.
inline std::optional<PostType> postTypeFromRawValue(std::int64_t rawValue) {
  switch (rawValue) {
    case 0:
      return PostType::image;
    case 1:
      return PostType::video;
    case 2:
      return PostType::folio;
    default:
      return std::nullopt;
  }
}

}  // namespace tavlin
