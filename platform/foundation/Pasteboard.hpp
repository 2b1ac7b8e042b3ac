#pragma once
// The general pasteboard: the one text the app last copied, for the person to paste elsewhere.
// Main thread only; kit::resetAll() empties it.

#include <optional>
#include <string>

namespace kit {

class Pasteboard {
 public:
  static Pasteboard& general();

  const std::optional<std::string>& string() const { return string_; }
  void setString(std::string text) { string_ = std::move(text); }
  void clear() { string_.reset(); }

 private:
  std::optional<std::string> string_;
};

}  // namespace kit
