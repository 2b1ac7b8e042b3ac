#pragma once
// The messages a request's completion receives when its 50-second watchdog fires first. Most
// name the action that could not be done in one of two fixed forms; requests whose text is worded
// otherwise spell it out themselves.

#include <string>
#include <string_view>

namespace tavlin {

class TimeoutText {
 public:
  // "Unable to <action> at the moment, please make sure you have internet connection and try
  // later"
  static std::string standard(std::string_view action);
  // "Unable to <action> at the moment, please make sure you have network connection."
  static std::string network(std::string_view action);
};

}  // namespace tavlin
