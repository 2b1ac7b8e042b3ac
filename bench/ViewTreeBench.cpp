// Laying out and hit-testing a tree of about a thousand views: ten columns of ten rows, each row
// holding a label, a button and eight small views, stacked by layoutSubviews.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace {

// Stacks its subviews vertically or horizontally, sharing its size equally.
class StackView : public kit::View {
 public:
  explicit StackView(bool vertical) : vertical_(vertical) {}
  void layoutSubviews() override {
    const auto& children = subviews();
    if (children.empty())
      return;
    const kit::Size size = bounds().size;
    const double step = (vertical_ ? size.height : size.width) / children.size();
    for (std::size_t i = 0; i < children.size(); ++i) {
      children[i]->setFrame(vertical_ ? kit::Rect(0, step * i, size.width, step)
                                      : kit::Rect(step * i, 0, step, size.height));
    }
  }

 private:
  bool vertical_;
};

std::shared_ptr<kit::View> makeTree() {
  auto root = std::make_shared<StackView>(false);
  root->setFrame({0, 0, 375, 812});
  for (int c = 0; c < 10; ++c) {
    auto column = std::make_shared<StackView>(true);
    root->addSubview(column);
    for (int r = 0; r < 10; ++r) {
      auto row = std::make_shared<StackView>(false);
      column->addSubview(row);
      auto label = std::make_shared<kit::Label>();
      label->setText("row " + std::to_string(r));
      row->addSubview(label);
      auto button = std::make_shared<kit::Button>();
      button->setTitle("Go", kit::ControlState::normal);
      row->addSubview(button);
      for (int i = 0; i < 8; ++i)
        row->addSubview(std::make_shared<kit::View>());
    }
  }
  root->layoutIfNeeded();
  return root;
}

void forEach(kit::View& view, const auto& fn) {
  fn(view);
  for (const auto& child : view.subviews())
    forEach(*child, fn);
}

void BM_LayoutThousandViews(benchmark::State& state) {
  auto root = makeTree();
  std::vector<kit::View*> all;
  forEach(*root, [&](kit::View& v) { all.push_back(&v); });
  double width = 375;
  for (auto _ : state) {
    // A new width invalidates every stack, as a rotation or a resized container does.
    width = width == 375 ? 390 : 375;
    root->setFrame({0, 0, width, 812});
    for (kit::View* v : all)
      v->setNeedsLayout();
    root->layoutIfNeeded();
    benchmark::DoNotOptimize(root->subviews().back()->frame());
  }
  state.counters["views"] = static_cast<double>(all.size());
}
BENCHMARK(BM_LayoutThousandViews);

void BM_HitTestThousandViews(benchmark::State& state) {
  auto root = makeTree();
  std::size_t i = 0;
  for (auto _ : state) {
    const kit::Point p{static_cast<double>((i * 37) % 375), static_cast<double>((i * 53) % 812)};
    ++i;
    benchmark::DoNotOptimize(root->hitTest(p));
  }
}
BENCHMARK(BM_HitTestThousandViews);

}  // namespace
