#include "tools/demo-service/Schema.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace demo {

namespace {

// Run whole only on a file with no tables and on the in-memory model, so an older file never sees
// these statements again. A column or table added here therefore needs its own step in
// prepareSchema's upgrade and, for the versions before it, an erase in holdsServiceTables;
// otherwise older files are refused or lack it. A comment's post_id and item_id are both nullable,
// and the triggers in kComments count only rows with a post_id.
constexpr char kTables[] = R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  email TEXT UNIQUE COLLATE NOCASE,
  password_hash TEXT,
  name TEXT NOT NULL DEFAULT '',
  gender TEXT NOT NULL DEFAULT '',
  dob TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT '',
  about TEXT NOT NULL DEFAULT '',
  location TEXT NOT NULL DEFAULT '',
  profile_pic TEXT NOT NULL DEFAULT '',
  cover_img TEXT NOT NULL DEFAULT '',
  facebook_id TEXT UNIQUE,
  gmail_id TEXT UNIQUE,
  apple_id TEXT UNIQUE,
  device_id TEXT UNIQUE,
  is_verified INTEGER NOT NULL DEFAULT 0,
  created REAL NOT NULL
);
CREATE TABLE designers (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  country TEXT NOT NULL,
  about TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT ''
);
CREATE TABLE categories (
  id INTEGER PRIMARY KEY,
  parent_id INTEGER REFERENCES categories(id),
  gender TEXT NOT NULL,
  name TEXT NOT NULL,
  position INTEGER NOT NULL
);
CREATE TABLE collections (
  id INTEGER PRIMARY KEY,
  designer_id INTEGER NOT NULL REFERENCES designers(id),
  name TEXT NOT NULL
);
CREATE TABLE items (
  id INTEGER PRIMARY KEY,
  designer_id INTEGER NOT NULL REFERENCES designers(id),
  collection_id INTEGER NOT NULL REFERENCES collections(id),
  category_id INTEGER NOT NULL REFERENCES categories(id),
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  price TEXT NOT NULL,
  currency TEXT NOT NULL,
  image_count INTEGER NOT NULL,
  featured INTEGER NOT NULL DEFAULT 0,
  analytics INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX items_by_category ON items(category_id);
CREATE INDEX items_by_collection ON items(collection_id);
CREATE TABLE item_reviews (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  item_id INTEGER NOT NULL REFERENCES items(id),
  status INTEGER NOT NULL,
  PRIMARY KEY (user_id, item_id)
);
CREATE INDEX item_reviews_by_item ON item_reviews(item_id);
CREATE TABLE favorite_items (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  item_id INTEGER NOT NULL REFERENCES items(id),
  PRIMARY KEY (user_id, item_id)
);
CREATE TABLE favorite_designers (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  designer_id INTEGER NOT NULL REFERENCES designers(id),
  PRIMARY KEY (user_id, designer_id)
);
CREATE TABLE follow_users (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  following_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  PRIMARY KEY (user_id, following_id)
);
CREATE TABLE follow_designers (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  designer_id INTEGER NOT NULL REFERENCES designers(id),
  PRIMARY KEY (user_id, designer_id)
);
CREATE TABLE blocks (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  blocked_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  PRIMARY KEY (user_id, blocked_id)
);
CREATE TABLE folios (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  timestamp REAL NOT NULL
);
CREATE TABLE folio_items (
  folio_id INTEGER NOT NULL REFERENCES folios(id) ON DELETE CASCADE,
  item_id INTEGER NOT NULL REFERENCES items(id),
  position INTEGER NOT NULL,
  PRIMARY KEY (folio_id, item_id)
);
CREATE TABLE folio_favorites (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  folio_id INTEGER NOT NULL REFERENCES folios(id) ON DELETE CASCADE,
  PRIMARY KEY (user_id, folio_id)
);
CREATE TABLE folio_reviews (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  folio_id INTEGER NOT NULL REFERENCES folios(id) ON DELETE CASCADE,
  status INTEGER NOT NULL,
  PRIMARY KEY (user_id, folio_id)
);
CREATE INDEX folio_reviews_by_folio ON folio_reviews(folio_id);
CREATE TABLE posts (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  timestamp REAL NOT NULL,
  location TEXT,
  longitude REAL,
  latitude REAL,
  post_type INTEGER NOT NULL,
  video TEXT,
  folio_id INTEGER REFERENCES folios(id) ON DELETE SET NULL,
  comment_count INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX posts_by_user ON posts(user_id);
CREATE TABLE post_images (
  id INTEGER PRIMARY KEY,
  post_id INTEGER NOT NULL REFERENCES posts(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  image TEXT NOT NULL
);
CREATE INDEX post_images_by_post ON post_images(post_id);
CREATE TABLE post_tags (
  image_id INTEGER NOT NULL REFERENCES post_images(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  title TEXT NOT NULL,
  x REAL NOT NULL,
  y REAL NOT NULL,
  price TEXT NOT NULL,
  url TEXT NOT NULL
);
CREATE INDEX post_tags_by_image ON post_tags(image_id);
CREATE TABLE post_likes (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  post_id INTEGER NOT NULL REFERENCES posts(id) ON DELETE CASCADE,
  PRIMARY KEY (user_id, post_id)
);
CREATE INDEX post_likes_by_post ON post_likes(post_id);
CREATE TABLE post_reviews (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  post_id INTEGER NOT NULL REFERENCES posts(id) ON DELETE CASCADE,
  status INTEGER NOT NULL,
  PRIMARY KEY (user_id, post_id)
);
CREATE INDEX post_reviews_by_post ON post_reviews(post_id);
CREATE TABLE post_reports (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  post_id INTEGER NOT NULL REFERENCES posts(id) ON DELETE CASCADE,
  message TEXT NOT NULL
);
CREATE TABLE comments (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  post_id INTEGER REFERENCES posts(id) ON DELETE CASCADE,
  item_id INTEGER REFERENCES items(id),
  comment TEXT NOT NULL,
  timestamp REAL NOT NULL
);
CREATE INDEX comments_by_item ON comments(item_id);
CREATE TABLE votes (
  id INTEGER PRIMARY KEY,
  gender TEXT NOT NULL,
  position INTEGER NOT NULL,
  item_id INTEGER NOT NULL REFERENCES items(id)
);
CREATE TABLE vote_reviews (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  vote_id INTEGER NOT NULL REFERENCES votes(id),
  status INTEGER NOT NULL,
  PRIMARY KEY (user_id, vote_id)
);
CREATE TABLE offers (
  id INTEGER PRIMARY KEY,
  designer_id INTEGER NOT NULL REFERENCES designers(id),
  title TEXT NOT NULL
);
CREATE TABLE rooms (
  id INTEGER PRIMARY KEY,
  designer_id INTEGER NOT NULL REFERENCES designers(id),
  title TEXT NOT NULL,
  description TEXT NOT NULL
);
CREATE TABLE room_pins (
  room_id INTEGER NOT NULL REFERENCES rooms(id),
  item_id INTEGER NOT NULL REFERENCES items(id),
  x REAL NOT NULL,
  y REAL NOT NULL
);
CREATE TABLE spotlights (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  sub_title TEXT NOT NULL,
  author TEXT NOT NULL,
  date TEXT NOT NULL,
  body TEXT NOT NULL
);
CREATE TABLE contests (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  prize TEXT NOT NULL,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  status TEXT NOT NULL,
  created REAL NOT NULL
);
CREATE TABLE contest_entries (
  id INTEGER PRIMARY KEY,
  contest_id INTEGER NOT NULL REFERENCES contests(id),
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  folio_id INTEGER REFERENCES folios(id) ON DELETE CASCADE,
  post_id INTEGER REFERENCES posts(id) ON DELETE CASCADE,
  is_winner INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE rewards (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  sub_title TEXT NOT NULL,
  url TEXT NOT NULL
);
CREATE TABLE feedback (
  id INTEGER PRIMARY KEY,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  message TEXT NOT NULL,
  timestamp REAL NOT NULL
);
CREATE TABLE device_tokens (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  device_os TEXT NOT NULL,
  device_token TEXT NOT NULL,
  PRIMARY KEY (user_id, device_token)
);
CREATE TABLE live_streams (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  status TEXT NOT NULL,
  recording TEXT
);
)sql";

// A post's comments in the order its latest are read, and their number kept on the post, so that
// a page of posts costs the same however many comments they have.
constexpr char kComments[] = R"sql(
CREATE INDEX IF NOT EXISTS comments_by_post ON comments(post_id, timestamp, id);
CREATE TRIGGER IF NOT EXISTS comment_added AFTER INSERT ON comments WHEN NEW.post_id IS NOT NULL
BEGIN
  UPDATE posts SET comment_count = comment_count + 1 WHERE id = NEW.post_id;
END;
CREATE TRIGGER IF NOT EXISTS comment_removed AFTER DELETE ON comments
WHEN OLD.post_id IS NOT NULL
BEGIN
  UPDATE posts SET comment_count = comment_count - 1 WHERE id = OLD.post_id;
END;
CREATE TRIGGER IF NOT EXISTS comment_moved AFTER UPDATE OF post_id ON comments
BEGIN
  UPDATE posts SET comment_count = comment_count - 1 WHERE id = OLD.post_id;
  UPDATE posts SET comment_count = comment_count + 1 WHERE id = NEW.post_id;
END;
)sql";

// What the home page, the see-more lists and the feed read in order, so that their cost stays
// the same however large the catalogue grows: the designers with featured items, the items in
// the see-more lists' shuffled order (the order's expression, as the query writes it), and the
// posts newest first.
constexpr char kIndexes[] = R"sql(
CREATE INDEX IF NOT EXISTS items_featured_by_designer ON items(designer_id, featured);
CREATE INDEX IF NOT EXISTS items_shuffled ON items((id * 7) % 97, id);
CREATE INDEX IF NOT EXISTS posts_by_time ON posts(timestamp, id);
)sql";

// The member's own name for each post, comment, lookbook and feedback they made, which the app
// keeps across the retries of that one create: a repeat whose first reply was lost is answered
// with what the first stored. A key goes with its record.
constexpr char kClientKeys[] = R"sql(
CREATE TABLE IF NOT EXISTS client_keys (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  client_key TEXT NOT NULL,
  post_id INTEGER REFERENCES posts(id) ON DELETE CASCADE,
  comment_id INTEGER REFERENCES comments(id) ON DELETE CASCADE,
  folio_id INTEGER REFERENCES folios(id) ON DELETE CASCADE,
  feedback_id INTEGER REFERENCES feedback(id) ON DELETE CASCADE,
  PRIMARY KEY (user_id, client_key)
);
CREATE INDEX IF NOT EXISTS client_keys_by_post ON client_keys(post_id);
CREATE INDEX IF NOT EXISTS client_keys_by_comment ON client_keys(comment_id);
CREATE INDEX IF NOT EXISTS client_keys_by_folio ON client_keys(folio_id);
CREATE INDEX IF NOT EXISTS client_keys_by_feedback ON client_keys(feedback_id);
)sql";

bool hasColumn(Database& db, const char* table, const char* column) {
  // Both names are the service's own literals.
  return db
      .integer(std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = '" +
               column + "'")
      .has_value();
}

// Each table's columns.
using Tables = std::map<std::string, std::set<std::string>>;

// Only rows of type 'table' are read, so indexes, triggers and views add nothing. Each (table,
// column) pair from the join lands in a map of sorted sets, and std::includes in
// holdsServiceTables relies on that sorted order.
Tables tablesOf(Database& db) {
  Tables tables;
  auto rows = db.query(
      "SELECT m.name, c.name FROM sqlite_master m JOIN pragma_table_info(m.name) c "
      "WHERE m.type = 'table'");
  while (rows->step())
    tables[rows->text(0)].insert(rows->text(1));
  return tables;
}

// The tables of the current version, as a new file gets them.
const Tables& currentTables() {
  // Built once, on the first call, from a throwaway in-memory database that runs the same kTables
  // and kClientKeys a new file gets, so the expected columns follow the DDL. kComments and
  // kIndexes add no tables or columns and are left out.
  static const Tables tables = [] {
    Database model(":memory:");
    model.exec(kTables);
    model.exec(kClientKeys);
    return tablesOf(model);
  }();
  return tables;
}

}  // namespace

