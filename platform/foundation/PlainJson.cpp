#include "platform/foundation/PlainJson.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kit {

namespace {

// Deeper texts go to the full parser, which checks their depth first.
constexpr std::size_t kMaxPlainDepth = 32;
// Up to this many digits a whole number fits its type, signed or not.
constexpr std::size_t kMaxPlainDigits = 18;

class PlainReader {
 public:
  explicit PlainReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<nlohmann::json> read() {
    nlohmann::json root;
    nlohmann::json* slot = &root;
    skipBlanks();
    for (;;) {
      // A value for `slot`.
      if (at_ == end_)
        return std::nullopt;
      const char c = *at_;
      if (c == '{' || c == '[') {
        if (depth_ == kMaxPlainDepth)
          return std::nullopt;
        *slot = c == '{' ? nlohmann::json::value_t::object : nlohmann::json::value_t::array;
        open_[depth_++] = slot;
        ++at_;
        skipBlanks();
        if (at_ != end_ && *at_ == (c == '{' ? '}' : ']')) {
          ++at_;
          --depth_;
        } else {
          slot = nextSlot(*slot);
          if (!slot)
            return std::nullopt;
          continue;
        }
      } else if (c == '"') {
        std::string_view text;
        if (!readString(text))
          return std::nullopt;
        *slot = std::string(text);
      } else if (!readScalar(*slot)) {
        return std::nullopt;
      }
      // After a value: close what ends here, then go on to the next element, if any.
      slot = nullptr;
      while (!slot) {
        skipBlanks();
        if (depth_ == 0) {
          if (at_ != end_)
            return std::nullopt;
          return root;
        }
        if (at_ == end_)
          return std::nullopt;
        nlohmann::json& container = *open_[depth_ - 1];
        if (*at_ == ',') {
          ++at_;
          skipBlanks();
          slot = nextSlot(container);
          if (!slot)
            return std::nullopt;
        } else if (*at_ == (container.is_object() ? '}' : ']')) {
          ++at_;
          --depth_;
        } else {
          return std::nullopt;
        }
      }
    }
  }

 private:
  void skipBlanks() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
      ++at_;
  }

  // Where the container's next element goes: for an object, after reading its key and colon.
  // Appending moves only the container's finished elements; the open containers above it stay.
  nlohmann::json* nextSlot(nlohmann::json& container) {
    if (container.is_array())
      return &container.emplace_back();
    std::string_view key;
    if (at_ == end_ || *at_ != '"' || !readString(key))
      return nullptr;
    skipBlanks();
    if (at_ == end_ || *at_ != ':')
      return nullptr;
    ++at_;
    skipBlanks();
    auto [member, added] =
        container.get_ref<nlohmann::json::object_t&>().try_emplace(std::string(key));
    return added ? &member->second : nullptr;
  }

  // A string from the opening quote at `at_`: printable ASCII only, no escapes.
  bool readString(std::string_view& text) {
    const char* start = ++at_;
    for (; at_ != end_; ++at_) {
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        text = std::string_view(start, static_cast<std::size_t>(at_ - start));
        ++at_;
        return true;
      }
      if (c < 0x20 || c >= 0x80 || c == '\\')
        return false;
    }
    return false;
  }

  bool readWord(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::memcmp(at_, word.data(), word.size()) != 0)
      return false;
    at_ += word.size();
    return true;
  }

  bool readScalar(nlohmann::json& into) {
    switch (*at_) {
      case 't':
        into = true;
        return readWord("true");
      case 'f':
        into = false;
        return readWord("false");
      case 'n':
        into = nullptr;
        return readWord("null");
      default:
        return readWholeNumber(into);
    }
  }

  bool readWholeNumber(nlohmann::json& into) {
    const bool negative = *at_ == '-';
    if (negative)
      ++at_;
    const char* start = at_;
    std::uint64_t value = 0;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9')
      value = value * 10 + static_cast<std::uint64_t>(*at_++ - '0');
    const auto digits = static_cast<std::size_t>(at_ - start);
    // "-0", a leading zero, a fraction or an exponent go to the full parser.
    if (digits == 0 || digits > kMaxPlainDigits || (*start == '0' && (digits > 1 || negative)))
      return false;
    if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E'))
      return false;
    if (negative)
      into = -static_cast<std::int64_t>(value);
    else
      into = value;
    return true;
  }

  const char* at_;
  const char* end_;
  std::array<nlohmann::json*, kMaxPlainDepth> open_{};
  std::size_t depth_ = 0;
};

// Printable ASCII other than the quote and the backslash is written as it is.
bool isPlainText(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\')
      return false;
  }
  return true;
}

// Writes into a text whose room it grows ahead of need, so that each piece is one copy.
class PlainWriter {
 public:
  PlainWriter() { text_.resize(kFirstRoom); }

  void put(char c) {
    room(1);
    text_[used_++] = c;
  }
  void put(std::string_view piece) {
    room(piece.size());
    std::memcpy(text_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
  }
  void putUnsigned(std::uint64_t value) {
    char digits[20];
    std::size_t count = sizeof digits;
    do {
      digits[--count] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    put(std::string_view(digits + count, sizeof digits - count));
  }
  std::string take() {
    text_.resize(used_);
    return std::move(text_);
  }

 private:
  static constexpr std::size_t kFirstRoom = 120;

  void room(std::size_t more) {
    if (text_.size() - used_ < more)
      text_.resize(std::max(2 * text_.size(), used_ + more));
  }

  std::string text_;
  std::size_t used_ = 0;
};

bool writePlain(const nlohmann::json& value, PlainWriter& out, std::size_t depth) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      if (depth == kMaxPlainDepth)
        return false;
      out.put('{');
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) {
        if (!isPlainText(key))
          return false;
        out.put(first ? std::string_view("\"") : std::string_view(",\""));
        first = false;
        out.put(key);
        out.put("\":");
        if (!writePlain(member, out, depth + 1))
          return false;
      }
      out.put('}');
      return true;
    }
    case nlohmann::json::value_t::array: {
      if (depth == kMaxPlainDepth)
        return false;
      out.put('[');
      bool first = true;
      for (const auto& element : value.get_ref<const nlohmann::json::array_t&>()) {
        if (!first)
          out.put(',');
        first = false;
        if (!writePlain(element, out, depth + 1))
          return false;
      }
      out.put(']');
      return true;
    }
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      if (!isPlainText(text))
        return false;
      out.put('"');
      out.put(text);
      out.put('"');
      return true;
    }
    case nlohmann::json::value_t::number_unsigned:
      out.putUnsigned(value.get<std::uint64_t>());
      return true;
    case nlohmann::json::value_t::number_integer: {
      const auto number = value.get<std::int64_t>();
      if (number < 0) {
        out.put('-');
        // Negated in the unsigned type, where the least value has its magnitude.
        out.putUnsigned(0 - static_cast<std::uint64_t>(number));
      } else {
        out.putUnsigned(static_cast<std::uint64_t>(number));
      }
      return true;
    }
    case nlohmann::json::value_t::boolean:
      out.put(value.get<bool>() ? std::string_view("true") : std::string_view("false"));
      return true;
    case nlohmann::json::value_t::null:
      out.put("null");
      return true;
    default:
      // Fractions, binary values and discarded values are the full writer's.
      return false;
  }
}

}  // namespace

std::optional<std::string> writePlainJson(const nlohmann::json& value) {
  PlainWriter out;
  if (!writePlain(value, out, 0))
    return std::nullopt;
  return out.take();
}

std::optional<nlohmann::json> parsePlainJson(std::string_view text) {
  return PlainReader(text).read();
}

}  // namespace kit
