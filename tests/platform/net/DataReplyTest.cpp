/*
 * Tests data requests, whose bodies are returned as bytes rather than parsed as JSON, against the
 * loopback server of the test environment. Bodies must come back byte for byte together with their
 * status, and redirects are reported rather than followed. Size and stall limits are checked both
 * from the client's config and from a single request. Each test registers canned replies with
 * server(), sends requests through the shared client or one built with its own config, and
 * collects each result through fetch, which pumps the main queue until the one handler call
 * arrives.
 */
#include <optional>
#include <string>

#include "platform/net/HttpClient.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using Reply = support::LoopbackServer::Reply;

class DataReplyTest : public support::TestEnvironment {
 protected:
  // Sends a data request and pumps the main queue until its handler has run. The handler must run
  // on the main queue, must not run inside responseData, and must run exactly once. If no result
  // arrived, it returns a failure of kind other described as "none", so later assertions fail
  // instead of reading an empty optional.
  kit::DataResult fetch(kit::HttpClient& client,
                        const std::string& path,
                        kit::HttpClient::DataLimits limits = {}) {
    auto request = client.requestData(server().url(path), {}, limits);
    int calls = 0;
    std::optional<kit::DataResult> result;
    request->responseData([&](const kit::DataResult& r) {
      ++calls;
      EXPECT_TRUE(queue().isMainThread());
      result = r;
    });
    // Checked before waiting: even a request that is already finished must defer its handler to a
    // later main-queue task.
    EXPECT_EQ(calls, 0) << "a handler must never run inside responseData";
    waitFor([&] { return calls > 0; });
    // Draining the queue after the first call gives a duplicate call the chance to show up before
    // the count is checked.
    queue().runUntilIdle();
    EXPECT_EQ(calls, 1);
    return result.value_or(kit::DataResult::failure({kit::HttpError::Kind::other, 0, "none"}));
  }
};

