// The app's HTTP client and the demo service over kept-alive connections: requests spaced like
// the app's own, a few milliseconds to a few tens apart, never meet a connection the service is
// closing just then (a POST that dies that way is not sent again, and the app reports it).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"

namespace support {
namespace {

class DemoServiceConnectionTest : public DemoServiceEnvironment {};

TEST_F(DemoServiceConnectionTest, PostsSpacedLikeTheAppsAllGetTheirAnswer) {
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

}  // namespace
}  // namespace support
