// The demo service's sample catalogue reads as a person expects: its offers and this week's
// contest run on from the day it was made, comments are not said twice and tags keep apart.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/DemoServiceEnvironment.hpp"
#include "tools/demo-service/Database.hpp"
#include "tools/demo-service/SampleCatalogue.hpp"
#include "tools/demo-service/Schema.hpp"
#include "tools/demo-service/Wardrobe.hpp"

namespace support {
namespace {

constexpr double kDay = 86400.0;

std::tm calendarDay(double time) {
  const auto seconds = static_cast<std::time_t>(time);
  std::tm day{};
  gmtime_r(&seconds, &day);
  return day;
}

std::string isoDay(double time) {
  char text[16];
  const auto day = calendarDay(time);
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

class DemoSampleCatalogueTest : public DemoServiceEnvironment {
 protected:
  // The service's JSON answer to a request with `body`.
  nlohmann::json ask(const std::string& path, const nlohmann::json& body) {
    httplib::Client client(service().baseURL());
    auto result = client.Post(path, httplib::Headers{{"GlobalToken", kToken}}, body.dump(),
                              "application/json");
    EXPECT_TRUE(result) << path;
    return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
  }
};

TEST_F(DemoSampleCatalogueTest, DatesRunOnFromTheDayItIsMade) {
  // Long after the fixed start, in the afternoon.
  const double start = demo::kSampleEpoch + 400 * kDay + 15 * 3600;
  const double today = std::floor(start / kDay) * kDay;
  demo::Database db(dataFolder() / "later.sqlite");
  ASSERT_TRUE(demo::prepareSchema(db));
  demo::makeSampleCatalogue(db, "", start);

  // Every offer ends on one of the coming days, spoken as "14 March".
  std::set<std::string> comingDays;
  for (int d = 0; d <= 60; ++d) {
    char text[32];
    const auto day = calendarDay(today + d * kDay);
    std::strftime(text, sizeof text, "%B", &day);
    comingDays.insert(std::to_string(day.tm_mday) + " " + text);
  }
  auto offers = db.query("SELECT title FROM offers");
  int offerCount = 0;
  while (offers->step()) {
    ++offerCount;
    const auto title = offers->text(0);
    const auto until = title.rfind(" until ");
    ASSERT_NE(until, std::string::npos) << title;
    EXPECT_TRUE(comingDays.contains(title.substr(until + 7))) << title;
  }
  EXPECT_GT(offerCount, 0);

  // The running contest is this week's; the finished one was a week long and is over.
  auto contests = db.query("SELECT status, start_date, end_date FROM contests");
  int running = 0;
  while (contests->step()) {
    const auto status = contests->text(0), from = contests->text(1), to = contests->text(2);
    const auto days = db.integer("SELECT julianday(?) - julianday(?)", {to, from});
    EXPECT_LE(days.value_or(99), 7) << status;
    EXPECT_LE(from, to);
    if (status == "running") {
      ++running;
      EXPECT_LE(from, isoDay(today));
      EXPECT_GE(to, isoDay(today));
    } else {
      EXPECT_LT(to, isoDay(today)) << status;
    }
  }
  EXPECT_EQ(running, 1);
  EXPECT_EQ(db.integer("SELECT count(*) FROM spotlights WHERE date > ?", {isoDay(today)}), 0);
  EXPECT_EQ(db.integer("SELECT count(*) FROM posts WHERE timestamp > ?", {start}), 0);
}

// The contest's and the articles' dates are sent as people read them, as the offers speak theirs
// ("until 14 December"); the articles keep their year, and come newest first.
TEST_F(DemoSampleCatalogueTest, TheContestAndTheArticlesSpeakTheirDates) {
  demo::Database db(service().databaseFile());
  const std::regex day(
      "[1-9][0-9]? (January|February|March|April|May|June|July|August|"
      "September|October|November|December)");
  const auto contest = ask("/apis/getContest", nlohmann::json::object())["data"];
  for (const char* key : {"start_date", "end_date"}) {
    SCOPED_TRACE(key);
    const auto text = contest.value(key, "");
    EXPECT_TRUE(std::regex_match(text, day)) << text;
    EXPECT_EQ(text, demo::spokenDay(db.text(std::string("SELECT ") + key +
                                            " FROM contests WHERE status = 'running'")
                                        .value_or(""),
                                    false));
  }
  const std::regex dayOfYear("[1-9][0-9]? [A-Z][a-z]+ 20[0-9][0-9]");
  const auto articles = ask("/apis/spotlight", {{"offset", "0"}})["data"];
  ASSERT_GT(articles.size(), 1u);
  std::vector<std::string> stored;
  for (const auto& article : articles) {
    const auto text = article.value("date", "");
    EXPECT_TRUE(std::regex_match(text, dayOfYear)) << text;
    stored.push_back(db.text("SELECT date FROM spotlights WHERE id = ?",
                             {std::stoll(article.value("spotlight_id", "0"))})
                         .value_or(""));
  }
  EXPECT_TRUE(std::is_sorted(stored.rbegin(), stored.rend()));
}

// Each designer has a web site of its own on a reserved domain, each reward says what earns it,
// and this week's new pieces fill their row of four kinds.
TEST_F(DemoSampleCatalogueTest, DesignersRewardsAndNewPiecesEachHaveTheirOwn) {
  demo::Database db(service().databaseFile());
  std::set<std::string> sites;
  auto designers = db.query("SELECT name, url FROM designers");
  while (designers->step()) {
    const auto url = designers->text(1);
    EXPECT_TRUE(std::regex_match(url, std::regex("https://[a-z0-9]+(-[a-z0-9]+)*\\.example")))
        << url;
    sites.insert(url);
  }
  EXPECT_EQ(static_cast<std::int64_t>(sites.size()), db.integer("SELECT count(*) FROM designers"));
  const std::pair<const char*, const char*> named[] = {
      {"Ember & Oak", "https://ember-and-oak.example"},
      {"Casa Ip\u00ea", "https://casa-ipe.example"}};
  for (const auto& [name, url] : named)
    EXPECT_EQ(db.text("SELECT url FROM designers WHERE name = ?", {std::string(name)}), url);

  EXPECT_EQ(db.integer("SELECT count(DISTINCT sub_title) FROM rewards"),
            db.integer("SELECT count(*) FROM rewards"));

  const auto featured = ask("/apis/getFeaturedWomen", nlohmann::json::object());
  std::set<std::string> kinds, womens;
  for (const auto& category : featured["data"])
    womens.insert(category.value("category_name", ""));
  for (const auto& category : featured["top"]) {
    kinds.insert(category.value("category_name", ""));
    EXPECT_TRUE(womens.contains(category.value("category_name", "")));
  }
  EXPECT_EQ(kinds.size(), 4u);
}

// An article's pictures lead with a piece of the cloth its heading names, from the designer it
// is about.
TEST_F(DemoSampleCatalogueTest, AnArticlesPicturesShowWhatItIsAbout) {
  demo::Database db(service().databaseFile());
  const std::pair<std::int64_t, const char*> cases[] = {{1, "Linen"}, {6, "Silk"}};
  for (const auto& [article, cloth] : cases) {
    SCOPED_TRACE(cloth);
    std::vector<demo::ItemLook> looks;
    auto rows = db.query(
        "SELECT i.name FROM items i JOIN designers d ON d.id = i.designer_id JOIN spotlights s "
        "ON instr(s.title || ' ' || s.sub_title || ' ' || s.body, d.name) > 0 WHERE s.id = ? "
        "AND i.name LIKE ?",
        {article, std::string("% ") + cloth + " %"});
    while (rows->step())
      looks.push_back(demo::lookOf(rows->text(0)).value());
    ASSERT_FALSE(looks.empty());
    for (const auto number : {article, article + 100}) {
      const auto subject = service().describePicture(
          {demo::PictureKind::spotlight, static_cast<unsigned>(number), 0});
      ASSERT_TRUE(subject && !subject->items.empty()) << number;
      const auto& lead = subject->items.front();
      EXPECT_TRUE(std::any_of(looks.begin(), looks.end(), [&](const demo::ItemLook& look) {
        return look.garment == lead.garment && look.colour.r == lead.colour.r &&
               look.colour.g == lead.colour.g && look.colour.b == lead.colour.b;
      })) << number;
    }
  }
}

TEST_F(DemoSampleCatalogueTest, NoCommentIsSaidTwiceAndTagsOfAPhotoKeepToTheirOwnRows) {
  demo::Database db(service().databaseFile());
  EXPECT_EQ(db.integer("SELECT count(*) FROM comments a JOIN comments b ON a.post_id = b.post_id "
                       "AND a.id < b.id AND a.comment = b.comment"),
            0);
  // Consecutive comments on a post are by different members.
  EXPECT_EQ(db.integer("SELECT count(*) FROM comments a JOIN comments b ON a.post_id = b.post_id "
                       "AND b.id = (SELECT min(id) FROM comments c WHERE c.post_id = a.post_id "
                       "AND c.id > a.id) WHERE a.user_id = b.user_id"),
            0);
  EXPECT_GT(db.integer("SELECT count(*) FROM comments WHERE post_id IS NOT NULL"), 20);
  // Two tags on one photo are far enough apart that their labels never share a row.
  EXPECT_EQ(db.integer("SELECT count(*) FROM post_tags a JOIN post_tags b ON "
                       "a.image_id = b.image_id AND a.position < b.position "
                       "WHERE abs(a.y - b.y) < 0.2"),
            0);
  EXPECT_GT(db.integer("SELECT count(*) FROM post_tags WHERE position = 1"), 5);
}

// A list of collections (a search's, a designer's) can be told apart by their titles.
TEST_F(DemoSampleCatalogueTest, EveryCollectionHasATitleOfItsOwn) {
  demo::Database db(service().databaseFile());
  const auto collections = db.integer("SELECT count(*) FROM collections");
  EXPECT_GT(collections.value_or(0), 2);
  EXPECT_EQ(db.integer("SELECT count(DISTINCT name) FROM collections"), collections);
}

// No two items share a name, of one designer or of two: their pictures are drawn from their names,
// so items called alike would look alike too.
TEST_F(DemoSampleCatalogueTest, EveryItemHasANameOfItsOwn) {
  demo::Database db(service().databaseFile());
  const auto items = db.integer("SELECT count(*) FROM items");
  EXPECT_GT(items.value_or(0), 300);
  EXPECT_EQ(db.integer("SELECT count(DISTINCT name) FROM items"), items);
  EXPECT_EQ(db.integer("SELECT count(*) FROM (SELECT 1 FROM items GROUP BY designer_id, name "
                       "HAVING count(*) > 1)"),
            0);
}

// An item's description opens on its piece as a sentence would: a pair (trousers, shoes,
// loafers) without an article, "An" before a vowel, "A" otherwise.
TEST_F(DemoSampleCatalogueTest, AnItemsDescriptionOpensOnItsPieceInGoodGrammar) {
  demo::Database db(service().databaseFile());
  const std::pair<const char*, const char*> cases[] = {
      {"% Leather Shoes", "Leather shoes in "},  {"% Canvas Loafers", "Canvas loafers in "},
      {"% Wool Trousers", "Wool trousers in "},  {"% Alpaca Coat", "An alpaca coat in "},
      {"% Oxford Shirt", "An oxford shirt in "}, {"% Silk Top", "A silk top in "},
  };
  for (const auto& [name, opening] : cases) {
    SCOPED_TRACE(name);
    const auto described =
        db.text("SELECT description FROM items WHERE name LIKE ? ORDER BY id LIMIT 1", {name});
    ASSERT_TRUE(described) << "no such item in the catalogue";
    EXPECT_TRUE(described->starts_with(opening)) << *described;
  }
  EXPECT_EQ(db.integer("SELECT count(*) FROM items WHERE description GLOB 'A [aeiou]*' OR "
                       "description GLOB 'A* trousers in *' OR description GLOB 'A* shoes in *' OR "
                       "description GLOB 'A* loafers in *'"),
            0);
}

// What the catalogue says to a person spells "favorite" one way, as the app's own words do.
TEST_F(DemoSampleCatalogueTest, NoTextSpellsFavoriteTheOtherWay) {
  demo::Database db(service().databaseFile());
  std::vector<std::pair<std::string, std::string>> columns;
  for (auto tables = db.query("SELECT name FROM sqlite_master WHERE type = 'table'");
       tables->step();) {
    const std::string table = tables->text(0);
    for (auto info = db.query("SELECT name, type FROM pragma_table_info(?)", {table});
         info->step();)
      if (info->text(1) == "TEXT")
        columns.emplace_back(table, info->text(0));
  }
  ASSERT_GT(columns.size(), 10u);
  for (const auto& [table, column] : columns)
    EXPECT_EQ(db.integer("SELECT count(*) FROM \"" + table + "\" WHERE \"" + column +
                         "\" LIKE '%favourite%'"),
              0)
        << table << "." << column;
}

// The small web pages the service serves leave their title to the bar of the screen that shows
// them, and keep a margin like the app's screens instead of a browser's 8 pixels.
TEST_F(DemoSampleCatalogueTest, WebPagesKeepMarginsAndDoNotRepeatTheirTitle) {
  httplib::Client client(service().baseURL());
  demo::Database db(service().databaseFile());
  const auto item = db.text("SELECT name FROM items WHERE id = 7");
  // An offer whose title needs no escaping, so that it reads the same in the page.
  const auto offerID = db.integer("SELECT id FROM offers WHERE title NOT LIKE '%&%' ORDER BY id");
  const auto offer = db.text("SELECT title FROM offers WHERE id = ?", {offerID.value_or(0)});
  ASSERT_TRUE(item && offer && offerID);
  const std::pair<std::string, std::string> pages[] = {
      {"/official-contest-rules", "Official contest rules"},
      {"/shop/items/7", *item},
      {"/shop/offers/" + std::to_string(*offerID), *offer},
      {"/shop/items/999999", "Not found"},
  };
  const std::regex margin(R"(body\s*\{[^}]*margin:\s*(\d+)px\s+(\d+)px)");
  for (const auto& [path, title] : pages) {
    SCOPED_TRACE(path);
    const auto page = client.Get(path);
    ASSERT_TRUE(page);
    const auto& html = page->body;
    const auto named = html.find(title);
    ASSERT_NE(named, std::string::npos) << html;
    EXPECT_EQ(html.find(title, named + 1), std::string::npos) << html;
    EXPECT_EQ(html.find("<h1"), std::string::npos) << html;
    EXPECT_NE(html.find("<p>"), std::string::npos) << html;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(html, found, margin)) << html;
    EXPECT_GE(std::stoi(found[1].str()), 16);
    EXPECT_GE(std::stoi(found[2].str()), 16);
  }
}

// The pages the service sends through the API are shown under a bar or heading that already
// names them: the terms and the privacy policy on the screen titled after them, a spotlight
// article under its title. None repeats that title, and the legal texts, which fill the screen's
// width, keep the margins of the served pages.
TEST_F(DemoSampleCatalogueTest, PagesSentThroughTheApiDoNotRepeatTheirTitle) {
  const auto lowered = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  struct Page {
    std::string what, title, html;
    bool fillsTheScreen;
  };
  std::vector<Page> pages = {
      {"terms", "Terms of use",
       ask("/apis/termsOfUse", nlohmann::json::object())["data"].value("description", ""), true},
      {"privacy", "Privacy policy",
       ask("/apis/privacyPolicy", nlohmann::json::object())["data"].value("policy", ""), true},
  };
  const auto list = ask("/apis/spotlight", {{"offset", 0}})["data"];
  ASSERT_GE(list.size(), 3u);
  for (const auto& listed : list) {
    const auto article =
        ask("/apis/spotlightDetails", {{"spotlight_id", listed["spotlight_id"]}})["data"];
    pages.push_back({"article " + article.value("spotlight_id", ""), article.value("title", ""),
                     article.value("spotlight", ""), false});
  }
  const std::regex margin(R"(body\s*\{[^}]*margin:\s*(\d+)px\s+(\d+)px)");
  for (const auto& page : pages) {
    SCOPED_TRACE(page.what);
    ASSERT_FALSE(page.title.empty());
    ASSERT_NE(page.html.find("<p>"), std::string::npos) << page.html;
    EXPECT_EQ(lowered(page.html).find(lowered(page.title)), std::string::npos) << page.html;
    if (!page.fillsTheScreen)
      continue;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(page.html, found, margin)) << page.html;
    EXPECT_GE(std::stoi(found[1].str()), 16);
    EXPECT_GE(std::stoi(found[2].str()), 16);
  }
}

// Every designer shows a room or two, as a shop would, each with pieces of its own on the rail.
TEST_F(DemoSampleCatalogueTest, EveryDesignerHasARoomWithItsOwnPieces) {
  demo::Database db(service().databaseFile());
  const auto designers = db.integer("SELECT count(*) FROM designers").value_or(0);
  ASSERT_GE(designers, 10);
  std::set<std::string> roomsSeen;
  int withTwo = 0;
  for (std::int64_t designer = 1; designer <= designers; ++designer) {
    SCOPED_TRACE("designer " + std::to_string(designer));
    const auto rooms =
        ask("/apis/rooms", {{"offset", 0}, {"room_designer_id", std::to_string(designer)}})["data"];
    ASSERT_TRUE(rooms.is_array());
    EXPECT_GE(rooms.size(), 1u);
    EXPECT_LE(rooms.size(), 2u);
    withTwo += rooms.size() == 2;
    for (const auto& room : rooms) {
      const std::string id = room["room_id"];
      EXPECT_TRUE(roomsSeen.insert(id).second) << "room " << id << " listed twice";
      EXPECT_EQ(get("/pictures/room-" + id + ".jpg")->status, 200) << id;
      const auto pieces = ask("/apis/roomCoordinates", {{"offset", 0}, {"room_id", id}})["data"];
      ASSERT_EQ(pieces.size(), 3u) << "room " << id;
      for (const auto& piece : pieces)
        EXPECT_EQ(piece["designer_id"], std::to_string(designer)) << "room " << id;
    }
  }
  EXPECT_GT(withTwo, 0);
}

TEST_F(DemoSampleCatalogueTest, TheContestRulesSpeakOfTheAppsOwnVote) {
  httplib::Client client(service().baseURL());
  const auto page = client.Get("/official-contest-rules");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("dazzo votes"), std::string::npos) << page->body;
  EXPECT_EQ(page->body.find("dazzle"), std::string::npos);
}

