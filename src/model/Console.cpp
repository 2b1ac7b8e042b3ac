/*
 * Prints one line to standard output, first passing it through email redaction whenever it
 * contains an '@'.
 */
#include "src/model/Console.hpp"

#include <cstdio>
#include <string>

#include "platform/net/LogRedaction.hpp"

namespace tavlin {

void Console::writeLine(std::string_view line) {
  // Owns the redacted copy, so `line` still points at live text when it is written below.
  std::string redacted;
  if (line.find('@') != std::string_view::npos) {
    redacted = kit::emailAddressesRedactedForLog(line);  // no member's address in the log
    line = redacted;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace tavlin
