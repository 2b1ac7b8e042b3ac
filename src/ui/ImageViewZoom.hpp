#pragma once
// Pinch-to-zoom for image views (post photos, header slides): while two fingers stay on the
// picture it scales with them and can be moved; when they lift it springs back to its size.
// Switching it on attaches a pinch and a pan recognizer to the image view, made once per view and
// kept for it, so switching it off and on again reuses them.

#include "platform/ui/ImageView.hpp"

namespace tavlin {

class ImageViewZoom {
 public:
  static constexpr double kSnapBackDuration = 0.3;
  // The depth scale of a zoomed picture, which lifts it above its neighbours.
  static constexpr double kDepthScale = 1.01;

  static bool isPinchZoomEnabled(const kit::ImageView& imageView);
  static void setPinchZoomEnabled(kit::ImageView& imageView, bool enabled);
  // The scale the picture is zoomed to now (1 when not zoomed).
  static double currentScale(const kit::ImageView& imageView);
};

}  // namespace tavlin
