/*
 * Tests the JSON request path of the HTTP client against the loopback server of the test
 * environment. It covers how parameters, headers and bodies go out, how a reply body becomes a
 * result, how failures are sorted into kinds, and when handlers and readers run on the main queue.
 * Most tests go through post or resultOf, which attach a responseJSON handler and pump the main
 * queue until it has run once on the main thread. Other tests cover the deferred library load,
 * gzip, reused handles and connections, requests dropped when their client or queue is gone, and
 * replacing the shared client.
 */
#include "platform/net/HttpClient.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/Resets.hpp"
#include "platform/net/CurlLibrary.hpp"
#include "platform/net/Exchange.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using Kind = kit::HttpError::Kind;
using Reply = support::LoopbackServer::Reply;

// Sent as the GlobalToken header by post and by the background-load check, and compared byte for
// byte with what the server received.
constexpr char kToken[] = "T0ken41LettersAndDigitsXXXXXXXXXXXXXXXXXX";

class HttpClientTest : public support::TestEnvironment {
 protected:
  // Short connect and stall timeouts keep failing cases quick. The 64 KB reply cap is what
  // AReplyLargerThanTheMaximumFails measures against, with 100 KB bodies above it and about 60 KB
  // below.
  static kit::HttpClient::Config shortLimits() {
    kit::HttpClient::Config config;
    config.connectTimeout = std::chrono::seconds(2);
    config.stallTimeout = std::chrono::seconds(1);
    config.maxReplyBytes = 64 * 1024;
    return config;
  }

  // Attaches a handler and runs the main queue until it was called; fails unless it ran exactly
  // once, on the main thread.
  kit::JsonResult resultOf(const std::shared_ptr<kit::HttpRequest>& request) {
    int calls = 0;
    std::optional<kit::JsonResult> result;
    request->responseJSON([&](const kit::JsonResult& r) {
      ++calls;
      EXPECT_TRUE(queue().isMainThread());
      result = r;
    });
    // Checked right after attaching: even an already answered request must not call its handler
    // synchronously.
    EXPECT_EQ(calls, 0) << "a handler must never run inside responseJSON";
    waitFor([&] { return calls > 0; });
    // Draining the queue after the first call lets a duplicate call appear before the count is
    // checked.
    queue().runUntilIdle();
    EXPECT_EQ(calls, 1);
    return result.value_or(kit::JsonResult::failure({Kind::other, 0, "no result"}));
  }

  // Always a POST to the given path on the loopback server, carrying the token header. Passing
  // nullopt for parameters means no body at all.
  kit::JsonResult post(kit::HttpClient& client,
                       const std::string& path,
                       std::optional<nlohmann::json> parameters = std::nullopt) {
    return resultOf(client.request(server().url(path), kit::HttpMethod::post, std::move(parameters),
                                   {{"GlobalToken", kToken}}));
  }

  // Looked up on every call rather than kept, since kit::resetAll makes HttpClient::shared() hand
  // out a new client.
  kit::HttpClient& client() { return *kit::HttpClient::shared(); }

