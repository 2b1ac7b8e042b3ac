#pragma once
// What the app's comment boxes (under an item, under a post) share: how typing into one is let
// through, and what its post button sends.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {
class Comment;
}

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

// Whether `message`, a comment send's, is the time-out's: no answer came, so the service may have
// stored it.
bool timedOut(const std::optional<std::string>& message);

// What a box says when, asked before a send, the service shows that an earlier comment whose
// answer never came was stored after all: it is now listed, and the different text in the box
// was not sent.
inline constexpr char kEarlierStoredTitle[] = "Comment already posted";
inline constexpr char kEarlierStoredMessage[] =
    "Your earlier comment reached the service after all and is now shown. The text in the box "
    "was not sent: tap Post to send it as well.";

// The comment of a box whose send got no answer. The service may have stored it, so the box's
// screen asks for the comments before its next send and after its next answer, and lists what
// the service holds; a person sees the stored comment before sending it again in other words.
class UnconfirmedComment {
 public:
  // The send of `text` got no answer while `listed` were shown.
  void timedOut(const std::string& text, const std::vector<std::shared_ptr<Comment>>& listed);
  bool pending() const { return text_.has_value(); }
  // What was sent; only while pending().
  const std::string& text() const { return *text_; }
  // Settles it by `comments`, what the service holds now: the comment stored for it (by
  // `userID`, of its text, and not one listed when it went), or null when there is none. Either
  // way it is no longer pending, since the service has answered.
  std::shared_ptr<Comment> settle(const std::vector<std::shared_ptr<Comment>>& comments,
                                  const std::string& userID);
  void clear();

 private:
  std::optional<std::string> text_;
  std::set<std::string> listedIDs_;
};

}  // namespace tavlin::CommentBox
