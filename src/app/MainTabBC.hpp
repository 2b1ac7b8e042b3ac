#pragma once
// The main tab bar of the signed-in (or exploring) app, and the global that holds it while the
// main page exists: set when the main page opens, dropped at sign-out. Its tabs come with the app
// shell's screens.

#include <memory>

#include "platform/ui/TabBarController.hpp"

namespace tavlin {

class MainTabBC : public kit::TabBarController {};

extern std::shared_ptr<MainTabBC> currentMainTabBC;

}  // namespace tavlin
