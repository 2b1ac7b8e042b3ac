#pragma once
// How a presented screen covers its presenter. Full screen hides the presenter, which disappears
// (its appearance callbacks run) and leaves the window until the dismissal; the others leave it
// on screen underneath, so it neither disappears nor reappears. A page sheet leaves the presenter
// showing above it, dimmed and deaf to touches. Automatic is a page sheet, except for alerts,
// which cover the screen with a dimmed background.

namespace kit {

enum class ModalPresentationStyle {
  automatic = -2,
  fullScreen = 0,
  pageSheet = 1,
  overFullScreen = 5,
  popover = 7,
};

}  // namespace kit
