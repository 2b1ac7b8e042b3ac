#include "platform/net/ReplyRelease.hpp"

#include <cstddef>

#include "platform/foundation/BackgroundQueue.hpp"

namespace kit {

namespace {

// Fewer elements than this free in a few microseconds.
constexpr std::size_t kLargeReplyElements = 256;

}  // namespace

bool isLargeReply(const JsonResult& result) {
  const auto* value = result.value();
  if (!value || !value->is_structured())
    return false;
  std::size_t elements = value->size();
  for (const auto& member : *value) {
    if (elements > kLargeReplyElements)
      break;
    if (member.is_structured())
      elements += member.size();
  }
  return elements > kLargeReplyElements;
}

void releaseReply(std::shared_ptr<const JsonResult>& result) {
  // Only the last holder frees the value; any other only lets go of its reference.
  if (result && result.use_count() == 1 && isLargeReply(*result))
    BackgroundQueue::shared().release(std::move(result));
  result.reset();
}

}  // namespace kit