// Starts from the current tables and takes away what the given version did not have yet. Worked
// through: version 2 loses posts.comment_count and the whole client_keys table; version 4 keeps
// comment_count but loses client_keys; version 5 keeps client_keys less feedback_id; version 6
// expects everything. Extra tables or columns in the file are allowed, and only a missing one
// makes the answer false.
bool holdsServiceTables(Database& db, int version) {
  if (version < 1 || version > kSchemaVersion)
    return false;
  // A copy, not a reference, because the erases below must leave the shared model as it is.
  auto expected = currentTables();
  // What each version added to the first one's tables.
  if (version < 3)
    expected["posts"].erase("comment_count");
  if (version < 5)
    expected.erase("client_keys");
  else if (version == 5)
    expected["client_keys"].erase("feedback_id");
  const auto found = tablesOf(db);
  // Each expected table must exist, and its column set must be a subset of the found one. Both are
  // std::set<std::string> in the same order, as std::includes requires.
  return std::all_of(expected.begin(), expected.end(), [&](const auto& table) {
    const auto there = found.find(table.first);
    return there != found.end() && std::includes(there->second.begin(), there->second.end(),
                                                 table.second.begin(), table.second.end());
  });
}

// A version of 0 passes only for a file with nothing at all in sqlite_master. Any other number is
// clamped to INT32_MAX before the narrowing cast: a stored 5000000000 becomes 2147483647 and is
// refused as above kSchemaVersion, and a negative one is refused as below 1.
bool isServiceDatabase(Database& db) {
  const auto version = db.integer("PRAGMA user_version").value_or(0);
  if (version == 0)
    return db.integer("SELECT count(*) FROM sqlite_master").value_or(0) == 0;
  return holdsServiceTables(db, static_cast<int>(std::min<std::int64_t>(version, INT32_MAX)));
}

