/*
 * Gates typing and checks the words before a comment box sends them, and follows one draft through
 * UnconfirmedComment. post() locks the box and calls box_.create under the draft's key, and sent()
 * settles the box from the answer. On a time-out it records an Unconfirmed entry and starts
 * rechecking: schedule() queues ask(), and answers come back through answered(), which settles
 * once the comment shows. key_, unconfirmed_, round_ and foundRound_ carry the draft's state
 * between these calls, and replies_ wraps each callback, so no reply reaches a destroyed object.
 */
#include "src/ui/CommentBox.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/ui/Utf16.hpp"
#include "src/api/CommentService.hpp"
#include "src/model/Comment.hpp"
#include "src/model/CurrentUser.hpp"

namespace tavlin::CommentBox {

bool shouldChangeText(kit::TextView& box,
                      kit::TextRange range,
                      const std::string& replacement,
                      std::size_t limit) {
  // Only a replacement of exactly "\n" closes the keyboard; pasted text that contains line breaks
  // goes through the limit check.
  if (replacement == "\n") {
    box.resignFirstResponder();
    return false;
  }
  // This counts UTF-16 units after the replacement. With a limit of 200 and 199 units typed, one
  // ordinary character is taken, but an emoji of two units (201) is refused.
  return kit::Utf16::characterCountReplacing(box.text(), range, replacement) <= limit;
}

std::optional<std::string> textToSend(const std::string& typed,
                                      kit::ViewController& screen,
                                      const Alerts& alerts) {
  // The signed-out check comes first, so a signed-out person with an empty box sees only the
  // sign-in alert.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(alerts.signedOutTitle, alerts.signedOutMessage,
                                            &screen);
    return std::nullopt;
  }
  std::string text = kit::Text::trimmingWhitespacesAndNewlines(typed);
  if (text.empty()) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, alerts.emptyMessage, &screen);
    return std::nullopt;
  }
  return text;
}

namespace {

// Whether `message`, a comment send's, is the time-out's: no answer came, so the service may have
// stored it.
bool timedOut(const std::optional<std::string>& message) {
  // An empty message never equals the time-out text, so a failure without a message counts as a
  // plain failure.
  return message == CommentService::addTimeoutText();
}

std::string trimmed(const std::string& text) {
  return kit::Text::trimmingWhitespacesAndNewlines(text);
}

}  // namespace

UnconfirmedComment::~UnconfirmedComment() {
  // This cancels a queued recheck whose closure refers to this object.
  stopRechecking();
}

void UnconfirmedComment::attach(Box box) {
  box_ = std::move(box);
}

void UnconfirmedComment::post(const std::string& text) {
  // Post stays disabled until sent() decides from the answer.
  box_.post->setEnabled(false);
  box_.sending->began(*box_.text);
  // A Send Again or an edited resend reuses the draft's key; a new one is taken only after
  // keySettled or edited() clears it.
  if (key_.empty())
    key_ = kit::UUID().uuidString();
  const double timestamp = kit::Date::now();
  box_.create(text, timestamp, key_,
              replies_.wrap([this, text, key = key_, timestamp](
                                std::optional<ApiError>, std::optional<std::string> message,
                                bool success, std::shared_ptr<Comment> comment) {
                sent(text, key, timestamp, success, comment, message);
              }));
}

void UnconfirmedComment::sent(const std::string& text,
                              const std::string& key,
                              double timestamp,
                              bool success,
                              const std::shared_ptr<Comment>& comment,
                              const std::optional<std::string>& message) {
  // The text box is unlocked first, whatever the answer.
  box_.sending->ended(*box_.text);
  if (comment) {
    // Stored now, or stored before under the same key with other words: either way the key's
    // comment is known.
    keySettled(key);
    // A successful send keeps the local send time. An earlier comment returned for the key uses
    // its own timestamp when it has one.
    listOwn(comment, success || !comment->timestamp ? timestamp : *comment->timestamp);
    if (success) {
      // Because setText marks the change as the box's own, edited() does not act on the emptying.
      setText("");
      return;
    }
    // keySettled has already cleared key_, so the next Post sends the box's words under a new key.
    box_.post->setEnabled(true);
    kelbrin::AlertStore::okayAlertWithTitle(kEarlierStoredTitle, kEarlierStoredMessage,
                                            box_.screen);
    return;
  }
  // Not stored: the words are the person's again, to edit or to send again, under the same key.
  box_.post->setEnabled(!trimmed(box_.text->text()).empty());
  if (!timedOut(message)) {
    kelbrin::AlertStore::okayAlertWithTitle(
        std::nullopt, kelbrin::AlertStore::messageOr(message, box_.failedMessage), box_.screen);
    return;
  }
  // Without an answer it may have been stored all the same: the alert keeps the request's
  // time-out line and adds what is known, and the screen looks for it meanwhile.
  Unconfirmed sentWords{text, key, {}};
  for (const auto& listed : box_.listed())
    if (listed)
      sentWords.listedIDs.insert(listed->id);
  unconfirmed_ = std::move(sentWords);
  // Each time-out starts a new round. The Send Again closure keeps its round, and settle() records
  // the round whose comment was found.
  ++round_;
  stopRechecking();
  // Back-off restarts at kRecheckFirst for each time-out.
  recheckDelay_ = kRecheckFirst;
  schedule();
  // Send Again posts what the box holds, unless the comment showed meanwhile and left it.
  auto sendAgain = replies_.wrap([this, round = round_] {
    if (foundRound_ != round)
      box_.postTapped();
  });
  kelbrin::AlertStore::showConfirmationAlertWithTitle(
      kNotConfirmedTitle, *message + "\n\n" + kNotConfirmedMessage, kCancelTitle,
      kit::AlertActionStyle::cancel, kSendAgainTitle, box_.screen, {}, std::move(sendAgain));
}

