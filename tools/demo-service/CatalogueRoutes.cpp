// The featured home content, categories, items with their votes and favourites, designers with
// their collections, the voting deck and search.

#include <algorithm>
#include <iterator>

#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/Records.hpp"
#include "tools/demo-service/Routes.hpp"
#include "tools/demo-service/SampleCatalogue.hpp"

namespace demo {

namespace {

// The root category of a gender: 1 for women, 2 for men, none for both.
std::optional<std::int64_t> rootOf(std::string_view gender) {
  // Only these exact spellings match. Any other text, such as "Both" or "WOMEN", gives no root,
  // and each caller picks its own default.
  if (gender == "Women" || gender == "women" || gender == "woman")
    return 1;
  if (gender == "Men" || gender == "men" || gender == "man")
    return 2;
  return std::nullopt;
}

// Wraps the keyword in % for a contains match and puts a backslash before %, _ and backslash, so
// each matches only itself under the ESCAPE '\\' clause every caller adds. For example, 50%_off
// becomes %50\%\_off%. An empty keyword gives %%, which matches every non-null name.
std::string likeEscaped(const std::string& keyword) {
  std::string out = "%";
  for (char c : keyword) {
    if (c == '%' || c == '_' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "%";
}

// The keyword is required and at most 100 bytes, since size counts bytes, not characters. An empty
// keyword passes and, once escaped, matches everything.
std::string keywordOf(const Call& call) {
  auto keyword = call.text("keyword");
  if (keyword.size() > 100)
    throw BadRequest("keyword is too long.", "keyword");
  return keyword;
}

}  // namespace

// Registers each catalogue endpoint through api(), as a handler taking the Call and a Database.
// Handlers build their replies through Records and the success envelope. Factory lambdas such as
// headSection, featured and categoryItems capture a root or flag and return one handler per
// registered route.
void DemoService::catalogueRoutes() {
  // --- The featured home content ---
  auto headSection = [this](std::optional<std::int64_t> root) {
    // root is captured by value, so each route keeps its own root. A null root is bound twice, so
    // the `? IS NULL` test lets every category through.
    return [this, root](Call&, Database& db) -> Json {
      Json slides = Json::array();
      // The first designers with a featured item: each found by its first such item, through
      // the index, however many items the designers have.
      auto rows = db.query(
          "SELECT d.id, d.name FROM designers d WHERE EXISTS (SELECT 1 FROM items i JOIN "
          "categories c ON c.id = i.category_id WHERE i.designer_id = d.id AND i.featured = 1 "
          "AND (? IS NULL OR c.parent_id = ?)) ORDER BY d.id LIMIT 5",
          {root ? Value(*root) : Value(nullptr), root ? Value(*root) : Value(nullptr)});
      // At most five slides, in designer id order, each with a picture path built from the
      // designer's id text.
      while (rows->step()) {
        const auto id = idText(rows->integer(0));
        slides.push_back({{"file", media("pictures/header-" + id + ".jpg")},
                          {"title", rows->text(1)},
                          {"file_link", ""},
                          {"designer_id", id}});
      }
      // This reply uses its own envelope instead of success(): the slides sit under
      // response.slideshow with type 2.
      return {{"status", "success"},
              {"message", "Header"},
              {"response", {{"type", 2}, {"slideshow", std::move(slides)}}}};
    };
  };
  // One route per scope: null spans both roots, while 1 and 2 limit the slides to one root.
  api("/apis/getFeaturedHeadSection", headSection(std::nullopt));
  api("/apis/getFeaturedHeadSectionWomen", headSection(1));
  api("/apis/getFeaturedHeadSectionMen", headSection(2));

  auto featured = [this](std::vector<std::int64_t> roots) {
    return [this, roots](Call&, Database& db) -> Json {
      Records records(*this, db, std::nullopt);
      Json data = Json::array(), top = Json::array();
      // For featured({1, 2}), the women's subcategories come first, then the men's. top gets up to
      // four categories per root, so up to eight.
      for (auto root : roots) {
        auto record = records.category(root);
        for (auto& child : record["sub_categories"])
          data.push_back(child);
        // What is new this week: the four kinds with the most featured pieces.
        auto newest = db.query(
            "SELECT c.id FROM categories c WHERE c.parent_id = ? ORDER BY (SELECT count(*) FROM "
            "items i WHERE i.category_id = c.id AND i.featured = 1) DESC, c.position LIMIT 4",
            {root});
        // Each ranked id is turned into a full category record through Records. Ties in featured
        // count fall back to the category's position.
        while (newest->step())
          top.push_back(records.category(newest->integer(0)));
      }
      return {{"status", "success"}, {"message", "Featured"}, {"data", data}, {"top", top}};
    };
  };
  api("/apis/getFeatured", featured({1, 2}));
  api("/apis/getFeaturedWomen", featured({1}));
  api("/apis/getFeaturedMen", featured({2}));

  api("/apis/textContent", [this](Call& call, Database&) -> Json {
    // type must be present and must be text, though the content returned is the same for every
    // type.
    call.text("type");
    auto section = [](std::string title, std::string text) {
      return Json{{"title", std::move(title)}, {"text", std::move(text)}};
    };
    auto image = section("Made to measure", "Tailoring from twelve countries");
    image["image"] = media("pictures/slide-1.jpg");
    image["url"] = "";
    auto topImage = section("New this week", "Fresh from the studios");
    topImage["image"] = media("pictures/slide-2.jpg");
    topImage["url"] = "";
    return success("Text content",
                   {{"user_text", section("Community", "Members to follow")},
                    {"designer_text", section("Designers", "Meet the makers")},
                    {"category_text", section("Shop by category", "Find your fit")},
                    {"single_image", std::move(image)},
                    {"single_image_top", std::move(topImage)},
                    {"voting_text", section("Vote", "Pass or dazzo?")},
                    {"home_country_text", section("Around the world", "Designers by country")}});
  });

  api("/apis/appSlider", [this](Call&, Database&) -> Json {
    auto slides = [this](int first) {
      Json list = Json::array();
      // Three slides per list, numbered from first: women get slides 10 to 12, men 20 to 22, and
      // only the first of each is marked screen "1".
      for (int n = first; n < first + 3; ++n) {
        list.push_back({{"image", media("pictures/slide-" + std::to_string(n) + ".jpg")},
                        {"url", ""},
                        {"screen", n == first ? "1" : "0"}});
      }
      return list;
    };
    return success("Slides", {{"women", slides(10)}, {"men", slides(20)}});
  });

  api("/apis/appSlideCategories", [this](Call&, Database& db) -> Json {
    auto slides = [&](std::int64_t root) {
      Json list = Json::array();
      // Only direct children of the root, in their stored position order. The same id text names
      // both category_id and the picture file.
      auto rows = db.query("SELECT id, name FROM categories WHERE parent_id = ? ORDER BY position",
                           {root});
      while (rows->step()) {
        list.push_back({{"category_id", idText(rows->integer(0))},
                        {"name", rows->text(1)},
                        {"url", ""},
                        {"image", media("pictures/category-" + idText(rows->integer(0)) + ".jpg")}});
      }
      return list;
    };
    return success("Category slides", {{"women", slides(1)}, {"men", slides(2)}});
  });

  api("/apis/WomenCategory", [this](Call&, Database& db) -> Json {
    return success("Women", Records(*this, db, std::nullopt).category(1));
  });
  api("/apis/MenCategory", [this](Call&, Database& db) -> Json {
    return success("Men", Records(*this, db, std::nullopt).category(2));
  });
  api("/apis/getCategories", [this](Call&, Database& db) -> Json {
    Records records(*this, db, std::nullopt);
    return success("Categories", Json::array({records.category(1), records.category(2)}));
  });

  // --- Item lists ---
  // Items of a category, of its children when it is a root; `onlyFeatured` for the home page.
  auto categoryItems = [this](bool onlyFeatured) {
    return [this, onlyFeatured](Call& call, Database& db) -> Json {
      const auto user = viewer(call, db);
      const auto [category, pattern] = itemsOfCategory(db, call.id("category_id"));
      const auto offset = call.offset();
      Records records(*this, db, user);
      // The query matches the category itself or its children, so a root id brings the items of
      // all its kinds. onlyFeatured bound as 0 turns the featured test off. Each page holds
      // kPageSize items from offset.
      return success(
          "Items",
          records.items(
              "SELECT i.id FROM items i JOIN categories c ON c.id = i.category_id "
              "WHERE (c.id = ? OR c.parent_id = ?) AND i.name LIKE ? AND (? = 0 OR "
              "i.featured = 1) ORDER BY i.id LIMIT ? OFFSET ?",
              {category, category, pattern, std::int64_t(onlyFeatured), kPageSize, offset}));
    };
  };
  // getItemsByCategory and getItemsByMenWomenCategory share one handler that does not filter on
  // featured.
  api("/apis/getFeaturedItems", categoryItems(true));
  api("/apis/getItemsByCategory", categoryItems(false));
  api("/apis/getItemsByMenWomenCategory", categoryItems(false));

  // Tags are the kinds of clothes: a tag names a category.
  api("/apis/tagItems", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    // The tag is read as a category id and matched only directly, without the children that a root
    // id would bring in.
    const auto tag = call.id("tag_id");
    return success("Items", Records(*this, db, user)
                                .items("SELECT id FROM items WHERE category_id = ? ORDER BY id "
                                       "LIMIT ? OFFSET ?",
                                       {tag, kPageSize, call.offset()}));
  });

  api("/apis/seeMoreItems", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto gender = call.text("type");
    const auto position = call.integer("position");
    // A type that rootOf does not recognise falls back to the women's root.
    const auto root = rootOf(gender).value_or(1);
    // The root's items shuffled by `position`: ordered by (id * 7 + position) % 97, then id. That
    // order is the index's, (id * 7) % 97 then id, turned round to start at 97 - position: the
    // items from there on, then those before it, each read in the index's order only as far as
    // the page goes.
    const std::int64_t turn = (97 - (position % 97 + 97) % 97) % 97;
    const auto offset = call.offset();
    // The two statements together need only offset + kPageSize ids. The offset is cut in C++, not
    // in SQL, since it may fall across the two statements.
    const std::int64_t wanted = offset + kPageSize;
    Json page = Json::array();
    // Two statements, so that each reads its part of the index as a range.
    for (const char* sql :
         {"SELECT i.id FROM items i JOIN categories c ON c.id = i.category_id WHERE "
          "c.parent_id = ? AND (i.id * 7) % 97 >= ? ORDER BY (i.id * 7) % 97, i.id LIMIT ?",
          "SELECT i.id FROM items i JOIN categories c ON c.id = i.category_id WHERE "
          "c.parent_id = ? AND (i.id * 7) % 97 < ? ORDER BY (i.id * 7) % 97, i.id LIMIT ?"}) {
      // The second statement asks only for what the first left short. When the first range already
      // filled the wanted count, its LIMIT is 0.
      auto rows = db.query(sql, {root, turn, wanted - std::ssize(page)});
      while (rows->step())
        page.push_back(rows->integer(0));
    }
    // Drops the first offset ids, or all of them when fewer were found, leaving at most one page.
    page.erase(page.begin(),
               page.begin() + static_cast<std::ptrdiff_t>(
                                  std::min<std::int64_t>(offset, std::ssize(page))));
    auto reply = success(
        "Items", Records(*this, db, user)
                     .items("SELECT value FROM json_each(?) ORDER BY key", {page.dump()}));
    reply["title"] = root == 1 ? "More for her" : "More for him";
    return reply;
  });

