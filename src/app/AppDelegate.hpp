#pragma once
// The application's delegate: owns the app's only window and answers the process-level events.
// Its creation restores the signed-in user and records the app's version; the launch starts the
// outside SDKs in a fixed order, keeps a push payload that started the app, reads the accent
// colour, asks for the app settings and shows the splash screen; returning to the foreground
// refreshes the app settings at most once an hour; it also takes the push token, notification
// taps and the sign-in SDKs' URL callbacks.

#include <memory>

#include "platform/ui/ApplicationDelegate.hpp"
#include "platform/ui/Window.hpp"

namespace tavlin {

class AppDelegate : public kit::ApplicationDelegate {
 public:
  AppDelegate();

  // The app's only window; none until the launch makes it.
  std::shared_ptr<kit::Window> window;
};

}  // namespace tavlin
