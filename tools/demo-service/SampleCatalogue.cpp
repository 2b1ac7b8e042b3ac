/*
 * Fills an empty database, inside one transaction, with a sample catalogue drawn from a fixed-seed
 * generator, so the same start time always yields the same rows. It inserts, in order: members,
 * the gender and kind categories, designers with their collections and items, the subcategories
 * that hold items, follows and favourites, lookbooks, posts with tagged photos, comments and
 * likes, reviews, votes, offers, rooms, spotlights, contests and rewards. copyCatalogue then
 * multiplies the items and posts. shopSubcategories and itemsOfCategory derive the shop's
 * subcategories, and the item-name patterns that match them, from the same category seeds, both
 * here and when serving the shop.
 */
#include "tools/demo-service/SampleCatalogue.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "tools/demo-service/Passwords.hpp"
#include "tools/demo-service/Wardrobe.hpp"

namespace demo {

namespace {

// A small generator whose sequence is fixed on every machine (std distributions are not).
class Sequence {
 public:
  // The seed must be nonzero: a zero state stays zero under the shifts, and every draw would then
  // be 0.
  explicit Sequence(std::uint64_t seed) : state_(seed) {}
  // An xorshift step with shifts 13, 7 and 17. Each call changes the state, so any draw that is
  // added, removed or moved changes every value drawn after it.
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // In [0, bound).
  std::int64_t below(std::int64_t bound) { return static_cast<std::int64_t>(next() % bound); }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& list) {
    // Draws one element uniformly by index, using one draw from the sequence.
    return list[below(N)];
  }

 private:
  std::uint64_t state_;
};

// The categories of each gender, and the kinds of pieces each holds.
struct CategorySeed {
  const char* name;
  // Only the first `kinds` entries are used; the rest stay value-initialised.
  std::array<Garment, 3> garments;
  // How many entries of `garments` are real, 1 to 3. Item names and subcategories use it to cycle
  // through them.
  std::size_t kinds;
};

constexpr std::array<CategorySeed, 9> kWomenCategories{{
    {"Dresses", {Garment::dress}, 1},
    {"Tops", {Garment::top}, 1},
    {"Skirts", {Garment::skirt}, 1},
    {"Trousers", {Garment::trousers}, 1},
    {"Knitwear", {Garment::knitwear}, 1},
    {"Outerwear", {Garment::jacket, Garment::coat}, 2},
    {"Shoes", {Garment::shoes}, 1},
    {"Bags", {Garment::bag}, 1},
    {"Accessories", {Garment::belt, Garment::scarf, Garment::hat}, 3},
}};
constexpr std::array<CategorySeed, 8> kMenCategories{{
    {"Suits", {Garment::suit}, 1},
    {"Shirts", {Garment::shirt}, 1},
    {"Trousers", {Garment::trousers}, 1},
    {"Knitwear", {Garment::knitwear}, 1},
    {"Outerwear", {Garment::jacket, Garment::coat}, 2},
    {"Shoes", {Garment::shoes}, 1},
    {"Bags", {Garment::bag}, 1},
    {"Accessories", {Garment::belt, Garment::scarf, Garment::hat}, 3},
}};

// Only the ASCII letters A to Z change, so the bytes of accented UTF-8 letters pass through as
// they are.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return out;
}

// A piece as a sentence opens on it: "A silk top", "An alpaca coat", and a pair, which is
// counted as many, without an article: "Leather shoes", "Wool trousers".
std::string pieceOpening(std::string_view material, std::string_view noun) {
  // The pair nouns are matched in their capitalised form, exactly as the garment tables spell
  // them.
  static constexpr std::string_view kPairs[] = {"Trousers", "Shoes", "Loafers"};
  const auto words = lowered(material) + " " + lowered(noun);
  if (std::find(std::begin(kPairs), std::end(kPairs), noun) != std::end(kPairs))
    return std::string(material) + " " + lowered(noun);
  // The article depends on the first letter of the lowered material alone: "Alpaca" with "Coat"
  // gives "An alpaca coat", "Silk" with "Top" gives "A silk top".
  const bool vowel = std::string_view("aeiou").find(words.front()) != std::string_view::npos;
  return (vowel ? "An " : "A ") + words;
}

struct MemberSeed {
  const char* username;
  const char* name;
  const char* location;
  const char* about;
};

// Position i becomes user id i + 1, so the first entry, the demo member, is user 1. Several later
// loops rely on that when they draw members from 2 on.
constexpr std::array<MemberSeed, 12> kMembers{{
    {kDemoUsername, "Demo Member", "Lisbon", "Trying on the community."},
    {"noor.styles", "Noor Haddad", "Amman", "Modest fashion, bold colours."},
    {"theo.threads", "Theo Laurent", "Lyon", "Vintage tailoring and flea markets."},
    {"amaka.o", "Amaka Obi", "Lagos", "Prints, prints, prints."},
    {"yuki.wears", "Yuki Tanaka", "Osaka", "Layering all year."},
    {"lucia.mx", "Lucía Reyes", "Guadalajara", "Colour is a mood."},
    {"erik.fit", "Erik Lund", "Gothenburg", "Minimal and warm."},
    {"priya.drapes", "Priya Nair", "Kochi", "Handloom lover."},
    {"sam.casual", "Sam Carter", "Austin", "Denim every day."},
    {"mina.k", "Mina Kang", "Seoul", "Street style notes."},
    {"kofi.dapper", "Kofi Mensah", "Accra", "Sharp suits, bright ties."},
    {"ella.rose", "Ella Rossi", "Milan", "Evening wear and sketches."},
}};

