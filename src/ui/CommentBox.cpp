#include "src/ui/CommentBox.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Utf16.hpp"
#include "src/api/CommentService.hpp"
#include "src/model/Comment.hpp"
#include "src/model/CurrentUser.hpp"

namespace tavlin::CommentBox {

bool shouldChangeText(kit::TextView& box,
                      kit::TextRange range,
                      const std::string& replacement,
                      std::size_t limit) {
  if (replacement == "\n") {
    box.resignFirstResponder();
    return false;
  }
  return kit::Utf16::characterCountReplacing(box.text(), range, replacement) <= limit;
}

std::optional<std::string> textToSend(const std::string& typed,
                                      kit::ViewController& screen,
                                      const Alerts& alerts) {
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

void tellNotStored(kit::ViewController& screen,
                   const std::optional<std::string>& message,
                   const char* fallback,
                   std::function<void()> sendAgain) {
  if (timedOut(message)) {
    kelbrin::AlertStore::showConfirmationAlertWithTitle(
        kNotConfirmedTitle, *message + "\n\n" + kNotConfirmedMessage, kCancelTitle,
        kit::AlertActionStyle::cancel, kSendAgainTitle, &screen, {}, std::move(sendAgain));
    return;
  }
  kelbrin::AlertStore::okayAlertWithTitle(
      std::nullopt, kelbrin::AlertStore::messageOr(message, fallback), &screen);
}

bool timedOut(const std::optional<std::string>& message) {
  return message == CommentService::addTimeoutText();
}

UnconfirmedComment::~UnconfirmedComment() {
  stopRechecking();
}

void UnconfirmedComment::attach(Box box) {
  box_ = std::move(box);
}

void UnconfirmedComment::post(const std::string& text) {
  box_.post->setEnabled(false);
  box_.sending->began(*box_.text);
  if (!pending()) {
    box_.send(text);
    return;
  }
  // An earlier comment got no answer: what the service holds is asked first, so that a comment
  // it stored meanwhile is shown, not published twice in other words.
  const Tap tap = tapped();
  ++asks_;
  box_.ask(replies_.wrap([this, tap, text] {
    --asks_;
    proceed(tap, text);
  }));
}

UnconfirmedComment::Next UnconfirmedComment::next(const Tap& tap, const std::string& text) const {
  if (storedRound_ == tap.round)
    return text == tap.earlier ? Next::leaveBox : Next::earlierStored;
  // Not answered, the same comment still goes under its key, which the service stores once;
  // other words wait until the service can say what it holds.
  if (answers_ > tap.answers || text == tap.earlier)
    return Next::send;
  return Next::unanswered;
}

void UnconfirmedComment::proceed(const Tap& tap, const std::string& text) {
  const Next step = next(tap, text);
  if (step == Next::send) {
    box_.send(text);
    return;
  }
  box_.sending->ended(*box_.text);
  switch (step) {
    case Next::leaveBox:
      box_.text->setText("");
      box_.textChanged();
      break;
    case Next::earlierStored:
      box_.post->setEnabled(true);
      kelbrin::AlertStore::okayAlertWithTitle(kEarlierStoredTitle, kEarlierStoredMessage,
                                              box_.screen);
      break;
    case Next::unanswered:
      box_.post->setEnabled(true);
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, box_.failedMessage, box_.screen);
      break;
    case Next::send:
      break;
  }
  schedule();
}

void UnconfirmedComment::timedOut(const std::string& text,
                                  const std::vector<std::shared_ptr<Comment>>& listed) {
  text_ = text;
  listedIDs_.clear();
  for (const auto& comment : listed)
    if (comment)
      listedIDs_.insert(comment->id);
  ++round_;
  answers_ = 0;
  stopRechecking();
  recheckDelay_ = kRecheckFirst;
  schedule();
}

std::function<void()> UnconfirmedComment::sendAgain(std::function<void()> post) {
  return replies_.wrap([this, round = round_, post = std::move(post)] {
    if (storedRound_ != round)
      post();
  });
}

void UnconfirmedComment::stored(const std::string& text) {
  box_.key->stored(text);
  text_.reset();
  listedIDs_.clear();
  stopRechecking();
}

void UnconfirmedComment::answered(int asked,
                                  bool success,
                                  const std::vector<std::shared_ptr<Comment>>& comments) {
  if (!success || !text_ || asked != round_)
    return;
  const std::string userID = currentUser ? currentUser->id : std::string();
  std::shared_ptr<Comment> found;
  for (const auto& comment : comments) {
    if (comment && comment->byUserID == userID && !listedIDs_.contains(comment->id) &&
        comment->caption &&
        kit::Text::trimmingWhitespacesAndNewlines(*comment->caption) == *text_) {
      found = comment;
      break;
    }
  }
  if (!found) {
    ++answers_;
    return;
  }
  const std::string text = *text_;
  storedRound_ = round_;
  stored(text);
  box_.list(found);
  // A send on its way goes by what this answer showed once its own ask is back.
  if (!box_.sending->isSending() &&
      kit::Text::trimmingWhitespacesAndNewlines(box_.text->text()) == text) {
    box_.text->setText("");
    box_.textChanged();
  }
}

void UnconfirmedComment::serviceAnswered() {
  if (pending() && !box_.sending->isSending() && asks_ == 0)
    ask();
}

void UnconfirmedComment::shown(bool inView) {
  inView_ = inView;
  stopRechecking();
  recheckDelay_ = kRecheckFirst;
  schedule();
}

void UnconfirmedComment::ask() {
  ++asks_;
  box_.ask(replies_.wrap([this] {
    --asks_;
    schedule();
  }));
}

void UnconfirmedComment::schedule() {
  if (!pending() || !inView_ || recheck_)
    return;
  recheck_ = kit::MainQueue::main().asyncAfter(recheckDelay_, replies_.wrap([this] {
    recheck_ = {};
    if (!pending() || !inView_)
      return;
    // A send or an ask on its way answers first.
    if (box_.sending->isSending() || asks_ > 0) {
      schedule();
      return;
    }
    recheckDelay_ = std::min(recheckDelay_ * 2, kRecheckLongest);
    ask();
  }));
}

void UnconfirmedComment::stopRechecking() {
  recheck_.cancel();
  recheck_ = {};
}

}  // namespace tavlin::CommentBox