  // As the program starts: loading is deferred, requests are made, then the library loads on a
  // thread of its own. True when the requests waited, then went out and were answered, and a
  // client let go while its request waited sent nothing and called nothing.
  bool requestsWaitForTheBackgroundLoad() {
    server().reply("/apis/a", {{"status", "success"}, {"n", 1}});
    server().reply("/apis/b", {{"status", "success"}, {"n", 2}});
    // Must come before any request, so the requests below find the library not yet loaded and have
    // to wait for it.
    kit::CurlLibrary::deferLoading();
    auto request = [&](kit::HttpClient& through, const char* path) {
      return through.request(server().url(path), kit::HttpMethod::post, std::nullopt,
                             {{"GlobalToken", kToken}});
    };
    std::vector<int> answers;
    for (const char* path : {"/apis/a", "/apis/b"}) {
      request(client(), path)->responseJSON([&](const kit::JsonResult& r) {
        answers.push_back(r.isSuccess() ? r.value()->value("n", 0) : -1);
      });
    }
    bool droppedAnswered = false;
    {
      // A client that is destroyed while its request still waits for the load. Its handler must
      // never run, and its request must never reach the server, which keeps the server count at
      // two.
      kit::HttpClient dropped;
      request(dropped, "/apis/a")->responseJSON([&](const kit::JsonResult&) {
        droppedAnswered = true;
      });
    }
    // Runs the queue for 0.2 seconds with a condition that never holds, giving requests every
    // chance to go out too early.
    queue().runUntil([] { return false; }, 0.2);
    // Snapshot taken before loading starts: no answers yet and no request at the server.
    const bool waited = answers.empty() && server().requestCount() == 0;
    const auto loading = kit::CurlLibrary::loadInBackground();
    queue().runUntil([&] { return answers.size() >= 2; }, 30);
    // Waiting until Exchange::unsettledCount is zero also lets the dropped client's request
    // settle. A late call of its handler, or a third request, would then be seen below.
    queue().runUntil([] { return kit::Exchange::unsettledCount() == 0; }, 30);
    // Answers may arrive in either order, so they are sorted before comparing with {1, 2}; a
    // failed reply would have added -1.
    std::sort(answers.begin(), answers.end());
    return waited && answers == std::vector<int>{1, 2} && !droppedAnswered &&
           server().requestCount() == 2;
  }
};

TEST_F(HttpClientTest, PostsParametersAsCompactTypedJsonWithTheTokenHeader) {
  const nlohmann::json reply = {{"status", "success"}, {"data", {{"id", "7"}}}};
  server().reply("/apis/signin", reply);
  // Includes numbers kept as strings, an integer, a float, a boolean, an array, null, a nested
  // object and non-ASCII text. Each must reach the server with its JSON type unchanged.
  const nlohmann::json parameters = {
      {"user_id", "42"},   {"offset", "10"},       {"limit", 20},
      {"latitude", 51.25}, {"featured", true},     {"tags", {"coat", "wool"}},
      {"none", nullptr},   {"nested", {{"x", 1}}}, {"name", "Zoë"}};

  const kit::JsonResult result = post(client(), "/apis/signin", parameters);

  ASSERT_TRUE(result.isSuccess()) << result.error()->description;
  EXPECT_EQ(*result.value(), reply);
  const auto sent = server().requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].path, "/apis/signin");
  EXPECT_EQ(sent[0].header("GlobalToken"), kToken);
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
  // Compact: exactly the one-line form, and every value keeps its JSON type.
  EXPECT_EQ(sent[0].body, parameters.dump());
  EXPECT_EQ(sent[0].json(), parameters);
  EXPECT_TRUE(sent[0].json()["offset"].is_string());
  EXPECT_TRUE(sent[0].json()["limit"].is_number_integer());
  EXPECT_TRUE(sent[0].json()["featured"].is_boolean());
}

