#pragma once
// The faces and colours the contest, rewards and spotlight screens share, so that the five of
// them read as one part of the app.

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"

namespace tavlin::programme {

// Behind a picture that has not come (yet).
inline constexpr kit::Color kPictureBackdrop{0.93, 0.93, 0.93, 1.0};
// The grey of secondary lines.
inline constexpr kit::Color kSecondaryText{0.45, 0.45, 0.45, 1.0};

inline kit::Font barTitleFont() {
  return kit::Font::namedOrSystem("AvenirNext-DemiBold", 17);
}
inline kit::Font headlineFont() {
  return kit::Font::namedOrSystem("AvenirNext-Bold", 22);
}
inline kit::Font emphasisFont() {
  return kit::Font::namedOrSystem("AvenirNext-DemiBold", 16);
}
inline kit::Font bodyFont() {
  return kit::Font::namedOrSystem("AvenirNext-Regular", 15);
}
inline kit::Font captionFont() {
  return kit::Font::namedOrSystem("AvenirNext-Medium", 13);
}
inline kit::Font buttonFont() {
  return kit::Font::namedOrSystem("AvenirNext-Medium", 15);
}

}  // namespace tavlin::programme
