#pragma once
// Asking for memory ahead of its use, so that reads scattered over a large working set overlap
// instead of waiting one after another.
//
// GCC's __builtin_prefetch counts as having no effect when all a branch does is prefetch: a loop
// that fetches record i + k when it exists lost its prefetch altogether (GCC 12 at -O2). The
// instruction written here stays where the code puts it.

namespace kit {

// Brings the cache line holding `address` towards the processor, for reading.
inline void prefetch(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#elif defined(__aarch64__)
  asm volatile("prfm pldl1keep, %a0" : : "p"(address));
#else
  __builtin_prefetch(address);
#endif
}

}  // namespace kit
