#include "src/model/Console.hpp"

#include <cstdio>

namespace tavlin {

void Console::writeLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace tavlin
