// What each of the catalogue's pictures shows, read from the records that hand out its name: an
// item's kind and colour from its name, a designer's colours and pieces, a member's portrait, an
// offer's words, a room's pinned pieces. A name no record hands out shows nothing, so it is never
// drawn.

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string_view>
#include <vector>

#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/SampleCatalogue.hpp"

namespace demo {

namespace {

constexpr std::array<Rgb, 12> kMemberColours{{
    {0.36, 0.42, 0.62},
    {0.80, 0.42, 0.36},
    {0.22, 0.52, 0.46},
    {0.62, 0.36, 0.58},
    {0.86, 0.64, 0.30},
    {0.30, 0.48, 0.72},
    {0.52, 0.58, 0.34},
    {0.72, 0.30, 0.40},
    {0.28, 0.34, 0.40},
    {0.90, 0.56, 0.52},
    {0.42, 0.30, 0.24},
    {0.56, 0.66, 0.78},
}};

// A member's colour and the ink their initials are written in.
Brand memberBrand(std::int64_t id) {
  const Rgb ground = kMemberColours[static_cast<std::size_t>(id) % kMemberColours.size()];
  const double light = 0.2126 * ground.r + 0.7152 * ground.g + 0.0722 * ground.b;
  return {ground, light > 0.62 ? Rgb{0.12, 0.12, 0.14} : Rgb{1, 1, 1}, Brand::Mark::ring};
}

// An item's look from its record: its name, or for a name of another making its category and a
// colour the name always gives.
ItemLook lookOfRecord(const std::string& name, const std::string& category) {
  if (auto look = lookOf(name))
    return *look;
  ItemLook look;
  look.garment = garmentOfCategory(category).value_or(Garment::top);
  std::size_t hash = 0;
  for (char c : name)
    hash = hash * 31 + static_cast<unsigned char>(c);
  const auto colours = namedColours();
  look.colour = colours[hash % colours.size()].rgb;
  return look;
}

const Brand kNeutral{{0.90, 0.88, 0.85}, {0.20, 0.20, 0.22}, Brand::Mark::ring};

// The words of a text of four letters or more, lower-cased; a letter outside ASCII counts as a
// letter, so that a word with one is kept whole.
std::set<std::string> wordsOf(std::string_view text) {
  std::set<std::string> words;
  std::string word;
  auto keep = [&] {
    if (word.size() >= 4)
      words.insert(word);
    word.clear();
  };
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte) || byte >= 0x80)
      word += static_cast<char>(std::tolower(byte));
    else
      keep();
  }
  keep();
  return words;
}

}  // namespace

