#pragma once
// What the app's comment boxes (under an item, under a post) share: how typing into one is let
// through, and what its post button sends.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin::CommentBox {

// What every comment box shows while it is empty.
inline constexpr char kPlaceholder[] = "Add a comment...";

// Whether the box takes `replacement` for `range`: the return key closes the keyboard instead of
// breaking the line, and the text stays within `limit` UTF-16 units.
bool shouldChangeText(kit::TextView& box,
                      kit::TextRange range,
                      const std::string& replacement,
                      std::size_t limit);

// The alerts of a screen's comment box.
struct Alerts {
  const char* signedOutTitle;
  const char* signedOutMessage;
  const char* emptyMessage;
};

// What the post button sends: the text typed without the blanks around it (any Unicode space or
// line break). None, after an alert over `screen` that says why, while nobody is signed in or
// when only blanks were typed.
std::optional<std::string> textToSend(const std::string& typed,
                                      kit::ViewController& screen,
                                      const Alerts& alerts);

}  // namespace tavlin::CommentBox
