#pragma once
// Marks a function whose loops over whole rows the compiler is to vectorize: at -O2 GCC does not,
// as the rows' lengths are not known when it compiles them.

#if defined(__GNUC__) && !defined(__clang__)
#define KIT_VECTORIZED __attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))
#else
#define KIT_VECTORIZED
#endif
