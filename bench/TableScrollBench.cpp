// Scrolling a table of 10,000 rows from top to bottom in steps of a finger's drag, laying the
// visible rows out at each step, and reloading it. Cells are recycled, so a step's cost must not
// grow with the length of the table.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/ui/TableView.hpp"

namespace {

class Rows : public kit::TableViewDataSource {
 public:
  explicit Rows(int count) : count_(count) {}
  int numberOfRowsInSection(kit::TableView&, int) override { return count_; }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& table,
                                                   const kit::IndexPath& path) override {
    auto cell = table.dequeueReusableCell("Row", path);
    cell->textLabel()->setText("Row " + std::to_string(path.row));
    return cell;
  }

 private:
  int count_;
};

std::shared_ptr<kit::TableView> makeTable(const std::shared_ptr<Rows>& rows) {
  auto table = std::make_shared<kit::TableView>(kit::Rect(0, 0, 375, 812));
  table->registerCell<kit::TableViewCell>("Row");
  table->setDataSource(rows);
  table->reloadData();
  table->layoutIfNeeded();
  return table;
}

void scrollTable(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const double step = static_cast<double>(state.range(1));
  auto rows = std::make_shared<Rows>(count);
  auto table = makeTable(rows);
  std::int64_t steps = 0;
  for (auto _ : state) {
    for (double y = 0; y <= table->maximumContentOffset().y; y += step) {
      table->setContentOffset({0, y});
      table->layoutIfNeeded();
      ++steps;
    }
    table->setContentOffset({0, 0});
    table->layoutIfNeeded();
  }
  if (table->cellsCreated() > 30)
    state.SkipWithError("cells were not reused");
  state.SetItemsProcessed(steps);
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(scrollTable)
    ->ArgNames({"rows", "step"})
    ->Args({10000, 50})
    ->Args({10000, 400})
    ->Args({1000, 50})
    ->Unit(benchmark::kMillisecond);

void reloadTable(benchmark::State& state) {
  auto rows = std::make_shared<Rows>(static_cast<int>(state.range(0)));
  auto table = makeTable(rows);
  table->setContentOffset({0, 200000});
  for (auto _ : state) {
    table->reloadData();
    table->layoutIfNeeded();
  }
}

BENCHMARK(reloadTable)->ArgNames({"rows"})->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