constexpr std::array<const char*, 10> kCaptions{
    "Sunday brunch look #brunch",         "New season, new colours #spring",
    "Office but make it fun #workwear",   "Wedding guest ideas #wedding",
    "Rainy day layers #layers",           "Found this at the market #vintage",
    "Evening out #nightout",              "Travel capsule, 7 pieces #travel",
    "Monochrome mood #minimal",           "Prints on prints #prints"};

constexpr std::array<const char*, 8> kComments{
    "Love this!", "Where is the jacket from?", "Great colours together.", "So elegant.",
    "Saving this for later.", "The shoes make it.", "Perfect for the season.", "Stunning."};

// Each designer's two collections, in the designers' order: every collection has a title of its
// own, so that a list of collections can be told apart.
constexpr std::array<const char*, 32> kCollectionNames{
    "Lakeshore Linen", "Silk at Dusk",   "Rive Gauche", "Blue Hour",     "Indigo Grid",
    "Quiet Linen",     "Lagos Bloom",    "Harmattan",   "Ipê in Flower", "Rio Linen",
    "Monsoon Weave",   "Saffron Thread", "Fjord Wool",  "Polar Night",   "Hearth",
    "Woodland Linen",  "Seoul Lines",    "Han River",   "Golden Stool",  "Accra Nights",
    "Andes Knit",      "High Desert",    "City Cloth",  "Linen Suiting", "Garden Party",
    "Valley Light",    "Bauhaus Blocks", "Raw Denim",   "Salt & Sun",    "Coastal Linen",
    "Tea Country",     "Galle Fort"};

struct OfferSeed {
  // A designer id, counted from 1, not an index into the designer list.
  std::int64_t designer;
  int percent;
  // The offer's last day, counted from the day the catalogue is made.
  int days;
};

constexpr std::array<OfferSeed, 6> kOffers{{
    {2, 20, 14},
    {4, 15, 29},
    {6, 25, 21},
    {8, 20, 45},
    {10, 30, 6},
    {12, 10, 10},
}};

// Seconds in a day; `today` and every offset counted in days use it.
constexpr double kDay = 86400.0;

// The calendar day of a time, as "2026-11-01" or as "1 November".
std::tm dayOf(double time) {
  // Fractions of a second are dropped before the UTC calendar day is read.
  const auto seconds = static_cast<std::time_t>(time);
  std::tm day{};
  gmtime_r(&seconds, &day);
  return day;
}
std::string isoDate(double time) {
  const auto day = dayOf(time);
  char text[40];
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1,
                day.tm_mday);
  return text;
}
std::string spokenDate(double time) {
  // Without the year, as the offer titles show their last day.
  return spokenDay(isoDate(time), false);
}

// A designer's own web site on a reserved domain: "Ember & Oak" at "https://ember-and-oak.example".
// The accented letters of the names are written without their accents.
std::string websiteOf(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, char>, 8> kAccented{{
      {"\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u00e0\u00e1\u00e2\u00e3\u00e4\u00e5", 'a'},
      {"\u00c7\u00e7", 'c'},
      {"\u00c8\u00c9\u00ca\u00cb\u00e8\u00e9\u00ea\u00eb", 'e'},
      {"\u00cc\u00cd\u00ce\u00cf\u00ec\u00ed\u00ee\u00ef", 'i'},
      {"\u00d1\u00f1", 'n'},
      {"\u00d2\u00d3\u00d4\u00d5\u00d6\u00f2\u00f3\u00f4\u00f5\u00f6", 'o'},
      {"\u00d9\u00da\u00db\u00dc\u00f9\u00fa\u00fb\u00fc", 'u'},
      {"\u00dd\u00fd\u00ff", 'y'},
  }};
  // Letters and digits are lowered, "&" becomes "and", and spaces and hyphens become one hyphen,
  // never leading and never doubled. Every other single byte is dropped. "Ember & Oak" passes
  // through "ember-", "ember-and" and "ember-and-" to "ember-and-oak".
  std::string host;
  for (std::size_t at = 0; at < name.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(name[at]);
    if (std::isalnum(c)) {
      host += static_cast<char>(std::tolower(c));
    } else if (c == '&') {
      host += "and";
    } else if (c == ' ' || c == '-') {
      if (!host.empty() && host.back() != '-')
        host += '-';
    } else if (c >= 0xc0 && at + 1 < name.size()) {
      // A two-byte letter: its plain letter when it is one of the accented ones.
      const auto letter = name.substr(at, 2);
      // Skips the second byte, which has already been consumed with the first.
      ++at;
      for (const auto& [letters, plain] : kAccented) {
        if (letters.find(letter) != std::string_view::npos)
          host += plain;
      }
    }
  }
  return "https://" + host + ".example";
}

struct ArticleSeed {
  const char* title;
  const char* subtitle;
  std::array<const char*, 3> paragraphs;
};

