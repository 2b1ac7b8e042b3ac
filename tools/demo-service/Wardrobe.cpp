/*
 * Fixed tables behind the sample catalogue: named colours, garment kinds with their nouns,
 * materials and dollar price ranges, country currencies, and the sample designers with their brand
 * colours. Lookups scan these tables linearly and compare strings exactly, so case and spelling
 * must match. lookOf reads an item's colour and kind back from the first and last words of its
 * name. priceText converts dollars to a currency, rounds to that currency's step and formats the
 * number with ICU. initialsOf takes the first character of each word from a designer name.
 */
#include "tools/demo-service/Wardrobe.hpp"

#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace demo {

namespace {

// Scales 0–255 channels to 0–1, so 255 gives 1.0 and 0 gives 0.0.
constexpr Rgb rgb(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}

constexpr std::array<NamedColour, 18> kColours{{
    {"Ivory", rgb(242, 236, 220)},    {"Black", rgb(28, 28, 30)},
    {"Charcoal", rgb(74, 76, 84)},    {"Grey", rgb(150, 150, 152)},
    {"Navy", rgb(28, 40, 92)},        {"Cobalt", rgb(30, 84, 196)},
    {"Sky", rgb(140, 190, 232)},      {"Sage", rgb(150, 176, 138)},
    {"Olive", rgb(102, 106, 42)},     {"Emerald", rgb(18, 132, 86)},
    {"Mustard", rgb(218, 172, 38)},   {"Camel", rgb(192, 146, 96)},
    {"Terracotta", rgb(200, 98, 66)}, {"Scarlet", rgb(204, 30, 40)},
    {"Burgundy", rgb(118, 24, 46)},   {"Rose", rgb(232, 150, 166)},
    {"Lilac", rgb(186, 160, 218)},    {"Chocolate", rgb(92, 56, 34)},
}};

// Entries are in the same order as the Garment enumerators, because garmentInfo indexes this array
// by the enum's value; each entry's garment field matches its position.
constexpr std::array<GarmentInfo, kGarmentKinds> kGarments{{
    {Garment::top, {"Top", "Blouse"}, {"Silk", "Linen", "Cotton", "Satin"}, 60, 180},
    {Garment::shirt, {"Shirt", "Shirt"}, {"Cotton", "Linen", "Poplin", "Oxford"}, 70, 190},
    {Garment::dress, {"Dress", "Dress"}, {"Silk", "Linen", "Crepe", "Cotton"}, 150, 450},
    {Garment::skirt, {"Skirt", "Skirt"}, {"Pleated", "Linen", "Wool", "Satin"}, 90, 240},
    {Garment::trousers, {"Trousers", "Trousers"}, {"Wool", "Linen", "Cotton", "Corduroy"}, 110, 290},
    {Garment::jacket, {"Jacket", "Blazer"}, {"Wool", "Linen", "Tweed", "Corduroy"}, 240, 580},
    {Garment::coat, {"Coat", "Coat"}, {"Wool", "Cashmere", "Tweed", "Alpaca"}, 320, 900},
    {Garment::knitwear, {"Jumper", "Sweater"}, {"Merino", "Cashmere", "Cotton", "Mohair"}, 120, 340},
    {Garment::suit, {"Suit", "Suit"}, {"Wool", "Linen", "Tweed", "Flannel"}, 520, 1300},
    {Garment::shoes, {"Shoes", "Loafers"}, {"Leather", "Suede", "Patent", "Canvas"}, 150, 420},
    {Garment::bag, {"Bag", "Tote"}, {"Leather", "Suede", "Canvas", "Woven"}, 180, 650},
    {Garment::belt, {"Belt", "Belt"}, {"Leather", "Suede", "Woven", "Calfskin"}, 45, 120},
    {Garment::scarf, {"Scarf", "Scarf"}, {"Silk", "Wool", "Cashmere", "Linen"}, 50, 190},
    {Garment::hat, {"Hat", "Hat"}, {"Felt", "Straw", "Wool", "Cotton"}, 60, 170},
}};

struct CountryCurrency {
  std::string_view country;
  Currency currency;
};

// Also the fallback for any country not found in kCurrencies.
constexpr Currency kDollar{"$", "USD", 1.0, 5};

// Country names must match DesignerSeed::country exactly. step is counted in the local currency,
// for example 500 yen.
constexpr std::array<CountryCurrency, 16> kCurrencies{{
    {"United States", kDollar},
    {"Italy", {"€", "EUR", 0.92, 5}},
    {"France", {"€", "EUR", 0.92, 5}},
    {"Spain", {"€", "EUR", 0.92, 5}},
    {"Germany", {"€", "EUR", 0.92, 5}},
    {"United Kingdom", {"£", "GBP", 0.79, 5}},
    {"Japan", {"¥", "JPY", 150.0, 500}},
    {"Nigeria", {"₦", "NGN", 1500.0, 1000}},
    {"Brazil", {"R$", "BRL", 5.0, 10}},
    {"India", {"₹", "INR", 83.0, 100}},
    {"Sweden", {"SEK ", "SEK", 10.5, 50}},
    {"South Korea", {"₩", "KRW", 1350.0, 1000}},
    {"Ghana", {"GH₵", "GHS", 15.0, 10}},
    {"Mexico", {"MX$", "MXN", 17.0, 10}},
    {"Australia", {"A$", "AUD", 1.5, 5}},
    {"Sri Lanka", {"Rs ", "LKR", 300.0, 100}},
}};

using Mark = Brand::Mark;

// Each brand is listed as ground, then ink, then mark; its country selects its currency through
// currencyOf.
constexpr std::array<DesignerSeed, 16> kDesigners{{
    {"atelier.mareno", "Atelier Mareno", "Women", "Italy",
     "A family workshop on the shore of a northern lake, cutting silk and linen into dresses "
     "that move. Every piece is finished by hand in the same room it was drawn in.",
     {rgb(22, 74, 60), rgb(222, 190, 112), Mark::ring}},
    {"lune.rivage", "Lune Rivage", "Both", "France",
     "Seaside tailoring from the Atlantic coast: navy, cream and clean lines, made to be worn "
     "for twenty summers.",
     {rgb(28, 40, 82), rgb(240, 228, 205), Mark::bar}},
    {"kaito.studio", "Kaito Studio", "Men", "Japan",
     "Quiet menswear built on precise proportions and fabrics woven in small mills, in black, "
     "white and every grey between.",
     {rgb(22, 22, 24), rgb(244, 244, 242), Mark::frame}},
    {"adaeze.house", "Adaeze House", "Women", "Nigeria",
     "Bold colour and generous shapes for the city, cut in Lagos by a team of twelve.",
     {rgb(190, 90, 55), rgb(246, 232, 210), Mark::ring}},
    {"casa.ipe", "Casa Ipê", "Both", "Brazil",
     "Named after the tree that flowers yellow in winter: light linens and sunny colours for "
     "long warm days.",
     {rgb(240, 192, 44), rgb(20, 72, 52), Mark::bar}},
    {"saanvi.looms", "Saanvi Looms", "Women", "India",
     "Handloom cotton and silk from weavers the studio has worked with for three generations.",
     {rgb(150, 28, 86), rgb(246, 176, 58), Mark::frame}},
    {"nordvik", "Nordvik", "Men", "Sweden",
     "Warm, plain and made to last: wool coats and knitwear for long northern winters.",
     {rgb(58, 74, 90), rgb(222, 234, 242), Mark::ring}},
    {"ember.and.oak", "Ember & Oak", "Both", "United States",
     "Workwear roots and a soft touch: leather, corduroy and canvas from a small shop in the "
     "hills.",
     {rgb(150, 62, 30), rgb(236, 222, 192), Mark::frame}},
    {"haneul.lab", "Haneul Lab", "Women", "South Korea",
     "A studio that treats clothes as experiments: new cuts for everyday pieces, in sky blue "
     "and ink.",
     {rgb(150, 200, 236), rgb(20, 40, 92), Mark::bar}},
    {"kente.modern", "Kente Modern", "Both", "Ghana",
     "Woven stripes and gold thread, brought into tailoring and accessories for every day.",
     {rgb(222, 162, 30), rgb(26, 26, 28), Mark::ring}},
    {"tierra.alta", "Tierra Alta", "Women", "Mexico",
     "Embroidery from the highlands set on modern dresses, skirts and bags.",
     {rgb(226, 82, 122), rgb(18, 148, 148), Mark::frame}},
    {"savile.row.north", "Northgate Tailors", "Men", "United Kingdom",
     "Suits cut to measure and ready to wear, in cloth from northern mills.",
     {rgb(96, 22, 32), rgb(238, 230, 214), Mark::bar}},
    {"mira.vale", "Mira Vale", "Women", "Spain",
     "Easy shapes in warm colours, made for evenings that start late and end later.",
     {rgb(240, 122, 100), rgb(255, 250, 244), Mark::ring}},
    {"oskar.brandt", "Oskar Brandt", "Men", "Germany",
     "Functional menswear with clean details: nothing added that does not work.",
     {rgb(204, 204, 200), rgb(26, 26, 28), Mark::frame}},
    {"wattle.and.sea", "Wattle & Sea", "Both", "Australia",
     "Coastal colour and natural fibres, from a studio a short walk from the beach.",
     {rgb(20, 110, 120), rgb(246, 208, 72), Mark::bar}},
    {"ceylon.thread", "Ceylon Thread", "Women", "Sri Lanka",
     "Light cottons and batik prints made with workshops in the hill country.",
     {rgb(170, 100, 50), rgb(236, 214, 182), Mark::ring}},
}};

// When there is no space, find returns npos and the whole text is returned.
std::string_view firstWord(std::string_view text) {
  return text.substr(0, text.find(' '));
}

// The text after the last space, or the whole text when it has no space.
std::string_view lastWord(std::string_view text) {
  const auto space = text.rfind(' ');
  return space == std::string_view::npos ? text : text.substr(space + 1);
}

}  // namespace

