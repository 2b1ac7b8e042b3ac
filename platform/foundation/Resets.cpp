/*
 * Keeps reset callbacks in a list built on first use, so other files' statics can register before
 * it exists; resetAll() runs them in registration order.
 */
#include "platform/foundation/Resets.hpp"

#include <vector>

namespace kit {

namespace {

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> all;
  return all;
}

}  // namespace

bool registerReset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
  return true;
}

void resetAll() {
  for (auto& reset : resets()) reset();
}

}  // namespace kit
