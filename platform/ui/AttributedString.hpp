#pragma once
// Text with attributes (font, colours, underline, link, paragraph style) over UTF-16 ranges, as
// labels and text views show it. Kept as runs that cover the whole text, so equal texts with
// equal attributes compare equal however they were built.

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ParagraphStyle.hpp"
#include "platform/ui/Utf16.hpp"

namespace kit {

enum class TextAttribute {
  font,
  foregroundColor,
  backgroundColor,
  underlineStyle,
  strikethroughStyle,
  kern,
  baselineOffset,
  link,
  paragraphStyle,
};

using TextAttributeValue = std::variant<Font, Color, double, int, std::string, ParagraphStyle>;
using TextAttributes = std::map<TextAttribute, TextAttributeValue>;

class AttributedString {
 public:
  AttributedString() = default;
  explicit AttributedString(std::string text, TextAttributes attributes = {});

  bool operator==(const AttributedString&) const = default;

  const std::string& string() const { return text_; }
  // Length in UTF-16 code units.
  std::size_t length() const { return length_; }

  // Each returns false and changes nothing when `range` reaches past the end.
  bool addAttribute(TextAttribute key, TextAttributeValue value, TextRange range);
  bool addAttributes(const TextAttributes& attributes, TextRange range);
  bool setAttributes(const TextAttributes& attributes, TextRange range);
  bool removeAttribute(TextAttribute key, TextRange range);
  void append(const AttributedString& other);

  // The attributes at UTF-16 index `index` (none past the end) and, when asked, the longest range
  // around it with the same attributes.
  TextAttributes attributes(std::size_t index, TextRange* effectiveRange = nullptr) const;
  template <class T>
  std::optional<T> attribute(TextAttribute key, std::size_t index) const {
    const TextAttributes all = attributes(index);
    auto it = all.find(key);
    if (it == all.end() || !std::holds_alternative<T>(it->second))
      return std::nullopt;
    return std::get<T>(it->second);
  }

  struct Run {
    TextRange range;
    TextAttributes attributes;
    bool operator==(const Run&) const = default;
  };
  const std::vector<Run>& runs() const { return runs_; }

 private:
  // Splits runs so that `index` starts one; returns that run's position.
  std::size_t splitAt(std::size_t index);
  template <class Edit>
  bool edit(TextRange range, Edit&& change);
  void mergeRuns();

  std::string text_;
  std::size_t length_ = 0;
  std::vector<Run> runs_;
};

}  // namespace kit