TEST_F(HttpClientTest, OffersCompressionOnceAndDecodesAGzippedReply) {
  // {"status":"success","data":{"id":"c-93","note":"zipped"}}, gzipped.
  const std::string zipped(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\x2a\x2e\x49\x2c\x29\x2d\x56\xb2\x52\x2a"
      "\x2e\x4d\x4e\x4e\x2d\x2e\x56\xd2\x51\x4a\x49\x2c\x49\x54\xb2\xaa\x56\xca\x4c\x01\x0a\x27"
      "\xeb\x5a\x1a\x03\xc5\xf2\xf2\x4b\x52\x81\xbc\xaa\xcc\x82\x82\xd4\x14\xa5\xda\x5a\x00\xe9"
      "\x10\xf6\xc0\x39\x00\x00\x00",
      73);
  // The reply is marked Content-Encoding gzip. Both rounds must decode it into expected, and each
  // request must offer gzip in exactly one Accept-Encoding header.
  server().reply(
      "/apis/zipped",
      Reply::raw(zipped, 200, "application/json").withHeader("Content-Encoding", "gzip"));
  const nlohmann::json expected = {{"status", "success"},
                                   {"data", {{"id", "c-93"}, {"note", "zipped"}}}};

  // Twice: the second request goes out on a kept handle and connection.
  for (int round = 0; round < 2; ++round) {
    const kit::JsonResult result = post(client(), "/apis/zipped", nlohmann::json{{"n", round}});
    ASSERT_TRUE(result.isSuccess()) << "round " << round << ": " << result.error()->description;
    EXPECT_EQ(*result.value(), expected) << "round " << round;
  }
  const auto sent = server().requests();
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& request : sent) {
    // Counts matching entries instead of looking the header up by name, so an Accept-Encoding sent
    // twice counts 2 and fails.
    const auto offered =
        std::count_if(request.headers.begin(), request.headers.end(),
                      [](const auto& header) { return header.first == "Accept-Encoding"; });
    EXPECT_EQ(offered, 1);
    EXPECT_NE(request.header("Accept-Encoding").value_or("").find("gzip"), std::string::npos);
  }
}

TEST_F(HttpClientTest, RequestsMadeBeforeLibcurlIsLoadedInTheBackgroundGoOutOnceItIs) {
  // In a process of its own, where nothing loaded libcurl yet, as at the program's start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe death-test style runs this test again in a freshly started copy of the test
  // binary, so no libcurl load has happened there yet. The child exits with 0 only when
  // requestsWaitForTheBackgroundLoad returns true.
  EXPECT_EXIT(std::exit(requestsWaitForTheBackgroundLoad() ? 0 : 1), testing::ExitedWithCode(0),
              "");
}

TEST_F(HttpClientTest, RequestWithoutParametersSendsAPostWithNoBody) {
  server().reply("/apis/getAppSettings", {{"status", "success"}});

  // Without parameters the request must still be a POST with the token header, but with an empty
  // body and no Content-Type.
  ASSERT_TRUE(post(client(), "/apis/getAppSettings").isSuccess());

  const auto sent = server().requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].body, "");
  // A missing Content-Length header counts as 0.
  EXPECT_EQ(sent[0].header("Content-Length").value_or("0"), "0");
  EXPECT_EQ(sent[0].header("Content-Type"), std::nullopt);
  EXPECT_EQ(sent[0].header("GlobalToken"), kToken);
}

TEST_F(HttpClientTest, ARepliesBodyDecidesItsResultNotItsStatus) {
  struct Case {
    const char* name;
    Reply reply;
    std::optional<nlohmann::json> value;  // none: a failure of `kind`
    Kind kind = Kind::other;
  };
  // The body decides the result, not the status. Any valid JSON value succeeds, including bare
  // scalars, arrays and a 500 with a JSON body. Unparsable, truncated or empty bodies fail as
  // invalidReply, even under 200. Brackets nested 5000 deep are valid by grammar but must also
  // fail as invalidReply, and a dropped connection fails as connectionLost.
  const std::vector<Case> cases = {
      {"object", Reply::json({{"status", "success"}}), nlohmann::json{{"status", "success"}}},
      {"500 with JSON", Reply::json({{"status", "fail"}, {"message", "no"}}, 500),
       nlohmann::json{{"status", "fail"}, {"message", "no"}}},
      {"bare number", Reply::raw("42", 200, "application/json"), nlohmann::json(42)},
      {"bare text", Reply::raw("\"ok\"", 200, "application/json"), nlohmann::json("ok")},
      {"bare true", Reply::raw(" true\n", 200, "application/json"), nlohmann::json(true)},
      {"array", Reply::raw("[1,\"2\"]"), nlohmann::json::array({1, "2"})},
      {"not JSON", Reply::raw("<html>Bad gateway</html>", 502), std::nullopt, Kind::invalidReply},
      {"truncated JSON", Reply::raw("{\"status\": \"succ"), std::nullopt, Kind::invalidReply},
      {"empty", Reply::raw(""), std::nullopt, Kind::invalidReply},
      {"nested too deeply", Reply::raw(std::string(5000, '[') + std::string(5000, ']')),
       std::nullopt, Kind::invalidReply},
      {"dropped connection", Reply::drop(), std::nullopt, Kind::connectionLost},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Each case gets its own path, so a reply registered for an earlier case is never served to a
    // later one.
    const std::string path = "/apis/case" + std::to_string(i);
    server().reply(path, c.reply);
    const kit::JsonResult result = post(client(), path, nlohmann::json{{"user_id", "1"}});
    if (c.value) {
      ASSERT_TRUE(result.isSuccess()) << result.error()->description;
      EXPECT_EQ(*result.value(), *c.value);
    } else {
      ASSERT_FALSE(result.isSuccess());
      EXPECT_EQ(result.error()->kind, c.kind) << result.error()->description;
      EXPECT_FALSE(result.error()->description.empty());
    }
  }
}

