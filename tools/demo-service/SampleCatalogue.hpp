#pragma once
// The sample catalogue made at first start: designers from several countries, women's and men's
// categories, a few hundred items, community members with posts, comments and lookbooks, votes,
// this week's contest, spotlight articles, offers, rooms and rewards. The same every time, from a
// fixed seed, but for its dates: they count from `start`, the moment it is made, so that offers
// and the contest run on from the day the service first starts.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/demo-service/Database.hpp"

namespace demo {

// The sample account that signs in by password.
constexpr char kDemoUsername[] = "demo";
// A fixed start for a catalogue whose dates must be the same every time (2026-11-01 00:00 UTC).
constexpr double kSampleEpoch = 1793491200.0;

// `start` in seconds since 1970. With `size` above 1, the items and posts are made that many
// times over, each copy's posts older than the last's.
void makeSampleCatalogue(Database& db,
                         const std::string& demoPassword,
                         double start,
                         int size = 1);

// The third level of the shop's tree: the pieces of one kind by what they are called ("Jackets",
// "Blazers", "Coats" under "Outerwear") or, for a kind of one name, by what they are made of
// ("Linen Trousers" under "Trousers"). The items stay in their kind; a subcategory holds those of
// its kind whose names match `itemPattern` (a LIKE pattern: "% Blazer", "% Linen %").
struct ShopSubcategory {
  std::string name;
  std::string itemPattern;
};
// The subcategories of the kind named `kindName` ("Trousers"), in their order; none for a name
// that is not one of the catalogue's kinds.
std::vector<ShopSubcategory> shopSubcategories(std::string_view kindName);

// Whose items a list of category `id` shows: the category whose items and whose children's items
// are listed, and a LIKE pattern their names must match. A root or a kind lists its own ("%"); a
// subcategory its kind's that match its pattern.
std::pair<std::int64_t, std::string> itemsOfCategory(Database& db, std::int64_t id);

// A calendar day kept as "2026-12-14", as people read it: "14 December", or "14 December 2026"
// `withYear`. Any other text comes back as it is.
std::string spokenDay(std::string_view isoDay, bool withYear);

}  // namespace demo
