/*
 * Finds the screens that come into the window and checks each one's first frame against its frame
 * once its transition has run. shownScreens lists the leaf screens in the window, and screenKind
 * names a screen for the findings. FirstFrameCheck takes over the clock's listener slot while it
 * exists. After each queue run, and whenever it is called around a tap, it calls look(). look()
 * reports the findings for screens that have settled, then records the first frame of any new
 * screen.
 */
#include "tools/tour/FirstFrameCheck.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <typeinfo>
#include <utility>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace tour {

std::string screenKind(const kit::ViewController& screen) {
  int status = 0;
  // The demangled name comes back in a malloc'd buffer, which is freed below; if demangling fails,
  // the raw mangled name is used.
  char* name = abi::__cxa_demangle(typeid(screen).name(), nullptr, nullptr, &status);
  std::string kind = status == 0 && name ? name : typeid(screen).name();
  std::free(name);
  // Only the part after the last "::" is kept, so "tavlin::EditPostVC" becomes "EditPostVC".
  const auto colon = kind.rfind("::");
  return colon == std::string::npos ? kind : kind.substr(colon + 2);
}

// Every screen under a presenter names what it presents: each is visited once.
std::vector<std::shared_ptr<kit::ViewController>> shownScreens(
    const std::shared_ptr<kit::ViewController>& root) {
  std::vector<std::shared_ptr<kit::ViewController>> shown;
  std::set<const kit::ViewController*> visited;
  std::function<void(const std::shared_ptr<kit::ViewController>&)> visit =
      [&](const std::shared_ptr<kit::ViewController>& controller) {
        // Null links are skipped, and the visited set keeps a controller reached by two paths from
        // being listed twice.
        if (!controller || !visited.insert(controller.get()).second)
          return;
        // Only leaves count: containers are walked through but not listed, and a screen counts
        // only once its view is loaded and in a window.
        if (controller->isViewLoaded() && controller->view()->window() &&
            controller->children().empty())
          shown.push_back(controller);
        for (const auto& child : controller->children())
          visit(child);
        visit(controller->presentedViewController());
      };
  visit(root);
  return shown;
}

FirstFrameCheck::FirstFrameCheck(std::shared_ptr<kit::Window> window,
                                 kit::VirtualClock& clock,
                                 kit::MainQueue& queue,
                                 std::function<void(Finding)> report)
    : window_(std::move(window)), clock_(clock), queue_(queue), report_(std::move(report)) {
  // The destructor hands the clock back to the queue, so the queue must outlive this check.
  clock_.setListener(this);
}

FirstFrameCheck::~FirstFrameCheck() {
  clock_.setListener(&queue_);
}

std::optional<double> FirstFrameCheck::nextDeadline() const {
  return queue_.nextDeadline();
}

void FirstFrameCheck::runReady() {
  queue_.runReady();
  look();
}

bool FirstFrameCheck::look() {
  const double now = queue_.now();
  std::erase_if(opened_, [&](Opened& opened) {
    // An entry stays until its transition has had time to run. For example, if it opened at t=2
    // with a transition of d, it is compared once now ≥ 2+d.
    if (now < opened.at + kit::ViewController::kTransitionDuration)
      return false;
    const auto screen = opened.screen.lock();
    if (screen && screen->isViewLoaded() && screen->view()->window()) {
      const auto settled = firstFrameState(*screen->view(), now, false);
      for (auto& finding : firstFrameFindings(
               opened.first, settled, screenKind(*screen) + " opened after " + opened.after))
        report_(std::move(finding));
    }
    // The entry is dropped even when its screen has gone or left the window, and in that case
    // nothing is reported.
    return true;
  });
  std::vector<std::weak_ptr<kit::ViewController>> shown;
  bool opened = false;
  for (const auto& screen : shownScreens(window_->rootViewController())) {
    // New means absent from the previous look, so a screen that leaves and comes back is taken as
    // new again.
    const bool known = std::any_of(shown_.begin(), shown_.end(),
                                   [&](const auto& was) { return was.lock() == screen; });
    if (!known) {
      opened_.push_back({screen, now, firstFrameState(*screen->view(), now, true), pictured});
      opened = true;
    }
    shown.push_back(screen);
  }
  shown_ = std::move(shown);
  return opened;
}

}  // namespace tour
