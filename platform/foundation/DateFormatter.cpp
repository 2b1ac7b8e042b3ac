/*
 * Formats dates and upper-cases text through ICU. A SimpleDateFormat is built on each call from
 * the stored pattern, locale and optional time zone identifier. A missing locale identifier falls
 * back to ICU's default locale.
 */
#include "platform/foundation/DateFormatter.hpp"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace kit {

namespace {

icu::Locale localeOf(const std::optional<std::string>& identifier) {
  return identifier ? icu::Locale(identifier->c_str()) : icu::Locale::getDefault();
}

}  // namespace

DateFormatter::DateFormatter(std::string pattern,
                             std::optional<std::string> locale,
                             std::optional<std::string> timeZone)
    : pattern_(std::move(pattern)), locale_(std::move(locale)), timeZone_(std::move(timeZone)) {}

std::string DateFormatter::string(double secondsSince1970) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern_), localeOf(locale_), status);
  // An unusable pattern yields an empty string instead of partial text.
  if (U_FAILURE(status))
    return {};
  // adoptTimeZone takes ownership of the zone created here.
  if (timeZone_)
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*timeZone_)));
  icu::UnicodeString text;
  // ICU's UDate counts milliseconds, so 1.5 seconds becomes 1500.
  format.format(static_cast<UDate>(secondsSince1970 * 1000.0), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string DateFormatter::uppercased(std::string_view text, std::optional<std::string> locale) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  // Case mapping follows the locale, so Turkish rules map a dotless i differently.
  unicode.toUpper(localeOf(locale));
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace kit
