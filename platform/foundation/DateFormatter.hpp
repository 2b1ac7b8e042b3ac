#pragma once
// Dates as people read them: a time in seconds since 1970 written with a pattern ("MM/dd",
// "MMMM dd") in a locale and a time zone, the device's own unless given. Screens call it for
// dates too old for a relative time.

#include <optional>
#include <string>
#include <string_view>

namespace kit {

class DateFormatter {
 public:
  // `locale` is an identifier such as "en_US", `timeZone` one such as "Europe/Paris"; none means
  // the device's.
  explicit DateFormatter(std::string pattern,
                         std::optional<std::string> locale = std::nullopt,
                         std::optional<std::string> timeZone = std::nullopt);

  // The date, or empty text when the pattern cannot be used.
  std::string string(double secondsSince1970) const;

  // Upper-cases text by the rules of `locale` (the device's when none).
  static std::string uppercased(std::string_view text,
                                std::optional<std::string> locale = std::nullopt);

 private:
  std::string pattern_;
  std::optional<std::string> locale_;
  std::optional<std::string> timeZone_;
};

}  // namespace kit
