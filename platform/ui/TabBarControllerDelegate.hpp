#pragma once
// What a tab bar controller asks and tells its delegate when the user taps a tab: whether the
// tab may be selected, and that it was. Selecting a tab from code asks nothing.

namespace kit {

class TabBarController;
class ViewController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelect(TabBarController&, ViewController&) { return true; }
  virtual void didSelect(TabBarController&, ViewController&) {}
};

}  // namespace kit
