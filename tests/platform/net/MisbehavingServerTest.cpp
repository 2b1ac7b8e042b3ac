// The HTTP client against servers that misbehave on the wire in ways the loopback test server
// cannot script: a connection that dies after the request was read, a reply that trickles in, a
// header line longer than any reader accepts.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using Kind = kit::HttpError::Kind;

// A loopback server that hands each accepted connection, numbered from 0, to a script running on
// its own thread. Scripts read whole requests and write raw bytes, and may wait for the test to
// let them go on (grant()).
class ScriptedServer {
 public:
  class Connection {
   public:
    Connection(int socket, ScriptedServer& server) : socket_(socket), server_(server) {}
    // The next request's headers and Content-Length body, or none once the peer closed.
    std::optional<std::string> readRequest() {
      for (;;) {
        const auto headerEnd = pending_.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
          std::size_t bodyLength = 0;
          const auto field = pending_.find("Content-Length: ");
          if (field != std::string::npos && field < headerEnd)
            bodyLength = std::stoul(pending_.substr(field + 16));
          const std::size_t total = headerEnd + 4 + bodyLength;
          if (pending_.size() >= total) {
            std::string request = pending_.substr(0, total);
            pending_.erase(0, total);
            return request;
          }
        }
        char buffer[4096];
        const auto got = ::read(socket_, buffer, sizeof buffer);
        if (got <= 0)
          return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(got));
      }
    }
    bool write(std::string_view bytes) {
      return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
             static_cast<ssize_t>(bytes.size());
    }
    // Waits for one of the test's grants and uses it up; false once the server stops.
    bool waitForGrant() { return server_.waitForGrant(); }

   private:
    int socket_;
    ScriptedServer& server_;
    std::string pending_;
  };

  using Script = std::function<void(int index, Connection&)>;

  explicit ScriptedServer(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] {
      for (int index = 0;; ++index) {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
          return;
        std::lock_guard lock(mutex_);
        clients_.push_back(client);
        workers_.emplace_back([this, index, client] {
          Connection connection(client, *this);
          script_(index, connection);
          ::shutdown(client, SHUT_RDWR);
        });
      }
    });
  }

  ~ScriptedServer() {
    {
      std::lock_guard lock(grantMutex_);
      stopping_ = true;
    }
    granted_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    std::lock_guard lock(mutex_);
    for (int client : clients_)
      ::shutdown(client, SHUT_RDWR);
    for (auto& worker : workers_)
      worker.join();
    for (int client : clients_)
      ::close(client);
  }

  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

  // Lets one script waiting in waitForGrant() go on, now or at its next wait. Any thread.
  void grant() {
    {
      std::lock_guard lock(grantMutex_);
      ++grants_;
    }
    granted_.notify_all();
  }

 private:
  bool waitForGrant() {
    std::unique_lock lock(grantMutex_);
    granted_.wait(lock, [this] { return grants_ > 0 || stopping_; });
    if (stopping_)
      return false;
    --grants_;
    return true;
  }

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> clients_;
  std::vector<std::thread> workers_;
  std::mutex grantMutex_;
  std::condition_variable granted_;
  int grants_ = 0;
  bool stopping_ = false;
};

