#pragma once
// The width of the app's custom alerts (the tag prompt and the live title prompt); their content
// views are 24 points narrower.

namespace tavlin {

inline constexpr double customAlertWidth = 300;

}  // namespace tavlin
