// The demo service's writes of more than one step, each made to fail part-way by a SQLite trigger
// that refuses one of its later statements: the request is answered with the failure envelope and
// nothing it wrote stays, neither rows nor stored files. The same holds for the sample catalogue
// made at first start and for the upgrade of a file of an earlier schema.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/DemoServiceEnvironment.hpp"
#include "tools/demo-service/Schema.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Test fixture for the demo service's writes. Snapshots the whole stored state, so a refused
// request can be compared to the state before it. Installs and drops a single aborting trigger
// named refused, which must be dropped before the next one is made. Also holds small request
// helpers and minimal JPEG and MP4 payloads.
class DemoServiceWritesTest : public support::DemoServiceEnvironment {
 protected:
  // Every row of every table, as text, and the names of the stored uploads.
  std::map<std::string, std::string> everything() {
    // Keyed by table name, plus one "(uploads)" entry holding the stored file names, so a leftover
    // row or file shows up as a changed value.
    std::map<std::string, std::string> found;
    demo::Database db(service().databaseFile());
    std::vector<std::string> tables;
    // The table names are gathered first, and the statement is released before any per-table query
    // runs on the same connection.
    auto names = db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (names->step())
      tables.push_back(names->text(0));
    names.reset();
    for (const auto& table : tables) {
      // Each row's values quoted and joined, rows in the order of their identifiers.
      std::string columns;
      // Builds a text expression from the column names in declared order. For columns id and name
      // it becomes quote("id") || ',' || quote("name"). Because of quote(), NULL and empty text
      // stay distinct.
      auto list = db.query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
      while (list->step())
        columns += (columns.empty() ? "quote(\"" : " || ',' || quote(\"") + list->text(0) + "\")";
      list.reset();
      // The inner ORDER BY rowid fixes the row order, and the rows are joined with ';'. An empty
      // table gives NULL from group_concat, which is stored as "".
      auto rows = db.query("SELECT group_concat(row, ';') FROM (SELECT " + columns +
                           " AS row FROM \"" + table + "\" ORDER BY rowid)");
      found[table] = rows->step() && !rows->isNull(0) ? rows->text(0) : "";
    }
    // Each stored upload's name followed by ';', so a file added or removed changes this entry.
    for (const auto& entry : fs::directory_iterator(dataFolder() / "uploads"))
      found["(uploads)"] += entry.path().filename().string() + ";";
    return found;
  }

