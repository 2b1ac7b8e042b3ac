#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Text.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Utf16.hpp"
#include "src/api/UserService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Post.hpp"
#include "src/posts/CommentTableCell.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/ui/CommentBox.hpp"
#include "src/ui/CommentSending.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/posts/CommentBoxEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::CommentVC;

json commentVCEntry(const std::string& id,
                    const std::string& userID,
                    double timestamp,
                    const std::string& text) {
  json entry{{"comment_id", id},
             {"user_id", userID},
             {"user_username", userID == "u-42" ? "ada" : "bo"},
             {"comment", text}};
  if (timestamp > 0)
    entry["timestamp"] = timestamp;
  return entry;
}

class CommentVCTest : public support::CommentBoxEnvironment {
 protected:
  void SetUp() override {
    CommentBoxEnvironment::SetUp();
    post_ = std::make_shared<tavlin::Post>("p-1");
    post_->caption = "Linen for the weekend #summer";
    post_->byUsername = "mira";
    post_->byUserID = "u-9";
    post_->timestamp = kit::Date::now() - 120;
  }

  std::shared_ptr<CommentVC> open(json comments = json::array(), bool editMode = false) {
    server().reply("/apis/getCommentsByPostId",
                   json{{"status", "success"}, {"data", std::move(comments)}});
    auto thread = std::make_shared<CommentVC>(post_);
    thread->shouldShowEditModeOnFirstAppear = editMode;
    push(thread);
    waitFor([&] { return server().requestCount() >= 1; });
    settle();
    return thread;
  }
  // Waits until the thread lists `count` comments.
  void waitForComments(const CommentVC& thread, std::size_t count) {
    waitFor([&] {
      settle();
      return thread.comments().size() == count;
    });
  }
  std::vector<std::string> listedTexts(const CommentVC& thread) {
    std::vector<std::string> texts;
    for (const auto& comment : thread.comments())
      texts.push_back(comment->caption.value_or(""));
    return texts;
  }
  kit::TextView& textView() {
    return *screen().find<kit::TextView>(By::identifier(CommentVC::kTextViewIdentifier));
  }
  void tapPost() {
    screen().tap(By::identifier(CommentVC::kPostButtonIdentifier));
    settle();
  }
  bool alertShown() {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()) != nullptr;
  }
  // The thread as the comment boxes' shared tests drive it.
  support::CommentScreen driven() {
    return {.addPath = "/apis/addCommentForPost",
            .listPath = "/apis/getCommentsByPostId",
            .record = [](const std::string& id,
                         const std::string& words) { return commentVCEntry(id, "u-42", 0, words); },
            .open =
                [this] {
                  signIn("u-42", "ada");
                  thread_ = open(json::array(
                      {commentVCEntry("c-1", "u-42", kit::Date::now() - 600, "Old one")}));
                  waitForComments(*thread_, 1);
                  server().reply("/apis/deleteCommentForPost", json{{"status", "success"}});
                  return std::pair<kit::TextView*, kit::Button*>{thread_->commentTextView().get(),
                                                                 thread_->postButton().get()};
                },
            .askByItself =
                [this] {
                  // A delete's answer.
                  screen().tap(By::text("Old one"));
                  settle();
                  driver().tapAlertAction(CommentVC::kDeleteTitle);
                  waitFor([&] { return thread_->comments().empty(); });
                },
            .listed = [this] { return listedTexts(*thread_); },
            .close =
                [this] {
                  thread_->backButtonTapped(*thread_->postButton());
                  settle();
                  thread_.reset();
                }};
  }

  std::shared_ptr<tavlin::Post> post_;
  std::shared_ptr<CommentVC> thread_;
};

TEST_F(CommentVCTest, TheThreadShowsThePostAndItsCommentsOldestFirstOnce) {
  const double now = kit::Date::now();
  auto thread = open(json::array({commentVCEntry("c-3", "u-9", now - 60, "third"),
                                  commentVCEntry("c-1", "u-9", now - 600, "first"),
                                  commentVCEntry("c-0", "u-9", 0, "undated"),
                                  commentVCEntry("c-3", "u-9", now - 60, "third again"),
                                  commentVCEntry("c-2", "u-7", now - 300, "second")}));
  waitForComments(*thread, 4);
  EXPECT_EQ(listedTexts(*thread),
            (std::vector<std::string>{"undated", "first", "second", "third"}));
  EXPECT_EQ(logged("comment already existed...", "add(comment:)"), 1);
  const auto request = requestsTo("/apis/getCommentsByPostId").front();
  EXPECT_EQ(request.json()["user_post_id"], "p-1");
  EXPECT_EQ(request.json()["offset"], "0");

  EXPECT_TRUE(screen().exists(By::text("COMMENT")));
  EXPECT_EQ(screen().find<kit::Label>(By::identifier(CommentVC::kAuthorNameIdentifier))->text(),
            "mira");
  EXPECT_EQ(screen().find<kit::Label>(By::identifier(CommentVC::kPostAgeIdentifier))->text(),
            "2 min");
  EXPECT_TRUE(screen().exists(By::text("Linen for the weekend #summer")));
  // The rows show the writer and the comment's age in lower case.
  EXPECT_EQ(screen().findAll(By::text("third")).size(), 1u);
  EXPECT_FALSE(screen().exists(By::text("third again")));
  EXPECT_TRUE(screen().exists(By::text("1 min")));
  EXPECT_FALSE(
      screen().find<kit::Button>(By::identifier(CommentVC::kPostButtonIdentifier))->isEnabled());
}