// A catalogue made three times the size holds three times the items and posts, each copy's
// posts with their own pictures and comments, older than the sample's.
// Every kind in the shop opens on subcategories worth opening: more than one, none named as the
// kind itself, each with pieces of that kind and no piece in two of them. The gender trees list
// each kind once below its gender, with none below it.
TEST_F(DemoSampleCatalogueTest, EveryShopKindOpensOnSubcategoriesWorthOpening) {
  const auto shop = ask("/apis/newShopCategories", {{"offset", "0"}});
  ASSERT_EQ(shop.value("status", ""), "success") << shop.dump();
  ASSERT_EQ(shop["data"].size(), 2u);
  for (const auto& root : shop["data"]) {
    ASSERT_FALSE(root["child"].empty()) << root.dump();
    for (const auto& kind : root["child"]) {
      const std::string name = kind["category_name"];
      SCOPED_TRACE(root["category_name"].get<std::string>() + " > " + name);
      const auto& subs = kind["sub_category"];
      ASSERT_GE(subs.size(), 2u) << subs.dump();
      std::set<std::string> names, items, pictures;
      for (const auto& sub : subs) {
        const std::string subName = sub["category_name"];
        ASSERT_NE(subName, name);
        ASSERT_TRUE(names.insert(subName).second) << subName << " twice";
        // Side by side on the kind's page, no two show the same picture.
        const std::string picture = sub["category_image"];
        const auto drawn = get(picture.substr(service().baseURL().size()));
        ASSERT_TRUE(drawn && drawn->status == 200) << picture;
        ASSERT_TRUE(pictures.insert(drawn->body).second)
            << subName << " shows the picture of another of " << name << "'s subcategories";
        const auto listed = ask("/apis/getItemsByMenWomenCategory",
                                {{"category_id", sub["category_id"]}, {"offset", "0"}});
        ASSERT_FALSE(listed["data"].empty()) << subName << " opens on no pieces";
        for (const auto& item : listed["data"]) {
          ASSERT_EQ(item.value("category_id", ""), kind["category_id"].get<std::string>())
              << item.value("item_name", "") << " in " << subName;
          ASSERT_TRUE(items.insert(item.value("item_id", "")).second)
              << item.value("item_name", "") << " is in two of " << name << "'s subcategories";
        }
      }
    }
  }
  for (const char* path : {"/apis/WomenCategory", "/apis/MenCategory"}) {
    SCOPED_TRACE(path);
    const auto tree = ask(path, nlohmann::json::object());
    std::set<std::string> kinds;
    for (const auto& kind : tree["data"]["sub_categories"]) {
      ASSERT_TRUE(kinds.insert(kind.value("category_name", "")).second) << kind.dump();
      ASSERT_TRUE(kind["sub_categories"].empty()) << kind.dump();
    }
    ASSERT_GE(kinds.size(), 8u);
  }
}

