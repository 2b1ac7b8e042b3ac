#pragma once
// What a DrawerController tells the screen that watches it: a side is about to open (the answer
// lets it open or refuses it), a side has opened, a side has closed.

#include "platform/ui/DrawerSide.hpp"

namespace kit {

class DrawerController;

class DrawerControllerDelegate {
 public:
  virtual ~DrawerControllerDelegate() = default;
  // Asked before `side` starts to open, by a call or a drag; false keeps the drawer closed.
  virtual bool drawerWillOpen(DrawerController& /*drawer*/, DrawerSide /*side*/) { return true; }
  // After `side` has opened (the motion has ended).
  virtual void drawerDidOpen(DrawerController& /*drawer*/, DrawerSide /*side*/) {}
  // After `side` has closed (the motion has ended).
  virtual void drawerDidClose(DrawerController& /*drawer*/, DrawerSide /*side*/) {}
};

}  // namespace kit
