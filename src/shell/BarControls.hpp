#pragma once
// The pictures of the controls every bar of the app shares, and the buttons that show them: the
// back chevron, the menu's three lines, the close cross of a screen laid over the others, the plus
// that starts something new, the log-out arrow of the side menu, and the arrow with which a
// first-use overlay points at one of them. Each is a 24-point line
// drawing in one of two inks: dark on the white bars, white on bars that lie on the accent colour
// or on a picture. A control shows its picture alone, with no title beside it; its accessibility
// label says what it does.

#include "platform/ui/Button.hpp"

namespace kit {
class ViewController;
}

namespace tavlin {

// The ink of a bar control's picture, chosen by what the bar lies on.
enum class BarInk { dark, light };

class BarControls {
 public:
  static constexpr char kBackDarkName[] = "back_black";
  static constexpr char kBackLightName[] = "back_white";
  static constexpr char kMenuDarkName[] = "menu_black";
  static constexpr char kMenuLightName[] = "menu_white";
  static constexpr char kCloseDarkName[] = "close_black";
  static constexpr char kCloseLightName[] = "close_white";
  static constexpr char kAddDarkName[] = "add_black";
  static constexpr char kAddLightName[] = "add_white";
  // Drawn in the tint of the button that shows it, so that it dims with its row.
  static constexpr char kLogOutArrowName[] = "logout_arrow";
  // The long arrow with which a first-use overlay points at a bar's button, 32 by 24 points,
  // drawn in the tint of the image view that shows it.
  static constexpr char kPointerName[] = "point_right";

  static constexpr char kBackLabel[] = "Back";
  static constexpr char kMenuLabel[] = "Menu";
  static constexpr char kCloseLabel[] = "Close";
  static constexpr char kAddLabel[] = "Add";

  // Registers the pictures above; later calls do nothing more.
  static void registerPictures();

  // Makes `button` show the back chevron, the menu's lines, the close cross or the plus in `ink`
  // in place of any title it had.
  static void showBack(kit::Button& button, BarInk ink = BarInk::dark);
  static void showMenu(kit::Button& button, BarInk ink = BarInk::dark);
  static void showClose(kit::Button& button, BarInk ink = BarInk::dark);
  static void showAdd(kit::Button& button, BarInk ink = BarInk::dark);

  // Where a form's top-left control (its close cross or back chevron) lies in the form's view.
  // Every form (sign-in, sign-up and its extras, password reset, a new post) shows it at one
  // height in the window, whether the form is a sheet, which starts below the status bar, or
  // covers the whole window.
  static kit::Rect formControlFrame(bool inSheet);
  // Whether `form` shows as a sheet: presented by itself in the page-sheet style, rather than over
  // the whole window or inside a navigation stack.
  static bool showsAsSheet(const kit::ViewController& form);
};

}  // namespace tavlin
