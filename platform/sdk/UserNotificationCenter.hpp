#pragma once
// Stand-in for the system's user-notification centre: the app asks for permission to show
// notifications, reads the settings, and names a delegate that hears a notification presented
// while the app is in front and a notification the user tapped. Nothing is shown on screen; the
// answers to the permission request and the settings are chosen by tests or the app's settings,
// and come on the main queue. Tests deliver presentations and taps with a payload.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class UserNotificationCenter;

// Options of presentation and of the permission request, as a bit set.
struct UserNotificationOptions {
  static constexpr int badge = 1;
  static constexpr int sound = 2;
  static constexpr int alert = 4;
};

enum class AuthorizationStatus {
  notDetermined = 0,
  denied = 1,
  authorized = 2,
  provisional = 3,
  ephemeral = 4
};

struct UserNotificationSettings {
  AuthorizationStatus authorizationStatus = AuthorizationStatus::notDetermined;
};

class UserNotificationCenterDelegate {
 public:
  virtual ~UserNotificationCenterDelegate() = default;
  // A notification arrives while the app is in front; the completion takes the options to show
  // it with.
  virtual void willPresentNotification(UserNotificationCenter&,
                                       const nlohmann::json& userInfo,
                                       std::function<void(int options)> completion) = 0;
  // The user tapped a notification.
  virtual void didReceiveNotificationResponse(UserNotificationCenter&,
                                              const nlohmann::json& userInfo,
                                              std::function<void()> completion) = 0;
};

class UserNotificationCenter {
 public:
  static UserNotificationCenter& current();

  void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::shared_ptr<UserNotificationCenterDelegate> delegate() const { return delegate_.lock(); }

  // Asks the person for permission; the completion hears the chosen answer on the main queue.
  void requestAuthorization(
      int options,
      std::function<void(bool granted, std::optional<std::string> error)> completion);
  // The notification settings, on the main queue.
  void getNotificationSettings(std::function<void(UserNotificationSettings)> completion);

  // --- Chosen by tests or the app's settings ---
  // The person's answer (granted by default) and the status the settings then report.
  void setAuthorizationAnswer(bool granted,
                              AuthorizationStatus status,
                              std::optional<std::string> error = std::nullopt);
  // --- What the app asked ---
  int authorizationRequests() const { return requests_; }
  int lastRequestedOptions() const { return lastOptions_; }

  // --- Delivered by tests: nothing happens without a delegate ---
  // Returns the options the delegate chose to show it with, or none.
  std::optional<int> presentNotification(const nlohmann::json& userInfo);
  // Returns whether the delegate called the completion.
  bool tapNotification(const nlohmann::json& userInfo);

 private:
  std::weak_ptr<UserNotificationCenterDelegate> delegate_;
  bool granted_ = true;
  AuthorizationStatus status_ = AuthorizationStatus::authorized;
  std::optional<std::string> error_;
  int requests_ = 0;
  int lastOptions_ = 0;
};

}  // namespace kit
