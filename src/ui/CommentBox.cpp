#include "src/ui/CommentBox.hpp"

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

void UnconfirmedComment::timedOut(const std::string& text,
                                  const std::vector<std::shared_ptr<Comment>>& listed) {
  text_ = text;
  listedIDs_.clear();
  for (const auto& comment : listed)
    if (comment)
      listedIDs_.insert(comment->id);
}

std::shared_ptr<Comment> UnconfirmedComment::settle(
    const std::vector<std::shared_ptr<Comment>>& comments,
    const std::string& userID) {
  if (!text_)
    return nullptr;
  std::shared_ptr<Comment> stored;
  for (const auto& comment : comments) {
    if (comment && comment->byUserID == userID && !listedIDs_.contains(comment->id) &&
        comment->caption &&
        kit::Text::trimmingWhitespacesAndNewlines(*comment->caption) == *text_) {
      stored = comment;
      break;
    }
  }
  clear();
  return stored;
}

void UnconfirmedComment::clear() {
  text_.reset();
  listedIDs_.clear();
}

}  // namespace tavlin::CommentBox
