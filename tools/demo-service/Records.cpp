/*
 * Builds the JSON records the routes send (members, designers, items, lookbooks, posts, comments
 * and categories) from SQL through db_, with service_ giving the base address of media. The list
 * functions run a caller's statement for identifiers, then the *Records functions fetch every
 * record in a few statements by binding the identifiers as one JSON array read through json_each.
 * inOrder puts the results back in the statement's order and drops those not found. Posts embed
 * their lookbook and lookbooks embed their items; a record used in several places is copied except
 * on its last use. The viewer's identifier, or 0, decides per-viewer fields such as is_favorite
 * and is_reviewed, and which blocked members' likes and comments are left out.
 */
#include "tools/demo-service/Records.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "tools/demo-service/DemoService.hpp"

namespace demo {

namespace {

// The records carry booleans as the strings "1" and "0", not as JSON true and false.
std::string flag(bool value) {
  return value ? "1" : "0";
}

// The parts end to end, made in one allocation: a page holds hundreds of addresses.
std::string joined(std::initializer_list<std::string_view> parts) {
  // The lengths are summed first so that reserve makes the one allocation.
  std::size_t size = 0;
  for (auto part : parts)
    size += part.size();
  std::string text;
  text.reserve(size);
  for (auto part : parts)
    text += part;
  return text;
}

// A record whose members are set one by one. Pages of records are built this way: an initializer
// list of pairs makes a two-member array of each pair, with its own allocations, before it turns
// the list into an object.
class Record {
 public:
  // members_ binds to the object inside value_, which is declared first and so is built first. A
  // copy would bind the copy's members_ to the original's object, so a Record is never copied, and
  // nothing is set after take().
  Record() : value_(Json::object()), members_(value_.get_ref<Json::object_t&>()) {}
  Record& set(const char* key, Json member) {
    // A repeated key keeps the last value set.
    members_.insert_or_assign(key, std::move(member));
    return *this;
  }
  // Moves the built object out, leaving this Record spent.
  Json take() { return std::move(value_); }

