#pragma once
// Lines the readers write to the console (standard output) for whoever watches the app run.
// Nothing reads them back; warnings and errors go to the log instead.

#include <string_view>

namespace tavlin {

struct Console {
  static void writeLine(std::string_view line);
};

}  // namespace tavlin
