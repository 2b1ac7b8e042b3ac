// Merging a full designer list into the shared cache page by page, as the load-all designer
// request hands it over. The cost per designer must stay flat from 2,000 to 20,000 designers.
//
// Two cases: the first fill of a new process (the cache's memory is fresh, so the cost includes
// the operating system handing out pages), and the refill after a sign-out, when the cache has
// kept the room it grew to.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"

namespace {

enum class Between { newProcess, signOut };

void mergeDesignerPages(benchmark::State& state, Between between) {
  const auto total = static_cast<std::size_t>(state.range(0));
  const auto pageSize = static_cast<std::size_t>(state.range(1));
  kelbrin::Log::setSink([](const kelbrin::Log::Entry&) {});

  std::vector<std::vector<std::shared_ptr<tavlin::Designer>>> pages;
  for (std::size_t i = 0; i < total; ++i) {
    if (i % pageSize == 0)
      pages.emplace_back();
    pages.back().push_back(
        tavlin::Designer::make("designer-" + std::to_string(i), "user" + std::to_string(i)));
  }

  auto& cache = tavlin::Factory::shared();
  for (auto _ : state) {
    for (const auto& page : pages)
      cache.allDesignersDidLoad(page);
    benchmark::DoNotOptimize(cache.designers().data());
    state.PauseTiming();
    if (cache.designers().size() != total)
      state.SkipWithError("designers lost or duplicated");
    if (between == Between::newProcess)
      kit::resetAll();
    else
      cache.forgetPeople();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * total));
  state.counters["ns_per_designer"] =
      benchmark::Counter(static_cast<double>(state.iterations() * total),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  pages.clear();
  kit::resetAll();
  kelbrin::Log::setSink(nullptr);
}

// The floor under both: reading each designer's identifier and keeping a reference to it in a
// list that has room, with no index at all. At 20,000 designers the records no longer fit in
// the processor's caches, which costs the cache and this loop alike.
void readDesignerPages(benchmark::State& state) {
  const auto total = static_cast<std::size_t>(state.range(0));
  const auto pageSize = static_cast<std::size_t>(state.range(1));
  std::vector<std::vector<std::shared_ptr<tavlin::Designer>>> pages;
  for (std::size_t i = 0; i < total; ++i) {
    if (i % pageSize == 0)
      pages.emplace_back();
    pages.back().push_back(
        tavlin::Designer::make("designer-" + std::to_string(i), "user" + std::to_string(i)));
  }
  std::vector<std::shared_ptr<tavlin::Designer>> kept;
  kept.reserve(total);
  for (auto _ : state) {
    std::size_t hashes = 0;
    for (const auto& page : pages) {
      for (const auto& designer : page) {
        hashes += std::hash<std::string_view>{}(designer->id);
        kept.push_back(designer);
      }
    }
    benchmark::DoNotOptimize(hashes);
    state.PauseTiming();
    kept.clear();
    state.ResumeTiming();
  }
  pages.clear();
  kit::resetAll();
}

void registerSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"designers", "page"})
      ->Args({2000, 20})
      ->Args({20000, 20})
      ->Args({2000, 50})
      ->Args({20000, 50})
      ->Args({200000, 50})
      ->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(mergeDesignerPages, firstFill, Between::newProcess)->Apply(registerSizes);
BENCHMARK_CAPTURE(mergeDesignerPages, afterSignOut, Between::signOut)->Apply(registerSizes);
BENCHMARK(readDesignerPages)->Apply(registerSizes);

}  // namespace
