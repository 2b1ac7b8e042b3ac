#pragma once
// Infinite scrolling for a scroll view: a footer below the end of the content that runs its
// handler when a scroll brings it into sight, shows a spinner until stopLoading(), and after
// noticeNoMoreData() shows its no-more-data text and loads nothing until resetNoMoreData(). The
// bottom of the content inset makes room for it while it is attached.
//
//   footer_ = kit::LoadMoreFooter::add(*table, replies_.wrap([this] { loadMore(); }));
//   ... on the reply: footer_->stopLoading(), or footer_->noticeNoMoreData() on the last page.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ScrollViewObserver.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class ActivityIndicatorView;
class Label;
class ScrollView;

class LoadMoreFooter : public View, public ScrollViewObserver {
 public:
  static constexpr double kHeight = 44;
  static constexpr char kDefaultNoMoreDataDescription[] = "No more data";

  enum class State { idle, loading, noMoreData };

  // Puts a footer on `scrollView` (which owns it from then on) and returns it.
  static std::shared_ptr<LoadMoreFooter> add(ScrollView& scrollView, std::function<void()> handler);
  explicit LoadMoreFooter(std::function<void()> handler);
  ~LoadMoreFooter() override;

  State state() const { return state_; }
  bool isLoading() const { return state_ == State::loading; }
  bool hasNoMoreData() const { return state_ == State::noMoreData; }
  // Loads as if scrolled to the end (nothing when loading already or out of data).
  void startLoading();
  void stopLoading();
  void noticeNoMoreData();
  void resetNoMoreData();
  void setNoMoreDataDescription(std::string text);

  void layoutSubviews() override;
  void willMoveToSuperview(View* newSuperview) override;
  void didMoveToSuperview() override;
  std::string kindName() const override { return "LoadMoreFooter"; }
  std::string stateDescription() const override;

  void scrollViewDidScroll(ScrollView& scrollView) override;
  void scrollViewContentSizeDidChange(ScrollView& scrollView) override;

 private:
  ScrollView* scrollView() const;
  void place();
  void show(State state);

  std::function<void()> handler_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<Label> label_;
  State state_ = State::idle;
  bool holdsInset_ = false;
};

}  // namespace kit
