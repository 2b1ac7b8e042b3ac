#pragma once
// The photo posts the post feed's benchmarks fill it with.

#include <memory>
#include <string>

#include "platform/ui/Image.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/model/PostImageTag.hpp"

namespace bench {

// Post `index` of a feed, newest first, showing `picture`: by one of 37 stylists, with a place on
// two posts in three, a caption with hashtags, a like count, and a tag on every other photo.
inline std::shared_ptr<tavlin::Post> feedPost(int index, std::shared_ptr<kit::Image> picture) {
  auto post = std::make_shared<tavlin::Post>("bench-" + std::to_string(index));
  post->byUsername = "stylist" + std::to_string(index % 37);
  post->location = index % 3 ? "Lisbon" : "";
  post->timestamp = 1e9 - index * 600.0;
  post->caption = "Look " + std::to_string(index) + ": linen and wool layers #summer #linen";
  post->likeCount = index * 7 % 300;
  auto info = std::make_shared<tavlin::PostImageInfo>();
  info->image = std::move(picture);
  if (index % 2)
    info->tags.push_back(std::make_shared<tavlin::PostImageTag>("Linen shirt", 0.4, 0.5));
  post->imagesInfo.push_back(info);
  return post;
}

}  // namespace bench