 private:
  Json value_;
  Json::object_t& members_;
};

// How many times each identifier comes in `placed`, so that a record shared by several places is
// copied into all but the last and moved into that one.
template <typename Pairs>
std::unordered_map<std::int64_t, int> uses(const Pairs& placed) {
  // For example, item 7 placed in two lookbooks counts 2.
  std::unordered_map<std::int64_t, int> count;
  for (const auto& [where, id] : placed)
    ++count[id];
  return count;
}

// The record for the next use of `id` in `records`: moved out on its last use, copied before.
Json nextUse(std::unordered_map<std::int64_t, Json>& records,
             std::unordered_map<std::int64_t, int>& left,
             std::int64_t id) {
  // at() throws for an identifier not in records, so callers check contains first. With a count of
  // 2, the first use drops it to 1 and copies, and the second drops it to 0 and moves.
  auto& record = records.at(id);
  return --left[id] == 0 ? std::move(record) : Json(record);
}

}  // namespace

// Empty names and full http or https addresses come back unchanged. "pictures/x.jpg" becomes the
// base address followed by "/pictures/x.jpg".
std::string Records::media(const std::string& stored) const {
  if (stored.empty() || stored.starts_with("http://") || stored.starts_with("https://"))
    return stored;
  return joined({service_.baseURL(), "/", stored});
}

std::string Records::tagAddress(const std::string& stored) const {
  constexpr std::string_view kShopPage = "shop/items/";
  const std::string_view number = std::string_view(stored).substr(
      stored.starts_with(kShopPage) ? kShopPage.size() : stored.size());
  const bool ownPage = !number.empty() && number.size() <= 9 &&
                       number.find_first_not_of("0123456789") == std::string_view::npos;
  return ownPage ? joined({service_.baseURL(), "/", stored}) : stored;
}

bool Records::exists(const char* table, std::int64_t id) const {
  // The table name is one of the service's own literals, never outside input.
  return db_.integer(std::string("SELECT 1 FROM ") + table + " WHERE id = ?", {id}).has_value();
}

// A missing row answers 404, naming the request field as having named nothing.
void Records::requireRow(const char* table, std::int64_t id, const char* field) const {
  if (!exists(table, id))
    throw BadRequest(std::string(field) + " names nothing.", field, 404);
}

void Records::requireUser(std::int64_t id) const {
  requireRow("users", id, "user_id");
}

// Takes the first column of each row, in the statement's own order.
std::vector<std::int64_t> Records::ids(std::string_view sql,
                                       std::initializer_list<Value> values) const {
  std::vector<std::int64_t> found;
  auto rows = db_.query(sql, values);
  while (rows->step())
    found.push_back(rows->integer(0));
  return found;
}

// A missing member gives null. Column 13 tells whether the viewer follows this member. The social
// addresses are always empty strings, and email, gender and birth date are added only with
// withEmail.
Json Records::user(std::int64_t id, bool withEmail) const {
  auto row = db_.query(
      "SELECT username, name, email, url, about, location, profile_pic, cover_img, is_verified, "
      "gender, dob, (SELECT count(*) FROM posts WHERE user_id = u.id), "
      "(SELECT count(*) FROM follow_users WHERE following_id = u.id), "
      "EXISTS(SELECT 1 FROM follow_users WHERE user_id = ? AND following_id = u.id) "
      "FROM users u WHERE id = ?",
      {viewerOr0(), id});
  if (!row->step())
    return nullptr;
  Json record = {{"id", idText(id)},
                 {"user_id", idText(id)},
                 {"username", row->text(0)},
                 {"name", row->text(1)},
                 {"url", row->text(3)},
                 {"about", row->text(4)},
                 {"location", row->text(5)},
                 {"profile_pic", media(row->text(6))},
                 {"cover_img", media(row->text(7))},
                 {"is_verified", flag(row->integer(8) != 0)},
                 {"post_number", row->integer(11)},
                 {"follower_number", row->integer(12)},
                 {"is_following", flag(row->integer(13) != 0)},
                 {"facebook_profile_URL", ""},
                 {"instagram_profile_URL", ""},
                 {"twitter_profile_URL", ""},
                 {"pinterest_profile_URL", ""},
                 {"linkedIn_profile_URL", ""},
                 {"tiktok_profile_URL", ""}};
  if (withEmail) {
    record["email"] = row->text(2);
    record["gender"] = row->text(9);
    record["dob"] = row->text(10);
  }
  return record;
}

// The logo and cover addresses are built from the identifier into the service's drawn pictures,
// not read from a column. designer_location repeats the country, and post_number is the designer's
// item count. Collections are listed by identifier.
Json Records::designer(std::int64_t id) const {
  auto row = db_.query(
      "SELECT username, name, type, country, about, url, "
      "(SELECT count(*) FROM follow_designers WHERE designer_id = d.id), "
      "EXISTS(SELECT 1 FROM follow_designers WHERE user_id = ? AND designer_id = d.id), "
      "EXISTS(SELECT 1 FROM favorite_designers WHERE user_id = ? AND designer_id = d.id), "
      "(SELECT count(*) FROM items WHERE designer_id = d.id) "
      "FROM designers d WHERE id = ?",
      {viewerOr0(), viewerOr0(), id});
  if (!row->step())
    return nullptr;
  Json collections = Json::array();
  auto list = db_.query("SELECT id, name FROM collections WHERE designer_id = ? ORDER BY id", {id});
  while (list->step()) {
    collections.push_back({{"designer_collection_id", idText(list->integer(0))},
                           {"id", idText(list->integer(0))},
                           {"name", list->text(1)}});
  }
  return {{"designer_id", idText(id)},
          {"designer_username", row->text(0)},
          {"designer_name", row->text(1)},
          {"designer_type", row->text(2)},
          {"country", row->text(3)},
          {"designer_about", row->text(4)},
          {"designer_url", row->text(5)},
          {"designer_location", row->text(3)},
          {"designer_profile_pic", media("pictures/designer-" + idText(id) + ".png")},
          {"designer_cover_img", media("pictures/cover-" + idText(id) + ".jpg")},
          {"follower_number", row->integer(6)},
          {"post_number", row->integer(9)},
          {"is_following", flag(row->integer(7) != 0)},
          {"is_favorite", flag(row->integer(8) != 0)},
          {"collections", std::move(collections)}};
}

namespace {

// The identifiers as a JSON array, bound as one value and read back by json_each(): a set of any
// size in one statement, with nothing spliced into its text.
std::string idSet(const std::vector<std::int64_t>& ids) {
  // For example, {3, 7} becomes "[3,7]", bound as a single value.
  return Json(ids).dump();
}

// The records of `ids` that exist, in that order.
Json inOrder(const std::vector<std::int64_t>& ids, std::unordered_map<std::int64_t, Json> records) {
  // Records are moved out of the map taken by value. Identifiers with no record are skipped.
  Json list = Json::array();
  for (auto id : ids) {
    if (auto found = records.find(id); found != records.end())
      list.push_back(std::move(found->second));
  }
  return list;
}

}  // namespace

std::unordered_map<std::int64_t, Json> Records::itemRecords(
    const std::vector<std::int64_t>& ids) const {
  // Gives one record per item found, keyed by identifier, from a single statement. ?1 is the
  // viewer and ?2 the identifier set, and identifiers not in items are simply absent.
  std::unordered_map<std::int64_t, Json> records;
  if (ids.empty())
    return records;
  auto row = db_.query(
      "SELECT i.id, i.name, i.price, i.currency, i.image_count, d.id, d.name, d.username, "
      "i.category_id, i.collection_id, "
      "EXISTS(SELECT 1 FROM favorite_items WHERE user_id = ?1 AND item_id = i.id), "
      "(SELECT status FROM item_reviews WHERE user_id = ?1 AND item_id = i.id), "
      "(SELECT count(*) FROM item_reviews WHERE item_id = i.id AND status = 2), "
      "(SELECT count(*) FROM item_reviews WHERE item_id = i.id AND status = 1) "
      "FROM items i JOIN designers d ON d.id = i.designer_id "
      "WHERE i.id IN (SELECT value FROM json_each(?2))",
      {viewerOr0(), idSet(ids)});
  while (row->step()) {
    const auto id = row->integer(0);
    const auto number = idText(id);
    Json images = Json::array();
    auto& pictures = images.get_ref<Json::array_t&>();
    // A negative image count reserves nothing and the loop below adds no address.
    pictures.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, row->integer(4))));
    // Item 12 with two images gives ".../pictures/item-12-0.jpg" and ".../pictures/item-12-1.jpg",
    // indexed from 0.
    for (std::int64_t n = 0; n < row->integer(4); ++n)
      pictures.emplace_back(
          joined({service_.baseURL(), "/pictures/item-", number, "-", std::to_string(n), ".jpg"}));
    // The one address serves both item_url and item_url_new: it is copied into the first and moved
    // into the second.
    std::string shop = joined({service_.baseURL(), "/shop/items/", number});
    records.emplace(
        id, Record()
                .set("item_id", number)
                .set("item_name", row->text(1))
                .set("item_price", row->text(2))
                .set("item_currency", row->text(3))
                .set("item_image", std::move(images))
                .set("designer_id", idText(row->integer(5)))
                .set("designer_name", row->text(6))
                .set("designer_username", row->text(7))
                .set("category_id", idText(row->integer(8)))
                .set("collection_id", idText(row->integer(9)))
                .set("item_url", shop)
                .set("item_url_new", std::move(shop))
                .set("is_favorite", flag(row->integer(10) != 0))
                .set("is_reviewed", row->isNull(11) ? "0" : std::to_string(row->integer(11)))
                .set("dazzo_count", std::to_string(row->integer(12)))
                .set("pass_count", std::to_string(row->integer(13)))
                .take());
  }
  return records;
}

