#pragma once
// The result code that toggle requests (follow, favourite) hand their completion with a message:
// whether the service added or removed the mark, did something else successfully, or failed.
// ApiReply::addRemoveResult() reads it from a reply.

#include <functional>
#include <optional>
#include <string>

namespace tavlin {

enum class AddRemoveStatus : int { added = 0, removed = 1, failed = 2, succeeded = 3 };

// The message with which a toggle's watchdog completes (code `failed`).
inline constexpr char kAddRemoveTimeoutText[] = "Waited too long for response.";

// What a toggle's completion receives.
struct AddRemoveResult {
  AddRemoveStatus status = AddRemoveStatus::failed;
  std::optional<std::string> message;

  // The values of a toggle whose watchdog fired.
  static AddRemoveResult timedOut() { return {AddRemoveStatus::failed, kAddRemoveTimeoutText}; }

  bool operator==(const AddRemoveResult&) const = default;
};

// The completion of a toggle: the result code and the reply's message, if any.
using AddRemoveCompletion =
    std::function<void(AddRemoveStatus status, std::optional<std::string> message)>;

}  // namespace tavlin
