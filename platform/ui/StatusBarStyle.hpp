#pragma once
// How the status bar draws its text, as a screen prefers it: dark text for light screens or light
// text for dark ones. The key window's top-most screen decides (see Application::statusBarStyle).

namespace kit {

enum class StatusBarStyle { default_ = 0, lightContent = 1, darkContent = 3 };

}  // namespace kit
