#pragma once
// The main tab bar of the signed-in (or exploring) app. For now only the global that holds it
// while the main screen exists: set when the main page opens, dropped at sign-out.

#include <memory>

namespace tavlin {

class MainTabBC;

extern std::shared_ptr<MainTabBC> currentMainTabBC;

}  // namespace tavlin