TEST_F(HttpClientTest, ARefusedConnectionFails) {
  std::string url;
  {
    // The server lives only in this scope, so its port no longer listens when the request is sent
    // there.
    support::LoopbackServer closed;
    url = closed.url("/apis/signin");
  }
  kit::HttpClient client(shortLimits());
  const kit::JsonResult result =
      resultOf(client.request(url, kit::HttpMethod::post, std::nullopt, {}));
  ASSERT_FALSE(result.isSuccess());
  EXPECT_EQ(result.error()->kind, Kind::cannotConnect) << result.error()->description;
}

TEST_F(HttpClientTest, AServerThatNeverAnswersFailsOnceTheTransferStalls) {
  // hang keeps the connection open without answering. With the one-second stall timeout from
  // shortLimits, the request fails as timedOut.
  server().reply("/apis/getFeed", Reply::hang());
  kit::HttpClient client(shortLimits());
  const kit::JsonResult result = post(client, "/apis/getFeed", nlohmann::json::object());
  ASSERT_FALSE(result.isSuccess());
  EXPECT_EQ(result.error()->kind, Kind::timedOut) << result.error()->description;
}

TEST_F(HttpClientTest, AReplyLargerThanTheMaximumFails) {
  kit::HttpClient client(shortLimits());
  const std::string big(100 * 1024, 'x');
  // Declared up front by its length, or only known once decompressed.
  server().reply("/sized", Reply::raw(big, 200, "application/octet-stream"));
  server().reply("/compressed", Reply::json({{"data", big}}));
  // About 60 KB of payload plus its wrapper stays under the 64 KB cap, showing that the cap does
  // not fire too early.
  server().reply("/fits", Reply::json({{"data", std::string(60 * 1024, 'x')}}));

  for (const char* path : {"/sized", "/compressed"}) {
    SCOPED_TRACE(path);
    const kit::JsonResult result = post(client, path);
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.error()->kind, Kind::replyTooLarge) << result.error()->description;
  }
  EXPECT_TRUE(post(client, "/fits").isSuccess());
}

TEST_F(HttpClientTest, ConcurrentRequestsCompleteIndependently) {
  server().reply("/stuck", Reply::hang());
  // Each echo is delayed by n mod 3 hundredths of a second; for example n = 5 waits 0.02 s.
  // Replies therefore finish out of order.
  server().reply("/echo", [](const support::LoopbackServer::Request& request) {
    return Reply::json({{"echo", request.json()}})
        .after(0.01 * (request.json()["n"].get<int>() % 3));
  });

  bool stuckAnswered = false;
  client()
      .request(server().url("/stuck"), kit::HttpMethod::post, std::nullopt, {})
      ->responseJSON([&](const kit::JsonResult&) { stuckAnswered = true; });
  // Confirms the stuck request reached the server, so the eight echo requests below run while it
  // stays open.
  ASSERT_TRUE(server().waitForRequests(1));

  constexpr int kCount = 8;
  std::vector<std::optional<kit::JsonResult>> results(kCount);
  for (int n = 0; n < kCount; ++n) {
    client()
        .request(server().url("/echo"), kit::HttpMethod::post, nlohmann::json{{"n", n}}, {})
        ->responseJSON([&results, n](const kit::JsonResult& r) { results[n] = r; });
  }
  waitFor([&] {
    return std::all_of(results.begin(), results.end(), [](const auto& r) { return r.has_value(); });
  });
  for (int n = 0; n < kCount; ++n) {
    ASSERT_TRUE(results[n]->isSuccess()) << results[n]->error()->description;
    EXPECT_EQ(*results[n]->value(), (nlohmann::json{{"echo", {{"n", n}}}}));
  }
  // The hung request neither held up the others nor received a result.
  EXPECT_FALSE(stuckAnswered);
}

