#pragma once
// What a navigation controller tells its delegate before and after a screen comes to the top of
// its stack (by a push, a pop or a new stack). Both have empty defaults.

namespace kit {

class NavigationController;
class ViewController;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShow(NavigationController&, ViewController&, bool /*animated*/) {}
  virtual void didShow(NavigationController&, ViewController&, bool /*animated*/) {}
};

}  // namespace kit
