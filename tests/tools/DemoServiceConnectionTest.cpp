// The app's HTTP client and the demo service over kept-alive connections: requests spaced like
// the app's own, a few milliseconds to a few tens apart, never meet a connection the service is
// closing just then (a POST that dies that way is not sent again, and the app reports it). Clients
// that send slowly, or not at all, keep nobody else waiting, and are cut off in time.

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"

namespace support {
namespace {

class DemoServiceConnectionTest : public DemoServiceEnvironment {
 protected:
  // In place of the shared service, a service of its own on a copy of its data (in the folder
  // `name`) that gives a request `requestTimeout` to come whole and an idle connection 1 s; none
  // when it cannot listen.
  std::unique_ptr<demo::DemoService> impatientService(const std::string& name,
                                                      std::chrono::milliseconds requestTimeout) {
    stopService();
    const auto folder = tempDir() / name;
    makeDataFolder(folder);
    std::filesystem::copy_file(dataFolder() / "demo.sqlite", folder / "demo.sqlite");
    demo::ServiceOptions options;
    options.dataFolder = folder;
    options.token = kToken;
    options.demoPassword = kDemoPassword;
    options.requestTimeout = requestTimeout;
    options.keepAliveSeconds = 1;
    auto service = std::make_unique<demo::DemoService>(options);
    if (service->bind("127.0.0.1", 0) <= 0)
      return nullptr;
    service->start();
    return service;
  }
};

// A raw connection that sends what it is told, as slowly as it is told.
class RawClient {
 public:
  explicit RawClient(const std::string& baseURL) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port =
        htons(static_cast<std::uint16_t>(std::stoi(baseURL.substr(baseURL.rfind(':') + 1))));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  void send(const std::string& text) { ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
  // Everything the service sends until it closes the connection (or 10 s pass).
  std::string readToEnd() {
    timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string received;
    char chunk[4096];
    for (ssize_t got; (got = ::recv(fd_, chunk, sizeof chunk, 0)) > 0;)
      received.append(chunk, static_cast<std::size_t>(got));
    return received;
  }
  // Whether the service still holds the connection: it has neither closed it nor answered.
  bool heldOpen() const {
    char byte;
    const auto got = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }

 private:
  int fd_;
  bool connected_ = false;
};

TEST_F(DemoServiceConnectionTest, PostsSpacedLikeTheAppsAllGetTheirAnswer) {
  // A request the app sends on a connection just as the service closes it would be lost.
  EXPECT_GT(std::chrono::seconds(demo::ServiceOptions{}.keepAliveSeconds),
            kit::HttpClient::kLongestReuseIdle);
  // Threads that keep every core busy, as a whole test suite running beside this one does: the
  // service's threads then run late and any moment it spends closing a connection stretches.
  std::atomic<bool> done = false;
  std::vector<std::thread> load;
  for (unsigned n = 0; n < 2 * std::max(1u, std::thread::hardware_concurrency()); ++n) {
    load.emplace_back([&done] {
      while (!done)
        std::this_thread::yield();
    });
  }
  kit::HttpClient client;
  const kit::HttpHeaders headers{{"GlobalToken", kToken}};
  int failures = 0;
  std::string firstFailure;
  for (int n = 0; n < 120; ++n) {
    std::optional<kit::JsonResult> result;
    client
        .request(service().baseURL() + "/apis/getFeaturedHeadSection", kit::HttpMethod::post,
                 nlohmann::json::object(), headers)
        ->responseJSON([&](const kit::JsonResult& r) { result = r; });
    waitFor([&] { return result.has_value(); });
    if (!result || !result->isSuccess()) {
      if (!failures++ && result)
        firstFailure = result->error()->description;
    }
    // Around the moment a service that keeps idle connections briefly would close them.
    std::this_thread::sleep_for(std::chrono::milliseconds(n % 24));
  }
  done = true;
  for (auto& thread : load)
    thread.join();
  EXPECT_EQ(failures, 0) << firstFailure;
}

TEST_F(DemoServiceConnectionTest, ClientsThatSendSlowlyKeepNobodyWaiting) {
  // Far more than the service has workers: some stop in the middle of their head, some in the
  // middle of their body, some never send a byte.
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int n = 0; n < 200; ++n) {
    slow.push_back(std::make_unique<RawClient>(service().baseURL()));
    ASSERT_TRUE(slow.back()->connected());
    if (n % 3 == 0)
      slow.back()->send("POST /apis/getFeed HTTP/1.1\r\nHost: 127.0.0.1\r\nGlobal");
    else if (n % 3 == 1)
      slow.back()->send(
          "POST /apis/getFeed HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 40"
          "\r\nContent-Type: application/json\r\n\r\n{\"offset\"");
  }
  httplib::Client client(service().baseURL());
  client.set_read_timeout(60, 0);
  auto result = client.Post("/apis/getFeaturedHeadSection",
                            httplib::Headers{{"GlobalToken", kToken}}, "", "application/json");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, 200);
  // Answered while every slow client still held its connection.
  const auto held = std::count_if(slow.begin(), slow.end(),
                                  [](const auto& client) { return client->heldOpen(); });
  EXPECT_EQ(held, 200);
}

TEST_F(DemoServiceConnectionTest, RequestsSentTogetherAreEachAnsweredWholeInTheirOrder) {
  // Three requests in one write: the service reads them in one go and must still answer each,
  // in order, every reply with the whole body its head announces.
  const std::vector<std::string> paths = {"/apis/getFeaturedHeadSection", "/apis/getFeed",
                                          "/apis/getFeatured"};
  const std::vector<std::string> messages = {"Header", "Posts", "Featured"};
  std::string requests;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string body = R"({"offset":0,"user_id":"1"})";
    requests +=
        "POST " + paths[i] + " HTTP/1.1\r\nHost: 127.0.0.1\r\nGlobalToken: " + kToken +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n" + (i + 1 == paths.size() ? "Connection: close\r\n" : "") + "\r\n" + body;
  }
  RawClient client(service().baseURL());
  ASSERT_TRUE(client.connected());
  client.send(requests);
  const std::string received = client.readToEnd();