constexpr std::array<ArticleSeed, 6> kArticles{{
    {"Linen from morning to night", "Casa Ipê builds a summer on linen",
     {"Casa Ipê cuts almost everything it makes from linen, and the studio in Brazil is happy to "
      "explain why. The cloth breathes in the heat, softens with every wash and looks better a "
      "little creased than perfectly pressed.",
      "For the day, the studio pairs a loose linen shirt with wide trousers in the same shade, so "
      "the outfit reads as one long line. In the evening the same trousers go with a silk top and "
      "a pair of suede loafers, and nobody guesses they were worn at breakfast.",
      "Their advice for buying linen is simple: choose a heavier weave for trousers and skirts, a "
      "lighter one for shirts, and never be afraid of the first crease."}},
    {"Meet the weavers behind Kente Modern", "Stripes, gold thread and tailoring",
     {"Kente Modern began with a loom in a courtyard in Ghana and a question: could the woven "
      "stripes of ceremonial cloth live in clothes worn every day? Five years later the answer "
      "hangs on rails from Accra to London.",
      "Each length of cloth is woven in narrow strips and joined by hand before it is cut. The "
      "studio uses it sparingly, as the lining of a jacket, the band of a hat or the strap of a "
      "bag, so that the pattern shows when the wearer moves.",
      "The founders say the hardest part was patience: a single jacket's cloth takes a weaver "
      "most of a week. They would not have it any other way."}},
    {"A winter capsule in nine pieces", "Nordvik on dressing well with less",
     {"Nordvik's designers in Sweden plan every collection as if it had to fit in one small "
      "wardrobe. Their winter capsule has nine pieces: two knits, two pairs of trousers, a "
      "shirt, a jacket, a coat, a scarf and one pair of shoes.",
      "The trick is colour. Everything sits between charcoal, navy and camel, so any top works "
      "with any pair of trousers and the coat goes over all of it. A single bright scarf does "
      "the rest.",
      "Members who tried the capsule for a month told us they spent less time choosing and more "
      "time enjoying what they wore. Several admitted they did not miss the rest of the "
      "wardrobe at all."}},
    {"Terracotta, sage and ink", "The season's colours at Adaeze House",
     {"Every season a few colours turn up everywhere at once. This autumn it is warm "
      "terracotta, soft sage and a deep ink blue, and nobody wears them better than Adaeze "
      "House.",
      "The Lagos studio puts terracotta on the big shapes, a wide skirt or a long coat, and "
      "keeps sage for tops and knits close to the face. Ink blue arrives in the accessories: a "
      "belt, a bag, a pair of shoes that ties the outfit together.",
      "If one colour feels like too much, start with a single piece and build around it. The "
      "community's lookbooks this month are full of ideas."}},
    {"Tailoring that lasts", "In the cutting room at Northgate",
     {"At Northgate Tailors a suit begins with chalk on cloth. The cutters in the United "
      "Kingdom still mark every pattern by hand, and they keep the paper patterns of regular "
      "customers for decades.",
      "What makes a suit last, they told us, is not only the wool but the making: canvas "
      "stitched inside the chest so the jacket keeps its shape, generous seams that can be let "
      "out, and buttons sewn on to stay.",
      "Their advice for the rest of us is to rest a suit for a day between wears, brush it "
      "rather than clean it, and hang it on a broad hanger. Treated like that, it will outlive "
      "the fashions around it."}},
    {"Caring for silk", "Atelier Mareno's workshop secrets",
     {"Silk is stronger than it looks, say the seamstresses at Atelier Mareno, but it does not "
      "like heat, bright sun or being folded in the same place for months.",
      "Wash it by hand in cool water with a gentle soap, roll it in a towel instead of wringing "
      "it, and let it dry flat in the shade. Press it inside out on a low setting while it is "
      "still a little damp.",
      "Store silk dresses and tops on padded hangers with room to breathe. Cared for like this, "
      "a silk piece keeps its colour and its shine for many years."}},
}};

// Makes the items and posts `size` times over: each copy has identifiers of its own, its posts'
// pictures named after its posts, and its posts older than the copy before.
void copyCatalogue(Database& db, int size) {
  // Each copy shifts identifiers by a multiple of these maxima, so copy k of row n gets id n +
  // k·max and never meets the original rows or another copy.
  const auto items = db.integer("SELECT max(id) FROM items").value_or(0);
  const auto posts = db.integer("SELECT max(id) FROM posts").value_or(0);
  const auto images = db.integer("SELECT max(id) FROM post_images").value_or(0);
  const auto comments = db.integer("SELECT max(id) FROM comments").value_or(0);
  // A day, used when there are no posts to measure.
  double span = 86400.0;
  // The posts' time range plus an hour. Forty posts 5400 seconds apart span 39·5400 + 3600 =
  // 214200 seconds, so each copy sits wholly before the one above it.
  if (auto rows = db.query("SELECT max(timestamp) - min(timestamp) + 3600 FROM posts");
      rows->step() && !rows->isNull(0))
    span = rows->real(0);
  // Only the original rows, those at or below the maxima, are read each time, so size 3 adds two
  // copies of the original and not a copy of a copy. A size of 1 or less adds nothing.
  for (std::int64_t copy = 1; copy < size; ++copy) {
    const std::int64_t item = copy * items, post = copy * posts, image = copy * images;
    const double older = static_cast<double>(copy) * span;
    // Each copied item keeps its designer, collection and category ids, which point at the
    // original rows.
    db.run("INSERT INTO items (id, designer_id, collection_id, category_id, name, description, "
           "price, currency, image_count, featured) SELECT id + ?, designer_id, collection_id, "
           "category_id, name, description, price, currency, image_count, featured FROM items "
           "WHERE id <= ?",
           {item, items});
    db.run("INSERT INTO item_reviews (user_id, item_id, status) SELECT user_id, item_id + ?, "
           "status FROM item_reviews WHERE item_id <= ?",
           {item, items});
    db.run("INSERT INTO posts (id, user_id, title, timestamp, location, post_type, folio_id) "
           "SELECT id + ?, user_id, title, timestamp - ?, location, post_type, folio_id FROM "
           "posts WHERE id <= ?",
           {post, older, posts});
    // Images are renamed after their new post id, so each copy has its own picture paths.
    db.run("INSERT INTO post_images (id, post_id, position, image) SELECT id + ?, post_id + ?, "
           "position, 'pictures/post-' || (post_id + ?) || '-' || position || '.jpg' FROM "
           "post_images WHERE id <= ?",
           {image, post, post, images});
    // Tags keep their url, so a copied photo still links to the original item's shop page.
    db.run("INSERT INTO post_tags (image_id, position, title, x, y, price, url) SELECT "
           "image_id + ?, position, title, x, y, price, url FROM post_tags WHERE image_id <= ?",
           {image, images});
    db.run("INSERT INTO post_likes (user_id, post_id) SELECT user_id, post_id + ? FROM "
           "post_likes WHERE post_id <= ?",
           {post, posts});
    // A post comment has a NULL item_id and an item comment a NULL post_id. NULL plus an offset
    // stays NULL in SQL, so each kind keeps its one target. Comment ids are left to the database.
    db.run("INSERT INTO comments (user_id, post_id, item_id, comment, timestamp) SELECT user_id, "
           "post_id + ?, item_id + ?, comment, timestamp - ? FROM comments WHERE id <= ?",
           {post, item, older, comments});
  }
}

}  // namespace

