#pragma once
// A label that reads how long ago a moment was ("just now", "2 minutes ago") and stays true while
// it is in a window. The time labels in a window are redrawn together, from one moment, when the
// age of any of them reaches its next whole minute (the words change at most that often); one
// given its time or coming into a window (a row configured, reused or added, a screen shown
// again) is drawn at once, and with it all the others should their redraw be late. So the rows
// of a list read their ages from one moment, and a newer post never reads older than one below
// it, without the list reloading its data or moving. Nothing is scheduled while no time label is
// in a window. Every relative time the app shows is one of these: a post row's age, a comment's,
// the commented post's in the thread's header, a live stream's start.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Label.hpp"

namespace tavlin {

class TimeLabel : public kit::Label {
 public:
  // The words for `time`, read at the present moment (AppUtil's relative texts).
  using Format = std::function<std::string(double time)>;
  // The words for an age change only when it reaches a whole number of these seconds.
  static constexpr double kMinute = 60;

  explicit TimeLabel(Format format);
  ~TimeLabel() override;
  TimeLabel(const TimeLabel&) = delete;
  TimeLabel& operator=(const TimeLabel&) = delete;

  // Shows how long ago `time` was, or nothing without one.
  void setTime(std::optional<double> time);
  const std::optional<double>& time() const { return time_; }

  // Redraws every time label in a window from the present moment.
  static void redrawShown();

  void didMoveToWindow() override;

 private:
  // Draws this label and, when the redraw of those in a window is late, all of them.
  void drawAmongShown();
  void redraw();
  void list();
  void unlist();

  Format format_;
  std::optional<double> time_;
  bool listed_ = false;
};

}  // namespace tavlin
