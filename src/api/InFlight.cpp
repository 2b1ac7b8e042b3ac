/*
 * Keeps, on the main queue, one numbered mark per key for work in progress. begin refuses a key
 * that is already held by returning null. A mark's end removes its key only while the key still
 * holds that mark's serial.
 */
#include "src/api/InFlight.hpp"

#include <map>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"

namespace tavlin {

namespace {

struct Marks {
  std::map<std::string, std::uint64_t, std::less<>> serials;  // key -> serial of its mark
  std::uint64_t next = 1;
};

Marks& marks() {
  static Marks m;
  return m;
}

// A reset or a session end forgets every mark at once.
const bool gMarksReset = kit::registerReset([] { marks().serials.clear(); });
const bool gMarksSessionEnd = registerSessionEnd([] { marks().serials.clear(); });

}  // namespace

void InFlight::Mark::end() {
  if (ended_)
    return;
  // Setting the flag first makes a second end() do nothing.
  ended_ = true;
  auto& serials = marks().serials;
  const auto found = serials.find(key_);
  // For example, mark A gets serial 1, a reset clears it, and begin on the same key gives serial
  // 2. A.end() then sees 2, not 1, and leaves the newer mark in place.
  if (found != serials.end() && found->second == serial_)
    serials.erase(found);
}

InFlight::MarkPtr InFlight::begin(std::string key) {
  KIT_CHECK_MAIN_QUEUE();
  (void)gMarksReset;
  (void)gMarksSessionEnd;
  auto& m = marks();
  if (m.serials.contains(key))
    return nullptr;
  const std::uint64_t serial = m.next++;
  m.serials.emplace(key, serial);
  return std::make_shared<Mark>(std::move(key), serial);
}

bool InFlight::contains(const std::string& key) {
  KIT_CHECK_MAIN_QUEUE();
  return marks().serials.contains(key);
}

}  // namespace tavlin
