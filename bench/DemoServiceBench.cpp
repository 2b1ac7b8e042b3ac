// The demo service under concurrent loopback clients: the featured home content (header, featured
// categories, featured items) and a feed page, each at 1, 8 and 64 clients with kept-alive
// connections, and the header with a new connection for every request. Reports requests per
// second and the 50th and 99th percentile of each request's time: the 99th percentile stays under
// 20 ms at 64 clients, and 64 clients are served at least as many requests a second as 8. The
// clients are connections driven from one thread (bench/LoopbackLoad.hpp), each with one request
// in flight, timed from its send to the last byte of its reply: 64 client threads of their own
// would share the cores with the service, and their waits to be scheduled would be counted as the
// service's time.
//
// Also the header, the featured items, a see-more list and a feed page on catalogues 16 and 64
// times the sample's size, each costing what it costs on the sample's; a feed page whose posts carry 100 or 250,000
// comments (a page costs the same either way), and a normal client's requests while 200 slow
// clients trickle their request heads (each is answered within 100 ms; "failures" counts those
// not answered within 2 s).
//
// The feed page again at 8 and 64 clients with 16 workers and with one worker a core (the
// default): a worker more than the cores only waits its turn on one, and the 99th percentile grows
// with the turns. And the first start on an empty data folder: the sample catalogue made (with
// and without hashing the sample account's password), and its first pictures drawn.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bench/LoopbackLoad.hpp"
#include "tools/demo-service/DemoService.hpp"

namespace {

constexpr char kToken[] = "DemoServiceBenchToken0123456789abcdefghij";

std::filesystem::path benchFolder(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("tavlin-demo-bench-" + std::to_string(::getpid())) / name;
}

demo::DemoService* startService(const std::string& name, int workers = 0, int size = 1) {
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(benchFolder("").parent_path(), ignored);
    });
    return true;
  }();
  (void)cleanup;
  demo::ServiceOptions options;
  options.dataFolder = benchFolder(name);
  std::filesystem::remove_all(options.dataFolder);
  options.token = kToken;
  options.demoPassword = "bench-password";
  options.catalogueSize = size;
  if (workers > 0) {
    options.workerThreads = workers;
    options.databaseConnections = workers;
  }
  demo::DemoService::keepFreedMemory();
  auto* made = new demo::DemoService(std::move(options));
  if (made->bind("127.0.0.1", 0) < 0)
    std::abort();
  made->start();
  return made;
}

// One service for the whole program, on a fresh data folder.
demo::DemoService& service() {
  static demo::DemoService* running = startService("shared");
  return *running;
}

// A service of its own whose first feed page's posts carry `comments` comments between them.
demo::DemoService& serviceWithComments(std::int64_t comments) {
  static std::map<std::int64_t, demo::DemoService*> made;
  auto& running = made[comments];
  if (!running) {
    running = startService("comments-" + std::to_string(comments));
    demo::Database db(running->databaseFile());
    std::vector<std::int64_t> page;
    auto rows = db.query("SELECT id FROM posts ORDER BY timestamp DESC, id DESC LIMIT 16");
    while (rows->step())
      page.push_back(rows->integer(0));
    rows.reset();
    const auto already =
        db.integer(
              "SELECT count(*) FROM comments WHERE post_id IN (SELECT id FROM posts ORDER "
              "BY timestamp DESC, id DESC LIMIT 16)")
            .value_or(0);
    std::vector<std::int64_t> writers;
    auto users = db.query("SELECT id FROM users ORDER BY id LIMIT 20");
    while (users->step())
      writers.push_back(users->integer(0));
    users.reset();
    demo::Transaction transaction(db);
    for (std::int64_t n = already; n < comments; ++n) {
      db.run("INSERT INTO comments (user_id, post_id, comment, timestamp) VALUES (?, ?, ?, ?)",
             {writers[static_cast<std::size_t>(n) % writers.size()],
              page[static_cast<std::size_t>(n) % page.size()],
              std::string("Love the cut of this one"), 1.7e9 + static_cast<double>(n)});
    }
    transaction.commit();
  }
  return *running;
}

int portOf(demo::DemoService& target) {
  return std::stoi(target.baseURL().substr(target.baseURL().rfind(':') + 1));
}