void UnconfirmedComment::keySettled(const std::string& key) {
  // The draft key is cleared only when the answer is for the key the draft still holds.
  if (key == key_)
    key_.clear();
  if (unconfirmed_ && unconfirmed_->key == key)
    settle();
}

void UnconfirmedComment::listOwn(const std::shared_ptr<Comment>& comment, double timestamp) {
  // With nobody signed in, nothing is listed.
  if (!currentUser)
    return;
  comment->byName = currentUser->fullName;
  comment->byUserID = currentUser->id;
  comment->byUserProfileImageURL = currentUser->profileImageURL;
  comment->byUsername = currentUser->username;
  comment->timestamp = timestamp;
  list(comment);
}

void UnconfirmedComment::list(const std::shared_ptr<Comment>& comment) {
  // The id is recorded on every call, even when box_.list ignores a comment it already shows.
  listedByBox_.push_back(comment->id);
  box_.list(comment);
}

std::vector<std::shared_ptr<Comment>> UnconfirmedComment::listedSince(
    std::size_t asked,
    const std::vector<std::shared_ptr<Comment>>& shown) const {
  std::vector<std::shared_ptr<Comment>> listed;
  // For example, with listedByBox_ = [a, b, c] and asked = 1, the comments b and c are returned in
  // the order they appear in shown. An asked value at or past the end returns nothing.
  if (asked >= listedByBox_.size())
    return listed;
  const std::set<std::string> since(listedByBox_.begin() + static_cast<std::ptrdiff_t>(asked),
                                    listedByBox_.end());
  for (const auto& comment : shown)
    if (comment && since.contains(comment->id))
      listed.push_back(comment);
  return listed;
}

void UnconfirmedComment::setText(const std::string& text) {
  // edited(), reached through textChanged, sees this flag and leaves the key alone.
  settingText_ = true;
  box_.text->setText(text);
  box_.textChanged();
  settingText_ = false;
}

void UnconfirmedComment::edited() {
  // Only an emptying by the person ends the draft's key.
  if (!settingText_ && trimmed(box_.text->text()).empty())
    key_.clear();
}

void UnconfirmedComment::settle() {
  // Marks the current round as found, so its Send Again does nothing.
  foundRound_ = round_;
  unconfirmed_.reset();
  stopRechecking();
}

void UnconfirmedComment::answered(bool success,
                                  const std::vector<std::shared_ptr<Comment>>& comments) {
  if (!success || !unconfirmed_)
    return;
  // When signed out, the empty id matches only comments with an empty author id.
  const std::string userID = currentUser ? currentUser->id : std::string();
  std::shared_ptr<Comment> found;
  for (const auto& comment : comments) {
    // The first comment that matches wins: it is by this member, was not listed when the send
    // went, and has trimmed words equal to the sent words.
    if (comment && comment->byUserID == userID && !unconfirmed_->listedIDs.contains(comment->id) &&
        comment->caption && trimmed(*comment->caption) == unconfirmed_->text) {
      found = comment;
      break;
    }
  }
  if (!found)
    return;
  // Shown, and its words leave the box; the key stays the draft's, since only a send's answer
  // says what it stored.
  const std::string text = unconfirmed_->text;
  settle();
  list(found);
  // The box is cleared only when no send is on its way and it still holds the same words, trimmed.
  if (!box_.sending->isSending() && trimmed(box_.text->text()) == text)
    setText("");
}

void UnconfirmedComment::serviceAnswered() {
  // At most one request of this object's own is in flight at a time.
  if (pending() && !box_.sending->isSending() && asks_ == 0)
    ask();
}

void UnconfirmedComment::shown(bool inView) {
  inView_ = inView;
  // Out of view, schedule() returns at once after this cancel, so the asking pauses. Coming back
  // into view restarts it at the first delay.
  stopRechecking();
  recheckDelay_ = kRecheckFirst;
  schedule();
}

void UnconfirmedComment::ask() {
  // asks_ counts requests in flight; each request's completion lowers it and queues the next
  // check.
  ++asks_;
  box_.ask(replies_.wrap([this] {
    --asks_;
    schedule();
  }));
}

void UnconfirmedComment::schedule() {
  // A non-empty recheck_ means a check is already queued, so at most one is ever queued.
  if (!pending() || !inView_ || recheck_)
    return;
  recheck_ = kit::MainQueue::main().asyncAfter(recheckDelay_, replies_.wrap([this] {
    // This is cleared first, so the schedule() calls below and in ask's completion can queue
    // again.
    recheck_ = {};
    if (!pending() || !inView_)
      return;
    // A send or an ask on its way answers first.
    if (box_.sending->isSending() || asks_ > 0) {
      // This requeues at the same delay, without doubling.
      schedule();
      return;
    }
    // The waits go 3, 6, 12, 24, 48, then 60 seconds from then on.
    recheckDelay_ = std::min(recheckDelay_ * 2, kRecheckLongest);
    ask();
  }));
}

void UnconfirmedComment::stopRechecking() {
  // The handle is cleared as well, because schedule() tests it to decide whether a check is
  // queued.
  recheck_.cancel();
  recheck_ = {};
}

}  // namespace tavlin::CommentBox