// The thread's ages, its rows' and the post's above them, stay true while it shows.
TEST_F(CommentVCTest, TheThreadsAgesStayTrueWhileItShows) {
  auto thread = open(json::array({commentVCEntry("c-1", "u-9", kit::Date::now() - 30, "first")}));
  waitForComments(*thread, 1);
  const auto text = [&](const char* identifier) {
    return screen().find<kit::Label>(By::identifier(identifier))->text();
  };
  const auto ages = [&] {
    return text(CommentVC::kPostAgeIdentifier) + " / " +
           text(tavlin::CommentTableCell::kTimestampIdentifier);
  };
  ASSERT_EQ(ages(), "2 min / just now");
  clock().advance(60);
  EXPECT_EQ(ages(), "3 min / 1 min");
}

TEST_F(CommentVCTest, AThreadWithoutCommentsSaysSoUntilOneArrives) {
  auto thread = open();
  waitFor([&] { return screen().exists(By::text(CommentVC::kNoCommentsText)); });
  EXPECT_TRUE(screen().exists(By::text(CommentVC::kNoCommentsText)));
  thread->add(std::make_shared<tavlin::Comment>("c-1"));
  EXPECT_FALSE(screen().exists(By::text(CommentVC::kNoCommentsText)));
}

TEST_F(CommentVCTest, ASentCommentIsListedOnceTheServiceHasStoredIt) {
  auto me = signIn("u-42", "ada");
  me->fullName = "Ada L";
  HeldReply stored(
      json{{"status", "success"}, {"data", {{"comment_id", "c-new"}, {"comment", "Love it"}}}});
  server().reply("/apis/addCommentForPost", stored.handler());
  auto thread = open(json::array({commentVCEntry("c-1", "u-9", kit::Date::now() - 600, "old")}));
  waitForComments(*thread, 1);

  screen().type(textView(), "  Love it ");
  EXPECT_TRUE(thread->postButton()->isEnabled());
  tapPost();
  ASSERT_TRUE(server().waitForRequests(2));
  const auto sent = requestsTo("/apis/addCommentForPost").front().json();
  EXPECT_EQ(sent["comment"], "Love it");
  EXPECT_EQ(sent["user_post_id"], "p-1");
  EXPECT_EQ(sent["user_id"], "u-42");
  EXPECT_EQ(thread->comments().size(), 1u) << "nothing is listed before the reply";

  // On its way, the text stays in the box, locked, and once it takes a while a line over the
  // box says that it is being sent.
  EXPECT_EQ(textView().text(), "  Love it ");
  EXPECT_FALSE(textView().isEditable());
  EXPECT_FALSE(thread->postButton()->isEnabled());
  EXPECT_FALSE(screen().exists(By::text(tavlin::CommentSending::kText))) << "not at once";
  clock().advance(tavlin::CommentSending::kNoticeDelay);
  settle();
  ASSERT_TRUE(screen().exists(By::text(tavlin::CommentSending::kText)))
      << "nothing says the comment is on its way";
  const auto line = screen().find<kit::View>(By::identifier(tavlin::CommentSending::kIdentifier));
  const kit::Rect lineRect = line->convertRectTo(line->bounds(), nullptr);
  const kit::Rect boxRect = textView().convertRectTo(textView().bounds(), nullptr);
  EXPECT_LE(lineRect.maxY(), boxRect.minY()) << "the line lies over the box";
  EXPECT_LE(boxRect.maxY(), thread->view()->bounds().height()) << "the box is pushed off";
  EXPECT_EQ(textView().text(), "  Love it ");

  stored.release();
  waitForComments(*thread, 2);
  EXPECT_EQ(textView().text(), "") << "stored, the comment leaves the box";
  EXPECT_TRUE(textView().isEditable());
  EXPECT_FALSE(thread->postButton()->isEnabled());
  EXPECT_FALSE(screen().exists(By::text(tavlin::CommentSending::kText)));
  const auto& added = thread->comments().back();
  EXPECT_EQ(added->id, "c-new");
  EXPECT_EQ(added->byUsername, "ada");
  EXPECT_EQ(added->byName, "Ada L");
  EXPECT_EQ(added->byUserID, "u-42");
  ASSERT_EQ(post_->comments.size(), 1u);
  EXPECT_EQ(post_->comments.front(), added);
  EXPECT_TRUE(screen().exists(By::text("Love it")));
}

