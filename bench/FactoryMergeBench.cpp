// Merging the whole designer list into the shared cache, as the load-all designer request hands
// it over: every page read into designers first, then one merge of the whole list. The merge of
// 20,000 designers must cost at most 12 times the merge of 2,000.
//
// Both sizes run side by side in every iteration, so that the load of the machine falls on both
// alike; `ratio` is the 20,000 merge's time over the 2,000 merge's. Only the merge call is timed:
// the list is made just before it, as the request's reading would have left it, and is handed
// over the way the load does.
//
// Two cases: the first fill of a new process (the cache's memory is fresh, so the cost includes
// the operating system handing out pages), and the refill after a sign-out, when the cache has
// kept the room that the same list took in the session before. A third merges the list again
// into a cache that holds all of it, as every later opening of the main screen does.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"

namespace {

enum class Before { newProcess, signOut, sameList };

using DesignerList = std::vector<std::shared_ptr<tavlin::Designer>>;

constexpr std::size_t kSmallList = 2000;
constexpr std::size_t kLargeList = 20000;

DesignerList makeDesignerList(std::size_t count) {
  DesignerList list;
  list.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    list.push_back(
        tavlin::Designer::make("designer-" + std::to_string(i), "user" + std::to_string(i)));
  return list;
}

// The time of one merge of `count` designers, the cache prepared as `before` says.
double timeOneMerge(std::size_t count, Before before, benchmark::State& state) {
  auto& cache = tavlin::Factory::shared();
  if (before == Before::newProcess) {
    kit::resetAll();
    kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
    // A new process has no heap of thousands of records just freed for the allocator to sort
    // through on its next large request: hand the freed memory back, as if it were one.
    malloc_trim(0);
  } else {
    // The session before loaded the same list (there is one designer list for everyone), so
    // the cache kept the room for it.
    kit::resetAll();
    kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
    cache.allDesignersDidLoad(makeDesignerList(count));
    if (before == Before::signOut)
      cache.forgetPeople();
  }
  auto list = std::make_unique<DesignerList>(makeDesignerList(count));
  // The load lets go of its list right after the merge, which releases what the cache did not
  // keep: that is part of the time.
  const auto start = std::chrono::steady_clock::now();
  cache.allDesignersDidLoad(std::move(*list));
  list.reset();
  const auto end = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(cache.designers().data());
  if (cache.designers().size() != count)
    state.SkipWithError("designers lost or duplicated");
  return std::chrono::duration<double>(end - start).count();
}

void mergeDesignerList(benchmark::State& state, Before before) {
  kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
  double small = 0;
  double large = 0;
  for (auto _ : state) {
    const double smallTime = timeOneMerge(kSmallList, before, state);
    const double largeTime = timeOneMerge(kLargeList, before, state);
    small += smallTime;
    large += largeTime;
    state.SetIterationTime(smallTime + largeTime);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ns_per_designer_2000"] = small * 1e9 / (iterations * kSmallList);
  state.counters["ns_per_designer_20000"] = large * 1e9 / (iterations * kLargeList);
  state.counters["ratio"] = small > 0 ? large / small : 0;
  kit::resetAll();
  kelbrin::Log::setSink(nullptr);
}

// Sign-out lets go of every cached designer, each of which ends its registration for the
// designer-follow notification: 20,000 must cost about 10 times 2,000, not 100 times.
void forgetDesignerList(benchmark::State& state) {
  kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
  auto& cache = tavlin::Factory::shared();
  double small = 0;
  double large = 0;
  for (auto _ : state) {
    double times[2] = {0, 0};
    for (const std::size_t count : {kSmallList, kLargeList}) {
      cache.allDesignersDidLoad(makeDesignerList(count));
      const auto start = std::chrono::steady_clock::now();
      cache.forgetPeople();
      const auto end = std::chrono::steady_clock::now();
      times[count == kLargeList ? 1 : 0] = std::chrono::duration<double>(end - start).count();
    }
    small += times[0];
    large += times[1];
    state.SetIterationTime(times[0] + times[1]);
  }
  state.counters["ratio"] = small > 0 ? large / small : 0;
  kit::resetAll();
  kelbrin::Log::setSink(nullptr);
}

BENCHMARK_CAPTURE(mergeDesignerList, firstFill, Before::newProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mergeDesignerList, afterSignOut, Before::signOut)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mergeDesignerList, allCached, Before::sameList)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(forgetDesignerList)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
