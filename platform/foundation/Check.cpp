/*
 * Reports a failed KIT_CHECK on standard error with file, line, message and condition, then
 * aborts.
 */
#include "platform/foundation/Check.hpp"

#include <cstdio>
#include <cstdlib>

#if defined(KIT_CHECKS)
namespace kit::detail {

void checkFailed(const char* condition, const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, what, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kit::detail
#endif
