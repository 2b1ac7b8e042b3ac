/*
 * Checks ApiRequest's send and upload, the ApiReply reader and TimeoutText against a loopback
 * server, a controlled clock and a controlled queue. The fixture's `send` posts to a single probe
 * path. It appends each reply to `replies` and counts time-out callbacks in `timeouts`, and
 * `settled` adds the two, so every request is expected to settle once, either way. Tests script or
 * hold replies, advance the clock past the watchdog, and count log lines filed under the request's
 * label. The ApiReply tests need no server: they build replies directly from JSON or from a
 * transport failure.
 */
#include "src/api/ApiRequest.hpp"

#include <optional>
#include <string>
#include <vector>

#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using tavlin::AddRemoveResult;
using tavlin::AddRemoveStatus;
using tavlin::ApiReply;
using tavlin::ApiRequest;
using tavlin::UserGate;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;

// Passed as the label of every request; the tests count log lines filed under it.
constexpr char kLabel[] = "probe(completion:)";

// A reply that parsed as the given JSON, without going through the network.
ApiReply replyOf(json value) {
  return ApiReply(kit::JsonResult::success(std::move(value)));
}

// A reply whose transport failed; its text "refused" shows up in the log description below.
ApiReply transportFailure() {
  return ApiReply(kit::JsonResult::failure({kit::HttpError::Kind::cannotConnect, 7, "refused"}));
}

// Stands in for an endpoint function: records what each handler was given.
class ApiRequestTest : public support::ApiTestEnvironment {
 protected:
  // Returns what ApiRequest::send returns: false when the gate stops the request. The skip warning
  // is the line logged when a required user is missing.
  bool send(std::optional<json> parameters, UserGate gate = UserGate::none) {
    return ApiRequest::send(
        {.url = tavlin::ApiConfig::serviceURL("/apis/probe"),
         .parameters = std::move(parameters),
         .gate = gate,
         .label = kLabel,
         .skipWarning = "use id is nil, skip..."},
        [this](const ApiReply& reply) { replies.push_back(reply); }, [this] { ++timeouts; });
  }
  // A reply and a time-out both count, so a request that settles twice shows as 2.
  int settled() const { return static_cast<int>(replies.size()) + timeouts; }

  std::vector<ApiReply> replies;
  int timeouts = 0;
};

// fields() builds what the JSON library's own object list builds, whatever the values.
TEST(ApiRequestFieldsTest, BuildsTheObjectTheJsonLibraryBuildsFromTheSamePairs) {
  const std::string key = "item_id";
  const json nested = {{"a", 1}, {"b", {true, nullptr}}};
  const std::vector<std::string> names = {"coat", "hat"};
  struct Case {
    const char* what;
    json built;
    json expected;
  };
  const Case cases[] = {
      {"none", ApiRequest::fields({}), json::object()},
      {"one pair stays an object", ApiRequest::fields({{"offset", 20}}),
       json::object({{"offset", 20}})},
      {"a pair of texts", ApiRequest::fields({{"keyword", "coat"}}),
       json::object({{"keyword", "coat"}})},
      {"kinds", ApiRequest::fields({{"n", -3}, {"b", false}, {"z", nullptr}, {"d", 0.5}}),
       json::object({{"n", -3}, {"b", false}, {"z", nullptr}, {"d", 0.5}})},
      {"a name held in a text", ApiRequest::fields({{key, "i-9"}}), json::object({{key, "i-9"}})},
      {"lists and objects", ApiRequest::fields({{"ids", {1, 2}}, {"o", nested}, {"names", names}}),
       json::object({{"ids", {1, 2}}, {"o", nested}, {"names", names}})},
      {"a name twice keeps the first", ApiRequest::fields({{"k", 1}, {"k", 2}}),
       json::object({{"k", 1}, {"k", 2}})},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.built.is_object()) << c.what;
    EXPECT_EQ(c.built, c.expected) << c.what;
    EXPECT_EQ(c.built.dump(), c.expected.dump()) << c.what;
  }
  // Building fields from `nested` left it unchanged.
  EXPECT_EQ(nested, (json{{"a", 1}, {"b", {true, nullptr}}})) << "values given by name are copied";
}