// Gives null for a missing item. detailed adds the description, the store line with the designer's
// logo and up to 6 similar items.
Json Records::item(std::int64_t id, bool detailed) const {
  auto records = itemRecords({id});
  if (records.empty())
    return nullptr;
  Json record = std::move(records.begin()->second);
  if (detailed) {
    auto row = db_.query("SELECT description, designer_id, category_id FROM items WHERE id = ?",
                         {id});
    // The item can vanish between the two statements, and then the answer is null.
    if (!row->step())
      return nullptr;
    const auto description = row->text(0);
    const auto shop = record["item_url"].get<std::string>();
    record["item_description"] = description;
    // The description is placed as is inside one paragraph.
    record["item_description_html"] = "<p>" + description + "</p>";
    record["available_at"] = Json::array(
        {{{"name", record["designer_name"].get<std::string>() + " store"},
          {"logo", media("pictures/designer-" + idText(row->integer(1)) + ".png")},
          {"url", shop}}});
    const auto category = row->integer(2);
    // Takes items of the same category, excluding this one, nearest identifier first. For item 10
    // that means 9 or 11, then 8 or 12, and so on.
    const auto similar = ids(
        "SELECT id FROM items WHERE category_id = ? AND id <> ? ORDER BY abs(id - ?) LIMIT 6",
        {category, id, id});
    record["similar_items"] = inOrder(similar, itemRecords(similar));
  }
  return record;
}