TEST_F(CommentVCTest, NobodySignedInAndABlankCommentAreRefusedAndSendNothing) {
  auto thread = open();
  screen().type(textView(), "Hello");
  tapPost();
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->alertTitle(), CommentVC::kSignedOutTitle);
  EXPECT_EQ(driver().alert()->message(), CommentVC::kSignedOutMessage);
  driver().tapAlertAction("OK");
  EXPECT_EQ(textView().text(), "Hello");

  signIn();
  textView().setText("  \n ");
  thread->postButtonTapped(*thread->postButton());
  settle();
  ASSERT_TRUE(driver().alert());
  EXPECT_FALSE(driver().alert()->alertTitle());
  EXPECT_EQ(driver().alert()->message(), CommentVC::kEmptyCommentMessage);
  driver().tapAlertAction("OK");
  EXPECT_TRUE(requestsTo("/apis/addCommentForPost").empty());
}

TEST_F(CommentVCTest, ACommentThatWasNotStoredStaysInTheBox) {
  struct Case {
    const char* name;
    LoopbackServer::Reply reply;
    bool timesOut;
    std::string title;
    std::string alert;
    const char* dismiss;
  };
  signIn();
  auto thread = open();
  const std::string timeoutLine =
      "Unable to add comment at the moment, please make sure you have internet connection and "
      "try later";
  const Case cases[] = {
      {"refused", LoopbackServer::Reply::json({{"status", "fail"}}), false, "",
       CommentVC::kSendFailedMessage, "OK"},
      // The service answers with the comment all the same: its status says it was not stored.
      {"refused with the comment",
       LoopbackServer::Reply::json({{"status", "fail"},
                                    {"message", "Comments are closed."},
                                    {"data", commentVCEntry("c-9", "u-42", 1, "Keep this")}}),
       false, "", "Comments are closed.", "OK"},
      {"connection lost", LoopbackServer::Reply::drop(), false, "", CommentVC::kSendFailedMessage,
       "OK"},
      // No answer does not mean that nothing was stored: the request's own line, and what is
      // known.
      {"timed out", LoopbackServer::Reply::hang(), true, "Comment not confirmed",
       timeoutLine +
           "\n\nThe service has not confirmed your comment, so it may still appear. Send Again "
           "stores it only once.",
       "Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().reply("/apis/addCommentForPost", c.reply);
    const auto before = server().requestCount();
    screen().type(textView(), "Keep this");
    tapPost();
    ASSERT_TRUE(server().waitForRequests(before + 1));
    if (c.timesOut)
      clock().advance(50);
    waitFor([&] {
      settle();
      return alertShown();
    });
    EXPECT_EQ(driver().alert()->alertTitle().value_or(""), c.title);
    EXPECT_EQ(driver().alert()->message(), c.alert);
    driver().tapAlertAction(c.dismiss);
    EXPECT_EQ(textView().text(), "Keep this");
    EXPECT_TRUE(textView().isEditable());
    EXPECT_TRUE(thread->postButton()->isEnabled());
    EXPECT_TRUE(thread->comments().empty());
    EXPECT_TRUE(post_->comments.empty());
    EXPECT_EQ(screen().findAll(By::text("Keep this")).size(), 1u)
        << "shown in the box and listed nowhere";
    textView().setText("");
  }
}

// A comment whose answer never came may have been stored: Send Again sends it under the same key,
// so the service stores it once, and it is listed once.
TEST_F(CommentVCTest, SendAgainAfterATimeOutSendsTheSameComment) {
  signIn("u-42", "ada");
  auto thread = open();
  timeOutComment("/apis/addCommentForPost", textView(), *thread->postButton(), "Keep this",
                 nullptr);
  server().reply(
      "/apis/addCommentForPost",
      json{{"status", "success"}, {"data", commentVCEntry("c-9", "u-42", 0, "Keep this")}});
  driver().tapAlertAction("Send Again");
  waitForComments(*thread, 1);
  const auto sends = requestsTo("/apis/addCommentForPost");
  ASSERT_EQ(sends.size(), 2u);
  EXPECT_EQ(sends[1].json()["comment"], "Keep this");
  EXPECT_FALSE(sends[0].json().value("client_key", "").empty());
  EXPECT_EQ(sends[1].json()["client_key"], sends[0].json()["client_key"]);
  EXPECT_EQ(textView().text(), "");
  EXPECT_EQ(listedTexts(*thread), std::vector<std::string>{"Keep this"});
}

// After a time-out the next send, of the same words or edited, goes at once under the comment's
// key, and the service's answer settles it: stored once and listed, the box empties; an edit sent
// once the service had stored the first words stores nothing, and waits in the box under "Comment
// already posted", the stored comment listed, until Post sends it under a new key. A box the
// person emptied starts a new comment, with a key of its own.
TEST_F(CommentVCTest, AfterATimeOutTheNextSendGoesUnderTheCommentsKey) {
  struct Case {
    const char* name;
    bool storedFirst;   // the service stored the words that timed out
    bool emptied;       // the person emptied the box after the time-out
    std::string added;  // typed after the time-out
    std::vector<std::string> listed;
    std::string box;
    std::string alert;
  };
  const json earlier = commentVCEntry("c-1", "u-42", kit::Date::now() - 600, "Keep this");
  const std::vector<std::string> twice{"Keep this", "Keep this"};
  const Case cases[] = {
      {"stored, sent again", true, false, "", twice, "", ""},
      {"stored, edited", true, false, " too", twice, "Keep this too", support::kAlreadyPostedAlert},
      {"not stored, sent again", false, false, "", twice, "", ""},
      {"not stored, edited", false, false, " too", {"Keep this", "Keep this too"}, "", ""},
      {"stored, emptied and rewritten",
       true,
       true,
       "Other words",
       {"Keep this", "Other words"},
       "",
       ""},
  };
  signIn("u-42", "ada");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto thread = open(json::array({earlier}));
    waitForComments(*thread, 1);
    auto& box = *thread->commentTextView();
    const auto sendsBefore = requestsTo("/apis/addCommentForPost").size();
    timeOutComment("/apis/addCommentForPost", box, *thread->postButton(), "Keep this");
    const std::string key = keysSentTo("/apis/addCommentForPost").back();
    support::KeyedComments service([](const std::string& id, const std::string& words) {
      return commentVCEntry(id, "u-42", 0, words);
    });
    if (c.storedFirst)
      service.stored(key, "c-9", "Keep this");
    server().reply("/apis/addCommentForPost", service.handler());

    if (c.emptied)
      screen().deleteBackward(box, static_cast<int>(box.text().size()));
    screen().type(box, c.added);
    screen().tap(*thread->postButton());
    waitFor([&] {
      settle();
      return box.isEditable();
    });
    EXPECT_EQ(listedTexts(*thread), c.listed);
    EXPECT_EQ(box.text(), c.box);
    EXPECT_EQ(alertText(), c.alert);
    const auto keys = keysSentTo("/apis/addCommentForPost");
    ASSERT_EQ(keys.size(), sendsBefore + 2) << "not sent at once, once";
    EXPECT_EQ(keys.back() == key, !c.emptied);
    EXPECT_EQ(service.count(), c.emptied ? 2u : 1u);
    if (!c.alert.empty())
      driver().tapAlertAction("OK");
    thread->backButtonTapped(*thread->postButton());
    settle();
  }
}