  // `trigger` supplies the timing, the table and an optional WHEN clause. RAISE(ABORT) makes the
  // statement that fires it fail.
  void refuse(const std::string& trigger) {
    demo::Database db(service().databaseFile());
    db.exec("CREATE TRIGGER refused " + trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  void allow() {
    demo::Database db(service().databaseFile());
    db.exec("DROP TRIGGER refused");
  }

  // Expects a 200 answer and returns its "data" member. When no answer came at all, it returns a
  // null Json.
  Json data(const std::string& path, const std::string& body) {
    auto result = post(path, body);
    EXPECT_TRUE(result && result->status == 200) << path << (result ? result->body : "");
    return result ? Json::parse(result->body, nullptr, false).value("data", Json()) : Json();
  }

  httplib::Result upload(const std::string& path, const httplib::MultipartFormDataItems& form) {
    httplib::Client client(service().baseURL());
    return client.Post(path, {{"GlobalToken", kToken}}, form);
  }

  // JPEG start and end markers around 64 zero bytes; enough to be taken as a JPEG upload.
  static std::string jpeg() {
    return std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, '\0') + std::string("\xFF\xD9", 2);
  }
  static std::string mp4() { return std::string(4, '\0') + "ftypisom" + std::string(64, 'v'); }
};

// Sets up state for every case to alter: a lookbook and its post, a follow, a comment on another
// member's post, and a one-photo post. Each case's refusal must then leave everything() unchanged.
TEST_F(DemoServiceWritesTest, AWriteRefusedPartWayLeavesNothingOfIt) {
  // The demo member's lookbook of two items whose identifiers are not their positions, posted,
  // and a member they follow.
  const auto folio = data("/apis/createFolio",
                          R"({"user_id":"1","folio_title":"Weekend","items":["7","12"]})")
                         .value("folio_id", "");
  ASSERT_FALSE(folio.empty());
  const auto folioPost =
      data("/apis/postFolio", R"({"user_id":"1","folio_id":")" + folio + R"(","title":"Mine"})");
  ASSERT_TRUE(folioPost.contains("UserPost"));
  // Used both as the followed member and as the member blocked in the block case.
  const std::string followed = "6";
  demo::Database db(service().databaseFile());
  // The follow endpoint is called only when the row is missing. The assertion below confirms the
  // follow exists before the block case relies on it.
  if (!db.integer("SELECT 1 FROM follow_users WHERE user_id = 1 AND following_id = ?",
                  {std::stoll(followed)})) {
    post("/apis/addRemoveFollowerUser", R"({"user_id":"1","following_id":")" + followed + "\"}");
  }
  ASSERT_TRUE(db.integer("SELECT 1 FROM follow_users WHERE user_id = 1 AND following_id = ?",
                         {std::stoll(followed)}));
  // The lowest-numbered post by someone other than member 1. It receives the comment that the
  // comment cases add and delete.
  const auto postID = std::to_string(*db.integer("SELECT min(id) FROM posts WHERE user_id <> 1"));
  const auto comment = data("/apis/addCommentForPost", R"({"user_id":"1","user_post_id":")" +
                                                           postID + R"(","comment":"Kept"})")
                           .value("comment_id", "");
  ASSERT_FALSE(comment.empty());

  // A one-photo post, kept for the deletion case that refuses on post_images.
  auto photoPost = upload("/apis/createUserPost", {{"file[]", jpeg(), "a.jpg", "image/jpeg"},
                                                   {"user_id", "1", "", ""},
                                                   {"title", "One", "", ""}});
  ASSERT_TRUE(photoPost && photoPost->status == 200);
  const std::string photoPostID = Json::parse(photoPost->body)["data"].value("post_id", "");
  ASSERT_FALSE(photoPostID.empty());

  // One tag object with fixed coordinates and price; only its title differs between tags.
  const auto tag = [](const char* title) {
    return Json{{"title", title}, {"x_co_ord", 0.25}, {"y_co_ord", 0.75}, {"price", "9"},
                {"shop_it", ""}};
  };
  // Two photos, the second with two tags: the refusal comes after a photo and a tag are in.
  const httplib::MultipartFormDataItems twoPhotos = {
      {"file[]", jpeg(), "a.jpg", "image/jpeg"},
      {"file[]", jpeg(), "b.jpg", "image/jpeg"},
      {"user_id", "1", "", ""},
      {"title", "Two", "", ""},
      {"tags", Json::array({Json::array({tag("Sage Silk Bag")}),
                            Json::array({tag("Linen Shirt"), tag("Wool Coat")})})
                   .dump(),
       "", ""}};

  // One multi-step write, with the trigger that breaks it part-way and the request that starts it.
  struct Case {
    const char* name;
    // What the trigger refuses.
    std::string trigger;
    std::function<httplib::Result()> send;
  };
  // Each trigger is placed so that at least one earlier step of the same request has already
  // written something before the refusal.
  const std::vector<Case> cases = {
      {"a lookbook's deletion, after its posts went",
       "BEFORE DELETE ON folios",
       [&] { return post("/apis/deleteFolio", R"({"user_id":"1","folio_id":")" + folio + "\"}"); }},
      {"a new lookbook, after its first item",
       "BEFORE INSERT ON folio_items WHEN NEW.position = 1",
       [&] {
         // Three items: the first is inserted, and the second, at position 1, is refused.
         return post("/apis/createFolio",
                     R"({"user_id":"1","folio_title":"Evening","items":["9","14","3"]})");
       }},
      {"a lookbook's change, after its title and first item",
       "BEFORE INSERT ON folio_items WHEN NEW.position = 1",
       [&] {
         return post("/apis/updateFolio", R"({"user_id":"1","folio_id":")" + folio +
                                              R"(","folio_title":"Renamed","items":["9","14"]})");
       }},
      {"a post's photos, after the first photo's tag",
       "BEFORE INSERT ON post_tags WHEN NEW.title = 'Wool Coat'",
       [&] { return upload("/apis/createUserPost", twoPhotos); }},
      {"a video post, after its video was stored",
       "BEFORE INSERT ON posts",
       [&] {
         return upload("/apis/createUserPost", {{"video", mp4(), "v.mp4", "video/mp4"},
                                                {"user_id", "1", "", ""},
                                                {"title", "Walk", "", ""}});
       }},
      {"a profile's changes, after the user name",
       "BEFORE UPDATE OF about ON users",
       [&] {
         return post("/apis/updateProfile",
                     R"({"user_id":"1","username":"renamed_member","name":"Renamed","about":"New"})");
       }},
      {"a profile picture, after it was stored",
       "BEFORE UPDATE OF profile_pic ON users",
       [&] {
         return upload("/apis/updateProfilePic", {{"profile_pic", jpeg(), "me.jpg", "image/jpeg"},
                                                  {"user_id", "1", "", ""}});
       }},
      {"a block, after the block before the follow ends",
       "BEFORE DELETE ON follow_users",
       [&] {
         return post("/apis/blockUser", R"({"user_id":"1","post_user_id":")" + followed + "\"}");
       }},
      {"a comment, before its post counts it",
       "BEFORE UPDATE OF comment_count ON posts",
       [&] {
         return post("/apis/addCommentForPost", R"({"user_id":"1","user_post_id":")" + postID +
                                                    R"(","comment":"Lost?"})");
       }},
      {"a comment's deletion, before its post counts it",
       "BEFORE UPDATE OF comment_count ON posts",
       [&] {
         return post("/apis/deleteCommentForPost",
                     R"({"user_id":"1","comment_id":")" + comment + "\"}");
       }},
      {"a post's deletion, with its photos",
       "BEFORE DELETE ON post_images",
       [&] {
         return post("/apis/deleteFeed",
                     R"({"user_id":"1","user_post_id":")" + photoPostID + "\"}");
       }},
      {"an account's deletion, with its comments",
       "BEFORE DELETE ON comments",
       [&] { return post("/apis/deleteUser", R"({"user_id":"1"})"); }},
  };
  // The trigger is dropped right after sending and before any assertion, so a failed ASSERT cannot
  // leave it in place for later cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = everything();
    refuse(c.trigger);
    auto result = c.send();
    allow();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500) << result->body;
    EXPECT_EQ(Json::parse(result->body, nullptr, false).value("status", ""), "fail");
    const auto after = everything();
    // Only tables present before are compared. A table missing afterwards makes at() throw.
    for (const auto& [table, rows] : before)
      EXPECT_EQ(after.at(table), rows) << table;
  }
  // Allowed again, each goes through: the refusal was what stopped it.
  EXPECT_EQ(post("/apis/deleteFolio", R"({"user_id":"1","folio_id":")" + folio + "\"}")->status,
            200);
  // After the allowed deletion, no post still points at the lookbook.
  EXPECT_EQ(rows("posts WHERE folio_id = " + folio), 0);
}

