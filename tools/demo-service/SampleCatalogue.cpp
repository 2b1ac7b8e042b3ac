#include "tools/demo-service/SampleCatalogue.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "tools/demo-service/Passwords.hpp"

namespace demo {

namespace {

// A small generator whose sequence is fixed on every machine (std distributions are not).
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed) {}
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
    return list[below(N)];
  }

 private:
  std::uint64_t state_;
};

struct DesignerSeed {
  const char* username;
  const char* name;
  const char* type;
  const char* country;
};

constexpr std::array<DesignerSeed, 16> kDesigners{{
    {"atelier.mareno", "Atelier Mareno", "Women", "Italy"},
    {"lune.rivage", "Lune Rivage", "Both", "France"},
    {"kaito.studio", "Kaito Studio", "Men", "Japan"},
    {"adaeze.house", "Adaeze House", "Women", "Nigeria"},
    {"casa.ipe", "Casa Ipê", "Both", "Brazil"},
    {"saanvi.looms", "Saanvi Looms", "Women", "India"},
    {"nordvik", "Nordvik", "Men", "Sweden"},
    {"ember.and.oak", "Ember & Oak", "Both", "United States"},
    {"haneul.lab", "Haneul Lab", "Women", "South Korea"},
    {"kente.modern", "Kente Modern", "Both", "Ghana"},
    {"tierra.alta", "Tierra Alta", "Women", "Mexico"},
    {"savile.row.north", "Northgate Tailors", "Men", "United Kingdom"},
    {"mira.vale", "Mira Vale", "Women", "Spain"},
    {"oskar.brandt", "Oskar Brandt", "Men", "Germany"},
    {"wattle.and.sea", "Wattle & Sea", "Both", "Australia"},
    {"ceylon.thread", "Ceylon Thread", "Women", "Sri Lanka"},
}};

constexpr std::array<const char*, 6> kWomenCategories{"Dresses", "Tops",  "Skirts",
                                                      "Outerwear", "Shoes", "Bags"};
constexpr std::array<const char*, 6> kMenCategories{"Suits",     "Shirts", "Trousers",
                                                    "Outerwear", "Shoes",  "Accessories"};
// What one item of each category above is called, in the same order.
constexpr std::array<const char*, 6> kWomenItemNouns{"Dress",  "Top",   "Skirt",
                                                     "Jacket", "Shoes", "Bag"};
constexpr std::array<const char*, 6> kMenItemNouns{"Suit", "Shirt", "Trousers",
                                                   "Coat", "Shoes", "Scarf"};
constexpr std::array<const char*, 12> kAdjectives{
    "Linen", "Silk", "Pleated", "Tailored", "Wrapped", "Belted",
    "Wool",  "Cropped", "Flowing", "Structured", "Embroidered", "Quilted"};
constexpr std::array<const char*, 8> kColours{"Ivory", "Indigo", "Terracotta", "Sage",
                                             "Charcoal", "Rose", "Ochre", "Midnight"};
constexpr std::array<const char*, 4> kCurrencies{"$", "€", "£", "$"};

struct MemberSeed {
  const char* username;
  const char* name;
  const char* location;
  const char* about;
};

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

}  // namespace

