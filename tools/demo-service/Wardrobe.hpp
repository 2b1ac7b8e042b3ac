#pragma once
// What the sample catalogue is made of, shared by the catalogue that names its items and the
// pictures that draw them: the kinds of clothes, the colours by name, the materials that suit
// each kind, what each kind costs, each country's currency, and the designers' own colours. An
// item's look is read back from its name ("Sage Wool Coat"), so its pictures show what the name
// says whatever made the record.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace demo {

enum class Garment {
  top,
  shirt,
  dress,
  skirt,
  trousers,
  jacket,
  coat,
  knitwear,
  suit,
  shoes,
  bag,
  belt,
  scarf,
  hat,
};
constexpr std::size_t kGarmentKinds = 14;

// A colour, each channel 0 to 1.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

struct NamedColour {
  std::string_view name;
  Rgb rgb;
};
// The colours items come in; no two are near enough to be taken for each other.
std::span<const NamedColour> namedColours();
const NamedColour* findColour(std::string_view name);

struct GarmentInfo {
  Garment garment;
  // What one is called ("Jacket", "Blazer"); the first also names the kind in messages.
  std::array<std::string_view, 2> nouns;
  // The words that go before the noun: the fabrics it is made of.
  std::array<std::string_view, 4> materials;
  // What one costs, in US dollars, from the cheapest to the dearest.
  double lowPrice, highPrice;
};
const GarmentInfo& garmentInfo(Garment garment);

// An item as its pictures show it.
struct ItemLook {
  Garment garment = Garment::top;
  Rgb colour;
};
// The look an item's name gives: its first word a colour, its last what it is ("Sage Wool Coat").
// None when either word is not the catalogue's.
std::optional<ItemLook> lookOf(std::string_view itemName);
// The kind a category's pictures show ("Knitwear"); none for a category of several kinds.
std::optional<Garment> garmentOfCategory(std::string_view categoryName);

struct Currency {
  // Written before the price ("€", "GH₵", "SEK ").
  std::string_view sign;
  // The currency's code ("EUR"), which says how many decimals its prices have.
  std::string_view code;
  // How many units a US dollar buys, and the step prices are rounded to.
  double perDollar;
  int step;
};
// The currency of a designer's country (US dollars for a country not listed).
const Currency& currencyOf(std::string_view country);
// A price of `dollars` US dollars in `currency`, rounded to its step and written with the
// currency's decimals and thousands grouped ("1,245.00", "38,500" for yen).
std::string priceText(const Currency& currency, double dollars);

// A designer's own colours: its logo's ink on its ground, and the look of its mark.
struct Brand {
  Rgb ground, ink;
  enum class Mark { ring, frame, bar } mark = Mark::ring;
};

struct DesignerSeed {
  const char* username;
  const char* name;
  // "Women", "Men" or "Both".
  const char* type;
  const char* country;
  const char* about;
  Brand brand;
};
// The sample catalogue's designers, in the order of their identifiers (the first is 1).
std::span<const DesignerSeed> sampleDesigners();
// The brand of the designer of that name; a muted one for a name not in the catalogue.
Brand brandOf(std::string_view designerName);

// The initials of a name ("Ember & Oak" gives "E&O", "Lucía Reyes" "LR"), at most three.
std::string initialsOf(std::string_view name);

}  // namespace demo
