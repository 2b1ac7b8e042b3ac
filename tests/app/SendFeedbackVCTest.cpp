/*
 * Drives the feedback screen through a simulated driver and a loopback server. The tests cover the
 * character cap and its counter, whitespace-only text, caret scrolling, and the saved draft in
 * tavlin::feedbackDraft. They also cover refusals before any request, the success, refusal and
 * timeout answers of /apis/saveFeedback, the client key that marks a resend, and an answer that
 * arrives after the screen has gone. The fixture's helpers find views by accessibility identifier,
 * and tap and shows settle before returning. A last test checks the placeholder text view on its
 * own.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Animation.hpp"
#include "platform/ui/Font.hpp"
#include "src/api/AppService.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/ui/KelbrinTextView.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::SendFeedbackVC;

class SendFeedbackVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Pushes a new screen each time. The returned pointer lets a test call the screen directly or
  // watch it be released.
  std::shared_ptr<SendFeedbackVC> open() { return push(std::make_shared<SendFeedbackVC>()); }

  kit::View& find(const char* identifier) { return *screen().find(By::identifier(identifier)); }
  kit::TextView& textView() {
    return static_cast<kit::TextView&>(find(SendFeedbackVC::kTextViewIdentifier));
  }
  // Visible after its fade has run.
  bool shows(const char* identifier) {
    settle();
    clock().advance(0.5);
    auto view = screen().find(By::identifier(identifier).includingHidden());
    return !view->isHidden() && view->alpha() > 0;
  }
  std::string counter() {
    return static_cast<kit::Label&>(find(SendFeedbackVC::kCounterIdentifier)).text();
  }
  void tap(const char* identifier) {
    screen().tap(By::identifier(identifier));
    settle();
  }
  // Types `text`, ends editing with Done, and sends it.
  void typeAndSend(const std::string& text) {
    screen().paste(textView(), text);
    tap(SendFeedbackVC::kDoneIdentifier);
    // The half second between Done and Send lets any fade started by Done run before Send is
    // tapped.
    clock().advance(0.5);
    tap(SendFeedbackVC::kSendIdentifier);
  }
};

TEST_F(SendFeedbackVCTest, TheCounterTurnsRedAtTheCapAndAnEditPastItIsRefusedWithAShake) {
  open();
  EXPECT_FALSE(shows(SendFeedbackVC::kCounterIdentifier));
  screen().paste(textView(), std::string(980, 'a'));
  EXPECT_TRUE(shows(SendFeedbackVC::kCounterIdentifier));
  EXPECT_TRUE(shows(SendFeedbackVC::kDoneIdentifier));
  EXPECT_FALSE(shows(SendFeedbackVC::kBackIdentifier));
  EXPECT_EQ(counter(), "980/1000");

  // Pasting 50 more would make 1030, past the cap of 1000. The whole paste is refused rather than
  // cut to 20, so the length stays at 980 and the counter gets one spring animation.
  screen().paste(textView(), std::string(50, 'b'));
  EXPECT_EQ(textView().text().size(), 980u);
  auto& label = find(SendFeedbackVC::kCounterIdentifier);
  ASSERT_EQ(label.runningAnimations().size(), 1u) << "the counter shakes";
  EXPECT_TRUE(label.runningAnimations()[0]->isSpring());

  struct Step {
    int typed;
    const char* counter;
    kit::Color colour;
  };
  // Typing 19 brings 980 to 999 in the normal colour, and one more reaches 1000 in the full
  // colour. The third step types again at the cap, and the counter stays at 1000 in the full
  // colour.
  for (const Step& step : {Step{19, "999/1000", SendFeedbackVC::kCounterColor},
                           Step{1, "1000/1000", SendFeedbackVC::kCounterFullColor},
                           Step{1, "1000/1000", SendFeedbackVC::kCounterFullColor}}) {
    screen().type(textView(), std::string(step.typed, 'c'));
    EXPECT_EQ(counter(), step.counter);
    EXPECT_EQ(static_cast<kit::Label&>(label).textColor(), step.colour);
  }
  // Characters, not bytes, count: a 4-byte emoji is one.
  screen().deleteBackward(textView(), 2);
  screen().paste(textView(), "\xF0\x9F\x91\x97");
  EXPECT_EQ(counter(), "999/1000");
  // Replacing that emoji (two UTF-16 units, one character) with two characters would make 1001.
  screen().type(textView(), "c");
  const std::string full = textView().text();
  // The range {998, 2} is in UTF-16 units. The 998 single-unit characters come before the emoji,
  // which fills the next two units.
  textView().setSelectedRange({998, 2});
  screen().paste(textView(), "xy");
  EXPECT_EQ(textView().text(), full);
  EXPECT_EQ(counter(), "1000/1000");
  // With the emoji still selected, replacing one character with one keeps the count at 1000, so
  // this paste goes through and the text changes.
  screen().paste(textView(), "x");
  EXPECT_EQ(counter(), "1000/1000") << "one character for one is allowed";
  EXPECT_NE(textView().text(), full);
}

TEST_F(SendFeedbackVCTest, OnlySpacesAndLineBreaksLeaveNoDraftAndNoSendButton) {
  open();
  // Done trims the spaces and line breaks away and leaves empty text. The send button therefore
  // stays hidden, Back shows, and no draft is kept.
  screen().paste(textView(), "  \n \n ");
  tap(SendFeedbackVC::kDoneIdentifier);
  EXPECT_EQ(textView().text(), "");
  EXPECT_FALSE(shows(SendFeedbackVC::kSendIdentifier));
  EXPECT_TRUE(shows(SendFeedbackVC::kBackIdentifier));
  EXPECT_FALSE(tavlin::feedbackDraft);
}

TEST_F(SendFeedbackVCTest, TheBoxFollowsTheCaretPastItsLastVisibleLine) {
  open();
  kit::TextView& box = textView();
  const auto caretInView = [&] {
    const kit::Rect caret = box.caretLineRect();
    const double top = box.contentOffset().y;
    return caret.minY() >= top && caret.maxY() <= top + box.bounds().height();
  };
  screen().type(box, "First line");
  // The caret is checked after every line, so a single keystroke that leaves it below the box
  // fails at that line and not only at the end.
  for (int line = 2; line <= 30; ++line) {
    screen().pressReturn(box);
    screen().type(box, "Line " + std::to_string(line));
    ASSERT_TRUE(caretInView()) << "after line " << line;
  }
  EXPECT_GT(box.contentOffset().y, 0);
  settle();
  EXPECT_TRUE(caretInView()) << "layout keeps it there";

  // Leaving and coming back to a long draft puts the caret, at its end, in view again.
  tap(SendFeedbackVC::kDoneIdentifier);
  // Scrolling back to the top before tapping means the later check passes only if the screen
  // scrolls to the caret when editing begins again.
  box.setContentOffset({0, 0});
  screen().tap(box);
  settle();
  EXPECT_TRUE(box.isEditing());
  EXPECT_TRUE(caretInView());
}

TEST_F(SendFeedbackVCTest, AnUnsentTextIsThereAgainWhenTheScreenReopens) {
  std::weak_ptr<SendFeedbackVC> first = open();
  // The leading spaces and the trailing line break are trimmed from the saved draft.
  screen().paste(textView(), "  Love the new lookbooks \n");
  tap(SendFeedbackVC::kDoneIdentifier);
  EXPECT_EQ(tavlin::feedbackDraft, "Love the new lookbooks");
  tap(SendFeedbackVC::kBackIdentifier);
  // Back must release the screen and log one dispose. The text that reappears therefore comes from
  // tavlin::feedbackDraft and not from the same screen kept alive.
  EXPECT_TRUE(released(first));
  EXPECT_EQ(logged("SendFeedbackVC", "dispose"), 1);

  open();
  EXPECT_EQ(textView().text(), "Love the new lookbooks");
  EXPECT_TRUE(shows(SendFeedbackVC::kSendIdentifier));
  // The placeholder stays hidden because the restored text is not empty.
  EXPECT_TRUE(
      screen().find(By::identifier("KelbrinTextView.placeholder").includingHidden())->isHidden());
}

TEST_F(SendFeedbackVCTest, EmptyTextAndNobodySignedInAreRefusedBeforeAnyRequest) {
  auto feedback = open();
  // The send button is hidden while the text is empty; its action still refuses.
  feedback->sendButtonTapped(static_cast<kit::Button&>(
      *screen().find(By::identifier(SendFeedbackVC::kSendIdentifier).includingHidden())));
  settle();
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->message(), SendFeedbackVC::kEmptyText);
  driver().tapAlertAction("OK");

  typeAndSend("Great app");
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->message(), SendFeedbackVC::kSignedOutText);
  driver().tapAlertAction("OK");
  // Neither refusal sends a request to the server, and the typed text is still kept as the draft.
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_EQ(tavlin::feedbackDraft, "Great app");
}

TEST_F(SendFeedbackVCTest, AcceptedFeedbackClearsTheTextAndTheDraft) {
  signIn("u-7");
  // The held reply keeps the request open, so the progress overlay can be checked while it waits.
  HeldReply reply(json{{"status", "success"}, {"message", "Thank you!"}});
  server().reply("/apis/saveFeedback", reply.handler());
  open();
  typeAndSend("Great app");
  EXPECT_TRUE(screen().exists(By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier)));
  reply.release();
  waitFor([&] {
    // The wait ends once something, here the thank-you alert, is presented over the navigation
    // controller.
    return driver().topMostPresented<kit::ViewController>() != navigation().shared_from_this();
  });
  settle();
  auto sent = onlyRequest().json();
  // client_key differs between sends, so it is only required to be present. It is then removed
  // before the rest of the body is compared exactly.
  EXPECT_FALSE(sent.value("client_key", "").empty());
  sent.erase("client_key");
  EXPECT_EQ(sent, (json{{"user_id", "u-7"}, {"message", "Great app"}}));
  EXPECT_EQ(driver().alert()->message(), "Thank you!");
  driver().tapAlertAction("OK");
  clock().advance(0.5);
  EXPECT_FALSE(tavlin::UIUtil::progressOverlay());
  EXPECT_EQ(textView().text(), "");
  EXPECT_FALSE(tavlin::feedbackDraft);
  EXPECT_FALSE(shows(SendFeedbackVC::kSendIdentifier));
}

TEST_F(SendFeedbackVCTest, FeedbackTakenWithoutAWordClearsTheTextAndShowsNoAlert) {
  signIn("u-7");
  server().reply("/apis/saveFeedback", json{{"status", "success"}});
  open();
  typeAndSend("Quiet thanks");
  ASSERT_TRUE(server().waitForRequests(1));
  // With no message in the reply there is no alert to wait for, so the test waits for the text to
  // clear instead.
  waitFor([&] { return textView().text().empty(); });
  settle();
  EXPECT_EQ(driver().topMostPresented<kit::ViewController>(), navigation().shared_from_this())
      << "no alert over the screen";
  EXPECT_FALSE(tavlin::feedbackDraft);
}

TEST_F(SendFeedbackVCTest, ARefusalOrATimeOutKeepsTheTextToSendAgain) {
  struct Case {
    const char* name;
    LoopbackServer::Reply reply;
    std::string message;
  };
  for (const Case& c :
       {Case{"refused", LoopbackServer::Reply::json({{"status", "fail"}, {"message", "Try later"}}),
             "Try later"},
        Case{"timed out", LoopbackServer::Reply::hang(),
             tavlin::AppService::kNetworkTimeoutText}}) {
    SCOPED_TRACE(c.name);
    signIn("u-7");
    // The draft is reset at the start of each case, so the second case's draft comes only from its
    // own typing.
    tavlin::feedbackDraft.reset();
    server().reply("/apis/saveFeedback", c.reply);
    const auto before = server().requestCount();
    open();
    typeAndSend("Keep this");
    ASSERT_TRUE(server().waitForRequests(before + 1));
    // Advancing the clock 50 seconds lets the hanging request reach the timeout text, while a
    // refused request is answered at once.
    if (c.message == tavlin::AppService::kNetworkTimeoutText)
      clock().advance(50);
    waitFor([&] { return !tavlin::UIUtil::progressOverlay(); });
    settle();
    EXPECT_EQ(driver().alert()->message(), c.message);
    driver().tapAlertAction("OK");
    EXPECT_EQ(textView().text(), "Keep this");
    EXPECT_EQ(tavlin::feedbackDraft, "Keep this");
    EXPECT_TRUE(shows(SendFeedbackVC::kSendIdentifier));
    // Going back at the end of each case lets the next case open a fresh screen.
    tap(SendFeedbackVC::kBackIdentifier);
  }
}

TEST_F(SendFeedbackVCTest, TextSentAgainAfterAFailureGoesUnderItsKeyAndNewTextUnderANewOne) {
  signIn("u-7");
  // Reads client_key from every request body the server received, in order, with an empty string
  // where the key is absent.
  const auto keys = [&] {
    std::vector<std::string> found;
    for (const auto& request : server().requests())
      found.push_back(json::parse(request.body).value("client_key", ""));
    return found;
  };
  const auto answered = [&](std::size_t requests) {
    ASSERT_TRUE(server().waitForRequests(requests));
    waitFor([&] { return !tavlin::UIUtil::progressOverlay() && driver().alert(); });
    driver().tapAlertAction("OK");
  };
  // The reply is lost, so the service may hold it: sent again, also from the screen opened anew,
  // it is the same feedback.
  server().reply("/apis/saveFeedback", LoopbackServer::Reply::hang());
  open();
  typeAndSend("Keep this");
  ASSERT_TRUE(server().waitForRequests(1));
  clock().advance(50);
  answered(1);
  tap(SendFeedbackVC::kBackIdentifier);
  open();
  server().reply("/apis/saveFeedback", json{{"status", "success"}, {"message", "Thank you!"}});
  // Send is tapped without typing, so the restored draft goes out under the key kept from the lost
  // reply.
  tap(SendFeedbackVC::kSendIdentifier);
  answered(2);
  // Taken: the same words are new feedback, and so are other words after a refusal.
  server().reply("/apis/saveFeedback", json{{"status", "fail"}, {"message", "Try later"}});
  typeAndSend("Keep this");
  answered(3);
  // The new words are appended to the text kept after the refusal, so the fourth send carries
  // "Keep this and this" under yet another key.
  typeAndSend(" and this");
  answered(4);
  EXPECT_EQ(textView().text(), "Keep this and this");

  const auto sent = keys();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_FALSE(sent[0].empty());
  EXPECT_EQ(sent[1], sent[0]);
  EXPECT_NE(sent[2], sent[0]);
  EXPECT_NE(sent[3], sent[2]);
}

TEST_F(SendFeedbackVCTest, AnAnswerAfterTheScreenIsGoneOnlyTakesTheOverlayAway) {
  signIn("u-7");
  HeldReply reply(json{{"status", "success"}, {"message", "Thank you!"}});
  server().reply("/apis/saveFeedback", reply.handler());
  std::weak_ptr<SendFeedbackVC> feedback = open();
  typeAndSend("Great app");
  ASSERT_TRUE(server().waitForRequests(1));
  // Popping without animation and then settling releases the screen while its request is still
  // held.
  navigation().popViewController(false);
  settle();
  EXPECT_TRUE(released(feedback));
  reply.release();
  waitFor([&] { return !tavlin::UIUtil::progressOverlay(); });
  settle();
  // Only the overlay goes: no alert is presented over the navigation controller.
  EXPECT_EQ(driver().topMostPresented<kit::ViewController>(), navigation().shared_from_this());
}

TEST_F(SendFeedbackVCTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty) {
  auto field = std::make_shared<tavlin::KelbrinTextView>(kit::Rect{20, 120, 300, 100});
  home()->view()->addSubview(field);
  field->setPlaceholder("Add a comment");
  const auto& label = field->placeholderLabel();
  EXPECT_TRUE(field->textChangedNotificationAdded());
  EXPECT_EQ(label->font(), (kit::Font{tavlin::KelbrinTextView::kItalicSystemFontName, 12}));
  // The placeholder sits 5 points in from the left and half the field's font size down.
  EXPECT_EQ(label->frame().origin, kit::Point(5, field->font().size / 2));
  EXPECT_EQ(label->textColor(), tavlin::KelbrinTextView::kDefaultPlaceholderColor);
  EXPECT_FALSE(label->isHidden());

  screen().type(*field, "Nice");
  EXPECT_TRUE(label->isHidden());
  screen().deleteBackward(*field, 4);
  EXPECT_FALSE(label->isHidden());
  field->setText("Set in code");
  EXPECT_TRUE(label->isHidden());

  // An unknown face name leaves the italic system font in place. A known name takes effect,
  // together with the new size.
  field->setPhFontName("No-Such-Face");
  EXPECT_EQ(label->font().name, tavlin::KelbrinTextView::kItalicSystemFontName);
  field->setPhFontName("AvenirNext-Medium");
  field->setPhFontSize(14);
  EXPECT_EQ(label->font(), (kit::Font{"AvenirNext-Medium", 14}));

  // A positive corner radius turns clipping on, and zero turns it off again.
  field->setCornerRadius(8);
  EXPECT_TRUE(field->clipsToBounds());
  field->setCornerRadius(0);
  EXPECT_FALSE(field->clipsToBounds());
}

}  // namespace
