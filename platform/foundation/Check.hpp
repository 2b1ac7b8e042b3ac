#pragma once
// KIT_CHECK states an invariant that the code relies on and that no type can carry: that an
// object meant for the main queue is used there, that a kept layer is still valid while the
// subtree it holds paints, that a raster has the size its owner expects. The sanitized build
// (TAVLIN_SANITIZE) turns the checks on, with KIT_CHECKS defined; elsewhere they compile to
// nothing and their condition is not evaluated, so a check must have no effect of its own.
//
// A failed check prints where and what, then aborts, so that the sanitizer's stack trace follows.

#if defined(KIT_CHECKS)

namespace kit::detail {
[[noreturn]] void checkFailed(const char* condition, const char* what, const char* file, int line);
}  // namespace kit::detail

#define KIT_CHECK(condition, what)                                                    \
  do {                                                                                \
    if (!(condition)) ::kit::detail::checkFailed(#condition, (what), __FILE__, __LINE__); \
  } while (false)

#else

#define KIT_CHECK(condition, what) \
  do {                             \
    if (false) {                   \
      static_cast<void>(condition); \
      static_cast<void>(what);     \
    }                              \
  } while (false)

#endif
