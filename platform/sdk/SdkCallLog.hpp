#pragma once
// The calls the app made to the outside SDK stand-ins, in order ("AppMeasurement.configure"),
// so the app's start-up order can be checked. Keys and tokens passed along are not recorded
// here; each stand-in keeps what it was given. Emptied by kit::resetAll().

#include <string>
#include <vector>

namespace kit {

class SdkCallLog {
 public:
  static void record(std::string call);
  static const std::vector<std::string>& calls();
};

}  // namespace kit
