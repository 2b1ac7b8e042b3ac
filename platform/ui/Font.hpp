#pragma once
// A typeface by name and point size. Screens ask for named faces and fall back to the system face
// when a name is unknown, as the phone does; the renderer maps names to installed fonts.

#include <optional>
#include <string>
#include <string_view>

namespace kit {

struct Font {
  std::string name;
  double size = 17;

  bool operator==(const Font&) const = default;

  static constexpr std::string_view kSystemName = "System";
  static constexpr std::string_view kBoldSystemName = "System-Bold";

  // The face called `name` at `size`; none when the app carries no face of that name.
  static std::optional<Font> named(std::string_view name, double size);
  // The face called `name`, or the system face of the same size when there is none.
  static Font namedOrSystem(std::string_view name, double size);
  static Font systemFont(double size);
  static Font boldSystemFont(double size);

  Font withSize(double newSize) const { return {name, newSize}; }
};

}  // namespace kit
