#pragma once
// Makes a screen or view write its class name to the log, under the label "dispose" at trace
// level, when it is released, so that leaks show in the log and tests can check that a closed
// screen went away. A class asks for it by deriving from DisposeLog<itself>:
//   class LoginVC : public kit::ViewController, private kelbrin::DisposeLog<LoginVC> { ... };

#include <string>
#include <typeinfo>

#include "kelbrin/Log.hpp"

namespace kelbrin {

// The unqualified name of a type ("LoginVC" for tavlin::LoginVC).
std::string typeName(const std::type_info& type);

template <class Self>
class DisposeLog {
 protected:
  DisposeLog() = default;
  ~DisposeLog() { Log::log(typeName(typeid(Self)), Log::Level::trace, "dispose"); }
};

}  // namespace kelbrin