bool prepareSchema(Database& db) {
  // A file already at kSchemaVersion is used as it is, with no transaction and no check of its
  // tables.
  const auto version = db.integer("PRAGMA user_version").value_or(0);
  if (version == kSchemaVersion)
    return true;
  // Every step below can be repeated harmlessly (IF NOT EXISTS, the hasColumn test, a full
  // recount), so one sequence serves each of versions 1 to 5. For a version-2 file, the review
  // indexes are skipped as present, comment_count is added and counted, and client_keys is created
  // with feedback_id already in it.
  if (version >= 1 && version <= 5) {
    Transaction transaction(db);
    // Version 2 counts a post's and a lookbook's votes through an index of their own.
    db.exec(
        "CREATE INDEX IF NOT EXISTS folio_reviews_by_folio ON folio_reviews(folio_id);"
        "CREATE INDEX IF NOT EXISTS post_reviews_by_post ON post_reviews(post_id);");
    // Version 3 reads a post's latest comments and their number without going through them all.
    db.exec("DROP INDEX IF EXISTS comments_by_post");
    // Files of version 3 to 5 already have the column, and a second ADD COLUMN would fail. DEFAULT
    // 0 fills the existing rows until the recount below.
    if (!hasColumn(db, "posts", "comment_count"))
      db.exec("ALTER TABLE posts ADD COLUMN comment_count INTEGER NOT NULL DEFAULT 0");
    // kComments creates comments_by_post only if it is absent, so the DROP above is what replaces
    // an older file's index of that name with the one on (post_id, timestamp, id).
    db.exec(kComments);
    // The triggers count only changes made from now on, so each post's count is set here from its
    // comment rows. For a file already at version 3 or later, this rewrites every count from the
    // rows.
    db.exec(
        "UPDATE posts SET comment_count = (SELECT count(*) FROM comments WHERE post_id = "
        "posts.id)");
    // Version 4 reads the home page, the see-more lists and the feed through indexes.
    db.exec(kIndexes);
    // Version 5 knows each create by the key its member gave it; version 6 a feedback's too.
    if (version == 5)
      db.exec(
          "ALTER TABLE client_keys ADD COLUMN feedback_id INTEGER REFERENCES feedback(id) ON "
          "DELETE CASCADE");
    // For versions 1 to 4 this creates client_keys with feedback_id. For version 5 the table
    // exists and IF NOT EXISTS skips it, which is why that version gets the column from the ALTER
    // just above.
    db.exec(kClientKeys);
    // Stamped inside the same transaction, so the new number is committed together with the
    // changes it stands for.
    db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    transaction.commit();
    return true;
  }
  // What reaches here is a version above kSchemaVersion, a negative one, or 0. Only version 0 with
  // no tables is taken as a new file; anything else is refused unchanged.
  const auto tables = db.integer("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
  if (version != 0 || tables.value_or(0) != 0)
    return false;
  Transaction transaction(db);
  // kTables goes first, because the triggers and indexes in the later blocks name its tables.
  db.exec(kTables);
  db.exec(kComments);
  db.exec(kIndexes);
  db.exec(kClientKeys);
  db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  transaction.commit();
  return true;
}

}  // namespace demo
