#pragma once
// The root view of a container screen (navigation, tab bar and page controllers): it hands its
// layout to the controller that made it, which places its bars and the view of the child it
// shows.

#include <functional>

#include "platform/ui/View.hpp"

namespace kit {

class ContainerView : public View {
 public:
  explicit ContainerView(const Rect& frame, std::function<void()> layout)
      : View(frame), layout_(std::move(layout)) {}

  void layoutSubviews() override {
    if (layout_)
      layout_();
  }

 private:
  std::function<void()> layout_;
};

}  // namespace kit
