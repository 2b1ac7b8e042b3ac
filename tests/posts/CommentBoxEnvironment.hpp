#pragma once
// What the tests of the two comment screens (a post's thread, an item's COMMENTS) share: a fixture
// with the steps every comment test takes (a send whose answer never comes, the alerts a send
// leaves, the sends and their keys), a service that keeps one comment per key as the demo service
// does, and the orders in which, after a time-out, the screen's own request for the comments and
// Post's send can come back, each with the same outcome for the person.

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Text.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TextView.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/ui/CommentBox.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace support {

// What "Comment already posted" says, title and message on two lines.
inline const std::string kAlreadyPostedAlert =
    "Comment already posted\n"
    "Your earlier comment reached the service after all and is now shown. The text in the box was "
    "not sent: tap Post to send it as well.";

// The comment creates of a service that stores one comment per key, as the demo service does: the
// same words again under a key are answered with the comment it stored, other words with 409, a
// refusal that gives the comment stored; a new key stores a new comment.
class KeyedComments {
 public:
  // The record of the comment `id` of `words` as the screen's service gives it.
  using Record = std::function<nlohmann::json(const std::string& id, const std::string& words)>;

  explicit KeyedComments(Record record) : state_(std::make_shared<State>()) {
    state_->record = std::move(record);
  }

  // `key` stored `words` as the comment `id` (its answer lost).
  void stored(const std::string& key, const std::string& id, const std::string& words) {
    std::lock_guard lock(state_->mutex);
    state_->comments[key] = {id, words};
  }
  // How many comments the service holds.
  std::size_t count() const {
    std::lock_guard lock(state_->mutex);
    return state_->comments.size();
  }
  // The service's answer to a create.
  LoopbackServer::Handler handler() const {
    return [state = state_](const LoopbackServer::Request& request) {
      const auto body = request.json();
      const std::string key = body.value("client_key", "");
      const std::string words = body.value("comment", "");
      std::lock_guard lock(state->mutex);
      auto kept = state->comments.find(key);
      if (kept == state->comments.end()) {
        const std::string id = "c-" + std::to_string(state->next++);
        kept = state->comments.emplace(key, Stored{id, words}).first;
      }
      const auto record = state->record(kept->second.id, kept->second.words);
      if (kept->second.words == words)
        return LoopbackServer::Reply::json({{"status", "success"}, {"data", record}});
      const std::string used = "client_key already stored another comment.";
      return LoopbackServer::Reply::json({{"status", "fail"},
                                          {"message", used},
                                          {"errors", {{"client_key", used}}},
                                          {"stored", record}},
                                         409);
    };
  }

 private:
  struct Stored {
    std::string id;
    std::string words;
  };
  struct State {
    mutable std::mutex mutex;
    std::map<std::string, Stored> comments;
    int next = 10;
    Record record;
  };
  std::shared_ptr<State> state_;
};

// After a comment's send timed out (the service stored it all the same), the screen's own request
// for the comments is on its way when Post is tapped, with the same words or edited, and the two
// come back in either order. Whatever the order, the comment is stored and listed once; the same
// words leave the box, and an edit stays in it under "Comment already posted", for a further Post
// to send under a new key. Among them, the two orders that once published the comment twice: the
// screen's asks answered before the held comment was stored, and Post's edit then sent under a new
// key ("edited, own lacks it, Post's answered, own first"); and an ask that found the comment
// while the same words went again, whose send then timed out or failed, so that the next send went
// under a new key ("same words, own holds it, Post's timed out|failed, own first").
struct CommentAnswerOrder {
  enum class Own { holds, lacks, fails };
  enum class Send { answered, fails, timesOut };
  std::string name;
  Own own;    // the screen's own request: the service holds the comment, not yet, or no answer
  Send send;  // Post's send: answered as the service keeps keys, failed, or no answer in time
  bool ownFirst;
  bool edited;  // the box holds more words than were sent when Post is tapped
};

inline std::vector<CommentAnswerOrder> commentAnswerOrders() {
  using Own = CommentAnswerOrder::Own;
  using Send = CommentAnswerOrder::Send;
  std::vector<CommentAnswerOrder> orders;
  for (const bool edited : {false, true})
    for (const Own own : {Own::holds, Own::lacks, Own::fails})
      for (const Send send : {Send::answered, Send::fails, Send::timesOut})
        for (const bool ownFirst : {true, false}) {
          // A send's time-out comes after the answer to the older request, whatever that is.
          if (send == Send::timesOut && !ownFirst)
            continue;
          const char* owns[] = {"holds it", "lacks it", "failed"};
          const char* sends[] = {"answered", "failed", "timed out"};
          orders.push_back({std::string(edited ? "edited" : "same words") + ", own " +
                                owns[static_cast<int>(own)] + ", Post's " +
                                sends[static_cast<int>(send)] +
                                (ownFirst ? ", own first" : ", Post's first"),
                            own, send, ownFirst, edited});
        }
  return orders;
}

// A handler answering the first request to its path with `first`'s reply and every later one
// with `later`.
inline LoopbackServer::Handler inTurn(const HeldReply& first, LoopbackServer::Handler later) {
  auto count = std::make_shared<std::atomic<int>>(0);
  return [count, a = first.handler(), b = std::move(later)](const LoopbackServer::Request& r) {
    return (*count)++ == 0 ? a(r) : b(r);
  };
}

// One comment screen as the tests of both drive it.
struct CommentScreen {
  std::string addPath;   // the create
  std::string listPath;  // the request for the comments
  KeyedComments::Record record;
  // Opens the screen, signed in, with none of the member's comments listed but "Old one" of theirs
  // on the thread; its box and Post.
  std::function<std::pair<kit::TextView*, kit::Button*>()> open;
  // Makes the screen ask for the comments by itself, after another answer of its own.
  std::function<void()> askByItself;
  // The words of the comments listed, in order.
  std::function<std::vector<std::string>()> listed;
  std::function<void()> close;
};

class CommentBoxEnvironment : public ScreenTestEnvironment<ApiTestEnvironment> {
 protected:
  void TearDown() override {
    unanswered_.clear();
    ScreenTestEnvironment::TearDown();
  }

  // The "client_key" of each send to `path`, in order ("" for none).
  std::vector<std::string> keysSentTo(const std::string& path) {
    std::vector<std::string> keys;
    for (const auto& request : requestsTo(path))
      keys.push_back(request.json().value("client_key", ""));
    return keys;
  }
  // The alert on top: its title and message on two lines; "" when none shows.
  std::string alertText() {
    const auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
    return alert ? alert->alertTitle().value_or("") + "\n" + alert->message().value_or("")
                 : std::string();
  }

  // Types `words` into `box` and taps `post` while the service does not answer `path`; once the
  // send's time-out has passed and "Comment not confirmed" shows, taps `answer` on it (none: the
  // alert stays). The service answers only once the test is over, or answerLate() is called.
  void timeOutComment(const std::string& path,
                      kit::TextView& box,
                      kit::Button& post,
                      const std::string& words,
                      const char* answer = "Cancel") {
    const auto sends = requestsTo(path).size();
    unanswered_.push_back(
        std::make_unique<HeldReply>(LoopbackServer::Reply::json({{"status", "fail"}}, 500)));
    server().reply(path, unanswered_.back()->handler());
    screen().type(box, words);
    screen().tap(post);
    waitFor([&] { return requestsTo(path).size() == sends + 1; });
    clock().advance(tavlin::ApiRequest::kWatchdogSeconds);
    waitFor([&] {
      settle();
      return driver().alert() != nullptr;
    });
    EXPECT_EQ(driver().alert()->alertTitle(), std::string("Comment not confirmed"));
    if (answer)
      driver().tapAlertAction(answer);
  }

  // Does what a person does with the alerts the box's sends leave, until one settles it: Send
  // Again on "Comment not confirmed", OK on a failure and then Post while the box holds words.
  // Returns the alert it ends on ("Comment already posted", taken away with OK), "" for none.
  std::string answerAlerts(kit::TextView& box, kit::Button& post) {
    for (int step = 0; step < 5; ++step) {
      waitFor([&] {
        settle();
        return box.isEditable() && tavlin::ApiRequest::awaitingReplies() == 0;
      });
      const std::string shown = alertText();
      if (shown.empty())
        return shown;
      if (driver().alert()->alertTitle() == std::string("Comment not confirmed")) {
        driver().tapAlertAction("Send Again");
        continue;
      }
      driver().tapAlertAction("OK");
      if (shown == kAlreadyPostedAlert)
        return shown;
      if (!kit::Text::trimmingWhitespacesAndNewlines(box.text()).empty())
        screen().tap(post);
    }
    ADD_FAILURE() << "the alerts went on";
    return alertText();
  }

  // Takes `order` on `screen`, and checks what the person is left with.
  void answerInOrder(const CommentScreen& s, const CommentAnswerOrder& order) {
    using Own = CommentAnswerOrder::Own;
    using Send = CommentAnswerOrder::Send;
    using Reply = LoopbackServer::Reply;
    const std::string words = "Keep this";
    const std::string edit = words + " too";
    const auto [box, post] = s.open();
    const auto sendsBefore = requestsTo(s.addPath).size();
    timeOutComment(s.addPath, *box, *post, words);
    const std::string key = keysSentTo(s.addPath).back();
    ASSERT_FALSE(key.empty());

    // From here the service holds the comment under its key; the screen's own request and Post's
    // send each wait for the test.
    KeyedComments service(s.record);
    service.stored(key, "c-9", words);
    const nlohmann::json holds{{"status", "success"},
                               {"data", nlohmann::json::array({s.record("c-9", words)})}};
    HeldReply own(order.own == Own::fails ? Reply::json({{"status", "fail"}}, 500)
                  : order.own == Own::holds
                      ? Reply::json(holds)
                      : Reply::json({{"status", "success"}, {"data", nlohmann::json::array()}}));
    HeldReply send(order.send == Send::answered ? service.handler()
                   : order.send == Send::fails  ? LoopbackServer::Handler([](auto&) {
                       return Reply::json({{"status", "fail"}}, 500);
                     })
                                                : LoopbackServer::Handler([](auto&) {
                                                   // Only after the time-out: the app no longer
                                                   // listens.
                                                   return Reply::json({{"status", "fail"}}, 500);
                                                 }));
    server().reply(s.listPath, inTurn(own, [holds](auto&) { return Reply::json(holds); }));
    server().reply(s.addPath, inTurn(send, service.handler()));
    const auto asked = requestsTo(s.listPath).size();
    s.askByItself();
    waitFor([&] { return requestsTo(s.listPath).size() == asked + 1; });
    if (order.edited)
      screen().type(*box, " too");
    screen().tap(*post);
    waitFor([&] { return requestsTo(s.addPath).size() == sendsBefore + 2; });
    ASSERT_EQ(requestsTo(s.addPath).size(), sendsBefore + 2) << "Post did not send at once";
    ASSERT_EQ(keysSentTo(s.addPath).back(), key) << "Post's send went under another key";
    const auto comeBack = [&](bool theOwn) {
      if (theOwn)
        own.release();
      else if (order.send == Send::timesOut)
        clock().advance(tavlin::ApiRequest::kWatchdogSeconds);
      else
        send.release();
    };
    comeBack(order.ownFirst);
    waitForReplies(1);
    settle();
    comeBack(!order.ownFirst);
    const std::string ended = answerAlerts(*box, *post);

    EXPECT_EQ(s.listed(), std::vector<std::string>{words});
    EXPECT_EQ(box->text(), order.edited ? edit : "");
    EXPECT_EQ(ended, order.edited ? kAlreadyPostedAlert : "");
    EXPECT_EQ(service.count(), 1u) << "stored twice";
    const auto keys = keysSentTo(s.addPath);
    for (auto sent = keys.begin() + static_cast<std::ptrdiff_t>(sendsBefore); sent != keys.end();
         ++sent)
      EXPECT_EQ(*sent, key) << "a send went under another key";
    if (order.edited) {
      // Only a further Post sends the edit: a comment of its own, under a new key.
      screen().tap(*post);
      waitFor([&] {
        settle();
        return s.listed().size() == 2 && box->isEditable();
      });
      EXPECT_EQ(s.listed(), (std::vector<std::string>{words, edit}));
      EXPECT_NE(keysSentTo(s.addPath).back(), key);
      EXPECT_EQ(box->text(), "");
      EXPECT_EQ(service.count(), 2u);
    }
    s.close();
    answerLate();
  }
  // Lets the service answer the sends timeOutComment() held back; the app no longer listens.
  void answerLate() { unanswered_.clear(); }

 private:
  std::vector<std::unique_ptr<HeldReply>> unanswered_;
};

}  // namespace support