  std::size_t at = 0;
  for (const auto& message : messages) {
    ASSERT_EQ(received.compare(at, 15, "HTTP/1.1 200 OK"), 0) << message << " at " << at;
    const auto headEnd = received.find("\r\n\r\n", at);
    ASSERT_NE(headEnd, std::string::npos) << message;
    const auto lengthAt = received.find("Content-Length: ", at);
    ASSERT_LT(lengthAt, headEnd) << message;
    const auto length = std::stoul(received.substr(lengthAt + 16));
    ASSERT_LE(headEnd + 4 + length, received.size()) << message;
    const auto reply = nlohmann::json::parse(received.substr(headEnd + 4, length));
    EXPECT_EQ(reply["status"], "success") << message;
    EXPECT_EQ(reply["message"], message);
    at = headEnd + 4 + length;
  }
  EXPECT_EQ(at, received.size());
}

TEST_F(DemoServiceConnectionTest, ARequestThatTakesTooLongAndAnIdleConnectionAreClosed) {
  const auto shortLived = impatientService("short", std::chrono::milliseconds(1000));
  ASSERT_TRUE(shortLived);

  // One sends a byte of its head every 100 ms, each well within any wait for a single read;
  // the other sends nothing.
  RawClient trickling(shortLived->baseURL());
  RawClient idle(shortLived->baseURL());
  const std::string head =
      "POST /apis/getFeed HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(1000, 'a');
  const auto start = std::chrono::steady_clock::now();
  std::size_t sent = 0;
  while ((trickling.heldOpen() || idle.heldOpen()) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    if (sent < head.size())
      trickling.send(head.substr(sent++, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(trickling.heldOpen());
  EXPECT_FALSE(idle.heldOpen());
  // Cut off long before it could finish.
  EXPECT_LT(sent, head.size());
}

// A request whose head or body does not come in time is answered "408 Request Timeout" before
// its connection closes; a connection that sent nothing closes without a word, and a request
// sent whole within the time is answered as usual.
TEST_F(DemoServiceConnectionTest, ARequestThatDoesNotComeInTimeHearsWhy) {
  const auto shortLived = impatientService("timeouts", std::chrono::milliseconds(200));
  ASSERT_TRUE(shortLived);

  const std::string body = R"({"name":"x"})";
  const std::string head = "POST /apis/getFeaturedHeadSection HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Content-Type: application/json\r\nGlobalToken: " +
                           std::string(kToken) +
                           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  struct Case {
    const char* what;
    std::string sent;
    const char* answer;
  };
  for (const auto& c : {Case{"half a head", head.substr(0, 40), "HTTP/1.1 408 Request Timeout"},
                        Case{"a head and half its body", head + "\r\n" + body.substr(0, 5),
                             "HTTP/1.1 408 Request Timeout"},
                        Case{"nothing", "", ""},
                        Case{"a whole request", head + "Connection: close\r\n\r\n" + body,
                             "HTTP/1.1 200 OK"}}) {
    SCOPED_TRACE(c.what);
    RawClient client(shortLived->baseURL());
    ASSERT_TRUE(client.connected());
    if (!c.sent.empty())
      client.send(c.sent);
    // Read until the service closes the connection.
    const auto received = client.readToEnd();
    EXPECT_EQ(received.substr(0, std::string_view(c.answer).size()), c.answer);
    if (std::string_view(c.answer).find("408") != std::string_view::npos) {
      const auto reply = nlohmann::json::parse(received.substr(received.find("\r\n\r\n") + 4));
      EXPECT_EQ(reply["status"], "fail");
      EXPECT_EQ(reply["message"], "The request took too long.");
    }
  }
}

}  // namespace
}  // namespace support
