/*
 * Tests the authentication service against the loopback server: canned replies for each endpoint
 * are matched to the completion values, messages or delegate answers they must produce, covering
 * the exact, case-sensitive "success" status, transport failures and the 50-second time-out with
 * its late reply dropped. The fixture's record overloads turn a results vector into either
 * completion type, and answer sets the reply, makes one call, waits for a completion and drains
 * the queue before requiring exactly one. Availability checks report through delegates held
 * weakly, and one test saves the signed-in user and reloads it after kit::resetAll.
 */
#include "src/api/AuthenticationService.hpp"

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Resets.hpp"
#include "src/api/ApiRequest.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using tavlin::ApiError;
using tavlin::AuthenticationService;
using tavlin::Availability;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;

// Time-out text for password sign-in; kRefusal below is what every unusable sign-in reply, and a
// transport failure, turns into.
constexpr char kSignInTimeout[] =
    "Unable to sign in at the moment please make sure you have internet connection and try later";
constexpr char kRefusal[] = "Unable to sign in at the moment please try later";

// What a sign-in or sign-up completion received.
struct AccountResult {
  // Set only for a transport failure, such as a dropped connection.
  std::optional<ApiError> error;
  std::optional<std::string> message;
  bool success = false;
  // The response object of a successful reply, handed on as received.
  std::optional<json> record;
};

// What a (success, message) completion received.
struct FlagResult {
  bool success = false;
  std::optional<std::string> message;
  bool operator==(const FlagResult&) const = default;
};

class AuthenticationServiceTest : public support::ApiTestEnvironment {
 protected:
  // Overloaded on the vector type, so answer<Result> picks the completion matching Result; the
  // lambda holds a reference, so the vector must outlive every completion of the call.
  AuthenticationService::SignInCompletion record(std::vector<AccountResult>& into) {
    return [&into](std::optional<ApiError> error, std::optional<std::string> message, bool success,
                   std::optional<json> record) {
      into.push_back({std::move(error), std::move(message), success, std::move(record)});
    };
  }
  AuthenticationService::SuccessMessageCompletion record(std::vector<FlagResult>& into) {
    return [&into](bool success, std::optional<std::string> message) {
      into.push_back({success, std::move(message)});
    };
  }

  // Answers `path` with `reply`, makes one call and returns its single completion.
  template <class Result, class Call>
  Result answer(const std::string& path, Reply reply, Call call) {
    server().reply(path, std::move(reply));
    std::vector<Result> results;
    call(record(results));
    waitFor([&] { return !results.empty(); });
    // Running the queue after the first completion lets a second, unexpected completion show up
    // before the count is checked.
    queue().runUntilIdle();
    EXPECT_EQ(results.size(), 1u);
    // With no completion a default Result is returned, so callers never read from an empty vector.
    return results.empty() ? Result{} : results.front();
  }
};

// The password travels as text in the JSON body, yet no log entry contains it; the last entry is
// the reply log under the method's label.
TEST_F(AuthenticationServiceTest, PasswordSignInSendsTextCredentialsAndNeverLogsThePassword) {
  const auto result = answer<AccountResult>(
      "/apis/signin",
      Reply::json({{"status", "success"}, {"response", {{"id", "7"}, {"username", "ada"}}}}),
      [](auto completion) { AuthenticationService::signInWith("ada", "s3cret!pw", completion); });

  EXPECT_EQ(onlyRequest().json(), (json{{"username", "ada"}, {"password", "s3cret!pw"}}));
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.record, (json{{"id", "7"}, {"username", "ada"}}));
  EXPECT_FALSE(result.message);
  EXPECT_FALSE(result.error);
  for (const auto& entry : logEntries())
    EXPECT_EQ(entry.message.find("s3cret!pw"), std::string::npos) << entry.message;
  EXPECT_EQ(logEntries().back().message.rfind("sign in reponse: ", 0), 0u);
  EXPECT_EQ(logEntries().back().label, "signInWith(identifier:password:completion:)");
}

