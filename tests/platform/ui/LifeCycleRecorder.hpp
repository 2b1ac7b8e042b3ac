#pragma once
// A screen for the controller tests that writes its life-cycle callbacks into a list it shares
// with others, as "name event": its appearing and disappearing and, unless told not to, its
// loading.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.hpp"

namespace uitest {

using Events = std::vector<std::string>;

class LifeCycleRecorder : public kit::ViewController {
 public:
  enum class Loading { recorded, unrecorded };

  LifeCycleRecorder(std::string name,
                    std::shared_ptr<Events> events,
                    Loading loading = Loading::recorded)
      : name_(std::move(name)), events_(std::move(events)), loading_(loading) {
    setTitle(name_);
  }
  void viewDidLoad() override {
    if (loading_ == Loading::recorded)
      note("didLoad");
  }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }

 private:
  void note(const char* event) { events_->push_back(name_ + " " + event); }
  std::string name_;
  std::shared_ptr<Events> events_;
  Loading loading_;
};

}  // namespace uitest
