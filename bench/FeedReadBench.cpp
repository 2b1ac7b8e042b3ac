// Reading a feed reply of about 1 MB (posts with photos, tags and comments) into posts, beside
// the bare JSON parse of the same bytes. The readers should add well under the parse's cost.
// BM_FeedMainQueueShare sends the main feed request to a loopback server and reads its CPU
// column: the main thread's own time from the reply's arrival to the posts in the completion
// (the transfer and the parse run on the HTTP client's thread). Its ratio to BM_FeedJsonParse's
// CPU column is the main queue's share of a feed page. Run it with standard output and error sent
// elsewhere (--benchmark_out=FILE --benchmark_out_format=console), as the app prints each reply.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/api/PostService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/Post.hpp"

namespace {

using nlohmann::json;

json makePost(int n) {
  json photos = json::array();
  for (int p = 0; p < 3; ++p) {
    json tags = json::array();
    for (int t = 0; t < 2; ++t) {
      tags.push_back({{"title", "Wool coat " + std::to_string(t)},
                      {"x_co_ord", t == 0 ? json("0.25") : json(0.5)},
                      {"y_co_ord", "0.75"},
                      {"url", "https://shop.example.com/items/" + std::to_string(n * 10 + t)},
                      {"price", "$129.00"}});
    }
    photos.push_back({{"image", "https://cdn.example.com/posts/" + std::to_string(n) + "/" +
                                    std::to_string(p) + ".jpg"},
                      {"tag_info", tags}});
  }
  json comments = json::object();
  for (int c = 0; c < 3; ++c) {
    comments[std::to_string(c)] = {
        {"comment_id", "c" + std::to_string(n * 10 + c)},
        {"user_id", "u" + std::to_string(c)},
        {"user_username", "member" + std::to_string(c)},
        {"user_name", "Member Number " + std::to_string(c)},
        {"user_profile_pic", "https://cdn.example.com/users/" + std::to_string(c) + ".jpg"},
        {"comment", "Love the colour of this one, where is the scarf from?"},
        {"timestamp", std::to_string(1700000000 + n * 100 - c)}};
  }
  return {{"post_id", "p" + std::to_string(n)},
          {"user_id", "u" + std::to_string(n % 50)},
          {"post_username", "stylist" + std::to_string(n % 50)},
          {"user_profile_image_url", "https://cdn.example.com/users/" + std::to_string(n % 50)},
          {"post_title", "Autumn layers with a #wool coat and #denim, styled for the city"},
          {"post_image", "https://cdn.example.com/posts/" + std::to_string(n) + "/0.jpg"},
          {"timestamp", std::to_string(1700000000 + n * 100)},
          {"post_type", "0"},
          {"location", "Berlin, Germany"},
          {"longitude", 13.405},
          {"latitude", 52.52},
          {"total_fav", "42"},
          {"total_comments", 3},
          {"is_favorite", "1"},
          {"is_verified", 0},
          {"is_reviewed", "2"},
          {"pass", "3"},
          {"dazo", "11"},
          {"tag_images", photos},
          {"comments", json::array({comments})}};
}

const std::string& feedReply() {
  static const std::string bytes = [] {
    json posts = json::array();
    json reply = {{"status", "success"}, {"message", ""}};
    std::string text;
    for (int n = 0; text.size() < 1'000'000; n += 100) {
      for (int i = n; i < n + 100; ++i)
        posts.push_back(makePost(i));
      reply["data"] = posts;
      text = reply.dump();
    }
    return text;
  }();
  return bytes;
}

std::size_t readPosts(const json& reply) {
  std::size_t count = 0;
  if (const auto* list = tavlin::objectListField(reply, "data")) {
    for (const auto& entry : *list) {
      if (auto post = tavlin::Post::parse(entry)) {
        benchmark::DoNotOptimize(post.get());
        ++count;
      }
    }
  }
  return count;
}

void BM_FeedJsonParse(benchmark::State& state) {
  const std::string& bytes = feedReply();
  for (auto _ : state) {
    json reply = json::parse(bytes);
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["reply_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_FeedJsonParse)->Unit(benchmark::kMillisecond);

void BM_FeedReadPosts(benchmark::State& state) {
  const std::string& bytes = feedReply();
  const json reply = json::parse(bytes);
  std::size_t posts = 0;
  for (auto _ : state)
    posts = readPosts(reply);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["posts"] = static_cast<double>(posts);
}
BENCHMARK(BM_FeedReadPosts)->Unit(benchmark::kMillisecond);

void BM_FeedParseAndReadPosts(benchmark::State& state) {
  const std::string& bytes = feedReply();
  for (auto _ : state)
    benchmark::DoNotOptimize(readPosts(json::parse(bytes)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FeedParseAndReadPosts)->Unit(benchmark::kMillisecond);

// A loopback HTTP/1.1 server answering every request with the feed reply on a kept-alive
// connection: it reads the headers and the Content-Length body and writes the reply.
class FeedServer {
 public:
  FeedServer() {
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
    const std::string& body = feedReply();
    const std::string response =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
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

void BM_FeedMainQueueShare(benchmark::State& state) {
  static FeedServer server;
  auto queue = std::make_shared<kit::MainQueue>(std::make_shared<kit::RealClock>());
  kit::MainQueue::install(queue);
  kit::Settings::shared().set(tavlin::ApiConfig::kServiceURLSetting, server.url());
  kit::Settings::shared().set(tavlin::ApiConfig::kTokenSetting,
                              "Abcdefghij0123456789Abcdefghij0123456789Z");
  tavlin::currentUser = tavlin::User::make("u-42", "ada");

  std::size_t posts = 0;
  for (auto _ : state) {
    bool done = false;
    tavlin::PostService::getFeedPostListWith(
        0, [&](auto, auto, bool success, std::vector<std::shared_ptr<tavlin::Post>> page) {
          done = true;
          posts = success ? page.size() : 0;
        });
    if (!queue->runUntil([&] { return done; }, 10.0)) {
      state.SkipWithError("no reply");
      break;
    }
  }
  state.counters["posts"] = static_cast<double>(posts);
  tavlin::currentUser.reset();
  kit::MainQueue::install(nullptr);
}
BENCHMARK(BM_FeedMainQueueShare)->Unit(benchmark::kMillisecond);

}  // namespace