std::vector<ShopSubcategory> shopSubcategories(std::string_view kindName) {
  // "Scarf" becomes "Scarves", a noun that already ends in "s" is kept, and any other noun gains
  // an "s".
  const auto plural = [](std::string_view noun) -> std::string {
    std::string text(noun);
    if (text.ends_with("f"))
      return text.substr(0, text.size() - 1) + "ves";
    return text.ends_with("s") ? text : text + "s";
  };
  // The women's seeds are searched before the men's, and the first seed with the name wins. A kind
  // present in both lists therefore takes the women's entry.
  for (const std::span<const CategorySeed> seeds :
       {std::span<const CategorySeed>(kWomenCategories),
        std::span<const CategorySeed>(kMenCategories)}) {
    for (const auto& seed : seeds) {
      if (seed.name != kindName)
        continue;
      std::vector<ShopSubcategory> subs;
      // Nouns are kept once even if two of the kind's garments share one.
      std::set<std::string_view> nouns;
      for (std::size_t k = 0; k < seed.kinds; ++k) {
        for (const auto noun : garmentInfo(seed.garments[k]).nouns) {
          if (nouns.insert(noun).second)
            subs.push_back({plural(noun), "% " + std::string(noun)});
        }
      }
      // By name where the kind's pieces have names of their own ("Jackets", "Coats"); where one
      // name is the kind's own ("Tops" beside "Blouses"), by what they are made of.
      if (subs.size() > 1 && std::none_of(subs.begin(), subs.end(),
                                          [&](const auto& sub) { return sub.name == kindName; }))
        return subs;
      subs.clear();
      const auto& garment = garmentInfo(seed.garments[0]);
      // One subcategory per material of the first garment, such as "Silk Tops" with the pattern "%
      // Silk %", which matches the material in the middle of a name.
      for (const auto material : garment.materials)
        subs.push_back({std::string(material) + " " + plural(garment.nouns[0]),
                        "% " + std::string(material) + " %"});
      return subs;
    }
  }
  // A name that is not among the seeds has no subcategories.
  return {};
}

std::pair<std::int64_t, std::string> itemsOfCategory(Database& db, std::int64_t id) {
  // The join matches only a subcategory, whose parent is a kind, itself below a gender.
  auto row = db.query(
      "SELECT c.name, k.id, k.name FROM categories c JOIN categories k ON k.id = c.parent_id "
      "WHERE c.id = ? AND k.parent_id IS NOT NULL",
      {id});
  if (!row->step())
    return {id, "%"};
  const auto name = row->text(0);
  const auto kind = row->integer(1);
  for (const auto& sub : shopSubcategories(row->text(2))) {
    if (sub.name == name)
      return {kind, sub.itemPattern};
  }
  // A subcategory whose name the seeds no longer produce falls back to every item of its kind.
  return {kind, "%"};
}