// A fail reply gives the username error, or the password error when the username one is not text;
// anything else unusable, a capitalised "Success", a non-object response or a non-object reply
// included, gives kRefusal with no error, for password and guest sign-in alike.
TEST_F(AuthenticationServiceTest, SignInRepliesBecomeMessages) {
  struct Case {
    json reply;
    std::string message;
  };
  const Case cases[] = {
      {{{"status", "fail"}, {"errors", {{"username", "No such user"}, {"password", "Wrong"}}}},
       "No such user"},
      {{{"status", "fail"}, {"errors", {{"username", 3}, {"password", "Wrong password"}}}},
       "Wrong password"},
      {{{"status", "fail"}, {"errors", "bad"}}, kRefusal},
      {{{"status", "fail"}}, kRefusal},
      {{{"status", "Success"}, {"response", {{"id", "7"}}}}, kRefusal},
      {{{"status", "success"}, {"response", "7"}}, kRefusal},
      {json::array({"success"}), kRefusal},
  };
  for (const auto& c : cases) {
    for (bool guest : {false, true}) {
      const auto result =
          answer<AccountResult>(guest ? "/guest/apis/guestSignin" : "/apis/signin",
                                Reply::json(c.reply), [guest](auto completion) {
                                  if (guest)
                                    AuthenticationService::signInWithNoUser("DEVICE-1", completion);
                                  else
                                    AuthenticationService::signInWith("ada", "pw", completion);
                                });
      EXPECT_EQ(result.message, c.message) << c.reply << (guest ? " (guest)" : "");
      EXPECT_FALSE(result.success);
      EXPECT_FALSE(result.record);
      EXPECT_FALSE(result.error);
    }
  }
}

// Guest sign-in goes under the guest address set by the fixture, and its body holds only the
// device id.
TEST_F(AuthenticationServiceTest, GuestSignInGoesToTheGuestAddressWithTheDeviceId) {
  const auto result = answer<AccountResult>(
      "/guest/apis/guestSignin", Reply::json({{"status", "success"}, {"response", {{"id", "g1"}}}}),
      [](auto completion) { AuthenticationService::signInWithNoUser("DEVICE-1", completion); });

  const auto sent = onlyRequest();
  EXPECT_EQ(sent.path, "/guest/apis/guestSignin");
  EXPECT_EQ(sent.json(), (json{{"device_id", "DEVICE-1"}}));
  EXPECT_TRUE(result.success);
}

// A dropped connection hands on the client's transport-domain error, with the refusal text as the
// message.
TEST_F(AuthenticationServiceTest, SignInTransportFailurePassesTheClientsErrorOn) {
  const auto result = answer<AccountResult>("/apis/signin", Reply::drop(), [](auto completion) {
    AuthenticationService::signInWith("ada", "pw", completion);
  });

  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->domain, ApiError::kTransportDomain);
  EXPECT_EQ(result.message, kRefusal);
  EXPECT_FALSE(result.success);
}

// The held reply is let go only after the clock passes the watchdog, so the single completion is
// the time-out text with no error, and the reply that arrives later is only logged as late under
// the method's label.
TEST_F(AuthenticationServiceTest, SignInTimesOutOnceAndDropsTheLateReply) {
  HeldReply held(json{{"status", "success"}, {"response", {{"id", "7"}}}});
  server().reply("/apis/signin", held.handler());
  std::vector<AccountResult> results;

  AuthenticationService::signInWith("ada", "pw", record(results));
  ASSERT_TRUE(server().waitForRequests(1));
  clock().advance(50);
  held.release();
  // The late-reply log is the only sign that the released reply has been handled.
  waitFor([&] { return logged(tavlin::ApiRequest::kLateReplyText) == 1; });

  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].message, kSignInTimeout);
  EXPECT_FALSE(results[0].success);
  EXPECT_FALSE(results[0].error);
  EXPECT_EQ(
      logged(tavlin::ApiRequest::kLateReplyText, "signInWith(identifier:password:completion:)"), 1);
}