// After a time-out, the screen's next answer from the service (here, the names for a mention)
// lists what it holds, so the stored comment shows before anything else is sent; an own comment
// of the same words listed before is not taken for it.
TEST_F(CommentVCTest, AfterATimeOutTheScreensNextAnswerListsTheStoredComment) {
  signIn("u-42", "ada");
  server().reply("/apis/getUserList", json{{"status", "success"}, {"data", json::array()}});
  const json earlier = commentVCEntry("c-1", "u-42", kit::Date::now() - 600, "Keep this");
  auto thread = open(json::array({earlier}));
  waitForComments(*thread, 1);
  timeOutComment("/apis/addCommentForPost", textView(), *thread->postButton(), "Keep this");

  screen().type(textView(), " @bo");
  waitForReplies();
  settle();
  EXPECT_EQ(listedTexts(*thread), std::vector<std::string>{"Keep this"});
  server().reply(
      "/apis/getCommentsByPostId",
      json{{"status", "success"},
           {"data",
            json::array({earlier, commentVCEntry("c-9", "u-42", kit::Date::now(), "Keep this")})}});
  screen().type(textView(), "b");
  waitForComments(*thread, 2);
  EXPECT_EQ(listedTexts(*thread), (std::vector<std::string>{"Keep this", "Keep this"}));
  EXPECT_EQ(textView().text(), "Keep this @bob") << "what was typed since stays";
  EXPECT_FALSE(alertShown());
}

// After a time-out, the thread's own request for the comments (here after a delete) may still be
// on its way when Post is tapped, and the two answers come back in any order, each answered or
// not. Whatever the order, the comment the service stored is stored and listed once, and other
// words in the box are sent as another comment only by a further Post.
TEST_F(CommentVCTest, NoOrderOfAnswersAfterATimeOutPublishesTheCommentTwice) {
  for (const auto& order : support::commentAnswerOrders()) {
    SCOPED_TRACE(order.name);
    answerInOrder(driven(), order);
  }
}