std::span<const NamedColour> namedColours() {
  return kColours;
}

const NamedColour* findColour(std::string_view name) {
  for (const auto& colour : kColours) {
    if (colour.name == name)
      return &colour;
  }
  return nullptr;
}

// The cast is an index into kGarments, whose order matches the enum.
const GarmentInfo& garmentInfo(Garment garment) {
  return kGarments[static_cast<std::size_t>(garment)];
}

std::optional<ItemLook> lookOf(std::string_view itemName) {
  const auto* colour = findColour(firstWord(itemName));
  const auto noun = lastWord(itemName);
  // A name with no space has the same first and last word, so a single-word name is rejected even
  // when that word is a colour.
  if (!colour || noun == itemName)
    return std::nullopt;
  // For "Sage Wool Coat", "Sage" gives the colour and "Coat" matches the coat entry; middle words
  // such as the material are ignored. The first kind whose nouns contain the word wins.
  for (const auto& info : kGarments) {
    if (std::find(info.nouns.begin(), info.nouns.end(), noun) != info.nouns.end())
      return ItemLook{info.garment, colour->rgb};
  }
  return std::nullopt;
}

std::optional<Garment> garmentOfCategory(std::string_view categoryName) {
  // A category maps only to the garment kind its pictures show; "Accessories" shows a hat. A name
  // not listed returns none.
  static constexpr std::pair<std::string_view, Garment> kinds[] = {
      {"Dresses", Garment::dress},     {"Tops", Garment::top},          {"Skirts", Garment::skirt},
      {"Trousers", Garment::trousers}, {"Knitwear", Garment::knitwear}, {"Outerwear", Garment::coat},
      {"Shoes", Garment::shoes},       {"Bags", Garment::bag},          {"Suits", Garment::suit},
      {"Shirts", Garment::shirt},      {"Accessories", Garment::hat},
  };
  for (const auto& [name, garment] : kinds) {
    if (name == categoryName)
      return garment;
  }
  return std::nullopt;
}