TEST_F(ApiRequestTest, PostsTypedJsonBodyWithTheTokenHeaderOnly) {
  server().reply("/apis/probe", json{{"status", "success"}});

  // The timestamp goes as a string and must arrive as one, even though its text looks like a
  // number.
  ASSERT_TRUE(send(
      ApiRequest::fields({{"offset", 20}, {"keyword", "coat"}, {"timestamp", "1700000000.0"}})));
  waitFor([&] { return settled() == 1; });

  const auto sent = onlyRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/apis/probe");
  EXPECT_EQ(sent.header("GlobalToken"), kToken);
  EXPECT_FALSE(sent.header("Cookie"));
  // The body must equal its own re-dump, so it is compact with no added spaces.
  EXPECT_EQ(sent.body, sent.json().dump()) << "compact";
  EXPECT_TRUE(sent.json()["offset"].is_number_integer());
  EXPECT_TRUE(sent.json()["keyword"].is_string());
  EXPECT_TRUE(sent.json()["timestamp"].is_string());
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].passesExactStatusTest());
}

TEST_F(ApiRequestTest, TheTokenComesFromItsSetting) {
  server().reply("/apis/probe", json{{"status", "success"}});
  // The header is read from this setting, so a changed setting shows on the next request.
  kit::Settings::shared().set(tavlin::ApiConfig::kTokenSetting, "Other0token");

  send(std::nullopt);

  EXPECT_EQ(onlyRequest().header("GlobalToken"), "Other0token");
}

TEST_F(ApiRequestTest, RequestWithoutParametersSendsNoBody) {
  server().reply("/apis/probe", json{{"status", "success"}});

  // No parameters means an empty body, not "null" or "{}".
  send(std::nullopt);
  waitFor([&] { return settled() == 1; });

  EXPECT_EQ(onlyRequest().body, "");
}

TEST_F(ApiRequestTest, OptionalUserGateAddsUserIdOnlyWhenSignedIn) {
  server().reply("/apis/probe", json{{"status", "success"}});
  // Three sends: one signed out with a keyword, then, once signed in, one with a keyword and one
  // with no parameters.
  send(ApiRequest::Parameters::object({{"keyword", "coat"}}), UserGate::optionalUser);
  signIn("u-7");
  send(ApiRequest::Parameters::object({{"keyword", "coat"}}), UserGate::optionalUser);
  send(std::nullopt, UserGate::optionalUser);
  waitFor([&] { return settled() == 3; });

  auto requests = server().requests();
  ASSERT_EQ(requests.size(), 3u);
  std::vector<json> bodies;
  for (const auto& request : requests)
    bodies.push_back(request.body.empty() ? json() : request.json());
  // Arrival order is not fixed, so the bodies are sorted before comparing. With no parameters, a
  // signed-in person's id alone becomes the body.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<json>{json{{"keyword", "coat"}},
                                       json{{"keyword", "coat"}, {"user_id", "u-7"}},
                                       json{{"user_id", "u-7"}}}));
}

TEST_F(ApiRequestTest, RequiredUserGateSendsNothingAndSettlesAtOnceWithNobodySignedIn) {
  server().reply("/apis/probe", json{{"status", "success"}});

  EXPECT_FALSE(
      send(ApiRequest::Parameters::object({{"designer_id", "d1"}}), UserGate::requiredUser));
  // With nobody signed in the time-out handler runs before `send` returns, and `send` returns
  // false.
  EXPECT_EQ(timeouts, 1) << "the time-out values, before send returns";
  // Sixty seconds pass with no watchdog firing, since none was armed.
  clock().advance(60);
  queue().runUntilIdle();

  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_EQ(settled(), 1) << "once: the watchdog was never armed";
  EXPECT_EQ(logged("use id is nil, skip...", kLabel), 1);

  signIn("u-9");
  EXPECT_TRUE(
      send(ApiRequest::Parameters::object({{"designer_id", "d1"}}), UserGate::requiredUser));
  // Once signed in, the same request goes out with user_id added.
  EXPECT_EQ(onlyRequest().json(), (json{{"designer_id", "d1"}, {"user_id", "u-9"}}));
}

TEST_F(ApiRequestTest, ReplyAt49SecondsIsHandledAndTheWatchdogStaysQuiet) {
  HeldReply held(json{{"status", "success"}, {"message", "on time"}});
  server().reply("/apis/probe", held.handler());

  send(std::nullopt);
  ASSERT_TRUE(server().waitForRequests(1));
  // 49 seconds in, nothing has settled yet.
  clock().advance(49);
  EXPECT_EQ(settled(), 0);
  held.release();
  waitFor([&] { return settled() == 1; });
  // Now 51 seconds in. The reply was already handled, so the watchdog adds no time-out and nothing
  // logs a late reply.
  clock().advance(2);
  queue().runUntilIdle();

  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].message(), "on time");
  EXPECT_EQ(timeouts, 0);
  EXPECT_EQ(logged(ApiRequest::kLateReplyText), 0);
}

