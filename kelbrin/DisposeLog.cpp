/*
 * Turns a type_info into a bare class name for dispose log lines, demangling through the C++ ABI
 * and falling back to the raw name when that fails.
 */
#include "kelbrin/DisposeLog.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace kelbrin {

std::string typeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop the namespaces, but only outside template arguments.
  const auto angle = name.find('<');
  // For "tavlin::Box<kelbrin::X>", `<` is at 11 and the search finds "::" at 6, which leaves
  // "Box<kelbrin::X>".
  const auto colons = name.rfind("::", angle);
  if (colons != std::string::npos)
    name.erase(0, colons + 2);
  return name;
}

}  // namespace kelbrin
