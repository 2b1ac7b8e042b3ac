#pragma once
// The whole app walked as a person would, through its own buttons, rows and cells: the screens
// one reaches from the landing screen signed out, as a guest and signed in as the demo member,
// each step named after what it opens. The end-to-end walk test runs the steps and fails on any
// screen that cannot be reached; the screen tour runs the same steps and pictures each screen as
// it shows (onScreen). The first failure goes to the reporter given, with a dump of the window,
// and ends the walk there: what follows it would only wait in vain behind it.
//
//   support::AppWalk walk(window, queue, [](const std::string& m) { ADD_FAILURE() << m; });
//   walk.signIn("demo", password);
//   walk.run(support::AppWalk::tabSteps(), support::AppWalk::Start::tabBar);

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tools/walk/AppClockPace.hpp"
#include "tools/walk/ControllerDriver.hpp"

namespace tavlin {
class MenuTableVC;
enum class MenuRowID;
}  // namespace tavlin

namespace support {

class AppWalk {
 public:
  using Reporter = std::function<void(const std::string&)>;
  // How long one wait of a step may take, in real seconds, unless the step says otherwise (in the
  // plain build; the sanitized build's waits are longer, see Slowdown.hpp).
  static constexpr double kWaitLimit = 20;
  struct Step {
    std::string screen;
    std::function<void(AppWalk&)> walk;
    // How long each of the step's waits may take (the way back to the start too).
    double limit = kWaitLimit;
  };
  // Thrown from a walk's helpers at its first failure, once that is reported, so that the step
  // (or the signing in or out) stops at once; run(), signIn() and signOut() catch it.
  struct Stopped {};
  // Where every step of a list starts and ends.
  enum class Start { landing, tabBar };

  AppWalk(std::shared_ptr<kit::Window> window, kit::MainQueue& queue, Reporter fail);

  // Called with a screen's name each time the walk arrives at one, its content shown.
  void setOnScreen(std::function<void(const std::string&)> onScreen) {
    onScreen_ = std::move(onScreen);
  }
  // Called with each tap on a view, a row or an item, which it is to make: what the tap opens is
  // then in the window, in the first frame painted, before the walk lets its push run.
  using TapHook = std::function<void(const std::function<void()>& tap)>;
  void setAroundTap(TapHook aroundTap) { aroundTap_ = std::move(aroundTap); }
  // Tells onScreen that the screen named `name` shows.
  void shows(const std::string& name);

  // The steps from the landing screen, signed out: the sign-in form and password reset, the
  // sign-up form, a sign-up and its extras (signed out again afterwards) and a guest's visit.
  static std::vector<Step> signedOutSteps();
  // The steps of the demo member from the main tab bar: every tab and what each leads to.
  static std::vector<Step> tabSteps();
  // The steps of the demo member through the side menu.
  static std::vector<Step> menuSteps();

  // Puts a picture in `folder` and makes it the photo library the new-post steps pick from.
  static void stockMediaLibrary(const std::filesystem::path& folder);

  // Walks each step; each leaves what it opened, so the next starts at `start` too. The first
  // failure names the step and ends the walk: the steps after it are not walked, nor is anything
  // asked of a walk that has failed. WALK_ONLY=<words> in the environment walks only the steps
  // whose name holds those words.
  void run(std::vector<Step> steps, Start start);

  // From the landing screen, through the member's form, to the main tab bar.
  void signIn(const std::string& name, const std::string& password);
  // From the main tab bar, through the menu's Log Out, to the landing screen.
  void signOut();

  // Whether the walk has failed, and so ended.
  bool failed() const { return failed_; }
  // Reports `message` (naming the step being walked) unless the walk has already failed, and
  // ends the walk: throws Stopped.
  [[noreturn]] void fail(const std::string& message);

  // Lets transitions and the replies that arrived run.
  void settle();
  // Waits, letting transitions and replies run, until `predicate` holds, at most the step's
  // limit (or `timeout` real seconds when given); when it does not in time, fails with `what`.
  // Returns true, as it returns only when it held.
  bool wait(const std::string& what, const std::function<bool()>& predicate);
  bool wait(const std::string& what, const std::function<bool()>& predicate, double timeout);

  ScreenDriver& screen() { return driver_.screen(); }
  ControllerDriver& driver() { return driver_; }
  kit::Window& window() { return *window_; }

