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

void releaseOwnReply(std::shared_ptr<JsonResult>& result) {
  if (!result)
    return;
  if (isLargeReply(*result)) {
    BackgroundQueue::shared().release(std::shared_ptr<const JsonResult>(std::move(result)));
  } else if (result.use_count() == 1) {
    if (auto* value = result->value())
      freeFromLeaves(*value);
  }
  result.reset();
}

void freeFromLeaves(nlohmann::json& value) {
  if (value.is_object()) {
    auto& members = value.get_ref<nlohmann::json::object_t&>();
    for (auto& member : members)
      freeFromLeaves(member.second);
    members.clear();
  } else if (value.is_array()) {
    auto& elements = value.get_ref<nlohmann::json::array_t&>();
    for (auto& element : elements)
      freeFromLeaves(element);
    elements.clear();
  }
}

}  // namespace kit
