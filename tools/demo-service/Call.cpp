#include "tools/demo-service/Call.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/foundation/JsonDepth.hpp"

namespace demo {

namespace {

// How deeply a body's arrays and objects may nest, so that a hostile body cannot make the parser
// or the value's destructor recurse without bound.
constexpr std::size_t kMaxDepth = 32;

std::optional<std::int64_t> digits(std::string_view text) {
  if (text.empty() || text.size() > 18)
    return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

// Whether the text is written as it is between quotes: printable ASCII, no quote, no backslash.
bool plainText(const std::string& text) {
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (int c = 0; c < 256; ++c)
      escaped[static_cast<std::size_t>(c)] = c < 0x20 || c >= 0x7F || c == '"' || c == '\\';
    return escaped;
  }();
  bool escaped = false;
  for (unsigned char c : text)
    escaped |= kEscaped[c];
  return !escaped;
}

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out)
      : out_(out),
        // Every number, literal and escape is the library's own to write, so that they come out
        // as its dump() writes them.
        library_(nlohmann::detail::output_adapter<char, std::string>(out),
                 ' ',
                 Json::error_handler_t::replace) {}

  void write(const Json& value) {
    switch (value.type()) {
      case Json::value_t::object: {
        const auto& members = value.get_ref<const Json::object_t&>();
        out_ += '{';
        bool first = true;
        for (const auto& [key, member] : members) {
          if (!first)
            out_ += ',';
          first = false;
          text(key);
          out_ += ':';
          write(member);
        }
        out_ += '}';
        return;
      }
      case Json::value_t::array: {
        const auto& elements = value.get_ref<const Json::array_t&>();
        out_ += '[';
        for (std::size_t n = 0; n < elements.size(); ++n) {
          if (n)
            out_ += ',';
          write(elements[n]);
        }
        out_ += ']';
        return;
      }
      case Json::value_t::string:
        text(value.get_ref<const std::string&>());
        return;
      default:
        library_.dump(value, false, false, 0);
        return;
    }
  }

 private:
  // A text that needs no escaping is copied as it is: the library looks at every byte of a text,
  // and a page of records is mostly such texts.
  void text(const std::string& text) {
    if (!plainText(text)) {
      library_.dump(Json(text), false, false, 0);
      return;
    }
    const auto at = out_.size();
    out_.resize(at + text.size() + 2);
    char* to = out_.data() + at;
    *to = '"';
    std::memcpy(to + 1, text.data(), text.size());
    to[text.size() + 1] = '"';
  }

  std::string& out_;
  nlohmann::detail::serializer<Json> library_;
};

}  // namespace

std::string jsonText(const Json& value) {
  // Set aside as much as this thread's last reply took, so that a page of records is not copied
  // again and again as it grows: a thread mostly answers the same few requests.
  thread_local std::size_t lastSize = 0;
  std::string out;
  out.reserve(std::min<std::size_t>(lastSize + lastSize / 8, 4 * 1024 * 1024));
  JsonWriter(out).write(value);
  lastSize = out.size();
  return out;
}

Json success(std::string_view message, Json data) {
  Json reply = {{"status", "success"}, {"message", message}};
  if (!data.is_null())
    reply["data"] = std::move(data);
  return reply;
}

Json failure(std::string_view message, std::string_view field) {
  Json errors = Json::object();
  if (!field.empty())
    errors[std::string(field)] = message;
  return {{"status", "fail"}, {"message", message}, {"errors", std::move(errors)}};
}

Json parseClientJson(std::string_view text) {
  if (kit::jsonTextDepth(text, kMaxDepth) > kMaxDepth)
    throw BadRequest("The request nests too deeply.");
  return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

Call::Call(const httplib::Request& request, SignedInMember& signedIn)
    : request_(request), signedIn_(signedIn), body_(Json::object()) {
  if (request.is_multipart_form_data()) {
    for (const auto& [name, part] : request.files) {
      if (part.filename.empty())
        body_[name] = part.content;
    }
    return;
  }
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
  return found != body_.end() && !found->is_null();
}

std::optional<std::string> Call::optionalText(std::string_view key) const {
  auto found = body_.find(key);
  if (found == body_.end() || found->is_null())
    return std::nullopt;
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
  if (found->is_number()) {
    value = found->get<double>();
  } else if (found->is_string()) {
    const auto& text = found->get_ref<const std::string&>();
    double read = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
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
  if (found != body_.end() && found->is_string() && found->get_ref<const std::string&>().empty())
    return 0;
  return optionalInteger(key).value_or(0);
}

std::vector<const httplib::MultipartFormData*> Call::files(std::string_view name) const {
  std::vector<const httplib::MultipartFormData*> found;
  auto range = request_.files.equal_range(std::string(name));
  for (auto it = range.first; it != range.second; ++it) {
    if (!it->second.filename.empty())
      found.push_back(&it->second);
  }
  return found;
}

}  // namespace demo