TEST_F(DemoSampleCatalogueTest, ALargerCatalogueCopiesItemsAndPosts) {
  demo::Database sample(service().databaseFile());
  demo::Database db(dataFolder() / "larger.sqlite");
  ASSERT_TRUE(demo::prepareSchema(db));
  demo::makeSampleCatalogue(db, "", demo::kSampleEpoch, 3);
  for (const char* table : {"items", "posts", "post_images", "post_tags", "comments"}) {
    const std::string count = std::string("SELECT count(*) FROM ") + table;
    EXPECT_EQ(db.integer(count), 3 * sample.integer(count).value_or(0)) << table;
  }
  EXPECT_EQ(db.integer("SELECT count(DISTINCT image) FROM post_images"),
            db.integer("SELECT count(*) FROM post_images"));
  EXPECT_EQ(db.integer("SELECT count(*) FROM posts WHERE comment_count <> (SELECT count(*) "
                       "FROM comments WHERE post_id = posts.id)"),
            0);
  // The newest posts are the sample's.
  EXPECT_EQ(db.integer("SELECT id FROM posts ORDER BY timestamp DESC, id DESC LIMIT 1"),
            sample.integer("SELECT id FROM posts ORDER BY timestamp DESC, id DESC LIMIT 1"));
}

// The see-more list of each vote position pages through the gender's items in the order of
// (id * 7 + position) % 97, then id.
TEST_F(DemoSampleCatalogueTest, SeeMorePagesThroughTheShuffledItemsOfItsGender) {
  demo::Database db(service().databaseFile());
  for (const auto& [type, root] : {std::pair{"women", 1}, std::pair{"men", 2}}) {
    for (int position : {0, 1, 3, 96, 250}) {
      SCOPED_TRACE(std::string(type) + " " + std::to_string(position));
      std::vector<std::string> expected;
      auto rows = db.query(
          "SELECT i.id FROM items i JOIN categories c ON c.id = i.category_id WHERE "
          "c.parent_id = ? ORDER BY (i.id * 7 + ?) % 97, i.id",
          {std::int64_t(root), std::int64_t(position)});
      while (rows->step())
        expected.push_back(std::to_string(rows->integer(0)));
      std::vector<std::string> listed;
      for (std::size_t offset = 0; offset < expected.size() + 16; offset += 16) {
        const auto reply = post("/apis/seeMoreItems",
                                nlohmann::json{{"type", type},
                                               {"position", position},
                                               {"offset", offset},
                                               {"user_id", "1"}}
                                    .dump());
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
        const auto page = nlohmann::json::parse(reply->body);
        for (const auto& item : page["data"])
          listed.push_back(item["item_id"]);
      }
      EXPECT_EQ(listed, expected);
    }
  }
}

// A price has its currency's own decimals and its thousands grouped; the sign goes apart.
TEST(DemoPriceTextTest, APriceIsWrittenAsItsCurrencyWritesIt) {
  const struct {
    const char* country;
    double dollars;
    const char* text;
  } cases[] = {
      {"Nigeria", 701.3, "1,052,000.00"}, {"Ghana", 862.7, "12,940.00"},
      {"Italy", 152.2, "140.00"},         {"Japan", 100.0, "15,000"},
      {"South Korea", 1000.0, "1,350,000"}, {"United States", 42.0, "40.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(demo::priceText(demo::currencyOf(c.country), c.dollars), c.text) << c.country;
}

}  // namespace
}  // namespace support
