#pragma once
// The screen tour: the real app, headless on the virtual clock, against an in-process demo
// service on a fresh temporary data folder, walked through every screen of the app walk (signed
// out, as a guest and as the demo member). At each screen it paints the window as the desktop
// window does (the renderer at scale 2, Pango's text, the packaged fonts), writes NAME.png, and
// looks for what TourChecks finds. It ends with a contact sheet of every screen
// (contact-sheet.png) and the report (report.txt), both in the output folder.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/tour/TourChecks.hpp"

namespace kit {
class Renderer;
class Window;
}  // namespace kit

namespace tour {

struct TourResult {
  // The screens pictured, in the order they were reached, as named in file names.
  std::vector<std::string> screens;
  // What the checks found that is not meant, and what they found that is (with the reason).
  std::vector<Finding> findings;
  std::vector<std::pair<Finding, std::string>> allowed;
  // Screens the walk could not reach, or other faults of the walk itself.
  std::vector<std::string> walkFailures;
  double seconds = 0;
};

// Called at each screen once its pictures have arrived, before the tour paints it, with the
// screen's file name, the window and the renderer the tour paints every screen with (as the
// desktop window keeps one for all its screens).
using ScreenHook = std::function<void(const std::string& name, kit::Window&, kit::Renderer&)>;

// The parts of the walk: the screens signed out, then as the demo member the tabs and what they
// lead to, and the side menu's screens. A tour may take some of them alone; each starts at the
// landing screen, the member's signing in first.
enum class Part { signedOut, tabs, menu };

// Tours the app into `outDir` (made when missing), through `parts` in that order. Throws
// std::runtime_error when the service cannot start.
TourResult runTour(const std::filesystem::path& outDir,
                   const ScreenHook& beforePicture = {},
                   const std::vector<Part>& parts = {Part::signedOut, Part::tabs, Part::menu});

// The report: the findings by screen and view, then the walk's failures.
std::string reportText(const TourResult& result);

// The file name (without .png) of a screen's picture: "the designer page" is designer-page.
std::string fileNameOf(const std::string& screen);

}  // namespace tour
