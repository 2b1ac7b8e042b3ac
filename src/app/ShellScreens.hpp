#pragma once
// The screens the app shell opens but does not own: the landing sign-in screen, the side menu,
// the five tab screens, the post screen of a push, the item opener, and the side drawer that
// holds a centre and a menu. Each is a factory that the folder owning the screen fills when it
// exists (AppHooks::install wires the ones that do); an empty factory gives a plain named
// stand-in screen, so the shell runs end to end before every feature folder is built.
//
// Which registry: this one holds what the shell needs to build its roots (the centres, the
// menu, the tabs and the drawer around them), and every factory here gives a screen, a stand-in
// when empty. Screens that a shared helper or a shell screen opens on the way (item, designer,
// profile, contest ...) are ScreenSeams (src/ui), where an empty seam opens nothing.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"

namespace tavlin {

class ClothItem;

struct ShellScreens {
  using Factory = std::function<std::shared_ptr<kit::ViewController>()>;

  // The landing sign-in screen at the centre of the signed-out drawer.
  Factory newLogin;
  // The side menu's container, the left side of both drawers.
  Factory menuContainer;
  // The main tab bar's five screens, by tab index.
  std::array<Factory, 5> tabs;
  // The list screen that shows one post.
  std::function<std::shared_ptr<kit::ViewController>(const std::string& postID)> userPostTable;
  // Opens an item from a screen (the app's item opener).
  std::function<void(const std::shared_ptr<ClothItem>& item,
                     const std::shared_ptr<kit::ViewController>& from)>
      showClothItem;
  // Lets go of the sign-up and password-reset screens the sign-in screen keeps, so that the next
  // sign-in shows fresh ones.
  std::function<void()> releaseSignInCaches;
  // A side drawer with `centre` in the middle and `left` as its menu, panning off. Until a drawer
  // is installed the centre stands alone and the menu is not shown.
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<kit::ViewController> centre,
                                                     std::shared_ptr<kit::ViewController> left)>
      sideDrawer;

  static ShellScreens& shared();

  // What the factories give, or the stand-ins when one is empty.
  std::shared_ptr<kit::ViewController> makeNewLogin() const;
  std::shared_ptr<kit::ViewController> makeMenuContainer() const;
  std::shared_ptr<kit::ViewController> makeTab(int index) const;
  std::shared_ptr<kit::ViewController> makeUserPostTable(const std::string& postID) const;
  std::shared_ptr<kit::ViewController> makeSideDrawer(
      std::shared_ptr<kit::ViewController> centre,
      std::shared_ptr<kit::ViewController> left) const;

  // A stand-in screen: a white view titled `title`, its view identified as "<name>.standIn".
  static std::shared_ptr<kit::ViewController> standIn(const std::string& name,
                                                      const std::string& title);
};

}  // namespace tavlin