// The sign-in screen keeps the account it was handed; it must come back after a restart.
TEST_F(AuthenticationServiceTest, AccountFromASignInSurvivesARestart) {
  const auto result = answer<AccountResult>(
      "/apis/signin",
      Reply::json({{"status", "success"},
                   {"response", {{"id", "7"}, {"username", "ada"}, {"email", "a@b.c"}}}}),
      [](auto completion) { AuthenticationService::signInWith("ada", "pw", completion); });
  ASSERT_TRUE(result.record);
  // The user is built from the record the completion handed back, as the sign-in screen would do.
  auto user = tavlin::User::make((*result.record)["id"], (*result.record)["username"]);
  user->email = (*result.record)["email"];
  tavlin::currentUser = user;
  tavlin::saveCurrentUser(user);

  kit::resetAll();  // a new launch: memory gone, user defaults read from the file again
  // The reset clears currentUser, so the values checked below can only come from what
  // saveCurrentUser stored.
  ASSERT_FALSE(tavlin::currentUser);
  auto restored = tavlin::loadCurrentUser();

  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->id, "7");
  EXPECT_EQ(restored->username, "ada");
  EXPECT_EQ(restored->email, "a@b.c");
}

// Tags each answer with its kind and the checked text, so one vector can hold the answers of both
// checks.
class Checker : public tavlin::EmailCheckDelegate, public tavlin::UsernameCheckDelegate {
 public:
  void didCheckEmail(const std::string& email, Availability availability) override {
    answers.emplace_back("email:" + email, availability);
  }
  void didCheckUsername(const std::string& username, Availability availability) override {
    answers.emplace_back("username:" + username, availability);
  }
  std::vector<std::pair<std::string, Availability>> answers;
};

// Only the exact status "success" means available and "fail" unavailable; a capitalised status, an
// empty object, a bare JSON string and a dropped connection all mean unknown.
TEST_F(AuthenticationServiceTest, AvailabilityChecksReportToTheirDelegates) {
  auto checker = std::make_shared<Checker>();
  AuthenticationService::emailCheckDelegate = checker;
  AuthenticationService::usernameCheckDelegate = checker;
  struct Case {
    Reply reply;
    Availability expected;
  };
  const Case cases[] = {
      {Reply::json({{"status", "success"}}), Availability::available},
      {Reply::json({{"status", "fail"}}), Availability::unavailable},
      {Reply::json({{"status", "Success"}}), Availability::unknown},
      {Reply::json(json::object()), Availability::unknown},
      {Reply::raw("\"success\"", 200, "application/json"), Availability::unknown},
      {Reply::drop(), Availability::unknown},
  };
  for (const auto& c : cases) {
    checker->answers.clear();
    server().reply("/apis/checkEmailAddress", c.reply);
    server().reply("/apis/checkUsername", c.reply);
    AuthenticationService::checkEmailExistence("a@b.c");
    // The leading space is kept: the delegate hears the username exactly as passed.
    AuthenticationService::checkUsernameExistence(" ada");
    waitFor([&] { return checker->answers.size() == 2; });
    // The two replies can be handled in either order, so the answers are sorted before comparing.
    std::sort(checker->answers.begin(), checker->answers.end());
    EXPECT_EQ(checker->answers, (std::vector<std::pair<std::string, Availability>>{
                                    {"email:a@b.c", c.expected}, {"username: ada", c.expected}}));
  }
  const auto sent = server().requests();
  // The first request's body holds a single field.
  EXPECT_EQ(sent.front().json().size(), 1u);
  EXPECT_GE(logged("rawdata: {\"status\":\"success\"}", "checkUsernameExistence(_:)"), 1);
}

