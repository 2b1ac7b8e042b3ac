#pragma once
// What the app's comment boxes (under an item, under a post) share: how typing into one is let
// through, and what its post button sends.

#include <cstddef>
#include <functional>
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

// What a comment box says of a comment the service did not store. A time-out does not know that
// nothing was stored, so its alert keeps the request's time-out line and adds what is known.
inline constexpr char kNotConfirmedTitle[] = "Comment not confirmed";
inline constexpr char kNotConfirmedMessage[] =
    "The service has not confirmed your comment, so it may still appear. Send Again stores it "
    "only once.";
inline constexpr char kCancelTitle[] = "Cancel";
inline constexpr char kSendAgainTitle[] = "Send Again";

// Tells over `screen` that the comment just sent was not stored, its text being back in the box:
// after a time-out, that it may still be, offering `sendAgain` (the same comment, which the
// service stores once); otherwise the service's `message`, or `fallback` when it gave none.
void tellNotStored(kit::ViewController& screen,
                   const std::optional<std::string>& message,
                   const char* fallback,
                   std::function<void()> sendAgain);

}  // namespace tavlin::CommentBox
