#pragma once
// The sample catalogue made at first start: designers from several countries, women's and men's
// categories, a few hundred items, community members with posts, comments and lookbooks, votes,
// a running contest, spotlight articles, offers, rooms and rewards. The same every time: it comes
// from a fixed seed, never from the clock.

#include <string>

#include "tools/demo-service/Database.hpp"

namespace demo {

// The sample account that signs in by password.
constexpr char kDemoUsername[] = "demo";
// A fixed point in time the sample dates count from (2026-11-01 00:00 UTC).
constexpr double kSampleEpoch = 1793491200.0;

void makeSampleCatalogue(Database& db, const std::string& demoPassword);

}  // namespace demo
