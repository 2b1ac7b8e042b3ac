#pragma once
// Keeps one notification observer registered for as long as it lives. An observer holds its
// token as a member, so its block (which may capture `this`) can never run after it is gone.

#include <cstdint>
#include <memory>

namespace kit {

class NotificationCenter;

// Names one registration; 0 is none. Never reused within a process.
using ObserverId = std::uint64_t;

class [[nodiscard]] ObserverToken {
 public:
  ObserverToken() = default;
  ObserverToken(std::weak_ptr<NotificationCenter> center, ObserverId id)
      : center_(std::move(center)), id_(id) {}
  ~ObserverToken() { remove(); }

  ObserverToken(ObserverToken&& other) noexcept;
  ObserverToken& operator=(ObserverToken&& other) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;

  // Unregisters now; the token is then empty. Safe while a notification is being delivered.
  void remove();
  ObserverId id() const { return id_; }
  // Where the registration lies, for a caller about to remove thousands to fetch it ahead.
  const void* registrationAddress() const { return registration_.get(); }
  explicit operator bool() const { return id_ != 0; }

 private:
  friend class NotificationCenter;

  std::weak_ptr<NotificationCenter> center_;
  ObserverId id_ = 0;
  // The registration itself, when the centre made the token: removing it then looks nothing up,
  // so that records made and dropped by the ten thousand each end theirs in constant time.
  std::shared_ptr<void> registration_;
};

}  // namespace kit
