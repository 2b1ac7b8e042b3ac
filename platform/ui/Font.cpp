/*
 * Resolves face names against a fixed list of bundled or shipped faces plus the two system names.
 * namedOrSystem falls back to the regular system face at the same size.
 */
#include "platform/ui/Font.hpp"

#include <algorithm>
#include <array>

namespace kit {

namespace {

// The faces the app bundles or the phone ships and the screens name.
constexpr std::array<std::string_view, 14> kKnownFaces = {
    "AvenirNext-Regular", "AvenirNext-Medium", "AvenirNext-DemiBold",  "AvenirNext-Bold",
    "AvenirNext-Heavy",   "AvenirNext-Italic", "Avenir-Book",          "Avenir-Medium",
    "Avenir-Heavy",       "HelveticaNeue",     "HelveticaNeue-Medium", "HelveticaNeue-Bold",
    "Helvetica",          "Helvetica-Bold",
};

}  // namespace

// Matching is exact and case-sensitive: "helvetica" is not found, while "System-Bold" passes
// without being in the list.
std::optional<Font> Font::named(std::string_view name, double size) {
  if (name == kSystemName || name == kBoldSystemName ||
      std::find(kKnownFaces.begin(), kKnownFaces.end(), name) != kKnownFaces.end()) {
    return Font{std::string(name), size};
  }
  return std::nullopt;
}

// For example, namedOrSystem("Futura", 20) gives {"System", 20}.
Font Font::namedOrSystem(std::string_view name, double size) {
  if (auto font = named(name, size))
    return *font;
  return systemFont(size);
}

Font Font::systemFont(double size) {
  return Font{std::string(kSystemName), size};
}

Font Font::boldSystemFont(double size) {
  return Font{std::string(kBoldSystemName), size};
}

}  // namespace kit