TEST_F(ApiRequestTest, ReplyAfterTheWatchdogIsLoggedAndDropped) {
  HeldReply held(json{{"status", "success"}});
  server().reply("/apis/probe", held.handler());

  send(std::nullopt);
  ASSERT_TRUE(server().waitForRequests(1));
  // Together with the test above, this puts the watchdog's limit after 49.9 s and no later than 51
  // s.
  clock().advance(49.9);
  EXPECT_EQ(timeouts, 0);
  clock().advance(1.1);  // 51 s
  // The watchdog fires during the clock advance itself.
  EXPECT_EQ(timeouts, 1);
  held.release();
  waitFor([&] { return logged(ApiRequest::kLateReplyText) == 1; });
  queue().runUntilIdle();

  EXPECT_EQ(logged(ApiRequest::kLateReplyText, kLabel), 1);
  // The late reply is logged at trace level and never reaches the reply handler.
  EXPECT_EQ(logEntries().back().level, kelbrin::Log::Level::trace);
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(settled(), 1);
}

TEST_F(ApiRequestTest, NothingOfASessionThatEndedRunsItsHandlers) {
  HeldReply answered(json{{"status", "success"}}), uploaded(json{{"status", "success"}});
  server().reply("/apis/probe", answered.handler());
  server().reply("/apis/slow", Reply::hang());
  server().reply("/apis/upload", uploaded.handler());
  signIn("u-1");
  // Three requests are left in flight: an answered probe, a hanging one and an upload.
  send(std::nullopt, UserGate::optionalUser);
  ApiRequest::send(
      {.url = tavlin::ApiConfig::serviceURL("/apis/slow"), .label = kLabel},
      [this](const ApiReply& reply) { replies.push_back(reply); }, [this] { ++timeouts; });
  ApiRequest::upload({.url = tavlin::ApiConfig::serviceURL("/apis/upload"),
                      .label = kLabel,
                      .fields = {{"user_id", "u-1"}}},
                     [this](const ApiReply& reply) { replies.push_back(reply); });
  waitFor([&] { return server().requestCount() == 3; });  // the form is encoded first

  tavlin::endSession();
  answered.release();
  uploaded.release();
  // Of these, only the probe and the upload get answers; each is logged as skipped because the
  // session ended.
  waitFor([&] { return logged("skip database response, reason: session ended.", kLabel) == 2; });
  clock().advance(60);  // the slow request's watchdog
  queue().runUntilIdle();

  EXPECT_EQ(settled(), 0) << "neither the replies nor the watchdog reach the old session";

  server().reply("/apis/probe", json{{"status", "success"}});
  // A send after the session ended runs its handler as usual.
  send(std::nullopt);  // the next session's requests are answered as ever
  waitFor([&] { return settled() == 1; });
  EXPECT_EQ(replies.size(), 1u);
}

TEST_F(ApiRequestTest, TransportFailureAndNonObjectRepliesReachTheReplyHandler) {
  server().reply("/apis/probe", Reply::drop());
  server().reply("/apis/number", Reply::raw("42", 200, "application/json"));
  send(std::nullopt);
  ApiRequest::send({.url = tavlin::ApiConfig::serviceURL("/apis/number"), .label = kLabel},
                   [this](const ApiReply& reply) { replies.push_back(reply); }, {});
  waitFor([&] { return replies.size() == 2; });

  // The two replies may arrive in either order, so each is picked by whether its transport failed.
  const auto& dropped = replies[0].isTransportFailure() ? replies[0] : replies[1];
  const auto& number = replies[0].isTransportFailure() ? replies[1] : replies[0];
  ASSERT_TRUE(dropped.isTransportFailure());
  EXPECT_NE(dropped.transportError(), nullptr);
  EXPECT_EQ(dropped.envelope(), nullptr);
  ASSERT_FALSE(number.isTransportFailure()) << "fragments parse";
  // A bare number parses, but it has no envelope and no status, and it reads as a failed
  // add/remove.
  EXPECT_EQ(*number.value(), 42);
  EXPECT_EQ(number.envelope(), nullptr);
  EXPECT_FALSE(number.status());
  EXPECT_EQ(number.addRemoveResult(), (AddRemoveResult{AddRemoveStatus::failed, std::nullopt}));
}

TEST_F(ApiRequestTest, ServerErrorWithJsonBodyIsReadAsARefusal) {
  // An HTTP 500 whose body is JSON still parses; it is read as the service's refusal, with its
  // message.
  server().reply("/apis/probe", json{{"status", "fail"}, {"message", "No such user"}}, 500);

  send(std::nullopt);
  waitFor([&] { return settled() == 1; });

  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].isTransportFailure());
  EXPECT_TRUE(replies[0].statusIs("fail"));
  EXPECT_EQ(replies[0].message(), "No such user");
}