// A request for the comments made while the comment was on its way, whose answer comes after the
// time-out holding it, settles it as a later one would: listed, out of the box, and not asked
// after again.
TEST_F(CommentVCTest, AnAnswerAskedWhileTheCommentWasOnItsWaySettlesIt) {
  signIn("u-42", "ada");
  auto thread = open();
  server().reply("/apis/addCommentForPost", LoopbackServer::Reply::hang());
  screen().type(textView(), "Keep this");
  tapPost();
  ASSERT_TRUE(server().waitForRequests(2));
  // A block elsewhere makes the thread ask again while the comment is on its way; the service has
  // stored it by the time it answers.
  HeldReply early(
      json{{"status", "success"},
           {"data", json::array({commentVCEntry("c-9", "u-42", kit::Date::now(), "Keep this")})}});
  server().reply("/apis/getCommentsByPostId", early.handler());
  server().reply("/apis/blockUser", json{{"status", "success"}});
  clock().advance(10);
  tavlin::UserService::blockUserWith("u-9", [](bool) {});
  waitFor([&] { return requestsTo("/apis/getCommentsByPostId").size() == 2; });
  clock().advance(40);
  waitFor([&] {
    settle();
    return alertShown();
  });
  driver().tapAlertAction("Cancel");
  early.release();
  waitForComments(*thread, 1);
  EXPECT_EQ(textView().text(), "");
  const auto asks = requestsTo("/apis/getCommentsByPostId").size();
  clock().advance(600);
  waitForReplies();
  EXPECT_EQ(requestsTo("/apis/getCommentsByPostId").size(), asks) << "asked again once found";
  EXPECT_EQ(requestsTo("/apis/addCommentForPost").size(), 1u);
}

// After "Comment not confirmed" and Cancel, the thread asks the service by itself while it is in
// view, a few seconds apart and less often each time, and the comment shows, leaving the box, as
// soon as the service holds it; it does not ask while another screen covers it, nor once found.
TEST_F(CommentVCTest, AnUnconfirmedCommentShowsByItselfOnceTheServiceHoldsIt) {
  signIn("u-42", "ada");
  auto thread = open();
  timeOutComment("/apis/addCommentForPost", textView(), *thread->postButton(), "Keep this");
  const auto asks = [&] { return requestsTo("/apis/getCommentsByPostId").size(); };
  // Lets `seconds` pass one at a time, each ask answered before the next second; the seconds at
  // which the thread asked.
  const auto wait = [&](int seconds) {
    std::vector<int> askedAt;
    for (int second = 1; second <= seconds; ++second) {
      const auto before = asks();
      clock().advance(1);
      waitForReplies();
      if (asks() > before)
        askedAt.push_back(second);
    }
    settle();
    return askedAt;
  };

  // The service does not hold it yet.
  const auto askedAt = wait(600);
  ASSERT_GE(askedAt.size(), 3u);
  EXPECT_LE(askedAt.front(), 5) << "the first ask comes within a few seconds";
  EXPECT_LE(askedAt.size(), 15u) << "too many asks in ten minutes";
  for (std::size_t i = 2; i < askedAt.size(); ++i)
    EXPECT_GE(askedAt[i] - askedAt[i - 1], askedAt[i - 1] - askedAt[i - 2]) << "no backing off";
  EXPECT_TRUE(thread->comments().empty());
  EXPECT_EQ(textView().text(), "Keep this");

  server().reply(
      "/apis/getCommentsByPostId",
      json{{"status", "success"},
           {"data", json::array({commentVCEntry("c-9", "u-42", kit::Date::now(), "Keep this")})}});
  push(std::make_shared<kit::ViewController>());
  EXPECT_TRUE(wait(600).empty()) << "asked while another screen covered the thread";
  driver().goBack();
  settle();
  wait(10);
  EXPECT_EQ(listedTexts(*thread), std::vector<std::string>{"Keep this"});
  EXPECT_TRUE(screen().exists(By::text("Keep this")));
  EXPECT_EQ(textView().text(), "") << "the stored comment left the box";
  EXPECT_FALSE(screen().exists(By::text(CommentVC::kNoCommentsText)));
  EXPECT_TRUE(wait(600).empty()) << "asked again once found";
  EXPECT_EQ(requestsTo("/apis/addCommentForPost").size(), 1u);
}

// A comment found stored while "Comment not confirmed" is still up shows behind the alert, and
// Send Again then sends nothing more.
TEST_F(CommentVCTest, SendAgainOnceTheCommentShowedSendsNothing) {
  signIn("u-42", "ada");
  auto thread = open();
  timeOutComment("/apis/addCommentForPost", textView(), *thread->postButton(), "Keep this",
                 nullptr);
  server().reply(
      "/apis/getCommentsByPostId",
      json{{"status", "success"},
           {"data", json::array({commentVCEntry("c-9", "u-42", kit::Date::now(), "Keep this")})}});
  clock().advance(5);
  waitForReplies();
  settle();
  EXPECT_EQ(listedTexts(*thread), std::vector<std::string>{"Keep this"});
  EXPECT_EQ(textView().text(), "");
  ASSERT_TRUE(alertShown());
  driver().tapAlertAction("Send Again");
  settle();
  EXPECT_FALSE(alertShown()) << driver().alert()->message().value_or("");
  EXPECT_EQ(requestsTo("/apis/addCommentForPost").size(), 1u);
}