// Each lookbook record starts with an empty items list, then all lookbooks' entries are read in
// one statement, ordered by lookbook and position.
std::unordered_map<std::int64_t, Json> Records::folioRecords(
    const std::vector<std::int64_t>& ids) const {
  std::unordered_map<std::int64_t, Json> records;
  if (ids.empty())
    return records;
  const auto set = idSet(ids);
  auto row = db_.query(
      "SELECT f.id, f.user_id, f.title, f.timestamp, u.username, "
      "EXISTS(SELECT 1 FROM folio_favorites WHERE user_id = ?1 AND folio_id = f.id), "
      "(SELECT status FROM folio_reviews WHERE user_id = ?1 AND folio_id = f.id), "
      "(SELECT count(*) FROM folio_reviews WHERE folio_id = f.id AND status = 2), "
      "(SELECT count(*) FROM folio_reviews WHERE folio_id = f.id AND status = 1) "
      "FROM folios f JOIN users u ON u.id = f.user_id "
      "WHERE f.id IN (SELECT value FROM json_each(?2))",
      {viewerOr0(), set});
  while (row->step()) {
    const auto id = row->integer(0);
    records.emplace(id,
                    Record()
                        .set("folio_id", idText(id))
                        .set("folio_title", row->text(2))
                        .set("user_id", idText(row->integer(1)))
                        .set("username", row->text(4))
                        .set("timestamp", row->real(3))
                        .set("is_favorite", flag(row->integer(5) != 0))
                        .set("is_reviewed", row->isNull(6) ? "0" : std::to_string(row->integer(6)))
                        .set("dazzo_count", std::to_string(row->integer(7)))
                        .set("pass_count", std::to_string(row->integer(8)))
                        .set("items", Json::array())
                        .take());
  }
  // Every lookbook's items in one pass, then their records in one more.
  std::vector<std::pair<std::int64_t, std::int64_t>> placed;
  std::vector<std::int64_t> itemIds;
  auto entries = db_.query(
      "SELECT folio_id, item_id FROM folio_items WHERE folio_id IN (SELECT value FROM "
      "json_each(?)) ORDER BY folio_id, position",
      {set});
  while (entries->step()) {
    placed.emplace_back(entries->integer(0), entries->integer(1));
    itemIds.push_back(entries->integer(1));
  }
  // itemIds may repeat an item, but its record is fetched once and shared through uses and
  // nextUse.
  auto items = itemRecords(itemIds);
  auto left = uses(placed);
  for (const auto& [folio, item] : placed) {
    auto record = records.find(folio);
    // The count still drops when a use is skipped, so the real last use moves. If item 5 sits in
    // lookbooks 1 and 2 and lookbook 1 is gone, the skip takes the count to 1 and lookbook 2's use
    // moves the record.
    if (record != records.end() && items.contains(item))
      record->second["items"].push_back(nextUse(items, left, item));
    else
      --left[item];
  }
  return records;
}

