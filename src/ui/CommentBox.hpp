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
#include "src/api/CreateKey.hpp"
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

// The comment of a box whose send got no answer, and what the box's Post does until the service
// shows whether it holds it. The service may have stored it, so meanwhile each Post first asks for
// the comments (the screen lists the answer in place of the list), and while the screen is in view
// it asks by itself, kRecheckFirst seconds after the time-out and twice as long after each ask, up
// to kRecheckLongest; the thread and the item screen also ask after their own answers (a mention's
// names, a delete, the item's heart). The first answer that holds the comment settles it: it is
// listed, its key is spent and, unless a send is on its way, its words leave the box. A Post
// waiting on its own ask goes by what any answer since the tap showed, whichever came first, so
// no order of answers publishes the same words twice or other words unasked.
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
    CreateKey* key = nullptr;
    // What the box says when a send got no answer and the service could not be asked.
    const char* failedMessage = nullptr;
    // Runs after the box's text was set: the screen's textViewDidChange.
    std::function<void()> textChanged;
    // Asks the service for the comments, lists its answer in place of the list, gives it to
    // answered() and then runs `done`, whatever came back.
    std::function<void(std::function<void()> done)> ask;
    // Sends the words under the key's rule; the screen's answer calls stored() or timedOut().
    std::function<void(const std::string& text)> send;
    // Lists the comment the service holds for the unconfirmed one.
    std::function<void(const std::shared_ptr<Comment>& comment)> list;
  };

  UnconfirmedComment() = default;
  UnconfirmedComment(const UnconfirmedComment&) = delete;
  UnconfirmedComment& operator=(const UnconfirmedComment&) = delete;
  ~UnconfirmedComment();

  void attach(Box box);

  // What Post does with `text`, the box's words ready to send: locks the box, and sends them, or,
  // while a comment is unconfirmed, asks first.
  void post(const std::string& text);

  // The send of `text` got no answer while `listed` were shown.
  void timedOut(const std::string& text, const std::vector<std::shared_ptr<Comment>>& listed);
  // The service stored `text` (a send's answer): its key is spent, and an unconfirmed comment is
  // no longer looked for.
  void stored(const std::string& text);
  // What the time-out alert's Send Again does: `post`, the screen's Post, unless the comment was
  // found stored meanwhile (it is listed then, and nothing is left to send).
  std::function<void()> sendAgain(std::function<void()> post);
  bool pending() const { return text_.has_value(); }
  // What was sent; only while pending().
  const std::string& text() const { return *text_; }

  // For a request for the comments: what it is about to ask, to give answered() with its answer.
  int asking() const { return round_; }
  // The service's answer to a request for the comments made at `asked`: whether it answered, and
  // `comments`, what it holds. Settles the unconfirmed comment when they hold it (by the signed-in
  // member, of its words, and not one listed when it went); an answer to a request made before
  // its time-out says nothing of it.
  void answered(int asked, bool success, const std::vector<std::shared_ptr<Comment>>& comments);
  // The screen had another answer from the service: while a comment is unconfirmed, it asks.
  void serviceAnswered();
  // Whether the screen is in view: it asks by itself only then.
  void shown(bool inView);

 private:
  // What a Post that asked first does once its ask has come back, by what the answers since the
  // tap showed.
  enum class Next {
    send,           // the service answered without the comment, or same words unanswered
    leaveBox,       // the same words were stored: they leave the box, nothing goes
    earlierStored,  // the earlier comment was stored: other words stay, "Comment already posted"
    unanswered,     // nobody answered: other words wait
  };
  // What Post's tap found: the time-out it follows, the answers without the comment so far, and
  // the words that got no answer.
  struct Tap {
    int round;
    int answers;
    std::string earlier;
  };
  Tap tapped() const { return {round_, answers_, *text_}; }
  Next next(const Tap& tap, const std::string& text) const;

  void proceed(const Tap& tap, const std::string& text);
  void ask();
  // Asks again after recheckDelay_ while pending and in view.
  void schedule();
  void stopRechecking();

  Box box_;
  std::optional<std::string> text_;
  std::set<std::string> listedIDs_;
  int round_ = 0;         // the time-outs so far
  int storedRound_ = -1;  // the round whose comment was found stored
  int answers_ = 0;       // the service's answers without it in this round
  int asks_ = 0;          // this one's own requests on their way
  bool inView_ = false;
  double recheckDelay_ = kRecheckFirst;
  kit::TaskHandle recheck_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin::CommentBox
