#pragma once
// Connects the services to the screens: what a service must have done to screens (present the
// sign-up screen, show the progress overlay, switch the root, let go of screens at sign-out) is
// installed here, once at start, so that services never include a screen. Tests that drive those
// flows install them too.

namespace tavlin {

class AppHooks {
 public:
  static void install();
};

}  // namespace tavlin
