#include "platform/ui/ActivityViewController.hpp"

#include "platform/ui/Screen.hpp"

namespace kit {

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items)
    : items_(std::move(items)) {
  modalPresentationStyle = ModalPresentationStyle::pageSheet;
}

void ActivityViewController::loadView() {
  auto root = std::make_shared<View>(Screen::main().bounds());
  root->setBackgroundColor(Color::white());
  auto cancel = std::make_shared<Button>(Rect(16, 8, 80, 44), ButtonType::system);
  cancel->setTitle("Cancel", ControlState::normal);
  cancel->accessibilityIdentifier = kCancelButtonIdentifier;
  std::weak_ptr<Object> weak = weak_from_this();
  cancel->addAction(ControlEvent::touchUpInside, [weak](Control&) {
    if (auto self = std::static_pointer_cast<ActivityViewController>(weak.lock()))
      self->chooseActivity(std::nullopt);
  });
  root->addSubview(cancel);
  setView(root);
}

void ActivityViewController::chooseActivity(std::optional<std::string> activityType) {
  if (done_)
    return;
  done_ = true;
  std::weak_ptr<Object> weak = weak_from_this();
  dismiss(true, [weak, activityType] {
    auto self = std::static_pointer_cast<ActivityViewController>(weak.lock());
    if (self && self->completionHandler) {
      auto handler = self->completionHandler;
      handler(activityType, activityType.has_value());
    }
  });
}

}  // namespace kit
