#pragma once
// The system share sheet: it offers texts, addresses and images to other apps. Presented as a
// sheet over a screen; the user picks an activity or cancels, and the completion handler hears
// which (tests pick with chooseActivity). The activities themselves are outside this app.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActivityItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class ActivityViewController : public ViewController {
 public:
  static constexpr const char* kCancelButtonIdentifier = "ActivityViewController.cancel";

  explicit ActivityViewController(std::vector<ActivityItem> items);

  const std::vector<ActivityItem>& activityItems() const { return items_; }
  std::vector<std::string> excludedActivityTypes;
  // Hears the chosen activity (none when cancelled) and whether it completed.
  std::function<void(std::optional<std::string> activityType, bool completed)> completionHandler;

  // The user picks `activityType` (none: cancels); the sheet goes and the handler hears it.
  void chooseActivity(std::optional<std::string> activityType);

  void loadView() override;

 private:
  std::vector<ActivityItem> items_;
  bool done_ = false;
};

}  // namespace kit
