// One JSON request through the app's request pattern (user gate, typed body, token header,
// 50-second watchdog armed and cancelled, reply parsed and handed over on the main queue) beside
// the same request through the HTTP client alone and a bare libcurl POST of the same bytes to the
// same loopback server, taken in turn in one loop (patternBesideBare): the differences are what
// the pattern and the client cost on top of the transfer, and `ratio` is the figure to watch. The
// concurrent pairs start 8 or 64 requests together and wait for all of them, through the pattern
// and through a bare libcurl multi loop; compare their items per second.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/LoopbackReplyServer.hpp"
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

// Answers every request with the same reply and keeps connections open, so both clients reuse
// theirs as they would against the service.
bench::LoopbackReplyServer& server() {
  static bench::LoopbackReplyServer instance(kReply);
  return instance;
}

// A real-clock main queue, the service settings and a signed-in user for as long as it lives.
class PatternSetup {
 public:
  PatternSetup() : queue_(std::make_shared<kit::MainQueue>(std::make_shared<kit::RealClock>())) {
    kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
    kit::MainQueue::install(queue_);
    kit::Settings::shared().set(tavlin::ApiConfig::kServiceURLSetting, server().url());
    kit::Settings::shared().set(tavlin::ApiConfig::kTokenSetting, kToken);
    tavlin::currentUser = tavlin::User::make("u-42", "ada");
  }
  ~PatternSetup() {
    tavlin::currentUser.reset();
    kit::MainQueue::install(nullptr);
  }
  kit::MainQueue& queue() { return *queue_; }

 private:
  std::shared_ptr<kit::MainQueue> queue_;
};

// One request as a service states it; `onDone` runs with whether the reply passed.
void sendThroughThePattern(benchmark::State& state, std::function<void(bool)> onDone) {
  tavlin::ApiRequest::send(
      {.url = tavlin::ApiConfig::serviceURL("/apis/bench"),
       .parameters = tavlin::ApiRequest::fields({{"offset", 20}, {"keyword", "coat"}}),
       .gate = tavlin::UserGate::optionalUser,
       .label = "bench"},
      [onDone](const tavlin::ApiReply& reply) {
        benchmark::DoNotOptimize(reply.text("message"));
        onDone(reply.passesExactStatusTest());
      },
      [&state] { state.SkipWithError("timed out"); });
}

