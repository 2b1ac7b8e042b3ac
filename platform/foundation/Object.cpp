/*
 * Gives every Object its debug text and class name, demangling the dynamic type's typeid name when
 * the runtime can, and compares two optional records, where two nulls count as equal.
 */
#include "platform/foundation/Object.hpp"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace kit {

std::string Object::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<" + className() + ": " + address + ">";
}

std::string Object::className() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drop the namespaces, but only outside template arguments.
  const auto angle = name.find('<');
  // The search starts at the first '<': for "kit::Box<kit::Item>" it finds the colons at 3 and
  // leaves "Box<kit::Item>".
  const auto colons = name.rfind("::", angle);
  if (colons != std::string::npos)
    name.erase(0, colons + 2);
  return name;
}

bool isEqual(const std::shared_ptr<const Object>& a, const std::shared_ptr<const Object>& b) {
  if (!a || !b)
    return !a && !b;
  return a->isEqual(*b);
}

}  // namespace kit
