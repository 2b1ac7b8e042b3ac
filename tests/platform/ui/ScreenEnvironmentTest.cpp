/*
 * Tests a screen that loads its text over HTTP when it appears, against the environment's test
 * server. GreetingScreen sends a GET in viewWillAppear and sets a ten-second give-up task; both
 * the reply handler and the give-up task are wrapped by a CallbackScope, and the give-up is
 * cancelled on a reply and in the destructor. Replies counts a delivery by the HTTP client apart
 * from a reply the screen took in, so a late reply can be told from one the screen acted on. One
 * test shows the reply's text; the other closes the screen while its reply is held and checks that
 * the screen is released, its timer gone, and the late reply delivered but not taken.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/CallbackScope.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Label.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;

// What became of the replies: delivered by the HTTP client, and taken in by the screen.
struct Replies {
  int delivered = 0;
  int taken = 0;
};

// Loads a greeting when it first appears and shows it; gives up after ten seconds.
class GreetingScreen : public kit::ViewController {
 public:
  static constexpr char kLabelIdentifier[] = "GreetingScreen.label";

  GreetingScreen(std::string url, Replies& replies) : url_(std::move(url)), replies_(replies) {}
  // Cancelling here is what leaves no pending task once the screen is closed.
  ~GreetingScreen() override { giveUp_.cancel(); }

  void viewDidLoad() override {
    ViewController::viewDidLoad();
    label_ = std::make_shared<kit::Label>();
    label_->accessibilityIdentifier = kLabelIdentifier;
    view()->addSubview(label_);
  }
  void viewWillAppear(bool animated) override {
    ViewController::viewWillAppear(animated);
    kit::HttpClient::shared()
        ->request(url_, kit::HttpMethod::get, std::nullopt, {})
        ->responseJSON(
            [&replies = replies_, show = scope_.wrap([this](const kit::JsonResult& result) {
              ++replies_.taken;
              giveUp_.cancel();
              // A failure shows "failed"; a reply without a "text" key shows an empty string.
              label_->setText(result.isSuccess() ? result.value()->value("text", "")
                                                 : std::string("failed"));
            })](const kit::JsonResult& result) {
              ++replies.delivered;
              show(result);
            });
    giveUp_ =
        kit::MainQueue::main().asyncAfter(10, scope_.wrap([this] { label_->setText("gave up"); }));
  }

 private:
  std::string url_;
  Replies& replies_;
  std::shared_ptr<kit::Label> label_;
  kit::TaskHandle giveUp_;
  // Members are destroyed in reverse order, so scope_ goes first, before the label and task its
  // wrapped callbacks use.
  kit::CallbackScope scope_;  // last
};

class ScreenEnvironmentTest : public support::ScreenTestEnvironment<> {
 protected:
  Replies replies;
};

TEST_F(ScreenEnvironmentTest, AScreenShowsItsReply) {
  server().reply("/greeting", json{{"text", "hello"}});
  push(std::make_shared<GreetingScreen>(server().url("/greeting"), replies));
  waitFor([&] { return replies.taken == 1; });
  EXPECT_EQ(screen().find(support::By::identifier(GreetingScreen::kLabelIdentifier))->visibleText(),
            "hello");
}

TEST_F(ScreenEnvironmentTest, AReplyAfterTheScreenClosedReachesNobodyAndTheScreenGoesAtOnce) {
  // The held reply keeps the request in flight until release, so the screen can be closed first.
  HeldReply reply(json{{"text", "too late"}});
  server().reply("/greeting", reply.handler());
  std::weak_ptr<GreetingScreen> greeting =
      push(std::make_shared<GreetingScreen>(server().url("/greeting"), replies));
  // Waits until the request reached the server before going back.
  ASSERT_TRUE(server().waitForRequests(1));

  driver().goBack();
  settle();
  EXPECT_TRUE(released(greeting)) << "the request in flight does not hold the screen";
  EXPECT_EQ(pendingTasks(), 0u) << "its time-out went with it";

  reply.release();
  waitFor([&] { return replies.delivered == 1; });
  EXPECT_EQ(replies.taken, 0);
  // The late reply changes nothing: home stays on top.
  EXPECT_EQ(navigation().topViewController(), home());
}

}  // namespace