TEST_F(ApiRequestTest, UploadSendsJpegFilesThenTextFieldsWithTheToken) {
  server().reply("/apis/upload", json{{"status", "success"}});
  std::optional<double> askedQuality;
  const kit::Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x01, 0x02};
  const kit::Bytes video = {0x00, 0x00, 0x00, 0x18, 0x66, 0x74};

  // Files are sent in the order given, then the text fields. An image is encoded through its
  // JpegEncoder, and other bytes go as given.
  const bool started = ApiRequest::upload(
      {.url = tavlin::ApiConfig::serviceURL("/apis/upload"),
       .label = kLabel,
       .progressLabel = "create-post-log",
       .files = {{"image", "A-0", "image/jpeg",
                  ApiRequest::JpegEncoder([&](double quality) -> std::optional<kit::Bytes> {
                    askedQuality = quality;
                    return jpeg;
                  })},
                 {"video", "video.mp4", "video/mp4", video}},
       .fields = {{"user_id", "u-1"}, {"title", "Zoë"}}},
      [this](const ApiReply& reply) { replies.push_back(reply); });
  ASSERT_TRUE(started);
  waitFor([&] { return replies.size() == 1; });

  // The encoder is asked for quality 0.2.
  EXPECT_EQ(askedQuality, 0.2);
  const auto sent = onlyRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.header("GlobalToken"), kToken);
  ASSERT_EQ(sent.parts.size(), 4u);
  EXPECT_EQ(sent.parts[0].name, "image");
  EXPECT_EQ(sent.parts[0].fileName, "A-0");
  EXPECT_EQ(sent.parts[0].contentType, "image/jpeg");
  EXPECT_EQ(sent.parts[0].bytes, std::string(jpeg.begin(), jpeg.end()));
  EXPECT_EQ(sent.parts[1].fileName, "video.mp4");
  EXPECT_EQ(sent.parts[1].bytes, std::string(video.begin(), video.end()));
  EXPECT_EQ(sent.parts[2].name, "user_id");
  EXPECT_EQ(sent.parts[2].bytes, "u-1");
  // A non-ASCII field value arrives byte for byte.
  EXPECT_EQ(sent.parts[3].bytes, "Zoë");
  // Progress is logged under the progress label, ending at 1.0.
  EXPECT_EQ(logged("upload progress: 1.0", "create-post-log"), 1);
  EXPECT_TRUE(replies[0].passesExactStatusTest());
}

TEST_F(ApiRequestTest, UploadWithAnImageThatCannotBeEncodedSendsNothingAndFailsAtOnce) {
  server().reply("/apis/upload", json{{"status", "success"}});

  std::vector<kit::HttpError> failures;
  const bool started = ApiRequest::upload(
      {.url = tavlin::ApiConfig::serviceURL("/apis/upload"),
       .label = kLabel,
       .files = {{"image", "A-0", "image/jpeg",
                  ApiRequest::JpegEncoder([](double) { return std::optional<kit::Bytes>(); })}},
       .fields = {{"user_id", "u-1"}}},
      [this](const ApiReply& reply) { replies.push_back(reply); },
      [&](const kit::HttpError& error) { failures.push_back(error); });

  // The upload fails before it starts: it returns false, calls the failure handler with
  // encodingFailed, and logs the encoding failure.
  EXPECT_FALSE(started);
  ASSERT_EQ(failures.size(), 1u) << "before upload returns";
  EXPECT_EQ(failures[0].kind, kit::HttpError::Kind::encodingFailed);
  EXPECT_EQ(logged(ApiRequest::kJpegFailureText, kLabel), 1);
  // Nothing goes out and nothing arrives later, not even from a watchdog.
  clock().advance(60);
  queue().runUntilIdle();
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(failures.size(), 1u);
}

TEST(ApiReplyTest, ExactAndLenientStatusTests) {
  struct Case {
    json status;
    bool exact;
    bool lenient;
  };
  // Only "success" exactly passes the exact test. The lenient test also accepts surrounding
  // whitespace and any letter case, e.g. " SUCCESS ". Misspellings, extra characters and
  // non-string statuses fail both tests.
  const Case cases[] = {
      {"success", true, true},         {" SUCCESS ", false, true}, {"Success\n", false, true},
      {"\tsuccess \r\n", false, true}, {"fail", false, false},     {"succes", false, false},
      {"success!", false, false},      {1, false, false},          {nullptr, false, false},
      {json::object(), false, false},
  };
  for (const auto& c : cases) {
    const auto reply = replyOf({{"status", c.status}});
    EXPECT_EQ(reply.passesExactStatusTest(), c.exact) << c.status;
    EXPECT_EQ(reply.passesLenientStatusTest(), c.lenient) << c.status;
  }
  EXPECT_FALSE(replyOf(json::object()).passesLenientStatusTest()) << "missing status";
  EXPECT_FALSE(replyOf("success").passesExactStatusTest()) << "not an object";
  EXPECT_FALSE(transportFailure().passesLenientStatusTest());
}

