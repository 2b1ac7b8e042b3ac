/*
 * Turns one HTTP request into a JSON object body and reads typed fields from it, throwing
 * BadRequest for anything missing or of the wrong type. It also builds the success and failure
 * envelopes and the reply text. The constructor fills body_ once, from a multipart form's text
 * parts or from a parsed JSON object. Every accessor then reads only body_, except files(), which
 * reads the request's parts directly. The required accessors (text, integer, id) wrap their
 * optional forms and add only the missing-field refusal.
 */
#include "tools/demo-service/Call.hpp"

#include <charconv>
#include <cmath>

#include "platform/foundation/JsonDepth.hpp"

namespace demo {

namespace {

// How deeply a body's arrays and objects may nest, so that a hostile body cannot make the parser
// or the value's destructor recurse without bound.
constexpr std::size_t kMaxDepth = 32;

// Accepts only non-negative decimal digits that fit without overflow. More than 18 characters is
// refused before parsing, so 18 nines, under 2^63, is the largest text read. A leading '-' parses
// but is refused by value < 0, and trailing characters are refused by the end check.
std::optional<std::int64_t> digits(std::string_view text) {
  if (text.empty() || text.size() > 18)
    return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

}  // namespace

std::string jsonText(const Json& value) {
  // Invalid UTF-8 in a stored text becomes U+FFFD rather than failing the whole reply.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json success(std::string_view message, Json data) {
  Json reply = {{"status", "success"}, {"message", message}};
  // A null data, the default, leaves the key out, so success("Noted.") gives only status and
  // message.
  if (!data.is_null())
    reply["data"] = std::move(data);
  return reply;
}

Json failure(std::string_view message, std::string_view field) {
  Json errors = Json::object();
  // An empty field gives an empty errors object, never a missing errors key.
  if (!field.empty())
    errors[std::string(field)] = message;
  return {{"status", "fail"}, {"message", message}, {"errors", std::move(errors)}};
}

Json parseClientJson(std::string_view text) {
  // Depth is checked on the raw text before parsing, so the recursive parser only sees text within
  // kMaxDepth levels.
  if (kit::jsonTextDepth(text, kMaxDepth) > kMaxDepth)
    throw BadRequest("The request nests too deeply.");
  // With exceptions off, malformed JSON yields a discarded value instead of throwing, so callers
  // must test is_discarded().
  return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

Call::Call(const httplib::Request& request, SignedInMember& signedIn)
    : request_(request), signedIn_(signedIn), body_(Json::object()) {
  // Only parts without a filename become body texts, so an uploaded file never shadows a field.
  // File parts stay in the request for files(). When names repeat, the part met last in the map's
  // order wins.
  if (request.is_multipart_form_data()) {
    for (const auto& [name, part] : request.files) {
      if (part.filename.empty())
        body_[name] = part.content;
    }
    return;
  }
  // A missing or whitespace-only body keeps body_ as {}, so every field reads as missing.
  if (request.body.find_first_not_of(" \t\r\n") == std::string::npos)
    return;
  auto parsed = parseClientJson(request.body);
  if (parsed.is_discarded())
    throw BadRequest("The request is not JSON.");
  if (!parsed.is_object())
    throw BadRequest("The request must be a JSON object.");
  body_ = std::move(parsed);
}

bool Call::has(std::string_view key) const {
  auto found = body_.find(key);
  // A key holding JSON null counts as absent, as it does in every optional accessor.
  return found != body_.end() && !found->is_null();
}

std::optional<std::string> Call::optionalText(std::string_view key) const {
  auto found = body_.find(key);
  if (found == body_.end() || found->is_null())
    return std::nullopt;
  // Nothing is converted: 5 or true is refused here, never turned into text.
  if (!found->is_string())
    throw BadRequest(std::string(key) + " must be text.", std::string(key));
  return found->get<std::string>();
}

std::string Call::text(std::string_view key) const {
  auto value = optionalText(key);
  if (!value)
    throw BadRequest(std::string(key) + " is missing.", std::string(key));
  return *value;
}

std::optional<std::int64_t> Call::optionalInteger(std::string_view key) const {
  auto found = body_.find(key);
  if (found == body_.end() || found->is_null())
    return std::nullopt;
  // A negative JSON integer falls through to the refusal, and so does a float such as 3.0, since
  // it is not an integer. Text such as "42" is read through digits().
  if (found->is_number_integer()) {
    auto value = found->get<std::int64_t>();
    if (value >= 0)
      return value;
  } else if (found->is_string()) {
    if (auto value = digits(found->get_ref<const std::string&>()))
      return value;
  }
  throw BadRequest(std::string(key) + " must be a whole number.", std::string(key));
}

std::int64_t Call::integer(std::string_view key) const {
  auto value = optionalInteger(key);
  if (!value)
    throw BadRequest(std::string(key) + " is missing.", std::string(key));
  return *value;
}

std::optional<std::int64_t> Call::optionalId(std::string_view key) const {
  auto found = body_.find(key);
  if (found == body_.end() || found->is_null())
    return std::nullopt;
  // An empty identifier is how the app says "none".
  if (found->is_string() && found->get_ref<const std::string&>().empty())
    return std::nullopt;
  // Reuses optionalInteger for the digit rules. An identifier of 0, given as 0 or "0", names no
  // row and is refused.
  auto value = optionalInteger(key);
  if (!value || *value == 0)
    throw BadRequest(std::string(key) + " names nothing.", std::string(key));
  return value;
}

std::int64_t Call::id(std::string_view key) const {
  auto value = optionalId(key);
  if (!value)
    throw BadRequest(std::string(key) + " is missing.", std::string(key));
  return *value;
}

std::optional<double> Call::optionalNumber(std::string_view key) const {
  auto found = body_.find(key);
  if (found == body_.end() || found->is_null())
    return std::nullopt;
  std::optional<double> value;
  // Any JSON number, integer or float, is read as a double.
  if (found->is_number()) {
    value = found->get<double>();
  } else if (found->is_string()) {
    const auto& text = found->get_ref<const std::string&>();
    double read = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    // The value is set only when from_chars consumes the whole non-empty text, so "1.5x" or "" is
    // refused below.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size())
      value = read;
  }
  // "inf" and "nan" read as numbers, and a JSON number too large for a double reads as infinite;
  // none of them is a time or a place.
  if (!value || !std::isfinite(*value))
    throw BadRequest(std::string(key) + " must be a number.", std::string(key));
  return value;
}

std::int64_t Call::offset(std::string_view key) const {
  // The stand-alone article list asks for its first page with an empty offset.
  auto found = body_.find(key);
  // Only an empty text is special here. A missing or null key reaches optionalInteger and becomes
  // 0 by value_or, while a negative or non-digit value is still refused.
  if (found != body_.end() && found->is_string() && found->get_ref<const std::string&>().empty())
    return 0;
  return optionalInteger(key).value_or(0);
}

std::vector<const httplib::MultipartFormData*> Call::files(std::string_view name) const {
  std::vector<const httplib::MultipartFormData*> found;
  auto range = request_.files.equal_range(std::string(name));
  // Only parts with a filename count as files, the reverse of the constructor's rule. equal_range
  // yields a repeated name's parts in the multimap's order.
  for (auto it = range.first; it != range.second; ++it) {
    if (!it->second.filename.empty())
      found.push_back(&it->second);
  }
  return found;
}

}  // namespace demo
