#pragma once
// What a review request (an item swipe, a vote, a post's pass or dazzo, a lookbook's) reads from
// the service's answer and hands its completion: the message, whether the review went through,
// and the reviewed record's new dazzo and pass counts. ClothItemService and PostService read it.

#include <cstdint>
#include <string>

#include "src/api/ApiReply.hpp"

namespace tavlin {

struct ReviewReply {
  // Given to the completion when the watchdog fires first.
  static constexpr char kTimeoutText[] =
      "Unable to get review item at the moment, please make sure you have internet connection "
      "and try later";

  // The message (empty when missing or not text), the lenient status test, and "dazzo_count"
  // and "pass_count" as integers or trimmed decimal texts (0 otherwise). A transport failure or
  // a reply that is not an object gives (empty, false, 0, 0).
  static ReviewReply read(const ApiReply& reply);
  static ReviewReply timedOut() { return {kTimeoutText, false, 0, 0}; }

  std::string message;
  bool success = false;
  std::int64_t dazzoCount = 0;
  std::int64_t passCount = 0;

  bool operator==(const ReviewReply&) const = default;
};

}  // namespace tavlin