  api("/apis/votingList", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto position = call.integer("position");
    Records records(*this, db, user);
    auto deck = [&](const char* gender) {
      Json list = Json::array();
      // A deck holds one gender's votes from position on, leaving out those this user has already
      // reviewed. There is no LIMIT, so the rest of the deck comes back in one reply.
      auto rows = db.query(
          "SELECT v.id, v.item_id, c.name FROM votes v JOIN items i ON i.id = v.item_id "
          "JOIN collections c ON c.id = i.collection_id WHERE v.gender = ? AND v.position >= ? "
          "AND NOT EXISTS (SELECT 1 FROM vote_reviews r WHERE r.vote_id = v.id AND r.user_id = ?) "
          "ORDER BY v.position",
          {std::string(gender), position, user});
      while (rows->step()) {
        auto record = records.item(rows->integer(1));
        record["vote_id"] = idText(rows->integer(0));
        // The card's image is the item's first picture, or empty text when it has none.
        record["image"] = record["item_image"].empty() ? "" : record["item_image"][0];
        record["collection"] = rows->text(2);
        list.push_back(std::move(record));
      }
      return list;
    };
    return success("Voting", {{"women", deck("women")}, {"men", deck("men")}});
  });

  api("/apis/addRemoveVote", [](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto vote = call.id("vote_id");
    const auto status = reviewStatus(call);
    // The vote is looked up before saving, so an unknown vote_id answers 404 and nothing is
    // stored. reviewStatus runs first, so a bad status is refused even for an unknown vote.
    if (!db.integer("SELECT 1 FROM votes WHERE id = ?", {vote}))
      throw BadRequest("vote_id names nothing.", "vote_id", 404);
    return savedReview(db, "vote", user, vote, status, "Vote saved.");
  });