TEST_F(HttpClientTest, AHandlerAttachedAfterTheReplyRunsInALaterMainQueueTask) {
  server().reply("/apis/getUser", {{"status", "success"}});
  auto request =
      client().request(server().url("/apis/getUser"), kit::HttpMethod::post, std::nullopt, {});
  ASSERT_TRUE(resultOf(request).isSuccess());

  int late = 0;
  // The reply has already been delivered. A handler attached now must not run inside responseJSON
  // but in the next main-queue task, with the same successful result.
  request->responseJSON([&](const kit::JsonResult& result) {
    ++late;
    EXPECT_TRUE(result.isSuccess());
  });
  EXPECT_EQ(late, 0);
  queue().runUntilIdle();
  EXPECT_EQ(late, 1);
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentAsGivenFailWithoutReachingTheServer) {
  // A file: URL, an ftp: URL, a header value containing CR/LF and a header name containing a
  // space. Each must fail as invalidRequest before anything reaches the server.
  const std::vector<std::pair<std::string, kit::HttpHeaders>> cases = {
      {"file:///etc/hostname", {}},
      {"ftp://127.0.0.1/", {}},
      {server().url("/apis/signin"), {{"GlobalToken", "x\r\nX-Injected: 1"}}},
      {server().url("/apis/signin"), {{"Bad Name", "x"}}},
  };
  for (const auto& [url, headers] : cases) {
    SCOPED_TRACE(url);
    const kit::JsonResult result =
        resultOf(client().request(url, kit::HttpMethod::post, std::nullopt, headers));
    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.error()->kind, Kind::invalidRequest) << result.error()->description;
  }
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsOutstandingRequestsWithoutCallingThem) {
  server().reply("/stuck", Reply::hang());
  auto client = std::make_shared<kit::HttpClient>(shortLimits());
  auto request = client->request(server().url("/stuck"), kit::HttpMethod::post, std::nullopt, {});
  request->responseJSON(
      [](const kit::JsonResult&) { ADD_FAILURE() << "dropped request answered"; });
  ASSERT_TRUE(server().waitForRequests(1));

  // Drops the only owner of the client while its request hangs. Running the queue afterwards must
  // deliver nothing to the handler.
  client.reset();
  queue().runUntilIdle();
  // A handler attached afterwards is not called either.
  request->responseJSON(
      [](const kit::JsonResult&) { ADD_FAILURE() << "dropped request answered"; });
  queue().runUntilIdle();
}