std::string spokenDay(std::string_view isoDay, bool withYear) {
  static constexpr std::array<const char*, 12> kMonths{
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  int year = 0, month = 0, day = 0;
  char rest = 0;
  const std::string text(isoDay);
  // Exactly ten characters are required, and sscanf must fill just the three numbers; the trailing
  // %c makes any extra character count as a fourth field. A day of 01 in month 11 gives "1
  // November", with the year appended when asked for.
  if (isoDay.size() != 10 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3 || month < 1 ||
      month > 12 || day < 1 || day > 31) {
    // Text that is not such a day is returned unchanged, not refused.
    return text;
  }
  auto spoken = std::to_string(day) + " " + kMonths[static_cast<std::size_t>(month - 1)];
  return withYear ? spoken + " " + std::to_string(year) : spoken;
}

void makeSampleCatalogue(Database& db,
                         const std::string& demoPassword,
                         double start,
                         int size) {
  // A fixed seed, so the same start time always produces the same catalogue.
  Sequence random(20261101);
  // The start of the day the catalogue is made, for what is counted in days.
  const double today = std::floor(start / kDay) * kDay;
  // Hashed before the transaction: it is slow and needs no lock.
  const std::string demoHash = demoPassword.empty() ? std::string() : hashPassword(demoPassword);
  // Every insert, the copies included, commits together or not at all.
  Transaction transaction(db);

  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    const auto& member = kMembers[i];
    const auto id = static_cast<std::int64_t>(i + 1);
    db.run(
        "INSERT INTO users (id, username, email, password_hash, name, location, about, "
        "profile_pic, cover_img, is_verified, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, std::string(member.username), std::string(member.username) + "@example.com",
         i == 0 && !demoHash.empty() ? Value(demoHash) : Value(nullptr), std::string(member.name),
         std::string(member.location), std::string(member.about),
         "pictures/avatar-" + std::to_string(id) + ".png",
         "pictures/cover-" + std::to_string(100 + id) + ".jpg", std::int64_t(i % 4 == 1),
         start - kDay * (30 - static_cast<double>(i))});
  }

  // Categories: a women's and a men's tree, each kind one level below.
  std::vector<std::int64_t> womenCategories, menCategories;
  db.run("INSERT INTO categories (id, parent_id, gender, name, position) VALUES "
         "(1, NULL, 'Women', 'Women', 0), (2, NULL, 'Men', 'Men', 1)");
  // Gender rows take ids 1 and 2 and kinds start at 10: the nine women's kinds get 10–18 and the
  // eight men's get 19–26. The counter then carries on for the subcategories.
  std::int64_t categoryID = 10;
  for (std::size_t i = 0; i < kWomenCategories.size(); ++i, ++categoryID) {
    db.run("INSERT INTO categories (id, parent_id, gender, name, position) VALUES (?, 1, 'Women', "
           "?, ?)",
           {categoryID, std::string(kWomenCategories[i].name), std::int64_t(i)});
    womenCategories.push_back(categoryID);
  }
  for (std::size_t i = 0; i < kMenCategories.size(); ++i, ++categoryID) {
    db.run("INSERT INTO categories (id, parent_id, gender, name, position) VALUES (?, 2, 'Men', "
           "?, ?)",
           {categoryID, std::string(kMenCategories[i].name), std::int64_t(i)});
    menCategories.push_back(categoryID);
  }

  // Designers with two collections each and about twenty items, priced in their country's
  // currency.
  const auto designers = sampleDesigners();
  const auto colours = namedColours();
  std::int64_t itemID = 1;
  std::vector<std::int64_t> allItems;
  // What each designer makes most of, for its offer.
  std::vector<std::map<std::string, int>> made(designers.size());
  std::set<std::string> itemNames;
  for (std::size_t d = 0; d < designers.size(); ++d) {
    const auto& seed = designers[d];
    const auto designerID = static_cast<std::int64_t>(d + 1);
    // The currency of the designer's country sets both the price text and the sign stored with
    // each item.
    const auto& currency = currencyOf(seed.country);
    db.run("INSERT INTO designers (id, username, name, type, country, about, url) VALUES "
           "(?, ?, ?, ?, ?, ?, ?)",
           {designerID, std::string(seed.username), std::string(seed.name),
            std::string(seed.type), std::string(seed.country), std::string(seed.about),
            websiteOf(seed.name)});
    const std::string type = seed.type;
    for (int c = 0; c < 2; ++c) {
      // Collections take ids designer·10 and designer·10 + 1, for example 30 and 31 for designer
      // 3. The rooms below rebuild these ids from the designer alone.
      const std::int64_t collectionID = designerID * 10 + c;
      const std::string collection(kCollectionNames[(2 * d + c) % kCollectionNames.size()]);
      db.run("INSERT INTO collections (id, designer_id, name) VALUES (?, ?, ?)",
             {collectionID, designerID, collection});
      // 9 to 12 items per collection, so 18 to 24 per designer.
      const int count = 9 + static_cast<int>(random.below(4));
      for (int n = 0; n < count; ++n, ++itemID) {
        // A designer making both genders alternates, with even-numbered items for women.
        const bool women = type == "Women" || (type == "Both" && n % 2 == 0);
        const auto which = static_cast<std::size_t>(
            random.below(static_cast<std::int64_t>(women ? kWomenCategories.size()
                                                         : kMenCategories.size())));
        const auto& category = women ? kWomenCategories[which] : kMenCategories[which];
        const auto categoryOf = (women ? womenCategories : menCategories)[which];
        const auto colourDraw = static_cast<std::size_t>(
            random.below(static_cast<std::int64_t>(colours.size())));
        const auto materialDraw = static_cast<std::size_t>(random.below(4));
        const auto priceDraw = random.below(1000);
        // All five draws happen for every item, whatever is chosen, so the sequence stays the same
        // length item by item.
        const auto kindDraw = static_cast<std::size_t>(random.below(6));
        // The draw chooses both the garment and the noun. With Accessories (3 kinds) a draw of 4
        // gives garment 4 % 3 = 1 and noun 4 / 3 % 2 = 1.
        const auto& garment = garmentInfo(category.garments[kindDraw % category.kinds]);
        const auto noun = garment.nouns[kindDraw / category.kinds % 2];
        // Every name once in the catalogue: items called alike would be drawn alike, and a person
        // could not tell one designer's from another's. A name taken before moves on to the next
        // colour, then to the next material; the draws stay as they were, so the rest of the
        // catalogue does not change.
        std::size_t colourIndex = colourDraw, materialIndex = materialDraw;
        const auto nameOf = [&] {
          return std::string(colours[colourIndex].name) + " " +
                 std::string(garment.materials[materialIndex]) + " " + std::string(noun);
        };
        // Walks every colour at one material before moving to the next material, and stops after
        // colours × materials − 1 tries. When every pairing is taken, the last one tried is kept.
        for (std::size_t tried = 1; itemNames.contains(nameOf()) &&
                                    tried < colours.size() * garment.materials.size();
             ++tried) {
          colourIndex = (colourDraw + tried) % colours.size();
          materialIndex = (materialDraw + tried / colours.size()) % garment.materials.size();
        }
        const auto& colour = colours[colourIndex];
        const auto material = garment.materials[materialIndex];
        const std::string name = nameOf();
        itemNames.insert(name);
        // The price runs linearly from lowPrice at a draw of 0 to highPrice at 999. With 40 and
        // 240, a draw of 500 gives 40 + 200·500/999, about 140.1, before priceText writes it in
        // the currency.
        const double dollars = garment.lowPrice + (garment.highPrice - garment.lowPrice) *
                                                      static_cast<double>(priceDraw) / 999.0;
        const std::string description =
            pieceOpening(material, noun) + " in " + lowered(colour.name) +
            ", from the " + collection + " collection of " + seed.name + ", made in " +
            seed.country + ".";
        db.run(
            "INSERT INTO items (id, designer_id, collection_id, category_id, name, description, "
            "price, currency, image_count, featured) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {itemID, designerID, collectionID, categoryOf, name, description,
             priceText(currency, dollars), std::string(currency.sign), 2 + random.below(2),
             std::int64_t(random.below(5) == 0)});
        // Counted by kind name, so the offers below can name what each designer makes most of.
        ++made[d][category.name];
        allItems.push_back(itemID);
      }
    }
  }
  const auto itemCount = static_cast<std::int64_t>(allItems.size());

  // Each kind's subcategories, those that hold a piece, below it.
  for (const auto& [kinds, gender] :
       {std::pair(&womenCategories, "Women"), std::pair(&menCategories, "Men")}) {
    for (const auto kind : *kinds) {
      const auto kindName = db.text("SELECT name FROM categories WHERE id = ?", {kind});
      std::int64_t position = 0;
      for (const auto& sub : shopSubcategories(kindName.value_or(""))) {
        // Only subcategories that match at least one item of the kind are created, and positions
        // stay consecutive among those kept.
        if (!db.integer("SELECT 1 FROM items WHERE category_id = ? AND name LIKE ? LIMIT 1",
                        {kind, sub.itemPattern}))
          continue;
        db.run(
            "INSERT INTO categories (id, parent_id, gender, name, position) VALUES (?, ?, ?, "
            "?, ?)",
            {categoryID++, kind, std::string(gender), sub.name, position++});
      }
    }
  }

  // Members follow one another and a few designers.
  const auto members = static_cast<std::int64_t>(kMembers.size());
  for (std::int64_t user = 1; user <= members; ++user) {
    for (int k = 1; k <= 4; ++k) {
      // The other members are user + 3, + 6 and + 9, wrapping past 12. For k = 4 the formula
      // always gives the user back, which the check skips, so each member follows exactly three
      // others.
      const auto other = (user + k * 3 - 1) % members + 1;
      if (other != user)
        db.run("INSERT OR IGNORE INTO follow_users (user_id, following_id) VALUES (?, ?)",
               {user, other});
    }
    for (int k = 0; k < 3; ++k) {
      db.run("INSERT OR IGNORE INTO follow_designers (user_id, designer_id) VALUES (?, ?)",
             {user, (user * 5 + k * 3) % static_cast<std::int64_t>(designers.size()) + 1});
    }
  }

  // The demo member's favourites: three designers and six items across the catalogue.
  db.run("INSERT INTO favorite_designers (user_id, designer_id) VALUES (1, 2), (1, 5), (1, 8)");
  // Items 5, 42, 79 and so on, spread across every designer.
  db.run("INSERT INTO favorite_items (user_id, item_id) SELECT 1, id FROM items WHERE id % 37 = 5 "
         "ORDER BY id LIMIT 6");

  // Lookbooks: two for most members, each of three to six items.
  std::int64_t folioID = 1;
  // Members 2 to 12 get two lookbooks each, ids 1 to 22 in order. The demo member gets none.
  for (std::int64_t user = 2; user <= members; ++user) {
    for (int f = 0; f < 2; ++f, ++folioID) {
      db.run("INSERT INTO folios (id, user_id, title, timestamp) VALUES (?, ?, ?, ?)",
             {folioID, user,
              std::string(f == 0 ? "Everyday " : "Weekend ") + kMembers[user - 1].location,
              start - 3600.0 * static_cast<double>(folioID * 7)});
      const auto count = 3 + random.below(4);
      for (std::int64_t n = 0; n < count; ++n) {
        // A drawn duplicate is ignored, so a lookbook can hold fewer items than drawn, with a gap
        // in its positions.
        db.run("INSERT OR IGNORE INTO folio_items (folio_id, item_id, position) VALUES (?, ?, ?)",
               {folioID, allItems[random.below(itemCount)], n});
      }
    }
  }

  // Posts: photos with tagged items, a few lookbook posts, and comments.
  std::int64_t postID = 1, imageID = 1, commentID = 1;
  for (int p = 0; p < 40; ++p, ++postID) {
    // Posts are by members 2 to 12, all of whom have lookbooks, so the lookbook query below finds
    // one.
    const auto user = 2 + random.below(members - 1);
    // Posts 8, 16, 24, 32 and 40 show a lookbook. They have type 2 and no photos.
    const bool lookbookPost = p % 8 == 7;
    // Posts are 90 minutes apart, oldest first; the last is 90 minutes before the start.
    const double time = start - 5400.0 * static_cast<double>(40 - p);
    std::optional<std::int64_t> folio;
    if (lookbookPost)
      folio = db.integer("SELECT id FROM folios WHERE user_id = ? ORDER BY id LIMIT 1", {user});
    db.run("INSERT INTO posts (id, user_id, title, timestamp, location, post_type, folio_id) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           {postID, user, std::string(random.pick(kCaptions)), time,
            std::string(kMembers[user - 1].location), std::int64_t(folio ? 2 : 0),
            folio ? Value(*folio) : Value(nullptr)});
    const auto photos = folio ? 0 : 1 + random.below(3);
    for (std::int64_t n = 0; n < photos; ++n, ++imageID) {
      db.run("INSERT INTO post_images (id, post_id, position, image) VALUES (?, ?, ?, ?)",
             {imageID, postID, n,
              "pictures/post-" + std::to_string(postID) + "-" + std::to_string(n) + ".jpg"});
      const auto tags = 1 + random.below(2);
      for (std::int64_t t = 0; t < tags; ++t) {
        const auto tagged = allItems[random.below(itemCount)];
        auto name = db.text("SELECT name FROM items WHERE id = ?", {tagged}).value_or("");
        auto price = db.text("SELECT price FROM items WHERE id = ?", {tagged}).value_or("");
        // The second tag sits well below the first, so that their labels never share a row.
        db.run("INSERT INTO post_tags (image_id, position, title, x, y, price, url) VALUES "
               "(?, ?, ?, ?, ?, ?, ?)",
               {imageID, t, name, 0.2 + 0.3 * static_cast<double>(t),
                0.25 + 0.35 * static_cast<double>(t) +
                    0.05 * static_cast<double>(random.below(4)),
                price, "shop/items/" + std::to_string(tagged)});
      }
    }
    const auto comments = random.below(5);
    std::int64_t lastCommenter = 0;
    std::vector<std::size_t> said;
    for (std::int64_t c = 0; c < comments; ++c, ++commentID) {
      auto commenter = 1 + random.below(members);
      // Nobody answers themselves, and no comment on a post is said twice.
      if (commenter == lastCommenter)
        commenter = commenter % members + 1;
      lastCommenter = commenter;
      auto comment = static_cast<std::size_t>(random.below(kComments.size()));
      // At most four comments draw from eight texts, so this loop always finds an unused one.
      while (std::find(said.begin(), said.end(), comment) != said.end())
        comment = (comment + 1) % kComments.size();
      said.push_back(comment);
      // Ten minutes apart, each half a minute short of its mark: an age shown in whole minutes a
      // minute or two after the start does not then sit on a minute's edge, where how long a
      // walk took to get there would decide which minute shows.
      db.run("INSERT INTO comments (id, user_id, post_id, comment, timestamp) VALUES "
             "(?, ?, ?, ?, ?)",
             {commentID, commenter, postID, std::string(kComments[comment]),
              time + 600.0 * static_cast<double>(c + 1) - 30.0});
    }
    for (std::int64_t liker = 1; liker <= members; ++liker) {
      // Each member likes each post with a chance of one in three.
      if (random.below(3) == 0)
        db.run("INSERT INTO post_likes (user_id, post_id) VALUES (?, ?)", {liker, postID});
    }
  }
  // Item comments and votes so that counts are not all zero.
  for (int n = 0; n < 120; ++n) {
    const auto item = allItems[random.below(itemCount)];
    // One review per member and item: a repeated pair is ignored, so fewer than 120 rows may
    // result.
    db.run("INSERT OR IGNORE INTO item_reviews (user_id, item_id, status) VALUES (?, ?, ?)",
           {2 + random.below(members - 1), item, 1 + random.below(2)});
    // Every fourth round also adds an item comment, 30 in all, a minute apart going back from the
    // start.
    if (n % 4 == 0) {
      db.run("INSERT INTO comments (user_id, item_id, comment, timestamp) VALUES (?, ?, ?, ?)",
             {2 + random.below(members - 1), item, std::string(random.pick(kComments)),
              start - 60.0 * n});
    }
  }

  // The voting deck: four items for each gender.
  for (int position = 0; position < 4; ++position) {
    for (const char* gender : {"Women", "Men"}) {
      // The deck takes the gender's items at offsets 0, 7, 14 and 21 by id. The gender comes from
      // the item's kind and is stored in lower case.
      db.run("INSERT INTO votes (gender, position, item_id) SELECT lower(c.gender), ?, i.id FROM "
             "items i JOIN categories c ON c.id = i.category_id WHERE c.gender = ? ORDER BY i.id "
             "LIMIT 1 OFFSET ?",
             {std::int64_t(position), std::string(gender), std::int64_t(position * 7)});
    }
  }

  // Offers from six designers, each on what the designer makes most of.
  for (std::size_t n = 0; n < kOffers.size(); ++n) {
    const auto& offer = kOffers[n];
    const auto d = static_cast<std::size_t>(offer.designer - 1);
    // The map is ordered by kind name, so on a tie the alphabetically first kind is named.
    const auto most = std::max_element(
        made[d].begin(), made[d].end(),
        [](const auto& a, const auto& b) { return a.second < b.second; });
    db.run("INSERT INTO offers (id, designer_id, title) VALUES (?, ?, ?)",
           {std::int64_t(n + 1), offer.designer,
            std::string(designers[d].name) + ": " + std::to_string(offer.percent) + "% off " +
                lowered(most->first) + " until " + spokenDate(today + kDay * offer.days)});
  }
  // Every designer's showroom, with three pieces of its first collection on the rail, and for
  // every other designer a studio with three of its second, as a shop shows its rooms.
  std::int64_t roomID = 1;
  for (std::int64_t designer = 1; designer <= static_cast<std::int64_t>(designers.size());
       ++designer) {
    const std::string name = designers[static_cast<std::size_t>(designer - 1)].name;
    struct Room {
      std::string title, description;
      std::int64_t collection;
    };
    std::vector<Room> rooms{{name + " showroom",
                             "Three pieces from the new season on the rail. Tap one to see it.",
                             designer * 10}};
    if (designer % 2 == 0)
      rooms.push_back({name + " studio",
                       "Three pieces of the second collection, just off the cutting table. Tap "
                       "one to see it.",
                       designer * 10 + 1});
    for (const auto& room : rooms) {
      db.run("INSERT INTO rooms (id, designer_id, title, description) VALUES (?, ?, ?, ?)",
             {roomID, designer, room.title, room.description});
      for (std::int64_t pin = 0; pin < 3; ++pin) {
        db.run(
            "INSERT INTO room_pins (room_id, item_id, x, y) SELECT ?, id, ?, ? FROM items "
            "WHERE collection_id = ? ORDER BY id LIMIT 1 OFFSET ?",
            {roomID, 0.2 + 0.3 * static_cast<double>(pin), 0.5, room.collection, pin});
      }
      ++roomID;
    }
  }

  // Spotlight articles, each about a designer or a trend shown through a designer's pieces.
  for (std::size_t a = 0; a < kArticles.size(); ++a) {
    const auto& article = kArticles[a];
    // The article's screen shows its title above the body, so the body starts with its text.
    std::string body;
    for (const char* paragraph : article.paragraphs)
      body += "<p>" + std::string(paragraph) + "</p>";
    db.run("INSERT INTO spotlights (id, title, sub_title, author, date, body) VALUES "
           "(?, ?, ?, ?, ?, ?)",
           {std::int64_t(a + 1), std::string(article.title), std::string(article.subtitle),
            std::string(kMembers[(a + 1) % kMembers.size()].name),
            isoDate(today - kDay * static_cast<double>(20 - a)), body});
  }

  // This week's contest with lookbook entries, and a finished week's one with a winner.
  db.run("INSERT INTO contests (id, title, description, prize, start_date, end_date, status, "
         "created) VALUES (1, 'Bright layers', 'Build a lookbook for a cold, bright day.', "
         "'A voucher for the winner''s favorite designer', ?, ?, 'running', ?), "
         "(2, 'All in white', 'White from head to toe.', 'A linen set', ?, ?, 'finished', ?)",
         {isoDate(today - kDay * 2), isoDate(today + kDay * 4), start - kDay * 2,
          isoDate(today - kDay * 30), isoDate(today - kDay * 24), start - kDay * 30});
  for (std::int64_t user = 2; user <= 7; ++user) {
    // Members 2 to 7 each enter their first lookbook.
    db.run("INSERT INTO contest_entries (contest_id, user_id, folio_id) SELECT 1, ?, id FROM "
           "folios WHERE user_id = ? ORDER BY id LIMIT 1",
           {user, user});
  }
  db.run("INSERT INTO contest_entries (contest_id, user_id, folio_id, is_winner) SELECT 2, "
         "user_id, id, 1 FROM folios WHERE user_id = 8 ORDER BY id LIMIT 1");
  for (int n = 0; n < 30; ++n) {
    db.run("INSERT OR IGNORE INTO folio_reviews (user_id, folio_id, status) VALUES (?, ?, 2)",
           {1 + random.below(members), 1 + random.below(folioID - 1)});
  }

  // Each reward with what earns it.
  constexpr std::array<std::pair<const char*, const char*>, 4> kRewards{{
      {"Free shipping", "On your next order, once you share your first lookbook"},
      {"Early access", "New collections a day early for members who vote every week"},
      {"Designer meet-up", "Coffee with a designer for this week's contest entrants"},
      {"Style session", "Half an hour with a stylist after your tenth post"},
  }};
  for (std::size_t r = 0; r < kRewards.size(); ++r) {
    db.run("INSERT INTO rewards (id, title, sub_title, url) VALUES (?, ?, ?, ?)",
           {std::int64_t(r + 1), std::string(kRewards[r].first), std::string(kRewards[r].second),
            "https://rewards.example/" + std::to_string(r + 1)});
  }
  // Runs inside the same transaction, after every original row exists, since it measures the
  // maxima and time span of what was just made.
  copyCatalogue(db, size);
  transaction.commit();
}

}  // namespace demo
