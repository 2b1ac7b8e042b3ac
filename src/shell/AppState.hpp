#pragma once
// What the app's shell keeps that the screens and the shared helpers read: the main tab bar of
// the latest main root, whether the app is still launching, and the window the roots go into.
// The app sets them (its tab bar, its delegate at launch); nothing here knows the app's classes.

#include <functional>
#include <memory>

#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"

namespace tavlin {

// The tab bar of the latest main root (the app's MainTabBC); sign-out drops it.
extern std::shared_ptr<kit::TabBarController> currentMainTabBC;

// True from the start of the process until the main tab bar first appears; while it is true a
// tapped notification is kept rather than routed, and a payload's tab route is honoured.
extern bool isLaunching;

// Gives the app delegate's window, when there is one; the app delegate installs it at launch.
extern std::function<std::shared_ptr<kit::Window>()> appDelegateWindow;
// The window the roots go into: the app delegate's, else the key window.
std::shared_ptr<kit::Window> appWindow();

}  // namespace tavlin