std::string jsonReply(std::string_view body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

class MisbehavingServerTest : public support::TestEnvironment {
 protected:
  // The request's result; `eachTurn` runs at each turn of the main loop until it comes.
  kit::JsonResult resultOf(const std::shared_ptr<kit::HttpRequest>& request,
                           const std::function<void()>& eachTurn = {}) {
    std::optional<kit::JsonResult> result;
    request->responseJSON([&](const kit::JsonResult& r) { result = r; });
    waitFor([&] {
      if (eachTurn)
        eachTurn();
      return result.has_value();
    });
    return result.value_or(kit::JsonResult::failure({Kind::other, 0, "no result"}));
  }
};

TEST_F(MisbehavingServerTest, OnlyAGetIsSentAgainWhenAReusedConnectionDiesAfterTheRequest) {
  struct Case {
    kit::HttpMethod method;
    bool resent;
  };
  for (const Case& c : {Case{kit::HttpMethod::post, false}, Case{kit::HttpMethod::put, false},
                        Case{kit::HttpMethod::delete_, false}, Case{kit::HttpMethod::get, true}}) {
    SCOPED_TRACE(std::string(kit::httpMethodName(c.method)));
    std::atomic<int> requests = 0;
    // The first connection answers one request, then reads the next and dies without a word.
    ScriptedServer server([&](int index, ScriptedServer::Connection& connection) {
      while (connection.readRequest()) {
        const int number = ++requests;
        if (index == 0 && number == 2)
          return;
        connection.write(jsonReply(R"({"n":)" + std::to_string(number) + "}"));
      }
    });
    kit::HttpClient client;
    const std::optional<nlohmann::json> body =
        c.method == kit::HttpMethod::get ? std::nullopt
                                         : std::optional<nlohmann::json>({{"comment", "hi"}});

    ASSERT_TRUE(resultOf(client.request(server.url("/a"), c.method, body, {})).isSuccess());
    const kit::JsonResult second = resultOf(client.request(server.url("/b"), c.method, body, {}));

    if (c.resent) {
      ASSERT_TRUE(second.isSuccess()) << second.error()->description;
      EXPECT_EQ(*second.value(), (nlohmann::json{{"n", 3}}));
      EXPECT_EQ(requests, 3);
    } else {
      ASSERT_FALSE(second.isSuccess());
      EXPECT_EQ(second.error()->kind, Kind::connectionLost) << second.error()->description;
      EXPECT_EQ(requests, 2);
    }
  }
}

TEST_F(MisbehavingServerTest, AConnectionIdleForSecondsIsNotReusedForAPost) {
  // Like a server whose idle timer fires just as the next request arrives: the first connection
  // answers one request, then drops the next unread and closes. A fresh connection answers it.
  std::atomic<int> answered = 0;
  ScriptedServer server([&](int index, ScriptedServer::Connection& connection) {
    for (int read = 0; connection.readRequest(); ++read) {
      if (index == 0 && read == 1)
        return;
      connection.write(jsonReply(R"({"n":)" + std::to_string(++answered) + "}"));
    }
  });
  // A server that never answers.
  ScriptedServer silent([](int, ScriptedServer::Connection& connection) {
    while (connection.readRequest()) {
    }
  });
  kit::HttpClient client;
  const nlohmann::json body{{"comment", "hi"}};

  ASSERT_TRUE(
      resultOf(client.request(server.url("/a"), kit::HttpMethod::post, body, {})).isSuccess());
  // libcurl ages its connections on the real clock, which no virtual clock reaches. A request
  // begun now, whose deadline is the longest idle time for reuse, ends on that same clock once
  // the first connection has sat idle that long.
  std::optional<kit::DataResult> idle;
  kit::HttpClient::DataLimits limits;
  limits.transferTimeout = kit::HttpClient::kLongestReuseIdle;
  client.requestData(silent.url("/idle"), {}, limits)->responseData([&](const kit::DataResult& r) {
    idle = r;
  });
  waitFor([&] { return idle.has_value(); });
  ASSERT_TRUE(idle && !idle->isSuccess());
  ASSERT_EQ(idle->error()->kind, Kind::timedOut) << idle->error()->description;
  const kit::JsonResult second =
      resultOf(client.request(server.url("/b"), kit::HttpMethod::post, body, {}));

  ASSERT_TRUE(second.isSuccess()) << second.error()->description;
  EXPECT_EQ(*second.value(), (nlohmann::json{{"n", 2}}));
}

TEST_F(MisbehavingServerTest, ATransferThatKeepsTricklingEndsAtItsDeadline) {
  // The reply's body comes a byte at a time, the next once the client's loop has turned after
  // the last: bytes keep moving however busy the machine, so no stall limit ends the transfer,
  // and a body far longer than the deadline lets through never completes.
  ScriptedServer server([](int, ScriptedServer::Connection& connection) {
    if (!connection.readRequest())
      return;
    connection.write(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n\"");
    while (connection.waitForGrant() && connection.write("x")) {
    }
  });
  kit::HttpClient::Config config;
  config.stallTimeout = std::chrono::seconds(1);
  config.transferTimeout = std::chrono::milliseconds(400);
  kit::HttpClient client(config);

  const kit::JsonResult result =
      resultOf(client.request(server.url("/feed"), kit::HttpMethod::post, std::nullopt, {}),
               [&] { server.grant(); });

  ASSERT_FALSE(result.isSuccess());
  EXPECT_EQ(result.error()->kind, Kind::timedOut) << result.error()->description;
}

TEST_F(MisbehavingServerTest, AnUploadHasTheLongerDeadline) {
  // The upload's reply is held back until a plain request, sent once the upload was read, has
  // ended at the requests' deadline; then it comes whole.
  std::atomic<bool> uploadRead = false;
  ScriptedServer server([&](int index, ScriptedServer::Connection& connection) {
    if (!connection.readRequest())
      return;
    if (index > 0) {  // the plain request, never answered
      connection.readRequest();
      return;
    }
    uploadRead = true;
    connection.write(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 12\r\n\r\n\"xxxx");
    if (connection.waitForGrant())
      connection.write("xxxxxx\"");
  });
  kit::HttpClient::Config config;
  config.transferTimeout = std::chrono::milliseconds(100);
  config.uploadTimeout = std::chrono::seconds(30);
  kit::HttpClient client(config);

  std::optional<kit::JsonResult> result;
  client.upload([](kit::MultipartForm& form) { form.append(std::string_view("hi"), "comment"); },
                1 << 20, server.url("/upload"), kit::HttpMethod::post, {},
                [&](const kit::HttpClient::EncodingResult& encoding) {
                  ASSERT_TRUE(encoding.isSuccess());
                  (*encoding.value())->responseJSON([&](const kit::JsonResult& r) { result = r; });
                });
  waitFor([&] { return uploadRead.load(); });
  const kit::JsonResult plain =
      resultOf(client.request(server.url("/feed"), kit::HttpMethod::post, std::nullopt, {}));
  ASSERT_FALSE(plain.isSuccess());
  ASSERT_EQ(plain.error()->kind, Kind::timedOut) << plain.error()->description;
  server.grant();
  waitFor([&] { return result.has_value(); });

  ASSERT_TRUE(result);
  ASSERT_TRUE(result->isSuccess()) << result->error()->description;
  EXPECT_EQ(*result->value(), std::string(10, 'x'));
}

// A header either with one line longer than any reader takes, or with short lines that go on
// and on without the blank line that ends the header.
TEST_F(MisbehavingServerTest, AHeaderOverTheLimitIsABadReply) {
  const std::string longLine = "X-Padding: " + std::string(200 * 1024, 'a') + "\r\n";
  std::string endlessLines;
  for (int i = 0; endlessLines.size() < 1024 * 1024; ++i)
    endlessLines += "X-Padding-" + std::to_string(i) + ": " + std::string(100, 'a') + "\r\n";
  for (const std::string& header : {longLine, endlessLines}) {
    ScriptedServer server([&](int, ScriptedServer::Connection& connection) {
      if (!connection.readRequest())
        return;
      connection.write("HTTP/1.1 200 OK\r\n" + header);
      // The header's end is never sent: the connection stays open until the client hangs up.
      connection.readRequest();
    });
    kit::HttpClient client;

    const kit::JsonResult result = resultOf(
        client.request(server.url("/apis/getUser"), kit::HttpMethod::post, std::nullopt, {}));

    ASSERT_FALSE(result.isSuccess());
    EXPECT_EQ(result.error()->kind, Kind::invalidReply) << result.error()->description;
    EXPECT_EQ(result.error()->description, "The reply's header is too large.");
  }
}

}  // namespace