// A block made on any screen takes the member's comments off an open thread, as the service no
// longer lists them; the unblock brings them back.
TEST_F(CommentVCTest, ABlockedMembersCommentsGoAtOnceAndComeBackWithTheUnblock) {
  signIn("u-42", "ada");
  const double now = kit::Date::now();
  bool isBlocked = false;
  const auto thread = open(json::array({commentVCEntry("c-1", "u-9", now - 600, "theirs"),
                                        commentVCEntry("c-2", "u-7", now - 60, "kept")}));
  waitForComments(*thread, 2);
  server().reply("/apis/getCommentsByPostId", [&](const LoopbackServer::Request&) {
    json data = json::array({commentVCEntry("c-2", "u-7", now - 60, "kept")});
    if (!isBlocked)
      data.push_back(commentVCEntry("c-1", "u-9", now - 600, "theirs"));
    return LoopbackServer::Reply::json({{"status", "success"}, {"data", data}});
  });
  server().reply("/apis/blockUser", [&](const LoopbackServer::Request&) {
    isBlocked = true;
    return LoopbackServer::Reply::json({{"status", "success"}});
  });
  server().reply("/apis/unBlocked", [&](const LoopbackServer::Request&) {
    isBlocked = false;
    return LoopbackServer::Reply::json({{"status", "success"}});
  });
  for (const bool block : {true, false}) {
    SCOPED_TRACE(block ? "block" : "unblock");
    const auto asked = requestsTo("/apis/getCommentsByPostId").size();
    bool answered = false;
    if (block)
      tavlin::UserService::blockUserWith("u-9", [&](bool success) { answered = success; });
    else
      tavlin::UserService::unblockUserWith("u-9", [&](bool success) { answered = success; });
    waitFor([&] { return answered; });
    waitForReplies();
    ASSERT_EQ(requestsTo("/apis/getCommentsByPostId").size(), asked + 1)
        << "the thread did not ask for its comments again";
    settle();
    EXPECT_EQ(screen().exists(By::text("theirs")), !block);
    const std::vector<std::string> listed =
        block ? std::vector<std::string>{"kept"} : std::vector<std::string>{"theirs", "kept"};
    EXPECT_EQ(listedTexts(*thread), listed);
  }
}

