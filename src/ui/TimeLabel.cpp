#include "src/ui/TimeLabel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"

namespace tavlin {

namespace {

// The time labels in a window, and the redraw due when the first of their words changes.
std::vector<TimeLabel*>& shownLabels() {
  static std::vector<TimeLabel*> labels;
  return labels;
}

kit::TaskHandle& nextRedraw() {
  static kit::TaskHandle handle;
  return handle;
}

// A test's queue goes with its test: the next one starts with no labels listed and nothing due.
const bool timeLabelResetRegistered = kit::registerReset([] {
  shownLabels().clear();
  nextRedraw().cancel();
  nextRedraw() = {};
});

// Seconds from `now` until the age of `time` next reaches a whole minute, when its words may
// change; never less than kShortestWait, so that a moment on the edge of a minute is not redrawn
// over and over at one instant.
double untilNextMinute(double time, double now) {
  constexpr double kShortestWait = 0.01;
  const double age = now - time;
  const double wait = age >= 0 ? TimeLabel::kMinute - std::fmod(age, TimeLabel::kMinute)
                               : std::fmod(-age, TimeLabel::kMinute);
  return std::max(wait, kShortestWait);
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
  redraw();
  redrawShown();
}

void TimeLabel::redrawShown() {
  auto& queue = kit::MainQueue::main();
  const double now = queue.now();
  std::optional<double> wait;
  for (TimeLabel* label : shownLabels()) {
    label->redraw();
    if (label->time_) {
      const double until = untilNextMinute(*label->time_, now);
      wait = wait ? std::min(*wait, until) : until;
    }
  }
  nextRedraw().cancel();
  nextRedraw() = wait ? queue.asyncAfter(*wait, [] { redrawShown(); }) : kit::TaskHandle();
}

void TimeLabel::didMoveToWindow() {
  kit::Label::didMoveToWindow();
  if (window()) {
    list();
    redrawShown();
  } else {
    unlist();
  }
}

void TimeLabel::redraw() {
  setText(time_ && format_ ? format_(*time_) : std::string());
}

void TimeLabel::list() {
  if (listed_)
    return;
  listed_ = true;
  shownLabels().push_back(this);
}

void TimeLabel::unlist() {
  if (!listed_)
    return;
  listed_ = false;
  auto& labels = shownLabels();
  labels.erase(std::remove(labels.begin(), labels.end(), this), labels.end());
  if (labels.empty()) {
    nextRedraw().cancel();
    nextRedraw() = {};
  }
}

}  // namespace tavlin