std::optional<PictureSubject> DemoService::describePicture(const PictureName& name) {
  PictureSubject subject;
  const std::int64_t number = name.number;
  auto lease = pool_->lease();
  auto& db = *lease;
  // The pieces a query lists by item name and category name.
  auto pieces = [&db, &subject](std::string_view sql, std::initializer_list<Value> values) {
    auto rows = db.query(sql, values);
    while (rows->step())
      subject.items.push_back(lookOfRecord(rows->text(0), rows->text(1)));
  };
  constexpr char kItemNames[] =
      "SELECT i.name, c.name FROM items i JOIN categories c ON c.id = i.category_id ";
  // A designer's name and colours, and three of their pieces from `offset` on.
  auto designer = [&](std::int64_t id, std::int64_t offset) {
    const auto designerName = db.text("SELECT name FROM designers WHERE id = ?", {id});
    if (!designerName)
      return false;
    subject.brand = brandOf(*designerName);
    subject.words.push_back(*designerName);
    pieces(std::string(kItemNames) +
               "WHERE i.designer_id = ? ORDER BY i.featured DESC, i.id LIMIT 3 OFFSET ?",
           {id, offset});
    return true;
  };

  switch (name.kind) {
    case PictureKind::item: {
      auto row = db.query(std::string(kItemNames) + "WHERE i.id = ? AND ? < i.image_count",
                          {number, std::int64_t(name.index)});
      if (!row->step())
        return std::nullopt;
      subject.items.push_back(lookOfRecord(row->text(0), row->text(1)));
      return subject;
    }
    case PictureKind::post: {
      const std::string stored = "pictures/" + name.text();
      if (!db.integer("SELECT 1 FROM post_images WHERE post_id = ? AND image = ?",
                      {number, stored})) {
        return std::nullopt;
      }
      auto tags = db.query(
          "SELECT t.title, coalesce(c.name, ''), t.x, t.y FROM post_tags t JOIN post_images p ON "
          "p.id = t.image_id LEFT JOIN items i ON 'shop/items/' || i.id = t.url LEFT JOIN "
          "categories c ON c.id = i.category_id WHERE p.post_id = ? AND p.image = ? ORDER BY "
          "t.position",
          {number, stored});
      while (tags->step()) {
        subject.items.push_back(lookOfRecord(tags->text(0), tags->text(1)));
        subject.places.emplace_back(tags->real(2), tags->real(3));
      }
      subject.brand = memberBrand(
          db.integer("SELECT user_id FROM posts WHERE id = ?", {number}).value_or(0));
      return subject;
    }
    case PictureKind::avatar: {
      // A member's own picture is their portrait; the others (older accounts' shared ones) a
      // plain face.
      auto row = db.query("SELECT name FROM users WHERE id = ? AND profile_pic = ?",
                          {number, "pictures/" + name.text()});
      subject.brand = memberBrand(number);
      if (row->step()) {
        subject.words.push_back(initialsOf(row->text(0)));
        return subject;
      }
      if (number < 40 || db.integer("SELECT 1 FROM users WHERE id = ?", {number}))
        return subject;
      return std::nullopt;
    }
    case PictureKind::designer: {
      const auto designerName = db.text("SELECT name FROM designers WHERE id = ?", {number});
      if (!designerName)
        return std::nullopt;
      subject.brand = brandOf(*designerName);
      subject.words.push_back(initialsOf(*designerName));
      return subject;
    }
    case PictureKind::cover: {
      if (number < 100) {
        if (!designer(number, 0))
          return std::nullopt;
        if (auto country = db.text("SELECT country FROM designers WHERE id = ?", {number}))
          subject.words.push_back(*country);
        return subject;
      }
      // A member's cover: their colour, and pieces from their first lookbook.
      const auto user = number - 100;
      if (!db.integer("SELECT 1 FROM users WHERE id = ?", {user}))
        return std::nullopt;
      subject.brand = memberBrand(user);
      pieces(std::string(kItemNames) +
                 "JOIN folio_items f ON f.item_id = i.id WHERE f.folio_id = (SELECT min(id) FROM "
                 "folios WHERE user_id = ?) ORDER BY f.position LIMIT 3",
             {user});
      return subject;
    }
    case PictureKind::header:
      if (!designer(number, 0))
        return std::nullopt;
      return subject;
    case PictureKind::collection: {
      // A collection's own pieces on its designer's colours, without words.
      const auto designerName = db.text(
          "SELECT d.name FROM collections c JOIN designers d ON d.id = c.designer_id WHERE c.id = "
          "?",
          {number});
      if (!designerName)
        return std::nullopt;
      subject.brand = brandOf(*designerName);
      pieces(std::string(kItemNames) + "WHERE i.collection_id = ? ORDER BY i.id LIMIT 3", {number});
      return subject;
    }
    case PictureKind::category: {
      const auto category = db.text("SELECT name FROM categories WHERE id = ?", {number});
      if (!category)
        return std::nullopt;
      subject.brand = kNeutral;
      // The pieces a category lists, in order.
      const auto listedPieces = [&](std::int64_t id) {
        const auto [listed, pattern] = itemsOfCategory(db, id);
        std::vector<ItemLook> looks;
        auto rows = db.query(std::string(kItemNames) +
                                 "WHERE (i.category_id = ? OR c.parent_id = ?) AND i.name LIKE ? "
                                 "ORDER BY i.id",
                             {listed, listed, pattern});
        while (rows->step())
          looks.push_back(lookOfRecord(rows->text(0), rows->text(1)));
        return looks;
      };
      const auto looks = listedPieces(number);
      std::size_t first = 0;
      // A kind's subcategories are told apart by what they are made of, which a drawing does not
      // show: each leads with a piece of a colour none of those before it on the kind's page
      // leads with, so that no two of them look alike side by side.
      if (itemsOfCategory(db, number).second != "%") {
        std::vector<std::int64_t> before;
        auto siblings = db.query(
            "SELECT s.id FROM categories c JOIN categories s ON s.parent_id = c.parent_id "
            "WHERE c.id = ? AND (s.position, s.id) < (c.position, c.id) ORDER BY s.position, s.id",
            {number});
        while (siblings->step())
          before.push_back(siblings->integer(0));
        siblings.reset();
        std::vector<Rgb> taken;
        const auto leading = [&taken](const std::vector<ItemLook>& pieces) {
          const auto fresh = std::find_if(pieces.begin(), pieces.end(), [&](const ItemLook& look) {
            return std::none_of(taken.begin(), taken.end(), [&](const Rgb& colour) {
              return colour.r == look.colour.r && colour.g == look.colour.g &&
                     colour.b == look.colour.b;
            });
          });
          return fresh == pieces.end() ? std::size_t(0)
                                       : static_cast<std::size_t>(fresh - pieces.begin());
        };
        for (const auto sibling : before) {
          const auto theirs = listedPieces(sibling);
          if (!theirs.empty())
            taken.push_back(theirs[leading(theirs)].colour);
        }
        first = leading(looks);
      }
      for (std::size_t k = 0; k < std::min<std::size_t>(3, looks.size()); ++k)
        subject.items.push_back(looks[(first + k) % looks.size()]);
      return subject;
    }
    case PictureKind::slide: {
      static constexpr unsigned slides[] = {1, 2, 10, 11, 12, 20, 21, 22, 30};
      if (std::find(std::begin(slides), std::end(slides), name.number) == std::end(slides))
        return std::nullopt;
      subject.brand = kNeutral;
      pieces(std::string(kItemNames) + "WHERE i.featured = 1 ORDER BY i.id LIMIT 3 OFFSET ?",
             {number * 3 % 24});
      return subject;
    }
    case PictureKind::spotlight: {
      const auto article = number >= 100 ? number - 100 : number;
      auto row = db.query("SELECT title || ' ' || sub_title, body FROM spotlights WHERE id = ?",
                          {article});
      if (!row->step())
        return std::nullopt;
      const auto heading = row->text(0), body = row->text(1);
      row.reset();
      // The designer the heading names, or else the one the body names first.
      std::optional<std::int64_t> named;
      auto place = std::string::npos;
      auto designers = db.query("SELECT id, name FROM designers ORDER BY id");
      while (designers->step()) {
        const auto designerName = designers->text(1);
        auto at = heading.find(designerName);
        if (at == std::string::npos) {
          at = body.find(designerName);
          if (at != std::string::npos)
            at += heading.size();
        }
        if (at != std::string::npos && (!named || at < place)) {
          named = designers->integer(0);
          place = at;
        }
      }
      designers.reset();
      if (!named) {
        subject.brand = kNeutral;
        return subject;
      }
      subject.brand =
          brandOf(db.text("SELECT name FROM designers WHERE id = ?", {*named}).value_or(""));
      // The designer's pieces the article is about first: those whose name has a word of the
      // heading (its cloth, its colour), then those of a kind the article speaks of.
      const auto headingWords = wordsOf(heading);
      const auto bodyWords = wordsOf(body);
      struct Piece {
        ItemLook look;
        int weight;
      };
      std::vector<Piece> found;
      auto rows = db.query(
          std::string(kItemNames) + "WHERE i.designer_id = ? ORDER BY i.featured DESC, i.id",
          {*named});
      while (rows->step()) {
        const auto itemName = rows->text(0), kind = rows->text(1);
        int weight = 0;
        for (const auto& word : wordsOf(itemName)) {
          if (headingWords.contains(word))
            weight = 2;
        }
        for (const auto& word : wordsOf(kind)) {
          if (weight == 0 && (headingWords.contains(word) || bodyWords.contains(word)))
            weight = 1;
        }
        found.push_back({lookOfRecord(itemName, kind), weight});
      }
      std::stable_sort(found.begin(), found.end(),
                       [](const Piece& a, const Piece& b) { return a.weight > b.weight; });
      for (std::size_t n = 0; n < found.size() && n < 3; ++n)
        subject.items.push_back(found[n].look);
      return subject;
    }
    case PictureKind::offer: {
      auto row = db.query("SELECT designer_id, title FROM offers WHERE id = ?", {number});
      if (!row->step())
        return std::nullopt;
      const auto designerID = row->integer(0);
      const auto title = row->text(1);
      row.reset();
      const auto designerName =
          db.text("SELECT name FROM designers WHERE id = ?", {designerID}).value_or("");
      subject.brand = brandOf(designerName);
      // "Kaito Studio: 25% off knitwear until 7 December": the designer, "25% off", "knitwear"
      // and "until 7 December", each on a line of its own.
      const auto colon = title.find(": ");
      std::string rest = colon == std::string::npos ? title : title.substr(colon + 2);
      std::string until;
      if (const auto at = rest.find(" until "); at != std::string::npos) {
        until = rest.substr(at + 1);
        rest.resize(at);
      }
      std::string kind;
      if (const auto at = rest.find(" off "); at != std::string::npos) {
        kind = rest.substr(at + 5);
        rest.resize(at + 4);
      }
      subject.words = {designerName, rest, kind, until};
      pieces(std::string(kItemNames) +
                 "WHERE i.designer_id = ? ORDER BY lower(c.name) = lower(?) DESC, i.id LIMIT 1",
             {designerID, kind});
      return subject;
    }
    case PictureKind::room: {
      const auto owner = db.integer("SELECT designer_id FROM rooms WHERE id = ?", {number});
      if (!owner)
        return std::nullopt;
      subject.brand = brandOf(
          db.text("SELECT name FROM designers WHERE id = ?", {*owner}).value_or(""));
      auto pins = db.query(
          "SELECT i.name, c.name, p.x, p.y FROM room_pins p JOIN items i ON i.id = p.item_id "
          "JOIN categories c ON c.id = i.category_id WHERE p.room_id = ? ORDER BY p.rowid",
          {number});
      while (pins->step()) {
        subject.items.push_back(lookOfRecord(pins->text(0), pins->text(1)));
        subject.places.emplace_back(pins->real(2), pins->real(3));
      }
      return subject;
    }
    case PictureKind::contest: {
      if (!db.integer("SELECT 1 FROM contests WHERE id = ?", {number}))
        return std::nullopt;
      subject.brand = memberBrand(number + 4);
      pieces(std::string(kItemNames) +
                 "JOIN folio_items f ON f.item_id = i.id JOIN contest_entries e ON e.folio_id = "
                 "f.folio_id WHERE e.contest_id = ? ORDER BY e.id, f.position LIMIT 3",
             {number});
      return subject;
    }
    case PictureKind::reward: {
      const auto title = db.text("SELECT title FROM rewards WHERE id = ?", {number});
      if (!title)
        return std::nullopt;
      subject.brand = memberBrand(number * 5);
      subject.words.push_back(*title);
      return subject;
    }
  }
  return std::nullopt;
}

}  // namespace demo