// Gives null when the lookbook does not exist.
Json Records::folio(std::int64_t id) const {
  auto records = folioRecords({id});
  return records.empty() ? Json(nullptr) : std::move(records.begin()->second);
}

// Gives null when the comment or its author is missing. user_post_id and item_id appear only when
// the comment belongs to a post or an item.
Json Records::comment(std::int64_t id) const {
  auto row = db_.query(
      "SELECT c.user_id, u.username, u.name, u.profile_pic, c.comment, c.timestamp, c.post_id, "
      "c.item_id FROM comments c JOIN users u ON u.id = c.user_id WHERE c.id = ?",
      {id});
  if (!row->step())
    return nullptr;
  Json record = {{"comment_id", idText(id)},
                 {"user_id", idText(row->integer(0))},
                 {"user_username", row->text(1)},
                 {"user_name", row->text(2)},
                 {"user_profile_pic", media(row->text(3))},
                 {"comment", row->text(4)},
                 {"timestamp", row->real(5)}};
  if (!row->isNull(6))
    record["user_post_id"] = idText(row->integer(6));
  if (!row->isNull(7))
    record["item_id"] = idText(row->integer(7));
  return record;
}

std::unordered_map<std::int64_t, Json> Records::postRecords(
    const std::vector<std::int64_t>& ids) const {
  // Builds every post of the page with a fixed handful of statements: the posts, their lookbooks,
  // their photos with tags, and their latest comments. Posts not found are absent from the map.
  std::unordered_map<std::int64_t, Json> records;
  if (ids.empty())
    return records;
  const auto set = idSet(ids);
  std::vector<std::pair<std::int64_t, std::int64_t>> lookbooks;
  auto row = db_.query(
      "SELECT p.id, p.user_id, u.username, u.profile_pic, u.is_verified, p.title, p.timestamp, "
      "p.location, p.longitude, p.latitude, p.post_type, p.video, p.folio_id, "
      // The likes and comments of members the viewer blocked are not counted, as they are
      // not listed; read from the viewer's blocks, so a viewer without any pays nothing.
      "(SELECT count(*) FROM post_likes WHERE post_id = p.id) - (SELECT count(*) FROM blocks b "
      "JOIN post_likes l ON l.user_id = b.blocked_id AND l.post_id = p.id WHERE b.user_id = ?1), "
      "EXISTS(SELECT 1 FROM post_likes WHERE user_id = ?1 AND post_id = p.id), "
      "p.comment_count - (SELECT count(*) FROM blocks b JOIN comments c ON c.user_id = "
      "b.blocked_id AND c.post_id = p.id WHERE b.user_id = ?1), "
      "(SELECT status FROM post_reviews WHERE user_id = ?1 AND post_id = p.id), "
      "(SELECT count(*) FROM post_reviews WHERE post_id = p.id AND status = 1), "
      "(SELECT count(*) FROM post_reviews WHERE post_id = p.id AND status = 2) "
      "FROM posts p JOIN users u ON u.id = p.user_id "
      "WHERE p.id IN (SELECT value FROM json_each(?2))",
      {viewerOr0(), set});
  while (row->step()) {
    const auto id = row->integer(0);
    Record built;
    // pass counts review status 1 and dazo status 2. post_image stays empty until the first photo
    // is read below.
    built.set("post_id", idText(id))
        .set("post_user_id", idText(row->integer(1)))
        .set("post_username", row->text(2))
        .set("user_profile_image_url", media(row->text(3)))
        .set("is_verified", flag(row->integer(4) != 0))
        .set("post_title", row->text(5))
        .set("timestamp", row->real(6))
        .set("post_type", std::to_string(row->integer(10)))
        .set("video", row->isNull(11) ? "" : media(row->text(11)))
        .set("total_fav", row->integer(13))
        .set("is_favorite", flag(row->integer(14) != 0))
        .set("total_comments", row->integer(15))
        .set("is_reviewed", row->isNull(16) ? "0" : std::to_string(row->integer(16)))
        .set("pass", row->integer(17))
        .set("dazo", row->integer(18))
        .set("post_image", "")
        .set("tag_images", Json::array())
        .set("comments", Json::array());
    Json record = built.take();
    // Location and coordinates are present only when stored, never as null.
    if (!row->isNull(7))
      record["location"] = row->text(7);
    if (!row->isNull(8))
      record["longitude"] = row->real(8);
    if (!row->isNull(9))
      record["latitude"] = row->real(9);
    // Lookbook posts are remembered here so that all their lookbooks can be fetched in one call
    // below.
    if (!row->isNull(12))
      lookbooks.emplace_back(id, row->integer(12));
    records[id] = std::move(record);
  }

  std::vector<std::int64_t> folioIds;
  for (const auto& [post, folio] : lookbooks)
    folioIds.push_back(folio);
  auto folios = folioRecords(folioIds);
  auto left = uses(lookbooks);
  // A lookbook shared by several posts is copied, except for its last use. A post whose lookbook
  // is gone gets no "Folio" member, and its count still drops so a later use moves.
  for (const auto& [post, folio] : lookbooks) {
    if (folios.contains(folio))
      records[post]["Folio"] = nextUse(folios, left, folio);
    else
      --left[folio];
  }

  // The photos and their tags in one pass: rows come post by post, photo by photo, tags in order.
  std::int64_t lastImage = -1;
  auto images = db_.query(
      "SELECT m.post_id, m.id, m.image, t.title, t.x, t.y, t.price, t.url FROM post_images m "
      "LEFT JOIN post_tags t ON t.image_id = m.id WHERE m.post_id IN (SELECT value FROM "
      "json_each(?)) ORDER BY m.post_id, m.position, m.id, t.position",
      {set});
  Json* photos = nullptr;
  while (images->step()) {
    // The pointer is taken afresh on each row. The map gains no entries in this loop, so it stays
    // valid.
    auto record = records.find(images->integer(0));
    if (record == records.end())
      continue;
    photos = &record->second["tag_images"];
    // The LEFT JOIN yields one row per tag, or one row with null tag columns for a photo without
    // tags. A photo with two tags therefore arrives as two rows and becomes one entry holding two
    // tags.
    if (images->integer(1) != lastImage) {
      lastImage = images->integer(1);
      auto image = media(images->text(2));
      // The first photo of each post, by position, also becomes its post_image.
      if (photos->empty())
        record->second["post_image"] = image;
      photos->push_back(
          Record().set("image", std::move(image)).set("tag_info", Json::array()).take());
    }
    // A null title means the row is a photo with no tag.
    if (!images->isNull(3)) {
      photos->back()["tag_info"].push_back(Record()
                                               .set("title", images->text(3))
                                               .set("x_co_ord", images->real(4))
                                               .set("y_co_ord", images->real(5))
                                               .set("price", images->text(6))
                                               .set("url", tagAddress(images->text(7)))
                                               .take());
    }
  }

  // The latest few comments of each post, oldest first, each wrapped in an object as the feed
  // lists them: for every post of the page a few rows read from the end of its comments, however
  // many it has, in one statement. Those of members the viewer blocked are not among them.
  auto latest = db_.query(
      "SELECT c.post_id, c.id, c.user_id, u.username, u.name, u.profile_pic, c.comment, "
      "c.timestamp FROM (SELECT DISTINCT value AS post FROM json_each(?1)) p "
      "JOIN comments c ON c.id IN (SELECT k.id FROM comments k JOIN users w ON w.id = k.user_id "
      "WHERE k.post_id = p.post AND k.user_id NOT IN (SELECT blocked_id FROM blocks WHERE "
      "user_id = ?2) ORDER BY k.timestamp DESC, k.id DESC LIMIT 3) "
      "JOIN users u ON u.id = c.user_id ORDER BY c.post_id, c.timestamp, c.id",
      {set, viewerOr0()});
  // The inner LIMIT 3 picks each post's three newest comments, skipping the viewer's blocked
  // members and comments whose author row is gone. The outer ORDER BY returns them oldest first.
  // DISTINCT keeps a repeated post identifier from repeating its comments.
  while (latest->step()) {
    const auto post = latest->integer(0);
    auto record = records.find(post);
    if (record == records.end())
      continue;
    // Each comment is wrapped under "Comment" and carries its post's identifier.
    record->second["comments"].push_back(
        Record()
            .set("Comment", Record()
                                .set("comment_id", idText(latest->integer(1)))
                                .set("user_id", idText(latest->integer(2)))
                                .set("user_username", latest->text(3))
                                .set("user_name", latest->text(4))
                                .set("user_profile_pic", media(latest->text(5)))
                                .set("comment", latest->text(6))
                                .set("timestamp", latest->real(7))
                                .set("user_post_id", idText(post))
                                .take())
            .take());
  }
  return records;
}