// The request a client library sends for a JSON POST.
std::string postRequest(int port, const char* path, const char* body, bool keepAlive) {
  const std::string text(body);
  return std::string("POST ") + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nAccept: */*\r\n" + (keepAlive ? "" : "Connection: close\r\n") +
         "Content-Type: application/json\r\nContent-Length: " + std::to_string(text.size()) +
         "\r\nGlobalToken: " + kToken + "\r\n\r\n" + text;
}

// `clients` clients, each sending its requests one after another, driven from one thread (see
// LoopbackLoad) so that the clients' own scheduling is not what is measured.
void runClients(benchmark::State& state,
                const char* path,
                const char* body,
                demo::DemoService& target,
                int clients,
                bool keepAlive = true) {
  const int perClient = std::max(16, 512 / clients);
  const int port = portOf(target);
  bench::LoopbackLoad load(port, clients, postRequest(port, path, body, keepAlive), keepAlive);
  // Kept-alive connections are opened before timing, with a first request each, as the app keeps
  // its connection alive.
  if (keepAlive)
    load.run(1);
  std::vector<double> latencies;
  std::int64_t failures = 0;
  std::chrono::duration<double> timed{0};
  for (auto _ : state) {
    auto round = load.run(perClient);
    latencies.insert(latencies.end(), round.latencies.begin(), round.latencies.end());
    failures += round.failures;
    timed += round.elapsed;
  }
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) {
    return latencies.empty() ? 0.0
                             : latencies[std::min(latencies.size() - 1,
                                                  static_cast<std::size_t>(p * latencies.size()))];
  };
  state.counters["requests_per_second"] =
      timed.count() > 0 ? static_cast<double>(latencies.size()) / timed.count() : 0.0;
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["failures"] = static_cast<double>(failures);
}

void BM_FeaturedHeader(benchmark::State& state) {
  runClients(state, "/apis/getFeaturedHeadSection", "", service(),
             static_cast<int>(state.range(0)));
}
void BM_FeaturedCategories(benchmark::State& state) {
  runClients(state, "/apis/getFeatured", "", service(), static_cast<int>(state.range(0)));
}
void BM_FeaturedItems(benchmark::State& state) {
  runClients(state, "/apis/getFeaturedItems", R"({"category_id":"1","offset":0,"user_id":"1"})",
             service(), static_cast<int>(state.range(0)));
}
void BM_FeedPage(benchmark::State& state) {
  runClients(state, "/apis/getFeed", R"({"offset":0,"user_id":"1"})", service(),
             static_cast<int>(state.range(0)));
}

// The feed page at range(0) clients on a service of range(1) workers (0: the default, one a
// core).
void BM_FeedPageWorkers(benchmark::State& state) {
  static std::map<std::int64_t, demo::DemoService*> made;
  auto& running = made[state.range(1)];
  if (!running)
    running = startService("workers-" + std::to_string(state.range(1)),
                           static_cast<int>(state.range(1)));
  state.counters["workers"] =
      state.range(1) > 0 ? static_cast<double>(state.range(1)) : demo::machineWorkers();
  runClients(state, "/apis/getFeed", R"({"offset":0,"user_id":"1"})", *running,
             static_cast<int>(state.range(0)));
}

// A first start on an empty data folder: the schema and the sample catalogue made, the sample
// account's password hashed when range(0) is 1.
void BM_FirstStart(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    demo::ServiceOptions options;
    options.dataFolder = benchFolder("first-" + std::to_string(n++));
    std::filesystem::remove_all(options.dataFolder);
    options.token = kToken;
    options.demoPassword = state.range(0) ? "bench-password" : "";
    demo::DemoService made(std::move(options));
    state.PauseTiming();
    std::filesystem::remove_all(benchFolder("first-" + std::to_string(n - 1)));
    state.ResumeTiming();
  }
}

// The pictures of the first screen a new member sees drawn on a fresh service: the first 16
// items' fronts, each drawn once.
void BM_FirstPicturesDrawn(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* fresh = startService("pictures-" + std::to_string(n++));
    httplib::Client client(fresh->baseURL());
    state.ResumeTiming();
    for (int item = 1; item <= 16; ++item) {
      auto reply = client.Get("/pictures/item-" + std::to_string(item) + "-0.jpg");
      if (!reply || reply->status != 200)
        state.SkipWithError("a picture was not served");
    }
    state.PauseTiming();
    delete fresh;
    state.ResumeTiming();
  }
}

void BM_FeaturedHeaderNewConnections(benchmark::State& state) {
  runClients(state, "/apis/getFeaturedHeadSection", "", service(), static_cast<int>(state.range(0)),
             false);
}
// One client reading the first feed page, whose posts carry range(0) comments between them.
void BM_FeedPageComments(benchmark::State& state) {
  runClients(state, "/apis/getFeed", R"({"offset":0,"user_id":"1"})",
             serviceWithComments(state.range(0)), 1);
}

// One client's request range(0) on a catalogue range(1) times the sample's size: the featured
// header, a see-more list, the featured items and a feed page each cost the same at 1x, 16x and
// 64x (within 1.3 times the 1x figure).
void BM_CatalogueSize(benchmark::State& state) {
  struct Request {
    const char* name;
    const char* path;
    const char* body;
  };
  static constexpr Request kRequests[] = {
      {"header", "/apis/getFeaturedHeadSection", ""},
      {"see_more", "/apis/seeMoreItems",
       R"({"type":"women","position":1,"offset":16,"user_id":"1"})"},
      {"featured_items", "/apis/getFeaturedItems",
       R"({"category_id":"1","offset":0,"user_id":"1"})"},
      {"feed_page", "/apis/getFeed", R"({"offset":16,"user_id":"1"})"},
  };
  static std::map<std::int64_t, demo::DemoService*> made;
  const auto size = state.range(1);
  auto& running = made[size];
  if (!running)
    running = startService("size-" + std::to_string(size), 0, static_cast<int>(size));
  const auto& request = kRequests[state.range(0)];
  state.SetLabel(std::string(request.name) + " at " + std::to_string(size) + "x");
  runClients(state, request.path, request.body, *running, 1);
}

// A raw connection that sends a request head a few bytes at a time and never finishes it.
class SlowClient {
 public:
  explicit SlowClient(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    trickle();
  }
  ~SlowClient() { ::close(socket_); }
  SlowClient(const SlowClient&) = delete;
  SlowClient& operator=(const SlowClient&) = delete;

  // Sends the next few bytes of a head that never ends.
  void trickle() {
    static constexpr char head[] = "POST /apis/getFeed HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    if (!connected_)
      return;
    if (sent_ < sizeof head - 1) {
      const auto n = std::min<std::size_t>(4, sizeof head - 1 - sent_);
      sent_ += static_cast<std::size_t>(
          std::max<ssize_t>(0, ::send(socket_, head + sent_, n, MSG_NOSIGNAL)));
    } else {
      ::send(socket_, "a", 1, MSG_NOSIGNAL);
    }
  }

 private:
  int socket_;
  bool connected_ = false;
  std::size_t sent_ = 0;
};

// A normal client's requests, each on a new connection, while 200 slow clients trickle their
// request heads every 200 ms.
void BM_AnsweredBesideSlowClients(benchmark::State& state) {
  auto& target = service();
  const int port = portOf(target);
  std::vector<std::unique_ptr<SlowClient>> slow;
  for (int i = 0; i < 200; ++i)
    slow.push_back(std::make_unique<SlowClient>(port));
  std::atomic<bool> done{false};
  std::thread trickler([&] {
    while (!done) {
      for (auto& client : slow)
        client->trickle();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  const httplib::Headers headers{{"GlobalToken", kToken}};
  std::vector<double> latencies;
  std::int64_t failures = 0;
  for (auto _ : state) {
    for (int k = 0; k < 10; ++k) {
      httplib::Client client(target.baseURL());
      client.set_connection_timeout(2, 0);
      client.set_read_timeout(2, 0);
      const auto start = std::chrono::steady_clock::now();
      auto result = client.Post("/apis/getFeaturedHeadSection", headers, "", "application/json");
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      if (!result || result->status != 200)
        ++failures;
      latencies.push_back(took.count());
    }
  }
  done = true;
  trickler.join();
  std::sort(latencies.begin(), latencies.end());
  state.counters["p50_ms"] = latencies[latencies.size() / 2];
  state.counters["max_ms"] = latencies.back();
  state.counters["failures"] = static_cast<double>(failures);
}

BENCHMARK(BM_FeaturedHeader)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeaturedCategories)
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeaturedItems)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedPage)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedPageWorkers)
    ->Args({8, 16})
    ->Args({8, 0})
    ->Args({64, 16})
    ->Args({64, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStart)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPicturesDrawn)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeaturedHeaderNewConnections)
    ->Arg(8)
    ->Arg(64)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueSize)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 16, 64}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedPageComments)->Arg(100)->Arg(250000)->UseRealTime()->Unit(benchmark::kMillisecond);
// Last: the slow clients' connections stay with the service until it times them out.
BENCHMARK(BM_AnsweredBesideSlowClients)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