// A first start whose catalogue insert is refused must leave empty tables, and the next start must
// fill them completely.
TEST_F(DemoServiceWritesTest, ASampleCatalogueRefusedPartWayIsMadeWholeAtTheNextStart) {
  const auto folder = tempDir() / "first-start";
  makeDataFolder(folder);
  {
    demo::Database db(folder / "demo.sqlite");
    // The schema is made ahead of time so the trigger can be attached to rewards. Per the comment
    // below, rewards holds the catalogue's last rows.
    ASSERT_TRUE(demo::prepareSchema(db));
    // The catalogue's last rows.
    db.exec("CREATE TRIGGER refused BEFORE INSERT ON rewards BEGIN SELECT RAISE(ABORT, "
            "'refused'); END");
  }
  demo::ServiceOptions options;
  options.dataFolder = folder;
  options.token = kToken;
  options.demoPassword = kDemoPassword;
  options.catalogueStart = demo::kSampleEpoch;
  // The refused insert surfaces as a thrown runtime_error from the constructor.
  EXPECT_THROW(demo::DemoService{options}, std::runtime_error);
  {
    demo::Database db(folder / "demo.sqlite");
    // Every table is back to zero rows, so the earlier catalogue inserts were rolled back too.
    for (const char* table : {"users", "items", "posts", "comments", "folios", "rewards"})
      EXPECT_EQ(db.integer(std::string("SELECT count(*) FROM ") + table), 0) << table;
    db.exec("DROP TRIGGER refused");
  }
  { demo::DemoService started(options); }
  demo::Database db(folder / "demo.sqlite");
  // The fresh catalogue matches the fixture's own service in users and rewards.
  EXPECT_EQ(db.integer("SELECT count(*) FROM users"), rows("users"));
  EXPECT_EQ(db.integer("SELECT count(*) FROM rewards"), rows("rewards"));
  EXPECT_GT(db.integer("SELECT count(*) FROM rewards").value_or(0), 0);
}