Json Records::post(std::int64_t id) const {
  auto records = postRecords({id});
  return records.empty() ? Json(nullptr) : std::move(records.begin()->second);
}

// Gives null for a missing category. The row's statement ends with the block, before the children
// are read.
Json Records::category(std::int64_t id) const {
  std::string name;
  bool root = false;
  {
    auto row = db_.query("SELECT name, parent_id IS NULL FROM categories WHERE id = ?", {id});
    if (!row->step())
      return nullptr;
    name = row->text(0);
    root = row->integer(1) != 0;
  }
  // The gender trees are a root and its kinds; the kinds' subcategories are the shop's own.
  Json children = Json::array();
  // Only a root lists its children, and each child's own sub_categories stay empty, so the
  // recursion goes one level deep.
  if (root) {
    for (auto child : ids("SELECT id FROM categories WHERE parent_id = ? ORDER BY position", {id}))
      children.push_back(category(child));
  }
  return {{"category_id", idText(id)},
          {"category_name", std::move(name)},
          {"category_image", media("pictures/category-" + idText(id) + ".jpg")},
          {"sub_categories", std::move(children)}};
}

// Keeps the order the caller's statement gave and drops identifiers with no item.
Json Records::items(std::string_view sql, std::initializer_list<Value> values) const {
  const auto found = ids(sql, values);
  return inOrder(found, itemRecords(found));
}

