/*
 * Counts live FreshPainting objects; active() is true while any exists.
 */
#include "platform/render/FreshPainting.hpp"

namespace kit {

namespace {

int depth = 0;

}  // namespace

FreshPainting::FreshPainting() {
  ++depth;
}

FreshPainting::~FreshPainting() {
  --depth;
}

bool FreshPainting::active() {
  return depth > 0;
}

}  // namespace kit
