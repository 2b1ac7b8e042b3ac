// Reading a feed reply of about 1 MB (posts with photos, tags and comments) into posts, beside
// the bare JSON parse of the same bytes. The readers should add well under the parse's cost.
// BM_FeedMainQueueShare sends the main feed request to a loopback server and reads its CPU
// column: the main thread's own time from the reply's arrival to the posts in the completion
// (the transfer and the parse run on the HTTP client's thread). Its ratio to BM_FeedJsonParse's
// CPU column is the main queue's share of a feed page. Run it with standard output and error sent
// elsewhere (--benchmark_out=FILE --benchmark_out_format=console), as the app prints each reply.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/LoopbackReplyServer.hpp"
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

void BM_FeedMainQueueShare(benchmark::State& state) {
  // Answers every request with the feed reply on a kept-alive connection.
  static bench::LoopbackReplyServer server(feedReply());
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