// A handler holding its own request is a cycle that only the reply breaks. When the queue the
// request began on is replaced and let go before the reply, the reply still frees the request
// and calls nothing.
TEST_F(HttpClientTest, AReplyForAQueueThatIsGoneIsDroppedAndFreesItsRequest) {
  support::HeldReply held(nlohmann::json{{"status", "success"}});
  server().reply("/apis/getFeed", held.handler());
  server().reply("/apis/getUser", {{"status", "success"}});
  // A queue driven by a virtual clock becomes the main queue, so the getFeed request starts on it.
  auto first = std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>());
  kit::MainQueue::install(first);
  auto request =
      client().request(server().url("/apis/getFeed"), kit::HttpMethod::post, std::nullopt, {});
  request->responseJSON(
      [request](const kit::JsonResult&) { ADD_FAILURE() << "answered on a queue that is gone"; });
  // Lets the test see when the request is freed without keeping it alive itself.
  std::weak_ptr<kit::HttpRequest> watch = request;
  request.reset();
  // Only the first queue runs until the server has the request; the held reply keeps that request
  // unanswered.
  ASSERT_TRUE(first->runUntil([&] { return server().requestCount() == 1; }, 30.0));

  auto next = std::make_shared<kit::MainQueue>(std::make_shared<kit::VirtualClock>());
  kit::MainQueue::install(next);
  // The first queue is let go while the getFeed reply is still held back.
  first.reset();
  // The client's transfers move to the queue that starts the next request.
  bool answered = false;
  client()
      .request(server().url("/apis/getUser"), kit::HttpMethod::post, std::nullopt, {})
      ->responseJSON([&](const kit::JsonResult& result) { answered = result.isSuccess(); });
  // Releasing the reply now delivers it after its queue is gone. The next queue must still answer
  // getUser and see the getFeed request freed.
  held.release();
  EXPECT_TRUE(next->runUntil([&] { return answered && watch.expired(); }, 30.0));
}

TEST_F(HttpClientTest, TheSharedClientIsReplacedByAReset) {
  auto first = kit::HttpClient::shared();
  EXPECT_EQ(kit::HttpClient::shared(), first);
  // After resetAll, HttpClient::shared() returns a different client than before.
  kit::resetAll();
  EXPECT_NE(kit::HttpClient::shared(), first);
}