// A schema upgrade that is refused part-way must leave the file at version 2, unchanged.
TEST_F(DemoServiceWritesTest, AnUpgradeRefusedPartWayLeavesTheFileAsItWas) {
  const auto file = dataFolder() / "demo.sqlite";
  // Stopped so the file can be rewritten into the older shape without the service touching it.
  stopService();
  const auto hasCommentCount = [&] {
    demo::Database db(file);
    return db.integer("SELECT 1 FROM pragma_table_info('posts') WHERE name = 'comment_count'")
        .has_value();
  };
  {
    // A file of version 2, as the upgrade test makes one, whose upgrade fails after the new
    // column and triggers are in, as the counts are filled.
    demo::Database db(file);
    // Removes the objects the upgrade adds and sets user_version to 2. The trigger then refuses
    // any update on posts, which the upgrade reaches when it fills the new counts.
    db.exec("DROP INDEX items_featured_by_designer; DROP INDEX items_shuffled; "
            "DROP INDEX posts_by_time; DROP TRIGGER comment_added; DROP TRIGGER comment_removed; "
            "DROP TRIGGER comment_moved; DROP INDEX comments_by_post; "
            "CREATE INDEX comments_by_post ON comments(post_id); "
            "ALTER TABLE posts DROP COLUMN comment_count; PRAGMA user_version = 2; "
            "CREATE TRIGGER refused BEFORE UPDATE ON posts BEGIN SELECT RAISE(ABORT, "
            "'refused'); END");
  }
  ASSERT_FALSE(hasCommentCount());
  EXPECT_THROW(startService(), std::runtime_error);
  {
    demo::Database db(file);
    // Still version 2, and none of the added trigger or indexes remain.
    EXPECT_EQ(db.integer("PRAGMA user_version"), 2);
    EXPECT_EQ(db.integer("SELECT count(*) FROM sqlite_master WHERE name IN ('comment_added', "
                         "'posts_by_time', 'items_shuffled')"),
              0);
    db.exec("DROP TRIGGER refused");
  }
  EXPECT_FALSE(hasCommentCount());
  // With the trigger dropped, the same start upgrades the file to the current version.
  startService();
  demo::Database db(file);
  EXPECT_EQ(db.integer("PRAGMA user_version"), demo::kSchemaVersion);
  EXPECT_TRUE(hasCommentCount());
}

}  // namespace
