/*
 * Compiles kPattern with ICU on every call, matches it over the caption as UTF-16 and collects
 * each whole match back as UTF-8, in order. If compiling or creating the matcher fails, the list
 * is empty. If a match fails to convert, the scan stops and keeps the tags found so far.
 */
#include "src/ui/Hashtags.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace tavlin {

std::vector<std::string> Hashtags::hashtags(std::string_view text) {
  std::vector<std::string> found;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(kPattern), 0, status));
  if (U_FAILURE(status) || !pattern)
    return found;
  const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
  if (U_FAILURE(status) || !matcher)
    return found;
  while (matcher->find(status) && U_SUCCESS(status)) {
    std::string tag;
    matcher->group(status).toUTF8String(tag);
    if (U_FAILURE(status))
      break;
    found.push_back(std::move(tag));
  }
  return found;
}

}  // namespace tavlin