  // --- One item ---
  api("/apis/getItemById", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto id = call.id("item_id");
    Records records(*this, db, user);
    auto item = records.item(id, true);
    if (item.is_null())
      throw BadRequest("item_id names nothing.", "item_id", 404);
    // designer_id arrives as text in the item record, so it is parsed back with stoll to look the
    // designer up. The designer record is then given its id explicitly.
    auto designerID = std::stoll(item["designer_id"].get<std::string>());
    auto designer = records.designer(designerID);
    designer["id"] = idText(designerID);
    return success("Item", {{"item", std::move(item)}, {"designer", std::move(designer)}});
  });

  api("/apis/itemAnalytics", [](Call& call, Database& db) -> Json {
    const auto id = call.id("item_id");
    // The update itself shows whether the item exists: no changed row means no such id, so the 404
    // needs no separate lookup.
    db.run("UPDATE items SET analytics = analytics + 1 WHERE id = ?", {id});
    if (db.changes() == 0)
      throw BadRequest("item_id names nothing.", "item_id", 404);
    return success("Noted.");
  });

  api("/apis/addRemoveFavoriteItem", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto id = call.id("item_id");
    // The row is required before toggling, so a missing item is refused, never favourited.
    // toggleRow's result picks the message that toggled() builds.
    Records(*this, db, user).requireRow("items", id, "item_id");
    const bool added = toggleRow(
        db, "DELETE FROM favorite_items WHERE user_id = ? AND item_id = ?",
        "INSERT INTO favorite_items (user_id, item_id) VALUES (?, ?)", {user, id});
    return toggled(added, "Favorite");
  });

  api("/apis/addRemoveReviewItem", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto id = call.id("item_id");
    const auto status = reviewStatus(call);
    // is_featured is only checked to be text when given. Its value is not used.
    call.optionalText("is_featured");
    Records(*this, db, user).requireRow("items", id, "item_id");
    // Status 2 gets the dazzo message, and any other accepted status gets the pass message.
    return savedReview(db, "item", user, id, status, status == 2 ? "Dazzo saved." : "Pass saved.");
  });

  api("/apis/getFavoriteItems", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    return success("Favorites",
                   Records(*this, db, user)
                       .items("SELECT item_id FROM favorite_items WHERE user_id = ? "
                              "ORDER BY rowid DESC",
                              {user}));
  });
  api("/apis/getDazzoedItems", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    // The list is profile_user_id's dazzoed items, newest rowid first, at most 100. The viewer is
    // passed only to Records.
    const auto profile = call.id("profile_user_id");
    return success("Dazzoed", Records(*this, db, user)
                                  .items("SELECT item_id FROM item_reviews WHERE user_id = ? AND "
                                         "status = 2 ORDER BY rowid DESC LIMIT 100",
                                         {profile}));
  });
  api("/apis/getItemsByKeyword", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto keyword = keywordOf(call);
    return success("Items", Records(*this, db, user)
                                .items("SELECT id FROM items WHERE name LIKE ? ESCAPE '\\' "
                                       "ORDER BY id LIMIT 50",
                                       {likeEscaped(keyword)}));
  });

  // --- Designers ---
  api("/apis/getDesignersList", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto offset = call.offset();
    // A designer_type other than Men or Women, including a missing one, lists every designer. Men
    // or Women also brings in designers typed Both.
    const auto type = call.optionalText("designer_type").value_or("Both");
    // A given category keeps designers with an item in that category or in one of its children.
    // Its value is bound three times, once for the null test and twice for the comparisons.
    const auto category = call.optionalId("category_id");
    const bool both = type != "Men" && type != "Women";
    auto list = Records(*this, db, user)
                    .designers("SELECT d.id FROM designers d WHERE (? = 1 OR d.type = ? OR "
                               "d.type = 'Both') AND (? IS NULL OR EXISTS (SELECT 1 FROM items i "
                               "JOIN categories c ON c.id = i.category_id WHERE i.designer_id = "
                               "d.id AND (c.id = ? OR c.parent_id = ?))) ORDER BY d.name "
                               "LIMIT ? OFFSET ?",
                               {std::int64_t(both), type,
                                category ? Value(*category) : Value(nullptr),
                                category ? Value(*category) : Value(nullptr),
                                category ? Value(*category) : Value(nullptr), kPageSize, offset});
    return pageReply("Designers", std::move(list), offset, kPageSize);
  });
  api("/apis/getDesignersListByKeyword", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    // The same escaped pattern is bound to both name and username.
    const auto keyword = likeEscaped(keywordOf(call));
    return success("Designers", Records(*this, db, user)
                                    .designers("SELECT id FROM designers WHERE name LIKE ? "
                                               "ESCAPE '\\' OR username LIKE ? ESCAPE '\\' "
                                               "ORDER BY name LIMIT 50",
                                               {keyword, keyword}));
  });
  api("/apis/getFavoriteDesigners", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    return success("Favorite designers",
                   Records(*this, db, user)
                       .designers("SELECT designer_id FROM favorite_designers WHERE user_id = ? "
                                  "ORDER BY rowid DESC",
                                  {user}));
  });
  api("/apis/countryDesigners", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    Records records(*this, db, user);
    Json list = Json::array();
    // Every distinct country in the designers table gets an entry, with its designers listed by
    // name through one more query per country.
    auto countries = db.query("SELECT DISTINCT country FROM designers ORDER BY country");
    while (countries->step()) {
      const auto country = countries->text(0);
      list.push_back({{"country", country},
                      {"designers", records.designers("SELECT id FROM designers WHERE country = "
                                                      "? ORDER BY name",
                                                      {country})}});
    }
    return success("Designers by country", std::move(list));
  });
  api("/apis/getDesignerInfo", [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    // designer_id wins when given. Otherwise username is required and must name a designer, or the
    // reply is 404.
    std::optional<std::int64_t> id = call.optionalId("designer_id");
    if (!id) {
      const auto name = call.text("username");
      id = db.integer("SELECT id FROM designers WHERE username = ?", {name});
      if (!id)
        throw BadRequest("username names no designer.", "username", 404);
    }
    auto designer = Records(*this, db, user).designer(*id);
    if (designer.is_null())
      throw BadRequest("designer_id names nothing.", "designer_id", 404);
    return success("Designer", std::move(designer));
  });
  api("/apis/addRemoveFavoriteDesigner", [this](Call& call, Database& db) -> Json {
    const auto user = requiredUser(call, db);
    const auto id = call.id("designer_id");
    Records(*this, db, user).requireRow("designers", id, "designer_id");
    const bool added = toggleRow(
        db, "DELETE FROM favorite_designers WHERE user_id = ? AND designer_id = ?",
        "INSERT INTO favorite_designers (user_id, designer_id) VALUES (?, ?)", {user, id});
    return toggled(added, "Favorite designer");
  });

  // The items of one collection or, with an empty collection identifier and a designer, all of
  // that designer's items; the categories and the total count the same list.
  auto collectionItems = [this](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto collection = call.optionalId("collection_id");
    const auto offset = call.offset();
    const auto category = call.optionalId("category_id");
    const auto designer = call.optionalId("designer_id");
    // At least one of collection_id and designer_id is needed. An empty collection_id reads as
    // none through optionalId, and that is how a designer's whole list is asked for.
    if (!collection && !designer)
      throw BadRequest("collection_id is missing.", "collection_id");
    // Each optional filter is bound twice, once for `? IS NULL` and once as the compared value, so
    // a null lets every row through.
    const Value collectionValue = collection ? Value(*collection) : Value(nullptr);
    const Value categoryValue = category ? Value(*category) : Value(nullptr);
    const Value designerValue = designer ? Value(*designer) : Value(nullptr);
    // Shared by the list, the category counts and the total, so all three see the same items. Each
    // use binds the collection value twice, then the designer value twice.
    const std::string scope =
        "(? IS NULL OR i.collection_id = ?) AND (? IS NULL OR i.designer_id = ?)";
    auto reply =
        success("Items", Records(*this, db, user)
                             .items("SELECT i.id FROM items i WHERE " + scope +
                                        " AND (? IS NULL OR i.category_id = ?) ORDER BY i.id "
                                        "LIMIT ? OFFSET ?",
                                    {collectionValue, collectionValue, designerValue, designerValue,
                                     categoryValue, categoryValue, kPageSize, offset}));
    // A designer of women's and men's clothes has, say, shoes of each: such names say whose.
    Json categories = Json::array();
    // The subquery counts distinct categories sharing this category's name within the same scope.
    // When more than one does, the name gets the gender prefix, for example "Women's Shoes".
    // category_id narrows the item page and the total, but not this category list.
    auto rows = db.query(
        "SELECT c.id, c.name, count(*), c.gender, (SELECT count(DISTINCT o.id) FROM items j "
        "JOIN categories o ON o.id = j.category_id WHERE o.name = c.name AND (? IS NULL OR "
        "j.collection_id = ?) AND (? IS NULL OR j.designer_id = ?)) FROM items i JOIN "
        "categories c ON c.id = i.category_id WHERE " +
            scope + " GROUP BY c.id ORDER BY c.parent_id, c.position",
        {collectionValue, collectionValue, designerValue, designerValue, collectionValue,
         collectionValue, designerValue, designerValue});
    while (rows->step()) {
      auto name = rows->text(1);
      if (rows->integer(4) > 1)
        name = rows->text(3) + "'s " + name;
      categories.push_back({{"id", idText(rows->integer(0))},
                            {"name", std::move(name)},
                            {"total", rows->integer(2)}});
    }
    reply["categories"] = std::move(categories);
    // The total counts every matching item, not just this page.
    reply["total_items"] = db.integer("SELECT count(*) FROM items i WHERE " + scope +
                                          " AND (? IS NULL OR i.category_id = ?)",
                                      {collectionValue, collectionValue, designerValue,
                                       designerValue, categoryValue, categoryValue})
                               .value_or(0);
    return reply;
  };
  // Both routes run the same handler.
  api("/apis/getItemsByCollection", collectionItems);
  api("/apis/getItemsByCollectionList", collectionItems);

  // --- Search ---
  auto searchResults = [this](Database& db, std::optional<std::int64_t> user,
                              const std::string& keyword, std::int64_t collectionOffset,
                              std::int64_t itemOffset) {
    Records records(*this, db, user);
    const auto pattern = likeEscaped(keyword);
    Json collections = Json::array();
    // A collection matches by its own name or by its designer's name. The subtitle and
    // designer_name both carry the designer's name.
    auto rows = db.query(
        "SELECT c.id, c.name, d.name, d.username, d.id FROM collections c JOIN designers d ON "
        "d.id = c.designer_id WHERE c.name LIKE ? ESCAPE '\\' OR d.name LIKE ? ESCAPE '\\' "
        "ORDER BY c.id LIMIT ? OFFSET ?",
        {pattern, pattern, kPageSize, collectionOffset});
    while (rows->step()) {
      collections.push_back(
          {{"designer_collection_id", idText(rows->integer(0))},
           {"designer_collection_title", rows->text(1)},
           {"designer_collection_subtitle", rows->text(2)},
           {"designer_collection_image",
            records.media("pictures/collection-" + idText(rows->integer(0)) + ".jpg")},
           {"designer_name", rows->text(2)},
           {"designer_username", rows->text(3)}});
    }
    Json categories = Json::array(), tags = Json::array();
    // A tag is a kind of clothes; a kind both trees have (shoes) is tagged as whose it is.
    auto kinds = db.query(
        "SELECT c.id, c.name, c.gender, (SELECT count(*) FROM categories o WHERE o.name = c.name "
        "AND o.parent_id IN (SELECT id FROM categories WHERE parent_id IS NULL)) FROM categories c "
        "WHERE c.parent_id IN (SELECT id FROM categories WHERE parent_id IS NULL) AND c.name "
        "LIKE ? ESCAPE '\\' ORDER BY c.id",
        {pattern});
    while (kinds->step()) {
      auto id = idText(kinds->integer(0));
      categories.push_back({{"category_id", id},
                            {"category_name", kinds->text(1)},
                            {"category_image", records.media("pictures/category-" + id + ".jpg")}});
      const auto label =
          kinds->integer(3) > 1 ? kinds->text(2) + "'s " + kinds->text(1) : kinds->text(1);
      tags.push_back({{"tag_id", id}, {"label", label}});
    }
    // Each result group is a one-key object in a fixed-order array: designers (up to 20), items (a
    // page from itemOffset), collections, categories, then tags.
    return Json::array(
        {{{"designer", records.designers("SELECT id FROM designers WHERE name LIKE ? ESCAPE '\\' "
                                         "OR username LIKE ? ESCAPE '\\' ORDER BY name LIMIT 20",
                                         {pattern, pattern})}},
         {{"items", records.items("SELECT id FROM items WHERE name LIKE ? ESCAPE '\\' ORDER BY "
                                  "id LIMIT ? OFFSET ?",
                                  {pattern, kPageSize, itemOffset})}},
         {{"collections", std::move(collections)}},
         {{"categories", std::move(categories)}},
         {{"tags", std::move(tags)}}});
  };
  api("/apis/homeSearch", [searchResults](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    // The home search always returns the first page of items and collections.
    return success("Results", searchResults(db, user, keywordOf(call), 0, 0));
  });
  api("/apis/search", [searchResults](Call& call, Database& db) -> Json {
    const auto user = viewer(call, db);
    const auto collectionOffset = call.offset("collection_offset");
    const auto itemOffset = call.offset("item_offset");
    auto reply =
        success("Results", searchResults(db, user, keywordOf(call), collectionOffset, itemOffset));
    // Each offset moves on by a full page for the next request, even when fewer results came back.
    reply["item_offset"] = itemOffset + kPageSize;
    reply["collection_offset"] = collectionOffset + kPageSize;
    return reply;
  });
}

}  // namespace demo