// A time-out reports unknown to the email delegate; a delegate whose owner is gone gets nothing.
TEST_F(AuthenticationServiceTest, AvailabilityTimeOutIsUnknownAndAGoneScreenHearsNothing) {
  auto checker = std::make_shared<Checker>();
  AuthenticationService::emailCheckDelegate = checker;
  HeldReply held(json{{"status", "success"}});
  server().reply("/apis/checkEmailAddress", held.handler());

  AuthenticationService::checkEmailExistence("a@b.c");
  ASSERT_TRUE(server().waitForRequests(1));
  clock().advance(50);
  ASSERT_EQ(checker->answers.size(), 1u);
  EXPECT_EQ(checker->answers[0].second, Availability::unknown);
  held.release();

  server().reply("/apis/checkUsername", json{{"status", "success"}});
  AuthenticationService::usernameCheckDelegate = checker;
  AuthenticationService::checkUsernameExistence("ada");
  // With the only shared_ptr released, the weak delegate expires while the username reply is still
  // on its way.
  checker.reset();  // the sign-up screen closes before the answer
  waitFor(
      [&] { return server().requestCount() == 2 && logged("rawdata: {\"status\":\"success\"}"); });
  // The queue is drained so any delegate call the reply would make has run before the check.
  queue().runUntilIdle();
  EXPECT_TRUE(AuthenticationService::usernameCheckDelegate.expired());
}

// Conversion is case-sensitive: "Available" gives no value.
TEST(AvailabilityTest, RawValues) {
  EXPECT_EQ(tavlin::rawValue(Availability::unavailable), "unavailable");
  EXPECT_EQ(tavlin::availabilityFromRawValue("available"), Availability::available);
  EXPECT_EQ(tavlin::availabilityFromRawValue("unknown"), Availability::unknown);
  EXPECT_FALSE(tavlin::availabilityFromRawValue("Available"));
}

// A fail reply joins its text errors one per line, email before username, skipping non-text ones,
// and gives the refusal text when none is text; fail without errors, a non-text status, success
// without a response and a non-object reply give an empty message; only success with a response
// brings a record.
TEST_F(AuthenticationServiceTest, SignUpRepliesBecomeMessages) {
  constexpr char kSignUpTimeout[] =
      "Unable to sign up at the moment, please make sure you have internet connection and try "
      "later";
  struct Case {
    Reply reply;
    std::optional<std::string> message;
    bool success;
  };
  const Case cases[] = {
      {Reply::json({{"status", "fail"},
                    {"errors", {{"username", "Name taken"}, {"email", "Mail taken"}, {"x", 1}}}}),
       "Mail taken\nName taken", false},
      {Reply::json({{"status", "fail"}, {"errors", {{"username", 1}}}}),
       "Unable to sign up at the moment please try later", false},
      {Reply::json({{"status", "fail"}}), "", false},
      {Reply::json({{"status", 1}}), "", false},
      {Reply::json({{"status", "success"}}), "", false},
      {Reply::raw("[]", 200, "application/json"), "", false},
      {Reply::json({{"status", "success"}, {"response", {{"id", "9"}}}}), std::nullopt, true},
  };
  for (const auto& c : cases) {
    const auto result = answer<AccountResult>("/apis/signup", c.reply, [](auto completion) {
      AuthenticationService::signUpWith({{"username", "ada"}, {"email", "a@b.c"}}, completion);
    });
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.success, c.success);
    EXPECT_EQ(result.record.has_value(), c.success);
    EXPECT_FALSE(result.error);
  }
  // The body is the field map exactly as passed to signUpWith.
  EXPECT_EQ(server().requests().front().json(), (json{{"username", "ada"}, {"email", "a@b.c"}}));

  // A drop brings the transport error together with an empty message.
  const auto dropped = answer<AccountResult>("/apis/signup", Reply::drop(), [](auto completion) {
    AuthenticationService::signUpWith({{"username", "ada"}}, completion);
  });
  EXPECT_TRUE(dropped.error);
  EXPECT_EQ(dropped.message, "") << "an empty text, not none";

  // A hanging sign-up gives its own time-out text once the clock passes 50 seconds.
  server().reply("/apis/signup", Reply::hang());
  std::vector<AccountResult> results;
  AuthenticationService::signUpWith({{"username", "ada"}}, record(results));
  clock().advance(50);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].message, kSignUpTimeout);
}

