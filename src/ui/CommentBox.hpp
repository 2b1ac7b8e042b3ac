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

#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/api/CommentService.hpp"
#include "src/ui/CommentSending.hpp"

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

// What a box says when the answer to its send shows that the key its words went under had
// already stored the box's earlier comment, whose answer never came: that one is now listed, and
// the words in the box, not sent, wait there for the person to post them as a comment of their own.
inline constexpr char kEarlierStoredTitle[] = "Comment already posted";
inline constexpr char kEarlierStoredMessage[] =
    "Your earlier comment reached the service after all and is now shown. The text in the box "
    "was not sent: tap Post to send it as well.";

// The comment a box is writing, from its first send until the service has said what it stored,
// which both comment screens (a post's thread, an item's COMMENTS) keep one of.
//
// The draft takes one key ("client_key") at its first send and keeps it through every Send Again
// and every edit, until an answer to a send under it says what the service stored, or the person
// empties the box, or the screen goes. The service stores at most one comment per key: the same
// words again are answered with the comment stored, and other words with the stored one, storing
// nothing. So a send whose answer never came can be followed by any send, of any words, and one
// comment is stored. Stored, the comment is listed and the box empties; told that the key stored
// earlier words, the box lists that comment and keeps its own words under "Comment already posted"
// and a new key, for Post to send knowingly.
//
// After a time-out the screen also shows what the service holds without the person doing
// anything: while in view it asks for the comments kRecheckFirst seconds after the time-out and
// twice as long after each ask, up to kRecheckLongest; the thread and the item screen also ask
// after their own answers (a mention's names, a delete, the item's heart). An answer that holds
// the comment (by the signed-in member, of its words, not listed when it went) lists it, ends the
// asking and, unless a send is on its way, takes its words out of the box; but such answers never
// spend the key or decide a send: only a send's own answer does.
class UnconfirmedComment {
 public:
  static constexpr double kRecheckFirst = 3;
  static constexpr double kRecheckLongest = 60;

  // The box's screen and its parts, which outlive this.
  struct Box {
    kit::ViewController* screen = nullptr;  // for the alerts
    kit::TextView* text = nullptr;
    kit::Button* post = nullptr;
    CommentSending* sending = nullptr;
    // What the box says when a send failed and the service gave no reason.
    const char* failedMessage = nullptr;
    // Runs after the box's text was set: the screen's textViewDidChange.
    std::function<void()> textChanged;
    // The screen's Post, which Send Again taps.
    std::function<void()> postTapped;
    // Sends the words, made at `timestamp`, under `key`, and runs `done` with the answer.
    std::function<void(const std::string& text,
                       double timestamp,
                       const std::string& key,
                       CommentService::CommentCompletion done)>
        create;
    // The comments the screen lists now.
    std::function<std::vector<std::shared_ptr<Comment>>()> listed;
    // Asks the service for the comments, lists its answer in place of the list, gives it to
    // answered() and then runs `done`, whatever came back.
    std::function<void(std::function<void()> done)> ask;
    // Lists a comment the service stored (once, however often it is given).
    std::function<void(const std::shared_ptr<Comment>& comment)> list;
  };

  UnconfirmedComment() = default;
  UnconfirmedComment(const UnconfirmedComment&) = delete;
  UnconfirmedComment& operator=(const UnconfirmedComment&) = delete;
  ~UnconfirmedComment();

  void attach(Box box);

  // What Post does with `text`, the box's words ready to send: locks the box and sends them under
  // the draft's key (taking one at the draft's first send), then settles the box by the answer.
  void post(const std::string& text);
  // The person changed the box's words: an emptied box ends the draft, and its key goes with it.
  void edited();
  // Whether a comment sent got no answer and the service has not shown it since.
  bool pending() const { return unconfirmed_.has_value(); }

  // For a request for the comments: what the box has listed so far, to give listedSince() when
  // the answer comes.
  std::size_t asking() const { return listedByBox_.size(); }
  // Of `shown`, the comments the box listed itself (stored by its sends) since `asked`. An answer
  // that takes the place of the list keeps them: it may have been made before they were stored.
  std::vector<std::shared_ptr<Comment>> listedSince(
      std::size_t asked,
      const std::vector<std::shared_ptr<Comment>>& shown) const;
  // The service's answer to a request for the comments: whether it answered, and `comments`, what
  // it holds. Settles the unconfirmed comment when they hold it.
  void answered(bool success, const std::vector<std::shared_ptr<Comment>>& comments);
  // The screen had another answer from the service: while a comment is unconfirmed, it asks.
  void serviceAnswered();
  // Whether the screen is in view: it asks by itself only then.
  void shown(bool inView);

 private:
  // A send that got no answer: its words, its key, and the comments listed when it went.
  struct Unconfirmed {
    std::string text;
    std::string key;
    std::set<std::string> listedIDs;
  };

  void sent(const std::string& text,
            const std::string& key,
            double timestamp,
            bool success,
            const std::shared_ptr<Comment>& comment,
            const std::optional<std::string>& message);
  // The service said what `key` stored: the key is spent and its unconfirmed comment settled.
  void keySettled(const std::string& key);
  // Lists `comment` as the signed-in member's, made at `timestamp`.
  void listOwn(const std::shared_ptr<Comment>& comment, double timestamp);
  void list(const std::shared_ptr<Comment>& comment);
  // Sets the box's words, as the box's own doing rather than the person's.
  void setText(const std::string& text);
  // The unconfirmed comment was found stored: no more asking after it.
  void settle();
  void ask();
  // Asks again after recheckDelay_ while pending and in view.
  void schedule();
  void stopRechecking();

  Box box_;
  std::string key_;  // the draft's; empty before its first send
  std::optional<Unconfirmed> unconfirmed_;
  std::vector<std::string> listedByBox_;  // the identifiers of what list() listed, in order
  int round_ = 0;         // the time-outs so far
  int foundRound_ = -1;   // the round whose comment was found stored
  int asks_ = 0;          // this one's own requests on their way
  bool inView_ = false;
  bool settingText_ = false;  // the box's words are being set, not edited by the person
  double recheckDelay_ = kRecheckFirst;
  kit::TaskHandle recheck_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin::CommentBox