TEST_F(CommentVCTest, TheMentionKeywordIsWhatFollowsTheLastAtSignOfTheLastWord) {
  struct Case {
    const char* text;
    const char* keyword;
  };
  for (const Case& c :
       {Case{"hi @ab", "ab"}, Case{"hi @", ""}, Case{"a@b@c", "c"}, Case{"hi @ana ", ""},
        Case{"no mention", ""}, Case{"@an\nna", "an\nna"}, Case{"@عل٣", "عل٣"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CommentVC::mentionKeyword(c.text), c.keyword);
  }
  EXPECT_EQ(CommentVC::completingMention("nice @an  ", "ana_b"), "nice @ana_b ");
  EXPECT_EQ(CommentVC::completingMention(" a@b@c ", "zed"), "a@b@zed ");
  EXPECT_EQ(CommentVC::completingMention(" no at ", "zed"), "no at");
}

TEST_F(CommentVCTest, AMentionIsPickedFromTheUsersFoundForTheLastWord) {
  // The answer for the first letter comes late, after the second letter's.
  support::HeldReply late(json{{"status", "success"}, {"data", json::array()}});
  server().reply(
      "/apis/getUserList", [lateHandler = late.handler()](const LoopbackServer::Request& request) {
        const std::string keyword = request.json().value("keyword", "");
        if (keyword == "a")
          return lateHandler(request);
        json users = json::array();
        if (keyword == "an")
          users.push_back({{"id", "u-5"}, {"username", "ana_b"}, {"full_name", "Ana B"}});
        return LoopbackServer::Reply::json({{"status", "success"}, {"data", users}});
      });
  auto thread = open();
  screen().type(textView(), "love it @an");
  waitFor([&] { return requestsTo("/apis/getUserList").size() == 2; });
  waitFor([&] {
    settle();
    return thread->suggestUsers().size() == 1;
  });
  clock().advance(0.5);
  EXPECT_EQ(thread->userTableView()->alpha(), 1);
  std::set<std::string> keywords;
  for (const auto& request : requestsTo("/apis/getUserList"))
    keywords.insert(request.json().value("keyword", ""));
  EXPECT_EQ(keywords, (std::set<std::string>{"a", "an"}));
  // The late answer for "a" is dropped: the list still shows the answer for "an".
  waitFor([&] { return server().requestCount() == 3; });
  late.release();
  waitForReplies();
  queue().runFor(0.5);
  settle();
  ASSERT_EQ(thread->suggestUsers().size(), 1u);

  screen().tap(By::text("ana_b"));
  settle();
  clock().advance(0.5);
  EXPECT_EQ(textView().text(), "love it @ana_b ");
  EXPECT_EQ(thread->userTableView()->alpha(), 0);

  screen().type(textView(), "x @");
  clock().advance(0.5);
  EXPECT_TRUE(thread->suggestUsers().empty());
  EXPECT_EQ(requestsTo("/apis/getUserList").size(), 2u) << "a lone at sign searches nothing";
}

TEST_F(CommentVCTest, OnlyOnesOwnCommentOffersDeletionAndAHalfWrittenCommentStays) {
  signIn("u-42", "ada");
  server().reply("/apis/deleteCommentForPost", json{{"status", "success"}});
  const double now = kit::Date::now();
  auto thread = open(json::array({commentVCEntry("c-1", "u-9", now - 600, "theirs"),
                                  commentVCEntry("c-2", "u-42", now - 60, "mine")}));
  waitForComments(*thread, 2);
  screen().type(textView(), "half written");

  screen().tap(By::text("theirs"));
  settle();
  EXPECT_FALSE(alertShown());
  EXPECT_EQ(textView().text(), "half written");

  screen().tap(By::text("mine"));
  settle();
  ASSERT_TRUE(driver().alert());
  EXPECT_TRUE(driver().alert()->action(CommentVC::kDeleteTitle));
  driver().tapAlertAction(CommentVC::kCancelTitle);
  EXPECT_EQ(thread->comments().size(), 2u);

  screen().tap(By::text("mine"));
  settle();
  driver().tapAlertAction(CommentVC::kDeleteTitle);
  waitForComments(*thread, 1);
  EXPECT_EQ(requestsTo("/apis/deleteCommentForPost").front().json()["comment_id"], "c-2");
  EXPECT_FALSE(screen().exists(By::text("mine")));
  EXPECT_EQ(textView().text(), "half written");
}

TEST_F(CommentVCTest, ARowsNameAndAvatarTakeNoTouchesAndReportNothing) {
  struct Recorder : tavlin::CommentTableCellDelegate {
    void commentTableCellDidTapUsername(tavlin::CommentTableCell&,
                                        kit::TapGestureRecognizer&) override {
      ++reports;
    }
    void commentTableCellDidTapProfileImage(tavlin::CommentTableCell&) override { ++reports; }
    int reports = 0;
  };
  signIn("u-42", "ada");
  auto thread = open(json::array({commentVCEntry("c-2", "u-42", kit::Date::now() - 60, "mine")}));
  waitForComments(*thread, 1);
  auto cell = std::dynamic_pointer_cast<tavlin::CommentTableCell>(
      thread->commentTableView()->cellForRow({0, 0}));
  ASSERT_TRUE(cell);
  auto recorder = std::make_shared<Recorder>();
  cell->delegate = recorder;
  // Each tap falls through to the row, which offers the own comment's deletion.
  for (const kit::View* part : {static_cast<kit::View*>(cell->usernameLabel().get()),
                                static_cast<kit::View*>(cell->profileImageButton().get())}) {
    screen().tap(*part);
    settle();
    ASSERT_TRUE(driver().alert());
    EXPECT_TRUE(driver().alert()->action(CommentVC::kDeleteTitle));
    driver().tapAlertAction(CommentVC::kCancelTitle);
    settle();
  }
  EXPECT_EQ(recorder->reports, 0);
}

TEST_F(CommentVCTest, DeletingAgainWhileTheDeleteIsOnItsWaySendsNothing) {
  signIn("u-42", "ada");
  support::HeldReply reply(json{{"status", "success"}});
  server().reply("/apis/deleteCommentForPost", reply.handler());
  auto thread = open(json::array({commentVCEntry("c-2", "u-42", kit::Date::now() - 60, "mine")}));
  waitForComments(*thread, 1);
  const auto deleteFromItsRow = [&] {
    screen().tap(By::text("mine"));  // still listed until the answer
    settle();
    driver().tapAlertAction(CommentVC::kDeleteTitle);
    settle();
  };
  deleteFromItsRow();
  ASSERT_TRUE(server().waitForRequests(2));
  deleteFromItsRow();
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 2u) << "the comment would be deleted twice";
  reply.release();
  waitForComments(*thread, 0);
  EXPECT_EQ(requestsTo("/apis/deleteCommentForPost").size(), 1u);
}

TEST_F(CommentVCTest, AFailedDeleteKeepsTheRowAndSignedOutRowsOnlyDeselect) {
  signIn("u-42", "ada");
  server().reply("/apis/deleteCommentForPost", json{{"status", "fail"}});
  auto thread = open(json::array({commentVCEntry("c-2", "u-42", kit::Date::now() - 60, "mine")}));
  waitForComments(*thread, 1);
  screen().tap(By::text("mine"));
  settle();
  driver().tapAlertAction(CommentVC::kDeleteTitle);
  ASSERT_TRUE(server().waitForRequests(2));
  queue().runFor(0.5);
  settle();
  EXPECT_EQ(thread->comments().size(), 1u);
  EXPECT_FALSE(alertShown());

  tavlin::currentUser.reset();
  screen().tap(By::text("mine"));
  settle();
  EXPECT_FALSE(alertShown());
  EXPECT_FALSE(thread->commentTableView()->indexPathForSelectedRow());
}