// success is true only for the exact "success" status, the service's message is passed on whatever
// the status, and a drop gives neither.
TEST_F(AuthenticationServiceTest, ExtraInfoReportsTheExactStatusAndTheMessage) {
  struct Case {
    Reply reply;
    FlagResult expected;
  };
  const Case cases[] = {
      {Reply::json({{"status", "success"}, {"message", "Saved"}}), {true, "Saved"}},
      {Reply::json({{"status", "Success"}, {"message", "Saved"}}), {false, "Saved"}},
      {Reply::json({{"status", "fail"}}), {false, std::nullopt}},
      {Reply::drop(), {false, std::nullopt}},
  };
  for (const auto& c : cases) {
    const auto result = answer<FlagResult>("/apis/signupExtra", c.reply, [](auto completion) {
      AuthenticationService::saveSignUpExtraInfo({{"gender", "f"}, {"user_id", "7"}}, completion);
    });
    EXPECT_EQ(result, c.expected);
  }
  EXPECT_EQ(logged("save sign up extra info response: ", "tmp-log"), 1) << "the dropped reply";

  // A hanging request completes with the save-info time-out text.
  server().reply("/apis/signupExtra", Reply::hang());
  std::vector<FlagResult> results;
  AuthenticationService::saveSignUpExtraInfo({{"user_id", "7"}}, record(results));
  clock().advance(50);
  EXPECT_EQ(results, (std::vector<FlagResult>{
                         {false,
                          "Unable to save info at the moment, please make sure you have internet "
                          "connection and try later"}}));
}

// For a reset, success passes on the service's message while any other status gives the fixed
// refusal text instead; for deletAccount, success brings no message, a refusal and a drop each
// bring their own text.
TEST_F(AuthenticationServiceTest, PasswordResetAndAccountDeletionTexts) {
  const auto reset = [](auto completion) {
    AuthenticationService::resetPassword("a@b.c", completion);
  };
  const auto remove = [](auto completion) { AuthenticationService::deletAccount("7", completion); };
  EXPECT_EQ(
      answer<FlagResult>("/apis/forgotPassword",
                         Reply::json({{"status", "success"}, {"message", "Mail sent"}}), reset),
      (FlagResult{true, "Mail sent"}));
  EXPECT_EQ(answer<FlagResult>("/apis/forgotPassword",
                               Reply::json({{"status", "fail"}, {"message", "Unknown"}}), reset),
            (FlagResult{false, AuthenticationService::kResetPasswordRefusalText}));
  EXPECT_EQ(answer<FlagResult>("/apis/forgotPassword", Reply::drop(), reset),
            (FlagResult{false, std::nullopt}));
  // The first forgotPassword request sent only the email.
  EXPECT_EQ(server().requests().front().json(), (json{{"email", "a@b.c"}}));

  EXPECT_EQ(answer<FlagResult>("/apis/deleteUser", Reply::json({{"status", "success"}}), remove),
            (FlagResult{true, std::nullopt}));
  EXPECT_EQ(answer<FlagResult>("/apis/deleteUser", Reply::json({{"status", "error"}}), remove),
            (FlagResult{false, AuthenticationService::kDeleteAccountRefusalText}));
  EXPECT_EQ(answer<FlagResult>("/apis/deleteUser", Reply::drop(), remove),
            (FlagResult{false, AuthenticationService::kDeleteAccountFailureText}));
  // The last request, a deleteUser, sent only the user id.
  EXPECT_EQ(server().requests().back().json(), (json{{"user_id", "7"}}));

  server().reply("/apis/forgotPassword", Reply::hang());
  server().reply("/apis/deleteUser", Reply::hang());
  std::vector<FlagResult> results;
  AuthenticationService::resetPassword("a@b.c", record(results));
  AuthenticationService::deletAccount("7", record(results));
  clock().advance(50);
  // Both time-outs fire on the same clock advance, so they are sorted by message before comparing.
  std::sort(results.begin(), results.end(),
            [](const auto& a, const auto& b) { return a.message < b.message; });
  EXPECT_EQ(results, (std::vector<FlagResult>{
                         {false, AuthenticationService::kResetPasswordTimeoutText},
                         {false,
                          "Unable to delete account at the moment, please make sure you have "
                          "internet connection and try later"}}));
}

}  // namespace