void concurrentThroughThePattern(benchmark::State& state) {
  PatternSetup setup;
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int passed = 0;
    for (int i = 0; i < count; ++i)
      sendThroughThePattern(state, [&](bool ok) { passed += ok ? 1 : 0; });
    if (!setup.queue().runUntil([&] { return passed == count; }, 5.0)) {
      state.SkipWithError("no reply");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(concurrentThroughThePattern)
    ->Arg(8)
    ->Arg(64)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

size_t collect(char* data, size_t size, size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

int rejectAnyResend(void* sent, char*, char*, int, int) {
  return (*static_cast<int*>(sent))++ == 0 ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// How a bare client could make sure a request is sent at most once: `allowed` lets libcurl resend
// it on a fresh connection when a reused one died, `preRequestCheck` refuses a second send from
// libcurl's pre-request callback, `freshConnection` never reuses a connection.
enum class Resend { allowed, preRequestCheck, freshConnection };

// One easy handle set up once for the bench request, as a hand-written client would.
struct BareRequest {
  explicit BareRequest(Resend resend = Resend::allowed) {
    headers = curl_slist_append(headers, (std::string("GlobalToken: ") + kToken).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // The app's client offers every encoding libcurl decodes, so the bare request does too: both
    // then send the same header lines.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    if (resend == Resend::preRequestCheck) {
      curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, rejectAnyResend);
      curl_easy_setopt(curl, CURLOPT_PREREQDATA, &sends);
    } else if (resend == Resend::freshConnection) {
      curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
      curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    }
  }
  ~BareRequest() {
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
  }
  BareRequest(const BareRequest&) = delete;
  BareRequest& operator=(const BareRequest&) = delete;

  // One blocking request; whether the expected reply came.
  bool perform() {
    reply.clear();
    sends = 0;
    return curl_easy_perform(curl) == CURLE_OK && reply == kReply;
  }

  const std::string url = server().url() + "/apis/bench";
  const std::string body = R"({"keyword":"coat","offset":20,"user_id":"u-42"})";
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  std::string reply;
  int sends = 0;
};

// The value below which `share` of the sorted `values` lie (0: the least, 1: the greatest).
double quantile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const double place = share * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(place);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (place - static_cast<double>(below));
}

// One request through the pattern, one through the HTTP client alone and one bare libcurl request
// (resend allowed, then with the pre-request check) in each iteration, every variant timed on its
// own. Run back to back, each variant would meet a different moment of a busy machine; taken in
// turn, whatever else runs weighs on all of them alike. The order within an iteration rotates,
// so that none always follows the same one. Reported: each variant's median in microseconds,
// `ratio` (the pattern's median over the bare request's), `client_ratio` (the same for the client
// alone), and the spread of the per-iteration ratio pattern / bare: `ratio_min`, `ratio_q1`,
// `ratio_q3`, `ratio_max`.
void patternBesideBare(benchmark::State& state) {
  PatternSetup setup;
  BareRequest bare;
  BareRequest checked(Resend::preRequestCheck);
  const std::string clientURL = server().url() + "/apis/bench";
  const nlohmann::json clientBody = {{"keyword", "coat"}, {"offset", 20}, {"user_id", "u-42"}};
  auto client = kit::HttpClient::shared();

  enum Variant { pattern, clientAlone, bareCurl, checkedCurl, kVariants };
  const auto runOne = [&](int variant) {
    bool done = false;
    switch (variant) {
      case pattern:
        sendThroughThePattern(state, [&](bool passed) { done = passed; });
        return setup.queue().runUntil([&] { return done; }, 5.0);
      case clientAlone:
        client->request(clientURL, kit::HttpMethod::post, clientBody, {{"GlobalToken", kToken}})
            ->responseJSON([&](const kit::JsonResult& result) { done = result.isSuccess(); });
        return setup.queue().runUntil([&] { return done; }, 5.0);
      case bareCurl:
        return bare.perform();
      default:
        return checked.perform();
    }
  };

  std::array<std::vector<double>, kVariants> times;
  std::vector<double> ratios;
  int turn = 0;
  for (auto _ : state) {
    std::array<double, kVariants> took{};
    for (int step = 0; step < kVariants; ++step) {
      const int variant = (turn + step) % kVariants;
      const auto start = std::chrono::steady_clock::now();
      if (!runOne(variant)) {
        state.SkipWithError("no reply");
        return;
      }
      took[variant] =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count();
    }
    turn = (turn + 1) % kVariants;
    for (int variant = 0; variant < kVariants; ++variant)
      times[variant].push_back(took[variant]);
    ratios.push_back(took[pattern] / took[bareCurl]);
  }
  if (ratios.empty())
    return;
  const auto median = [&](int variant) { return quantile(times[variant], 0.5); };
  state.counters["pattern_us"] = median(pattern);
  state.counters["client_us"] = median(clientAlone);
  state.counters["bare_us"] = median(bareCurl);
  state.counters["checked_us"] = median(checkedCurl);
  state.counters["ratio"] = median(pattern) / median(bareCurl);
  state.counters["client_ratio"] = median(clientAlone) / median(bareCurl);
  state.counters["ratio_min"] = quantile(ratios, 0.0);
  state.counters["ratio_q1"] = quantile(ratios, 0.25);
  state.counters["ratio_q3"] = quantile(ratios, 0.75);
  state.counters["ratio_max"] = quantile(ratios, 1.0);
}
BENCHMARK(patternBesideBare)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);

// A bare client that never reuses a connection, for what a connection costs.
void bareLibcurlFreshConnection(benchmark::State& state) {
  BareRequest request(Resend::freshConnection);
  for (auto _ : state) {
    if (!request.perform()) {
      state.SkipWithError("request failed");
      break;
    }
  }
}
BENCHMARK(bareLibcurlFreshConnection)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The concurrent requests through one multi handle on one thread, every handle set up once. The
// second argument is how many connections the multi handle keeps open (0: libcurl's default,
// which follows the transfers in flight; the app's client keeps 64).
void concurrentBareMulti(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<BareRequest>> requests;
  for (std::size_t i = 0; i < count; ++i)
    requests.push_back(std::make_unique<BareRequest>());
  CURLM* multi = curl_multi_init();
  if (state.range(1) > 0)
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(state.range(1)));
  for (auto _ : state) {
    for (auto& request : requests) {
      request->reply.clear();
      curl_multi_add_handle(multi, request->curl);
    }
    std::size_t finished = 0;
    bool failed = false;
    while (finished < count) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
          continue;
        failed = failed || message->data.result != CURLE_OK;
        curl_multi_remove_handle(multi, message->easy_handle);
        ++finished;
      }
      if (finished < count)
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    if (failed) {
      state.SkipWithError("request failed");
      break;
    }
  }
  curl_multi_cleanup(multi);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(concurrentBareMulti)
    ->Args({8, 0})
    ->Args({64, 0})
    ->Args({8, 64})
    ->Args({64, 64})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