void makeSampleCatalogue(Database& db, const std::string& demoPassword) {
  Sequence random(20261101);
  // Hashed before the transaction: it is slow and needs no lock.
  const std::string demoHash = demoPassword.empty() ? std::string() : hashPassword(demoPassword);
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
         kSampleEpoch - 86400.0 * (30 - static_cast<double>(i))});
  }

  // Categories: a women's and a men's tree, each kind one level below.
  std::vector<std::int64_t> womenCategories, menCategories;
  db.run("INSERT INTO categories (id, parent_id, gender, name, position) VALUES "
         "(1, NULL, 'Women', 'Women', 0), (2, NULL, 'Men', 'Men', 1)");
  std::int64_t categoryID = 10;
  for (std::size_t i = 0; i < kWomenCategories.size(); ++i, ++categoryID) {
    db.run("INSERT INTO categories (id, parent_id, gender, name, position) VALUES (?, 1, 'Women', "
           "?, ?)",
           {categoryID, std::string(kWomenCategories[i]), std::int64_t(i)});
    womenCategories.push_back(categoryID);
  }
  for (std::size_t i = 0; i < kMenCategories.size(); ++i, ++categoryID) {
    db.run("INSERT INTO categories (id, parent_id, gender, name, position) VALUES (?, 2, 'Men', "
           "?, ?)",
           {categoryID, std::string(kMenCategories[i]), std::int64_t(i)});
    menCategories.push_back(categoryID);
  }

  // Designers with two collections each and about twenty items.
  std::int64_t itemID = 1;
  std::vector<std::int64_t> allItems;
  for (std::size_t d = 0; d < kDesigners.size(); ++d) {
    const auto& seed = kDesigners[d];
    const auto designerID = static_cast<std::int64_t>(d + 1);
    db.run("INSERT INTO designers (id, username, name, type, country, about, url) VALUES "
           "(?, ?, ?, ?, ?, ?, ?)",
           {designerID, std::string(seed.username), std::string(seed.name),
            std::string(seed.type), std::string(seed.country),
            std::string(seed.name) + " designs in " + seed.country + ".",
            "https://designers.example/" + std::string(seed.username)});
    const std::string type = seed.type;
    for (int c = 0; c < 2; ++c) {
      const std::int64_t collectionID = designerID * 10 + c;
      db.run("INSERT INTO collections (id, designer_id, name) VALUES (?, ?, ?)",
             {collectionID, designerID, std::string(c == 0 ? "Spring 2026" : "Autumn 2026")});
      const int count = 9 + static_cast<int>(random.below(4));
      for (int n = 0; n < count; ++n, ++itemID) {
        const bool women = type == "Women" || (type == "Both" && n % 2 == 0);
        const auto& categories = women ? womenCategories : menCategories;
        const auto category = categories[random.below(static_cast<std::int64_t>(categories.size()))];
        const auto& nouns = women ? kWomenItemNouns : kMenItemNouns;
        const std::string kind = nouns[static_cast<std::size_t>(category - (women ? 10 : 16))];
        const std::string name = std::string(random.pick(kColours)) + " " +
                                 random.pick(kAdjectives) + " " + kind;
        const auto cents = 2900 + random.below(40000);
        const std::string price =
            std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
            std::to_string(cents % 100);
        db.run(
            "INSERT INTO items (id, designer_id, collection_id, category_id, name, description, "
            "price, currency, image_count, featured) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {itemID, designerID, collectionID, category, name,
             name + " from the " + (c == 0 ? "Spring" : "Autumn") + " collection of " + seed.name +
                 ", made in " + seed.country + ".",
             price, std::string(random.pick(kCurrencies)), 2 + random.below(2),
             std::int64_t(random.below(5) == 0)});
        allItems.push_back(itemID);
      }
    }
  }
  const auto itemCount = static_cast<std::int64_t>(allItems.size());

  // Members follow one another and a few designers.
  const auto members = static_cast<std::int64_t>(kMembers.size());
  for (std::int64_t user = 1; user <= members; ++user) {
    for (int k = 1; k <= 4; ++k) {
      const auto other = (user + k * 3 - 1) % members + 1;
      if (other != user)
        db.run("INSERT OR IGNORE INTO follow_users (user_id, following_id) VALUES (?, ?)",
               {user, other});
    }
    for (int k = 0; k < 3; ++k) {
      db.run("INSERT OR IGNORE INTO follow_designers (user_id, designer_id) VALUES (?, ?)",
             {user, (user * 5 + k * 3) % static_cast<std::int64_t>(kDesigners.size()) + 1});
    }
  }

  // The demo member's favourites: three designers and six items across the catalogue.
  db.run("INSERT INTO favorite_designers (user_id, designer_id) VALUES (1, 2), (1, 5), (1, 8)");
  db.run("INSERT INTO favorite_items (user_id, item_id) SELECT 1, id FROM items WHERE id % 37 = 5 "
         "ORDER BY id LIMIT 6");

  // Lookbooks: two for most members, each of three to six items.
  std::int64_t folioID = 1;
  for (std::int64_t user = 2; user <= members; ++user) {
    for (int f = 0; f < 2; ++f, ++folioID) {
      db.run("INSERT INTO folios (id, user_id, title, timestamp) VALUES (?, ?, ?, ?)",
             {folioID, user,
              std::string(f == 0 ? "Everyday " : "Weekend ") + kMembers[user - 1].location,
              kSampleEpoch - 3600.0 * static_cast<double>(folioID * 7)});
      const auto count = 3 + random.below(4);
      for (std::int64_t n = 0; n < count; ++n) {
        db.run("INSERT OR IGNORE INTO folio_items (folio_id, item_id, position) VALUES (?, ?, ?)",
               {folioID, allItems[random.below(itemCount)], n});
      }
    }
  }

  // Posts: photos with tagged items, a few lookbook posts, and comments.
  std::int64_t postID = 1, imageID = 1, commentID = 1;
  for (int p = 0; p < 40; ++p, ++postID) {
    const auto user = 2 + random.below(members - 1);
    const bool lookbookPost = p % 8 == 7;
    const double time = kSampleEpoch - 5400.0 * static_cast<double>(40 - p);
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
        db.run("INSERT INTO post_tags (image_id, position, title, x, y, price, url) VALUES "
               "(?, ?, ?, ?, ?, ?, ?)",
               {imageID, t, name, 0.2 + 0.3 * static_cast<double>(t),
                0.3 + 0.1 * static_cast<double>(random.below(4)), price,
                "shop/items/" + std::to_string(tagged)});
      }
    }
    const auto comments = random.below(5);
    for (std::int64_t c = 0; c < comments; ++c, ++commentID) {
      db.run("INSERT INTO comments (id, user_id, post_id, comment, timestamp) VALUES "
             "(?, ?, ?, ?, ?)",
             {commentID, 1 + random.below(members), postID, std::string(random.pick(kComments)),
              time + 600.0 * static_cast<double>(c + 1)});
    }
    for (std::int64_t liker = 1; liker <= members; ++liker) {
      if (random.below(3) == 0)
        db.run("INSERT INTO post_likes (user_id, post_id) VALUES (?, ?)", {liker, postID});
    }
  }
  // Item comments and votes so that counts are not all zero.
  for (int n = 0; n < 120; ++n) {
    const auto item = allItems[random.below(itemCount)];
    db.run("INSERT OR IGNORE INTO item_reviews (user_id, item_id, status) VALUES (?, ?, ?)",
           {2 + random.below(members - 1), item, 1 + random.below(2)});
    if (n % 4 == 0) {
      db.run("INSERT INTO comments (user_id, item_id, comment, timestamp) VALUES (?, ?, ?, ?)",
             {2 + random.below(members - 1), item, std::string(random.pick(kComments)),
              kSampleEpoch - 60.0 * n});
    }
  }

  // The voting deck: four items for each gender.
  for (int position = 0; position < 4; ++position) {
    db.run("INSERT INTO votes (gender, position, item_id) SELECT 'women', ?, id FROM items "
           "WHERE category_id BETWEEN 10 AND 15 ORDER BY id LIMIT 1 OFFSET ?",
           {std::int64_t(position), std::int64_t(position * 7)});
    db.run("INSERT INTO votes (gender, position, item_id) SELECT 'men', ?, id FROM items "
           "WHERE category_id BETWEEN 16 AND 21 ORDER BY id LIMIT 1 OFFSET ?",
           {std::int64_t(position), std::int64_t(position * 7)});
  }

  // Offers and rooms with pinned items.
  for (std::int64_t d = 1; d <= 6; ++d) {
    db.run("INSERT INTO offers (id, designer_id, title) VALUES (?, ?, ?)",
           {d, d * 2, std::string(kDesigners[d * 2 - 1].name) + ": 20% off the new season"});
  }
  for (std::int64_t r = 1; r <= 3; ++r) {
    db.run("INSERT INTO rooms (id, designer_id, title, description) VALUES (?, ?, ?, ?)",
           {r, r * 3, std::string(kDesigners[r * 3 - 1].name) + " showroom",
            "Step inside and tap a piece to see it."});
    for (std::int64_t pin = 0; pin < 3; ++pin) {
      db.run("INSERT INTO room_pins (room_id, item_id, x, y) SELECT ?, id, ?, ? FROM items "
             "WHERE designer_id = ? ORDER BY id LIMIT 1 OFFSET ?",
             {r, 0.2 + 0.3 * static_cast<double>(pin), 0.5, r * 3, pin});
    }
  }

  // Spotlight articles.
  constexpr std::array<const char*, 6> kArticles{
      "Ten ways to wear linen",   "Meet the makers of Accra", "A capsule wardrobe, explained",
      "Colours of the season",    "Tailoring that lasts",     "Caring for silk"};
  for (std::size_t a = 0; a < kArticles.size(); ++a) {
    db.run("INSERT INTO spotlights (id, title, sub_title, author, date, body) VALUES "
           "(?, ?, ?, ?, ?, ?)",
           {std::int64_t(a + 1), std::string(kArticles[a]), "From the editors",
            std::string(kMembers[(a + 1) % kMembers.size()].name),
            "2026-10-" + std::to_string(10 + a),
            "<h2>" + std::string(kArticles[a]) +
                "</h2><p>Our editors gathered the looks the community loved most this month, "
                "with notes from the designers who made them.</p>"});
  }

  // A running contest with lookbook entries, and a finished one with a winner.
  db.run("INSERT INTO contests (id, title, description, prize, start_date, end_date, status, "
         "created) VALUES (1, 'Autumn layers', 'Build a lookbook for a cold, bright day.', "
         "'A voucher for the winner''s favourite designer', '2026-11-01', '2026-12-31', "
         "'running', ?), (2, 'Summer whites', 'All white, all summer.', 'A linen set', "
         "'2026-07-01', '2026-08-31', 'finished', ?)",
         {kSampleEpoch, kSampleEpoch - 86400.0 * 120});
  for (std::int64_t user = 2; user <= 7; ++user) {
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

  constexpr std::array<const char*, 4> kRewards{"Free shipping", "Early access",
                                                "Designer meet-up", "Style session"};
  for (std::size_t r = 0; r < kRewards.size(); ++r) {
    db.run("INSERT INTO rewards (id, title, sub_title, url) VALUES (?, ?, ?, ?)",
           {std::int64_t(r + 1), std::string(kRewards[r]), "For active members",
            "https://rewards.example/" + std::to_string(r + 1)});
  }
  transaction.commit();
}

}  // namespace demo
