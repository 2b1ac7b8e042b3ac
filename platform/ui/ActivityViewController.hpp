#pragma once
// The share sheet: it offers texts, addresses and images to other apps. On the phone it is a
// card at the bottom of the screen over the dimmed presenter, showing what is shared, the
// activities that fit it and Cancel; on a wide screen it is a popover pointing at its source
// view and rectangle (popoverAnchor, or setSource). The user picks an activity or cancels (a tap
// beside the card cancels too), the sheet goes and the completion handler hears which; tests pick
// with chooseActivity. The one activity of the desktop is handing a web address to its browser
// (ExternalBrowser, whose rule decides which addresses are offered); when the browser could not
// be reached, the person is told once the sheet has gone. The rest belong to other apps and are
// only recorded.
//
// Every sheet that appears is recorded in shares(), with its items, source and outcome, so tests
// can see what was shared and where the sheet pointed.

#include <cstdint>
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
  static constexpr char kCardIdentifier[] = "ActivityViewController.card";
  // Hands the first web address among the items to the desktop's browser. The outcome
  // (completed) is known, and the completion handler hears it, once the sheet has gone and the
  // desktop has answered.
  static constexpr char kOpenInBrowserActivity[] = "kit.activity.openInBrowser";
  // From this screen width on, the sheet is a popover at its source.
  static constexpr double kRegularWidth = 600;

  // One sheet as it was shown, and how it ended.
  struct Share {
    std::vector<ActivityItem> items;
    std::weak_ptr<View> sourceView;
    std::optional<Rect> sourceRect;
    std::vector<std::string> excludedActivityTypes;
    // The activity picked; none while the sheet is up and when it was cancelled.
    std::optional<std::string> activityType;
    bool completed = false;
    // The sheet has gone.
    bool finished = false;
  };
  // The sheets shown so far, oldest first (cleared by the test reset).
  static const std::vector<Share>& shares();

  explicit ActivityViewController(std::vector<ActivityItem> items);

  const std::vector<ActivityItem>& activityItems() const { return items_; }
  std::vector<std::string> excludedActivityTypes;
  // Hears the chosen activity (none when cancelled) and whether it completed.
  std::function<void(std::optional<std::string> activityType, bool completed)> completionHandler;

  // Where the sheet points on a wide screen: `rect` of `view` (its bounds when none).
  void setSource(std::shared_ptr<View> view, std::optional<Rect> rect = std::nullopt);
  // The activities the sheet offers: those that fit the items, less the excluded ones.
  std::vector<std::string> availableActivityTypes() const;

  // The user picks `activityType` (none: cancels); the sheet goes and the handler hears it.
  void chooseActivity(std::optional<std::string> activityType);

  void loadView() override;
  void viewWillAppear(bool animated) override;

 private:
  // The parts of the sheet, built in this order when it loads: the dimmed backdrop (on the phone)
  // that cancels when tapped, the card on it, what is shared at the card's top, and a row for
  // each activity and Cancel.
  std::shared_ptr<View> makeBackdrop(bool popover);
  void buildCard(View& root, bool popover);
  void buildPreview();
  void buildRows();
  std::shared_ptr<Button> addRow(const std::string& rowTitle,
                                 std::optional<std::string> activity,
                                 bool bold);
  static std::string titleOf(const std::string& activityType);
  Share* record();
  void layout();

  std::vector<ActivityItem> items_;
  bool done_ = false;
  // This sheet's entry in shares(), valid while the record is of the same generation.
  std::optional<std::size_t> recordIndex_;
  std::uint64_t recordGeneration_ = 0;
  std::shared_ptr<View> card_;
};

}  // namespace kit