// Each member is read by a statement of its own. Identifiers naming no member are skipped.
Json Records::users(std::string_view sql, std::initializer_list<Value> values) const {
  Json list = Json::array();
  for (auto id : ids(sql, values)) {
    if (auto record = user(id); !record.is_null())
      list.push_back(std::move(record));
  }
  return list;
}

// Each designer is read by a statement of its own, collections included. Identifiers naming none
// are skipped.
Json Records::designers(std::string_view sql, std::initializer_list<Value> values) const {
  Json list = Json::array();
  for (auto id : ids(sql, values)) {
    if (auto record = designer(id); !record.is_null())
      list.push_back(std::move(record));
  }
  return list;
}

// Keeps the caller's order and drops identifiers with no post.
Json Records::posts(std::string_view sql, std::initializer_list<Value> values) const {
  const auto found = ids(sql, values);
  return inOrder(found, postRecords(found));
}

Json Records::folios(std::string_view sql, std::initializer_list<Value> values) const {
  const auto found = ids(sql, values);
  auto records = folioRecords(found);
  // A lookbook whose items were taken below two is no lookbook the app can show.
  std::erase_if(records, [](const auto& entry) { return entry.second["items"].size() < 2; });
  return inOrder(found, std::move(records));
}

}  // namespace demo
