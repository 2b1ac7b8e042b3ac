/*
 * Every record and every read goes through one vector that is built on first use, so both always
 * see the same list.
 */
#include "platform/sdk/SdkCallLog.hpp"

#include "platform/foundation/Resets.hpp"

namespace kit {

namespace {

std::vector<std::string>& log() {
  static std::vector<std::string> calls;
  // The reset is registered once, on the first use of the log, and empties its entries.
  static const bool registered = registerReset([] { calls.clear(); });
  (void)registered;
  return calls;
}

}  // namespace

void SdkCallLog::record(std::string call) {
  log().push_back(std::move(call));
}

const std::vector<std::string>& SdkCallLog::calls() {
  return log();
}

}  // namespace kit
