// One JSON request through the app's request pattern (user gate, typed body, token header,
// 50-second watchdog armed and cancelled, reply parsed and handed over on the main queue) beside
// the same request through the HTTP client alone and a bare libcurl POST of the same bytes to the
// same loopback server. The differences are what the pattern, and the client's hand-over between
// its transfer thread and the main queue, cost on top of the transfer.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/model/CurrentUser.hpp"

namespace {

constexpr char kToken[] = "Abcdefghij0123456789Abcdefghij0123456789Z";
const std::string kReply =
    R"({"status":"success","message":"ok","data":{"id":"42","username":"ada","count":7}})";

// A loopback HTTP/1.1 server answering every request with the same JSON reply and keeping
// connections open, so both clients reuse theirs as they would against the service. Small on
// purpose: it reads the headers and the Content-Length body and writes the reply.
class Server {
 public:
  Server() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    std::thread([this] {
      for (int client; (client = accept(listener_, nullptr, nullptr)) >= 0;)
        std::thread(serve, client).detach();
    }).detach();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  static void serve(int client) {
    const std::string response =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
        "Content-Length: " +
        std::to_string(kReply.size()) + "\r\n\r\n" + kReply;
    std::string pending;
    char buffer[4096];
    for (;;) {
      const auto headerEnd = pending.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        std::size_t bodyLength = 0;
        const auto field = pending.find("Content-Length: ");
        if (field != std::string::npos && field < headerEnd)
          bodyLength = std::stoul(pending.substr(field + 16));
        if (pending.size() >= headerEnd + 4 + bodyLength) {
          pending.erase(0, headerEnd + 4 + bodyLength);
          if (write(client, response.data(), response.size()) < 0)
            break;
          continue;
        }
      }
      const auto got = read(client, buffer, sizeof buffer);
      if (got <= 0)
        break;
      pending.append(buffer, static_cast<std::size_t>(got));
    }
    close(client);
  }

  int listener_ = -1;
  int port_ = 0;
};

Server& server() {
  static Server instance;
  return instance;
}

void throughThePattern(benchmark::State& state) {
  kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
  auto queue = std::make_shared<kit::MainQueue>(std::make_shared<kit::RealClock>());
  kit::MainQueue::install(queue);
  kit::Settings::shared().set(tavlin::ApiConfig::kServiceURLSetting, server().url());
  kit::Settings::shared().set(tavlin::ApiConfig::kTokenSetting, kToken);
  tavlin::currentUser = tavlin::User::make("u-42", "ada");

  for (auto _ : state) {
    bool done = false;
    tavlin::ApiRequest::send(
        {.url = tavlin::ApiConfig::serviceURL("/apis/bench"),
         .parameters =
             tavlin::ApiRequest::Parameters::object({{"offset", 20}, {"keyword", "coat"}}),
         .gate = tavlin::UserGate::optionalUser,
         .label = "bench"},
        [&](const tavlin::ApiReply& reply) {
          done = reply.passesExactStatusTest();
          benchmark::DoNotOptimize(reply.text("message"));
        },
        [&] { state.SkipWithError("timed out"); });
    if (!queue->runUntil([&] { return done; }, 5.0)) {
      state.SkipWithError("no reply");
      break;
    }
  }
  tavlin::currentUser.reset();
  kit::MainQueue::install(nullptr);
}
BENCHMARK(throughThePattern)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same request straight through the HTTP client, without the pattern: separates what the
// pattern adds from the client's hand-over between its transfer thread and the main queue.
void throughTheClientAlone(benchmark::State& state) {
  auto queue = std::make_shared<kit::MainQueue>(std::make_shared<kit::RealClock>());
  kit::MainQueue::install(queue);
  const std::string url = server().url() + "/apis/bench";
  const nlohmann::json body = {{"keyword", "coat"}, {"offset", 20}, {"user_id", "u-42"}};

  for (auto _ : state) {
    bool done = false;
    kit::HttpClient::shared()
        ->request(url, kit::HttpMethod::post, body, {{"GlobalToken", kToken}})
        ->responseJSON([&](const kit::JsonResult& result) { done = result.isSuccess(); });
    if (!queue->runUntil([&] { return done; }, 5.0)) {
      state.SkipWithError("no reply");
      break;
    }
  }
  kit::MainQueue::install(nullptr);
}
BENCHMARK(throughTheClientAlone)->UseRealTime()->Unit(benchmark::kMicrosecond);

size_t collect(char* data, size_t size, size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

void bareLibcurl(benchmark::State& state) {
  const std::string url = server().url() + "/apis/bench";
  const std::string body = R"({"keyword":"coat","offset":20,"user_id":"u-42"})";
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, (std::string("GlobalToken: ") + kToken).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  std::string reply;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);

  for (auto _ : state) {
    reply.clear();
    if (curl_easy_perform(curl) != CURLE_OK || reply != kReply) {
      state.SkipWithError("request failed");
      break;
    }
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
BENCHMARK(bareLibcurl)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
