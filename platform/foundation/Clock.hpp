#pragma once
// Where time comes from. The app reads wall time (seconds since 1970) and the main queue schedules
// against the same clock; tests install a VirtualClock so that minutes pass in microseconds.

#include <optional>

namespace kit {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00:00 UTC.
  virtual double now() const = 0;
  virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
 public:
  double now() const override;
  bool isVirtual() const override { return false; }
};

// Time stands still until advance() moves it. The main queue registers itself as the listener, so
// advancing runs every task that falls due, in time order, each at its own moment.
class VirtualClock final : public Clock {
 public:
  // 2026-01-01 00:00:00 UTC: a fixed, realistic start keeps test output reproducible.
  static constexpr double kDefaultStart = 1767225600.0;

  explicit VirtualClock(double start = kDefaultStart) : now_(start) {}

  double now() const override { return now_; }
  bool isVirtual() const override { return true; }

  // Moves time forward by `seconds`, stopping at every due task of the listener to run it.
  void advance(double seconds);

  struct Listener {
    virtual ~Listener() = default;
    // The earliest deadline of a scheduled task, or none.
    virtual std::optional<double> nextDeadline() const = 0;
    // Runs every task that is ready at the clock's current time.
    virtual void runReady() = 0;
  };
  void setListener(Listener* listener) { listener_ = listener; }

 private:
  double now_;
  Listener* listener_ = nullptr;
};

}  // namespace kit