// Returns a reference into a static table, valid for the whole program.
const Currency& currencyOf(std::string_view country) {
  for (const auto& entry : kCurrencies) {
    if (entry.country == country)
      return entry.currency;
  }
  return kDollar;
}

std::string priceText(const Currency& currency, double dollars) {
  // Rounds to a whole number of steps, never less than one step: 150 dollars in yen gives 22500 /
  // 500 = 45 steps, so 22500; 100 dollars in euros gives 92 / 5 = 18.4, which rounds to 18 steps,
  // so 90.
  const auto units = std::max(1.0, std::round(dollars * currency.perDollar / currency.step)) *
                     currency.step;
  // The number as the currency writes it: its own count of decimals, thousands grouped; the sign
  // travels apart.
  UErrorCode status = U_ZERO_ERROR;
  // Currency codes are plain ASCII, so the invariant-character conversion covers them.
  icu::UnicodeString code(currency.code.data(), static_cast<int32_t>(currency.code.size()),
                                US_INV);
  // The US locale supplies comma grouping and a decimal point, the currency unit supplies the
  // number of decimals, and the hidden unit width leaves out any symbol or code: "90.00" for
  // euros, "22,500" for yen.
  const auto text = icu::number::NumberFormatter::withLocale(icu::Locale::getUS())
                        .unit(icu::CurrencyUnit(code.getTerminatedBuffer(), status))
                        .unitWidth(UNUM_UNIT_WIDTH_HIDDEN)
                        .formatDouble(units, status)
                        .toString(status);
  std::string out;
  // When ICU reports an error, the rounded amount is written as a plain integer with no grouping
  // or decimals.
  if (U_FAILURE(status))
    return std::to_string(static_cast<std::int64_t>(units));
  return text.toUTF8String(out);
}

std::span<const DesignerSeed> sampleDesigners() {
  return kDesigners;
}

Brand brandOf(std::string_view designerName) {
  for (const auto& designer : kDesigners) {
    if (designer.name == designerName)
      return designer.brand;
  }
  // Grey ground, near-white ink and a ring mark for a designer not in the table.
  return {rgb(90, 90, 96), rgb(240, 240, 236), Mark::ring};
}

std::string initialsOf(std::string_view name) {
  std::string initials;
  bool wordStart = true;
  // The limit counts bytes, so the loop stops as soon as three or more bytes have been collected;
  // a multi-byte initial uses up more than one of the three.
  for (std::size_t at = 0; at < name.size() && initials.size() < 3;) {
    const auto byte = static_cast<unsigned char>(name[at]);
    // A whole character: one byte, or a lead byte and its continuation bytes.
    std::size_t length = byte < 0x80 ? 1 : byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
    // Keeps a truncated sequence at the end from reading past the name.
    length = std::min(length, name.size() - at);
    // A space starts a new word; '&' is kept as an initial of its own, so "Ember & Oak" gives E,
    // &, O.
    if (name[at] == ' ') {
      wordStart = true;
    } else if (name[at] == '&') {
      initials += '&';
      wordStart = true;
    } else if (wordStart) {
      initials += name.substr(at, length);
      wordStart = false;
    }
    at += length;
  }
  return initials;
}

}  // namespace demo
