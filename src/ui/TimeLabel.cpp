#include "src/ui/TimeLabel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"

namespace tavlin {

namespace {

// The time labels in a window, and the redraw due when the first of their words may change.
struct Shown {
  std::vector<TimeLabel*> labels;
  std::optional<double> due;
  kit::TaskHandle redraw;

  void cancel() {
    redraw.cancel();
    redraw = {};
    due.reset();
  }
};

Shown& shown() {
  static Shown state;
  return state;
}

// A test's queue goes with its test: the next one starts with no labels listed and nothing due.
const bool timeLabelResetRegistered = kit::registerReset([] {
  shown().cancel();
  shown().labels.clear();
});

// The moment after `now` at which the age of `time` next reaches a whole minute, when its words
// may change; never sooner than kShortestWait, so that a moment on the edge of a minute is not
// redrawn over and over at one instant.
double nextMinute(double time, double now) {
  constexpr double kShortestWait = 0.01;
  const double age = now - time;
  const double wait = age >= 0 ? TimeLabel::kMinute - std::fmod(age, TimeLabel::kMinute)
                               : std::fmod(-age, TimeLabel::kMinute);
  return now + std::max(wait, kShortestWait);
}

void scheduleRedraw(double at) {
  auto& queue = kit::MainQueue::main();
  auto& state = shown();
  state.redraw.cancel();
  state.due = at;
  state.redraw =
      queue.asyncAfter(std::max(0.0, at - queue.now()), [] { TimeLabel::redrawShown(); });
}

}  // namespace

TimeLabel::TimeLabel(Format format) : format_(std::move(format)) {
  (void)timeLabelResetRegistered;
}

TimeLabel::~TimeLabel() {
  unlist();
}

void TimeLabel::setTime(std::optional<double> time) {
  time_ = time;
  drawAmongShown();
}

void TimeLabel::redrawShown() {
  auto& state = shown();
  const double now = kit::MainQueue::main().now();
  std::optional<double> due;
  for (TimeLabel* label : state.labels) {
    label->redraw();
    if (label->time_) {
      const double at = nextMinute(*label->time_, now);
      due = due ? std::min(*due, at) : at;
    }
  }
  if (due)
    scheduleRedraw(*due);
  else
    state.cancel();
}

void TimeLabel::didMoveToWindow() {
  kit::Label::didMoveToWindow();
  if (window()) {
    list();
    drawAmongShown();
  } else {
    unlist();
  }
}

void TimeLabel::drawAmongShown() {
  const auto& state = shown();
  const double now = kit::MainQueue::main().now();
  // The others' words are true until the redraw due; once it is late, all are drawn now.
  if (listed_ && (!state.due || now >= *state.due)) {
    redrawShown();
    return;
  }
  redraw();
  if (listed_ && time_) {
    const double at = nextMinute(*time_, now);
    if (at < *state.due)
      scheduleRedraw(at);
  }
}

void TimeLabel::redraw() {
  setText(time_ && format_ ? format_(*time_) : std::string());
}

void TimeLabel::list() {
  if (listed_)
    return;
  listed_ = true;
  shown().labels.push_back(this);
}

void TimeLabel::unlist() {
  if (!listed_)
    return;
  listed_ = false;
  auto& labels = shown().labels;
  labels.erase(std::remove(labels.begin(), labels.end(), this), labels.end());
  if (labels.empty())
    shown().cancel();
}

}  // namespace tavlin