TEST_F(DataReplyTest, BodiesArriveByteForByteWithTheirStatus) {
  // Holds an embedded NUL, CR/LF and high bytes, so truncation at a zero byte or any text
  // conversion would change the body. The length 8 is passed explicitly because the literal stops
  // at its NUL otherwise.
  std::string small("\x89PNG\0\r\n\xff", 8);
  std::string large(200 * 1024, '\0');  // beyond what is handed over on the main thread
  for (std::size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<char>(i * 7);
  server().reply("/small.png", Reply::raw(small, 200, "image/png"));
  server().reply("/large.bin", Reply::raw(large, 200, "application/octet-stream"));
  // A 404 is still a successful transfer; only isSuccessStatus reports it as an error status.
  server().reply("/missing.png", Reply::raw("<html>gone</html>", 404, "text/html"));

  struct Case {
    const char* path;
    std::string body;
    long status;
  };
  for (const Case& c : {Case{"/small.png", small, 200}, Case{"/large.bin", large, 200},
                        Case{"/missing.png", "<html>gone</html>", 404}}) {
    SCOPED_TRACE(c.path);
    const kit::DataResult result = fetch(*kit::HttpClient::shared(), c.path);
    // Transfer success and HTTP status are separate: every case must succeed as a result,
    // including the 404.
    ASSERT_TRUE(result.isSuccess()) << result.error()->description;
    EXPECT_EQ(result.value()->status, c.status);
    EXPECT_EQ(result.value()->isSuccessStatus(), c.status == 200);
    EXPECT_EQ(std::string(result.value()->body.begin(), result.value()->body.end()), c.body);
  }
  // A data request goes out as a GET with no body.
  const auto sent = server().requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_TRUE(sent[0].body.empty());
}

TEST_F(DataReplyTest, TheClientsLimitsHoldAndAJsonHandlerIsNotLeftWaiting) {
  kit::HttpClient::Config config;
  // With a 1024-byte cap and a one-second stall timeout, the 4096-byte body must fail as
  // replyTooLarge and the hanging reply as timedOut.
  config.maxReplyBytes = 1024;
  config.stallTimeout = std::chrono::seconds(1);
  kit::HttpClient client(config);
  server().reply("/big.jpg", Reply::raw(std::string(4096, 'x'), 200, "image/jpeg"));
  server().reply("/slow.jpg", Reply::hang());

  const kit::DataResult big = fetch(client, "/big.jpg");
  ASSERT_FALSE(big.isSuccess());
  EXPECT_EQ(big.error()->kind, kit::HttpError::Kind::replyTooLarge);
  const kit::DataResult slow = fetch(client, "/slow.jpg");
  ASSERT_FALSE(slow.isSuccess());
  EXPECT_EQ(slow.error()->kind, kit::HttpError::Kind::timedOut);

  server().reply("/small.jpg", Reply::raw("abc", 200, "image/jpeg"));
  auto request = client.requestData(server().url("/small.jpg"), {});
  std::optional<kit::JsonResult> json;
  // A JSON handler attached to a data request is still called, with an invalidRequest failure, so
  // it is never left waiting.
  request->responseJSON([&](const kit::JsonResult& r) { json = r; });
  waitFor([&] { return json.has_value(); });
  ASSERT_FALSE(json->isSuccess());
  EXPECT_EQ(json->error()->kind, kit::HttpError::Kind::invalidRequest);
}

TEST_F(DataReplyTest, ARedirectIsNotFollowedButNamesWhereItLeads) {
  server().reply("/moved", Reply::redirect("/site/page.html", 301));
  server().reply("/away", Reply::redirect("https://elsewhere.example/page?x=1", 307));
  server().reply("/site/page.html", Reply::raw("<p>here</p>", 200, "text/html"));
  struct Case {
    const char* path;
    long status;
    std::string redirectURL;
  };
  // A relative Location is resolved against the server's URL, an absolute one is reported as
  // given, and a plain 200 has an empty redirectURL.
  for (const Case& c : {Case{"/moved", 301, server().url("/site/page.html")},
                        Case{"/away", 307, "https://elsewhere.example/page?x=1"},
                        Case{"/site/page.html", 200, ""}}) {
    SCOPED_TRACE(c.path);
    const kit::DataResult result = fetch(*kit::HttpClient::shared(), c.path);
    ASSERT_TRUE(result.isSuccess()) << result.error()->description;
    EXPECT_EQ(result.value()->status, c.status);
    EXPECT_EQ(result.value()->redirectURL, c.redirectURL);
  }
  // Three cases leading to three requests means no redirect caused a fetch of its target.
  EXPECT_EQ(server().requestCount(), 3u) << "nothing was followed";
}

TEST_F(DataReplyTest, LimitsForOneRequestTightenTheClientsOnlyForIt) {
  kit::HttpClient::Config config;
  config.maxReplyBytes = 8192;
  kit::HttpClient client(config);
  server().reply("/page", Reply::raw(std::string(4096, 'x'), 200, "text/html"));
  server().reply("/slow", Reply::raw("late", 200, "text/html").after(3));

  // Request limits are an optional byte cap and an optional stall timeout. Here a 1024-byte cap
  // fails the 4096-byte page, which the client's 8192 would allow.
  const kit::DataResult capped = fetch(client, "/page", {1024, std::nullopt});
  ASSERT_FALSE(capped.isSuccess());
  EXPECT_EQ(capped.error()->kind, kit::HttpError::Kind::replyTooLarge);
  server().reply("/bigger", Reply::raw(std::string(10000, 'x'), 200, "text/html"));
  // A 1 MiB request cap does not lift the client's 8192: the 10000-byte body still fails, so the
  // tighter limit wins.
  const kit::DataResult looser = fetch(client, "/bigger", {1u << 20, std::nullopt});
  ASSERT_FALSE(looser.isSuccess()) << "a looser limit leaves the client's in force";
  EXPECT_EQ(looser.error()->kind, kit::HttpError::Kind::replyTooLarge);
  // /slow answers only after 3 seconds, so the one-second stall timeout given for this request
  // alone fires first.
  const kit::DataResult hurried = fetch(client, "/slow", {std::nullopt, std::chrono::seconds(1)});
  ASSERT_FALSE(hurried.isSuccess());
  EXPECT_EQ(hurried.error()->kind, kit::HttpError::Kind::timedOut);
  EXPECT_TRUE(fetch(client, "/page").isSuccess()) << "the next request has the client's limits";
}

}  // namespace