TEST(ApiReplyTest, EnvelopeMembersCountAsMissingWhenOfAnotherType) {
  // A member of the wrong type counts as missing: a numeric message is no message, and an array
  // under "data" is no object but is an array.
  const auto reply =
      replyOf({{"message", 12}, {"data", json::array()}, {"response", {{"id", "1"}}}});
  EXPECT_FALSE(reply.message());
  EXPECT_EQ(reply.object("data"), nullptr);
  EXPECT_NE(reply.array("data"), nullptr);
  ASSERT_NE(reply.object("response"), nullptr);
  EXPECT_EQ(reply.object("missing"), nullptr);
}

TEST(ApiReplyTest, AddRemoveCodes) {
  struct Case {
    json reply;
    AddRemoveResult expected;
  };
  // Success statuses here carry a trailing space and a capital, so these replies rely on the
  // lenient test.
  const auto ok = [](json message) { return json{{"status", "Success "}, {"message", message}}; };
  // Under a success status, the message decides the result: lowercase "added" gives added and is
  // checked before "removed"; "removed" gives removed; any other text gives succeeded. "Added"
  // with a capital does not count as added. A non-string message leaves succeeded with no message.
  // A failed or missing status gives failed but keeps a string message.
  const Case cases[] = {
      {ok("Designer added to favourites"),
       {AddRemoveStatus::added, "Designer added to favourites"}},
      {ok("added then removed"), {AddRemoveStatus::added, "added then removed"}},
      {ok("Follower removed"), {AddRemoveStatus::removed, "Follower removed"}},
      {ok("Added to favourites"), {AddRemoveStatus::succeeded, "Added to favourites"}},
      {ok("Done"), {AddRemoveStatus::succeeded, "Done"}},
      {json{{"status", "success"}}, {AddRemoveStatus::succeeded, std::nullopt}},
      {ok(5), {AddRemoveStatus::succeeded, std::nullopt}},
      {json{{"status", "fail"}, {"message", "added"}}, {AddRemoveStatus::failed, "added"}},
      {json{{"message", "added"}}, {AddRemoveStatus::failed, "added"}},
      {json::array({"added"}), {AddRemoveStatus::failed, std::nullopt}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(replyOf(c.reply).addRemoveResult(), c.expected) << c.reply;
  EXPECT_EQ(transportFailure().addRemoveResult(),
            (AddRemoveResult{AddRemoveStatus::failed, std::nullopt}));
  EXPECT_EQ(AddRemoveResult::timedOut(),
            (AddRemoveResult{AddRemoveStatus::failed, "Waited too long for response."}));
  // The raw value of succeeded is fixed at 3.
  EXPECT_EQ(static_cast<int>(AddRemoveStatus::succeeded), 3);
}

TEST(ApiReplyTest, DumpsForTheLogMaskSecrets) {
  const auto reply = replyOf({{"status", "success"},
                              {"response", {{"id", "1"}, {"password", "hunter2"}}},
                              {"device_token", "abcdef"}});
  // Values under the password and device token keys are hidden in the log text. Other values, such
  // as the id, show as compact JSON after "success(".
  const auto text = reply.resultDescription();
  EXPECT_EQ(text.rfind("success(", 0), 0u);
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_EQ(text.find("abcdef"), std::string::npos);
  EXPECT_NE(text.find("\"id\":\"1\""), std::string::npos);
  // A transport failure prints as "failure(" plus the error text.
  EXPECT_EQ(transportFailure().resultDescription(), "failure(refused)");
}

TEST(TimeoutTextTest, StandardAndNetworkForms) {
  // Both forms build on the action's name. The standard form asks for an internet connection and
  // to try later; the network form asks for a network connection.
  EXPECT_EQ(tavlin::TimeoutText::standard("get user list"),
            "Unable to get user list at the moment, please make sure you have internet "
            "connection and try later");
  EXPECT_EQ(tavlin::TimeoutText::network("update profile"),
            "Unable to update profile at the moment, please make sure you have network "
            "connection.");
}

}  // namespace
