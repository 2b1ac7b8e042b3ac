// The demo service under concurrent loopback clients: the featured home content (header, featured
// categories, featured items) and a feed page, each at 1, 8 and 64 clients with kept-alive
// connections. Reports requests per second and the 50th and 99th percentile of each request's
// time, which must stay well under what a person notices (99th percentile under 20 ms at 8).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "tools/demo-service/DemoService.hpp"

namespace {

constexpr char kToken[] = "DemoServiceBenchToken0123456789abcdefghij";

// One service for the whole program, on a fresh data folder.
demo::DemoService& service() {
  static const auto folder = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("tavlin-demo-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("tavlin-demo-bench-" + std::to_string(::getpid())),
                                  ignored);
    });
    return path;
  }();
  static demo::DemoService* running = [] {
    demo::ServiceOptions options;
    options.dataFolder = folder;
    options.token = kToken;
    options.demoPassword = "bench-password";
    demo::DemoService::keepFreedMemory();
    auto* made = new demo::DemoService(std::move(options));
    if (made->bind("127.0.0.1", 0) < 0)
      std::abort();
    made->start();
    return made;
  }();
  return *running;
}

void runClients(benchmark::State& state, const char* path, const char* body) {
  const auto clients = static_cast<int>(state.range(0));
  const int perClient = std::max(8, 512 / clients);
  std::vector<std::unique_ptr<httplib::Client>> connections;
  for (int i = 0; i < clients; ++i) {
    connections.push_back(std::make_unique<httplib::Client>(service().baseURL()));
    connections.back()->set_keep_alive(true);
    connections.back()->set_tcp_nodelay(true);
  }
  const httplib::Headers headers{{"GlobalToken", kToken}};
  // Connections are opened before timing, one after another: the app keeps its connection
  // alive, and the server library's short listen queue would otherwise drop some of 64
  // simultaneous connects for a second.
  for (auto& connection : connections)
    connection->Post(path, headers, body, "application/json");
  std::vector<double> latencies;
  std::int64_t failures = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> samples(static_cast<std::size_t>(clients));
    std::vector<std::int64_t> failed(static_cast<std::size_t>(clients), 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
      threads.emplace_back([&, i] {
        auto& mine = samples[static_cast<std::size_t>(i)];
        mine.reserve(static_cast<std::size_t>(perClient));
        for (int k = 0; k < perClient; ++k) {
          const auto start = std::chrono::steady_clock::now();
          auto result = connections[static_cast<std::size_t>(i)]->Post(path, headers, body,
                                                                       "application/json");
          const std::chrono::duration<double, std::milli> took =
              std::chrono::steady_clock::now() - start;
          if (!result || result->status != 200)
            ++failed[static_cast<std::size_t>(i)];
          mine.push_back(took.count());
        }
      });
    }
    for (auto& thread : threads)
      thread.join();
    for (std::size_t i = 0; i < samples.size(); ++i) {
      latencies.insert(latencies.end(), samples[i].begin(), samples[i].end());
      failures += failed[i];
    }
  }
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) {
    return latencies.empty() ? 0.0
                             : latencies[std::min(latencies.size() - 1,
                                                  static_cast<std::size_t>(p * latencies.size()))];
  };
  state.counters["requests_per_second"] =
      benchmark::Counter(static_cast<double>(latencies.size()), benchmark::Counter::kIsRate);
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["failures"] = static_cast<double>(failures);
}

void BM_FeaturedHeader(benchmark::State& state) {
  runClients(state, "/apis/getFeaturedHeadSection", "");
}
void BM_FeaturedCategories(benchmark::State& state) {
  runClients(state, "/apis/getFeatured", "");
}
void BM_FeaturedItems(benchmark::State& state) {
  runClients(state, "/apis/getFeaturedItems", R"({"category_id":"1","offset":0,"user_id":"1"})");
}
void BM_FeedPage(benchmark::State& state) {
  runClients(state, "/apis/getFeed", R"({"offset":0,"user_id":"1"})");
}

BENCHMARK(BM_FeaturedHeader)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeaturedCategories)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeaturedItems)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedPage)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
