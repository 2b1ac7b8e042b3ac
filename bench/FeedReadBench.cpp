// Reading a feed reply of about 1 MB (posts with photos, tags and comments) into posts, beside
// the bare JSON parse of the same bytes. The readers should add well under the parse's cost.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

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

}  // namespace
