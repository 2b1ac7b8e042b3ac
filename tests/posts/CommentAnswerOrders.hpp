#pragma once
// The orders in which, after a comment's send got no answer, the screen's own request for the
// comments (its first) and Post's (its second) can come back, each answered or failing, while the
// service holds the comment; and what the person must be left with. The comment screens' tests go
// through every one.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/HeldReply.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace support {

struct CommentAnswerOrder {
  std::string name;
  bool ownAnswers;   // the screen's own request gets the service's answer, else a failure
  bool postAnswers;  // Post's request likewise
  bool ownFirst;     // which of the two comes back first
  bool edited;       // the box holds more words than were sent when Post is tapped
  // What the person is left with: whether the same words went again (under their first key),
  // and the alert's title and message on two lines ("" for none).
  bool sentAgain;
  std::string alert;
};

inline std::vector<CommentAnswerOrder> commentAnswerOrders() {
  const std::string alreadyPosted =
      "Comment already posted\nYour earlier comment reached the service after all and is now "
      "shown. The text in the box was not sent: tap Post to send it as well.";
  const std::string notPosted = "\nYour comment could not be posted. Please try again.";
  std::vector<CommentAnswerOrder> orders;
  for (const bool edited : {false, true}) {
    for (const auto& [own, post] : {std::pair{true, true}, {true, false}, {false, true}}) {
      for (const bool ownFirst : {true, false}) {
        CommentAnswerOrder order{std::string(edited ? "edited" : "same words") + ", own " +
                                     (own ? "answered" : "failed") + ", Post's " +
                                     (post ? "answered" : "failed") + ", " +
                                     (ownFirst ? "own first" : "Post's first"),
                                 own,
                                 post,
                                 ownFirst,
                                 edited,
                                 false,
                                 ""};
        // Post's request failing before the own one answers leaves Post to go on not knowing:
        // the same words go under their key, which the service stores once; others wait.
        const bool unknown = !post && !ownFirst;
        order.sentAgain = unknown && !edited;
        order.alert = !edited ? "" : unknown ? notPosted : alreadyPosted;
        orders.push_back(order);
      }
    }
  }
  return orders;
}

// A handler answering the first request to its path with `first`'s reply and every later one
// with `second`'s, each when the test lets it go.
inline LoopbackServer::Handler inTurn(const HeldReply& first, const HeldReply& second) {
  auto count = std::make_shared<std::atomic<int>>(0);
  return [count, a = first.handler(), b = second.handler()](const LoopbackServer::Request& r) {
    return (*count)++ == 0 ? a(r) : b(r);
  };
}

}  // namespace support