TEST_F(CommentVCTest, TheReturnKeyClosesTheKeyboardAndTheTextHoldsAtMost500Characters) {
  auto thread = open(json::array(), true);
  EXPECT_TRUE(textView().isFirstResponder());
  screen().type(textView(), "ab");
  screen().pressReturn(textView());
  settle();
  EXPECT_FALSE(textView().isFirstResponder());
  EXPECT_EQ(textView().text(), "ab");

  screen().paste(textView(), std::string(498, 'x'));
  EXPECT_EQ(textView().text().size(), 500u);
  screen().paste(textView(), "y");
  EXPECT_EQ(textView().text().size(), 500u);
  textView().setText(std::string(490, 'x'));
  screen().paste(textView(), std::string(11, 'z'));
  EXPECT_EQ(textView().text().size(), 490u) << "a paste that would pass the limit is refused whole";
}

// At the 500-character cap an edit is judged by the characters it would leave: a selected emoji
// or flag (two or four UTF-16 units, one character) gives way to one character, not two, and
// a combining accent that joins the last letter adds none.
TEST_F(CommentVCTest, AtTheCapAnEditCountsTheCharactersItWouldLeave) {
  open(json::array(), true);
  const std::string flag = "\U0001F1EB\U0001F1F7";
  const std::string emoji = "\U0001F600";
  struct Case {
    std::string before;
    kit::TextRange selection;
    std::string pasted;
    bool taken;
  };
  const std::vector<Case> cases{
      {std::string(499, 'x') + flag, {499, 4}, "ab", false},
      {std::string(499, 'x') + flag, {499, 4}, "a", true},
      {std::string(499, 'x') + emoji, {499, 2}, "ab", false},
      {std::string(499, 'x') + emoji, {499, 2}, flag, true},
      {std::string(499, 'x'), {499, 0}, flag, true},
      {std::string(499, 'x') + "e", {500, 0}, "\u0301", true},
      {std::string(500, 'x'), {500, 0}, "y", false},
      {std::string(498, 'x') + flag + emoji, {498, 4}, "", true},
  };
  for (const auto& c : cases) {
    textView().setText(c.before);
    textView().setSelectedRange(c.selection);
    screen().paste(textView(), c.pasted);
    const std::string after =
        c.taken ? *kit::Utf16::replacing(c.before, c.selection, c.pasted) : c.before;
    EXPECT_EQ(textView().text(), after) << "pasted " << c.pasted << " over " << c.selection.length;
    EXPECT_LE(kit::Text::characterCount(textView().text()), 500u);
  }
}

TEST_F(CommentVCTest, TheComposerRisesWithTheKeyboardAndGrowsWithTheTextUpTo150Points) {
  auto thread = open(json::array(), true);
  settle();
  clock().advance(1);
  EXPECT_DOUBLE_EQ(thread->commentSectionBottom(),
                   kit::Keyboard::kHeight - thread->view()->safeAreaInsets().bottom);
  const auto composer = thread->commentsSectionView()->frame();
  EXPECT_DOUBLE_EQ(composer.maxY(), thread->view()->bounds().size.height -
                                        thread->view()->safeAreaInsets().bottom -
                                        thread->commentSectionBottom());
  EXPECT_DOUBLE_EQ(thread->commentTextSectionViewHeight(), CommentVC::kMinimumComposerHeight);

  double last = thread->commentTextSectionViewHeight();
  for (int line = 0; line < 12; ++line) {
    screen().type(textView(), "a long line of text that wraps around ");
    EXPECT_GE(thread->commentTextSectionViewHeight(), last);
    last = thread->commentTextSectionViewHeight();
  }
  EXPECT_DOUBLE_EQ(last, CommentVC::kMaximumComposerHeight);

  // Back from a pushed screen the keyboard stays down: only the first appearance raises it.
  thread->view()->endEditing(true);
  push(std::make_shared<kit::ViewController>());
  driver().goBack();
  settle();
  clock().advance(1);
  EXPECT_FALSE(textView().isFirstResponder());
  EXPECT_DOUBLE_EQ(thread->commentSectionBottom(), 0);
}

TEST_F(CommentVCTest, RepliesAfterTheScreenIsGoneReachNobody) {
  signIn();
  HeldReply comments(json{{"status", "success"},
                          {"data", json::array({commentVCEntry("c-1", "u-9", 5, "late")})}});
  server().reply("/apis/getCommentsByPostId", comments.handler());
  std::weak_ptr<CommentVC> thread = push(std::make_shared<CommentVC>(post_));
  ASSERT_TRUE(server().waitForRequests(1));
  driver().goBack();
  settle();
  EXPECT_TRUE(released(thread));
  EXPECT_EQ(logged("CommentVC", "dispose"), 1);
  comments.release();
  queue().runFor(1);
  EXPECT_TRUE(post_->comments.empty());
}

}  // namespace