  // The deepest screen of type T whose view is in the window, the presented ones last (so the
  // one on top wins).
  template <class T>
  std::shared_ptr<T> shown() {
    std::shared_ptr<T> found;
    std::function<void(const std::shared_ptr<kit::ViewController>&)> visit =
        [&](const std::shared_ptr<kit::ViewController>& controller) {
          if (!controller)
            return;
          if (auto typed = std::dynamic_pointer_cast<T>(controller))
            if (controller->isViewLoaded() && controller->view()->window() &&
                !controller->view()->isHidden())
              found = typed;
          for (const auto& child : controller->children())
            visit(child);
          visit(controller->presentedViewController());
        };
    visit(window().rootViewController());
    return found;
  }
  // Waits until a screen of type T shows and `ready` holds for it (its content from the
  // service), then tells onScreen (twice when a first-visit hint lies over it: with the hint,
  // and once it is tapped away); reports `name` when it does not.
  template <class T>
  std::shared_ptr<T> arrive(
      const std::string& name,
      const std::function<bool(T&)>& ready = [](T&) { return true; }) {
    std::shared_ptr<T> found;
    if (wait(name + " to show with its content", [&] {
          found = shown<T>();
          return found && ready(*found);
        })) {
      // A one-time hint over it is seen first, then the screen without it.
      if (hintShows()) {
        shows(name + " with its first-visit hint");
        tapAwayHints();
      }
      shows(name);
    }
    return found;
  }
  // arrive(), ready once the table `table` lists rows in `section`.
  template <class T>
  std::shared_ptr<T> arriveWithRows(const std::string& name,
                                    const std::string& table,
                                    int section = 0) {
    return arrive<T>(name, [this, table, section](T&) { return rows(table, section) > 0; });
  }
  // Leaves `screen` by tapping `back` (or going back in the stack that shows when none) and
  // waits until it no longer shows.
  template <class T>
  void leave(const std::string& name,
             const std::shared_ptr<T>& screen,
             const std::string& back = {}) {
    if (!screen)
      return;
    if (!back.empty())
      tap(By::identifier(back));
    else
      driver_.goBack();
    std::weak_ptr<T> weak = screen;
    wait(name + " to close", [&] {
      auto now = shown<T>();
      return !now || now != weak.lock();
    });
  }
  template <class V>
  std::shared_ptr<V> view(const std::string& identifier) {
    auto all = screen().findAll(By::identifier(identifier));
    return all.empty() ? nullptr : std::dynamic_pointer_cast<V>(all.front());
  }

  // A one-time hint laid over a screen on its first visit goes with a tap, as a person would
  // tap it away before going on.
  void tapAwayHints();
  bool hintShows();
  // The first view found by `query` whose centre lies in the window (the first row's, not a
  // row's further down).
  std::shared_ptr<kit::View> onScreen(const By& query);
  // Taps the view found by `query` once it shows on screen.
  void tap(const By& query);
  // Holds a finger on the view found by `query` once it shows on screen.
  void hold(const By& query);
  // Taps a label at the start of its text (a label that reacts only to touches on its text).
  void tapText(const std::string& identifier);
  // Taps `target`, after tapping away a one-time overlay that lies over the whole window.
  void tapView(const kit::View& target);
  void tapAt(const kit::View& target, kit::Point point);
  // Rows of the table with this identifier in `section` (0 when it is not there).
  int rows(const std::string& table, int section = 0);
  int items(const std::string& collection, int section = 0);
  // Taps a row of the table once the table has it.
  void tapRow(const std::string& table, int section, int row);
  void tapItem(const std::string& collection, int section, int item);
  // Taps the hashtag in the first caption on screen that has one.
  void tapHashtag();
  // Taps each of a screen's tabs (identifier, name) in turn, telling onScreen of each as
  // "<screen>, <name>".
  void eachTab(const std::string& screen,
               const std::vector<std::pair<std::string, std::string>>& tabs);
  // The home tab, once its content has arrived and its loading cover has gone.
  void home();
  // The main tab bar, once the home tab it opens on shows its content.
  void arriveAtMainTabBar(const std::string& name);
  // Whether the home shows, its content arrived and its loading cover gone.
  bool homeShowsItsContent();
  void tab(int index);
  // Opens the side menu from the home and taps its row; the menu is handed back.
  std::shared_ptr<tavlin::MenuTableVC> menuRow(tavlin::MenuRowID row);
  // Taps a row of the side menu on the screen.
  void tapMenuRow(tavlin::MenuRowID row);
  void closeMenu();

 private:
  void signInThroughTheForm(const std::string& name, const std::string& password);

  std::shared_ptr<kit::Window> window_;
  kit::MainQueue& queue_;
  Reporter fail_;
  ControllerDriver driver_;
  AppClockPace pace_;  // how the app's clock moves in its waits
  std::function<void(const std::string&)> onScreen_;
  TapHook aroundTap_;
  void tapped(const std::function<void()>& tap) {
    if (aroundTap_)
      aroundTap_(tap);
    else
      tap();
  }
  std::string step_;  // the step being walked, named in failures
  double limit_ = kWaitLimit;  // how long each of its waits may take
  bool failed_ = false;
};

}  // namespace support
