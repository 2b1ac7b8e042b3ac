/*
 * Keeps one shared centre whose answers are set ahead of time and delivered later on the main
 * queue. A permission request or a settings read captures the current answer when it is made, so
 * changing the answer afterwards does not alter a callback already queued. Presentations and taps
 * call the delegate at once and report what its completion received.
 */
#include "platform/sdk/UserNotificationCenter.hpp"

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"

namespace kit {

UserNotificationCenter& UserNotificationCenter::current() {
  // The centre is allocated once and never destroyed. The reset replaces its contents with a
  // default-built centre, which also drops the delegate and the request counts.
  static UserNotificationCenter* center = new UserNotificationCenter();
  static const bool registered = registerReset([] { *center = UserNotificationCenter(); });
  (void)registered;
  return *center;
}

void UserNotificationCenter::requestAuthorization(
    int options,
    std::function<void(bool, std::optional<std::string>)> completion) {
  ++requests_;
  lastOptions_ = options;
  // The answer is copied into the task now; a later setAuthorizationAnswer affects only later
  // requests.
  MainQueue::main().async([granted = granted_, error = error_, completion = std::move(completion)] {
    if (completion)
      completion(granted, error);
  });
}

void UserNotificationCenter::getNotificationSettings(
    std::function<void(UserNotificationSettings)> completion) {
  MainQueue::main().async([status = status_, completion = std::move(completion)] {
    if (completion)
      completion(UserNotificationSettings{status});
  });
}

void UserNotificationCenter::setAuthorizationAnswer(bool granted,
                                                    AuthorizationStatus status,
                                                    std::optional<std::string> error) {
  granted_ = granted;
  status_ = status;
  error_ = std::move(error);
}

std::optional<int> UserNotificationCenter::presentNotification(const nlohmann::json& userInfo) {
  auto delegate = delegate_.lock();
  if (!delegate)
    return std::nullopt;
  std::optional<int> chosen;
  // This only sees a completion that the delegate calls before it returns; otherwise none is
  // returned.
  delegate->willPresentNotification(*this, userInfo, [&chosen](int options) { chosen = options; });
  return chosen;
}

bool UserNotificationCenter::tapNotification(const nlohmann::json& userInfo) {
  auto delegate = delegate_.lock();
  if (!delegate)
    return false;
  bool completed = false;
  delegate->didReceiveNotificationResponse(*this, userInfo, [&completed] { completed = true; });
  return completed;
}

}  // namespace kit