TEST_F(HttpClientTest, AReaderReadsTheReplyBeforeItsHandlerAndALargeOneOffTheMainThread) {
  // Replies above the client's main-thread parse limit (16 KB) are parsed and read on its worker.
  const nlohmann::json small = {{"status", "success"}, {"data", "x"}};
  // Its 40,000-character payload is above the 16 KB limit named above, while the small reply stays
  // below it.
  const nlohmann::json large = {{"status", "success"}, {"data", std::string(40'000, 'x')}};
  const std::vector<std::tuple<std::string, nlohmann::json, bool>> cases = {
      {"/small", small, true}, {"/large", large, false}};
  for (const auto& [path, reply, readOnMain] : cases) {
    SCOPED_TRACE(path);
    server().reply(path, reply);
    auto request = client().request(server().url(path), kit::HttpMethod::post, std::nullopt, {});
    int reads = 0;
    bool wasMainThread = false;
    std::optional<nlohmann::json> read;
    // readJSON registers a reader that receives the parsed result as a shared pointer before any
    // responseJSON handler runs. The third field of each case says whether the reader must run on
    // the main thread.
    request->readJSON([&](const std::shared_ptr<const kit::JsonResult>& result) {
      ++reads;
      wasMainThread = queue().isMainThread();
      read = *result->value();
    });
    // -1 means the handler has not run yet. Otherwise it records how many reads had happened by
    // then, which must be exactly 1.
    int readsBeforeHandler = -1;
    request->responseJSON([&](const kit::JsonResult&) { readsBeforeHandler = reads; });
    waitFor([&] { return readsBeforeHandler >= 0; });
    queue().runUntilIdle();
    EXPECT_EQ(readsBeforeHandler, 1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(wasMainThread, readOnMain);
    EXPECT_EQ(read, reply);
  }
}

TEST_F(HttpClientTest, AReaderSetAfterTheReplyCameReadsItOnTheMainQueueBeforeTheHandler) {
  server().reply("/apis/getUser", {{"status", "success"}});
  auto request =
      client().request(server().url("/apis/getUser"), kit::HttpMethod::post, std::nullopt, {});
  ASSERT_TRUE(resultOf(request).isSuccess());

  std::vector<std::string> order;
  // resultOf has already handled the reply, so this reader runs on the main queue, still ahead of
  // the handler attached after it.
  request->readJSON([&](const std::shared_ptr<const kit::JsonResult>& result) {
    EXPECT_TRUE(queue().isMainThread());
    EXPECT_TRUE(result->isSuccess());
    order.push_back("read");
  });
  request->responseJSON([&](const kit::JsonResult&) { order.push_back("handled"); });
  queue().runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"read", "handled"}));
}

// Handles are kept between transfers; one set up for the same kind of request only gets its new
// body. Each request must still go out exactly as given, whatever the handle did before.
TEST_F(HttpClientTest, ReusedConnectionsAndHandlesSendEachRequestAsGiven) {
  server().reply("/a", {{"status", "success"}});
  server().reply("/b", {{"status", "success"}});
  struct Case {
    std::string path;
    kit::HttpMethod method;
    std::optional<nlohmann::json> body;
    kit::HttpHeaders headers;
  };
  // Cases that switch from one to other headers or to none check that an earlier token does not
  // linger on a reused handle.
  const kit::HttpHeaders one = {{"GlobalToken", "one"}};
  // Past the size up to which a body goes without the line that keeps libcurl from asking for a
  // 100-continue, and past the megabyte from which libcurl would ask.
  const nlohmann::json large = {{"caption", std::string(1'200'000, 'x')}};
  // Each case follows one that left the handle in a different state. Bodies grow and shrink, a
  // request without a body follows one with a body, Content-Type is overridden, the token changes
  // or disappears, and a PUT sits between POSTs.
  const std::vector<Case> cases = {
      {"/a", kit::HttpMethod::post, nlohmann::json{{"n", 1}}, one},
      {"/a", kit::HttpMethod::post, nlohmann::json{{"n", 22}}, one},
      {"/a", kit::HttpMethod::post, large, one},
      {"/a", kit::HttpMethod::post, nlohmann::json{{"n", 23}}, one},
      {"/a", kit::HttpMethod::post, std::nullopt, one},
      {"/a", kit::HttpMethod::post, nlohmann::json{{"n", 333}}, one},
      {"/a", kit::HttpMethod::post, nlohmann::json{{"n", 334}}, {{"Content-Type", "text/plain"}}},
      {"/b", kit::HttpMethod::post, nlohmann::json{{"n", 4}}, one},
      {"/b", kit::HttpMethod::post, nlohmann::json{{"n", 4}}, {{"GlobalToken", "two"}}},
      {"/b", kit::HttpMethod::post, nlohmann::json{{"n", 5}}, {}},
      {"/b", kit::HttpMethod::put, nlohmann::json{{"n", 6}}, {}},
      {"/b", kit::HttpMethod::post, nlohmann::json{{"n", 7}}, {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    ASSERT_TRUE(
        resultOf(client().request(server().url(c.path), c.method, c.body, c.headers)).isSuccess());
    const auto sent = server().requests();
    ASSERT_EQ(sent.size(), i + 1);
    EXPECT_EQ(sent[i].method, c.method == kit::HttpMethod::put ? "PUT" : "POST");
    EXPECT_EQ(sent[i].path, c.path);
    EXPECT_EQ(sent[i].body, c.body ? c.body->dump() : "");
    EXPECT_EQ(sent[i].header("Expect"), std::nullopt) << "the body follows its header at once";
    // Expected Content-Type is the caller's header if given, else application/json when there is a
    // body, else none. For example, the case with a nullopt body expects none.
    const auto type = c.headers.find("Content-Type");
    EXPECT_EQ(sent[i].header("Content-Type"), type != c.headers.end() ? std::optional(type->second)
                                              : c.body
                                                  ? std::optional<std::string>("application/json")
                                                  : std::nullopt);
    // The token header must appear only when this case passes it, never carried over from an
    // earlier case.
    const auto token = c.headers.find("GlobalToken");
    EXPECT_EQ(sent[i].header("GlobalToken"),
              token == c.headers.end() ? std::nullopt : std::optional(token->second));
  }
}

}  // namespace
