// Merging the whole designer list into the shared cache, as the load-all designer request hands
// it over: every page read into designers first, then one merge of the whole list. The cost per
// designer must not grow by more than 1.3 times from 2,000 designers to 200,000.
//
// The three sizes (2,000, 20,000 and 200,000) run side by side in every iteration, so that the
// load of the machine falls on all alike; `growth` is the cost per designer at 200,000 over the
// cost per designer at 2,000. Only the merge call is timed: the list is made just before it, as
// the request's reading would have left it, and is handed over the way the load does.
//
// Two cases: the first fill of a new process (the cache's memory is fresh, so the cost includes
// the operating system handing out pages), and the refill after a sign-out, when the cache has
// kept the room that the same list took in the session before. A third merges the list again
// into a cache that holds all of it, as every later opening of the main screen does.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <iterator>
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

constexpr std::size_t kSizes[] = {2000, 20000, 200000};
constexpr std::size_t kSizeCount = std::size(kSizes);

// Reports the cost per designer at each size and its growth from the smallest to the largest.
void report(benchmark::State& state, const double (&seconds)[kSizeCount]) {
  const auto iterations = static_cast<double>(state.iterations());
  double perDesigner[kSizeCount];
  for (std::size_t i = 0; i < kSizeCount; ++i) {
    perDesigner[i] = seconds[i] * 1e9 / (iterations * static_cast<double>(kSizes[i]));
    state.counters["ns_per_designer_" + std::to_string(kSizes[i])] = perDesigner[i];
  }
  state.counters["growth"] = perDesigner[0] > 0 ? perDesigner[kSizeCount - 1] / perDesigner[0] : 0;
}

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
  double seconds[kSizeCount] = {};
  for (auto _ : state) {
    double total = 0;
    for (std::size_t i = 0; i < kSizeCount; ++i) {
      const double time = timeOneMerge(kSizes[i], before, state);
      seconds[i] += time;
      total += time;
    }
    state.SetIterationTime(total);
  }
  report(state, seconds);
  kit::resetAll();
  kelbrin::Log::setSink(nullptr);
}

// Sign-out lets go of every cached designer, each of which ends its registration for the
// designer-follow notification: the cost per designer must not grow with the list.
void forgetDesignerList(benchmark::State& state) {
  kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});
  auto& cache = tavlin::Factory::shared();
  double seconds[kSizeCount] = {};
  for (auto _ : state) {
    double total = 0;
    for (std::size_t i = 0; i < kSizeCount; ++i) {
      cache.allDesignersDidLoad(makeDesignerList(kSizes[i]));
      const auto start = std::chrono::steady_clock::now();
      cache.forgetPeople();
      const auto end = std::chrono::steady_clock::now();
      const double time = std::chrono::duration<double>(end - start).count();
      seconds[i] += time;
      total += time;
    }
    state.SetIterationTime(total);
  }
  report(state, seconds);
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
