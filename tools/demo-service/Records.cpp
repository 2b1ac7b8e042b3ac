#include "tools/demo-service/Records.hpp"

#include "tools/demo-service/DemoService.hpp"

namespace demo {

namespace {

std::string flag(bool value) {
  return value ? "1" : "0";
}

}  // namespace

std::string Records::media(const std::string& stored) const {
  if (stored.empty() || stored.starts_with("http://") || stored.starts_with("https://"))
    return stored;
  return service_.baseURL() + "/" + stored;
}

bool Records::exists(const char* table, std::int64_t id) const {
  // The table name is one of the service's own literals, never outside input.
  return db_.integer(std::string("SELECT 1 FROM ") + table + " WHERE id = ?", {id}).has_value();
}

void Records::requireRow(const char* table, std::int64_t id, const char* field) const {
  if (!exists(table, id))
    throw BadRequest(std::string(field) + " names nothing.", field, 404);
}

void Records::requireUser(std::int64_t id) const {
  requireRow("users", id, "user_id");
}

std::vector<std::int64_t> Records::ids(std::string_view sql,
                                       std::initializer_list<Value> values) const {
  std::vector<std::int64_t> found;
  auto rows = db_.query(sql, values);
  while (rows->step())
    found.push_back(rows->integer(0));
  return found;
}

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

Json Records::item(std::int64_t id, bool detailed) const {
  auto row = db_.query(
      "SELECT i.name, i.description, i.price, i.currency, i.image_count, d.id, d.name, "
      "d.username, i.category_id, i.collection_id, "
      "EXISTS(SELECT 1 FROM favorite_items WHERE user_id = ? AND item_id = i.id), "
      "(SELECT status FROM item_reviews WHERE user_id = ? AND item_id = i.id), "
      "(SELECT count(*) FROM item_reviews WHERE item_id = i.id AND status = 2), "
      "(SELECT count(*) FROM item_reviews WHERE item_id = i.id AND status = 1) "
      "FROM items i JOIN designers d ON d.id = i.designer_id WHERE i.id = ?",
      {viewerOr0(), viewerOr0(), id});
  if (!row->step())
    return nullptr;
  Json images = Json::array();
  for (std::int64_t n = 0; n < row->integer(4); ++n)
    images.push_back(media("pictures/item-" + idText(id) + "-" + std::to_string(n) + ".jpg"));
  const std::string shop = service_.baseURL() + "/shop/items/" + idText(id);
  Json record = {{"item_id", idText(id)},
                 {"item_name", row->text(0)},
                 {"item_price", row->text(2)},
                 {"item_currency", row->text(3)},
                 {"item_image", std::move(images)},
                 {"designer_id", idText(row->integer(5))},
                 {"designer_name", row->text(6)},
                 {"designer_username", row->text(7)},
                 {"category_id", idText(row->integer(8))},
                 {"collection_id", idText(row->integer(9))},
                 {"item_url", shop},
                 {"item_url_new", shop},
                 {"is_favorite", flag(row->integer(10) != 0)},
                 {"is_reviewed", row->isNull(11) ? "0" : std::to_string(row->integer(11))},
                 {"dazzo_count", std::to_string(row->integer(12))},
                 {"pass_count", std::to_string(row->integer(13))}};
  if (detailed) {
    record["item_description"] = row->text(1);
    record["item_description_html"] = "<p>" + row->text(1) + "</p>";
    record["available_at"] = Json::array(
        {{{"name", row->text(6) + " store"},
          {"logo", media("pictures/designer-" + idText(row->integer(5)) + ".png")},
          {"url", shop}}});
    Json similar = Json::array();
    auto others = db_.query(
        "SELECT id FROM items WHERE category_id = ? AND id <> ? ORDER BY abs(id - ?) LIMIT 6",
        {row->integer(8), id, id});
    while (others->step())
      similar.push_back(item(others->integer(0)));
    record["similar_items"] = std::move(similar);
  }
  return record;
}

Json Records::folio(std::int64_t id) const {
  auto row = db_.query(
      "SELECT f.user_id, f.title, f.timestamp, u.username, "
      "EXISTS(SELECT 1 FROM folio_favorites WHERE user_id = ? AND folio_id = f.id), "
      "(SELECT status FROM folio_reviews WHERE user_id = ? AND folio_id = f.id), "
      "(SELECT count(*) FROM folio_reviews WHERE folio_id = f.id AND status = 2), "
      "(SELECT count(*) FROM folio_reviews WHERE folio_id = f.id AND status = 1) "
      "FROM folios f JOIN users u ON u.id = f.user_id WHERE f.id = ?",
      {viewerOr0(), viewerOr0(), id});
  if (!row->step())
    return nullptr;
  return {{"folio_id", idText(id)},
          {"folio_title", row->text(1)},
          {"user_id", idText(row->integer(0))},
          {"username", row->text(3)},
          {"timestamp", row->real(2)},
          {"is_favorite", flag(row->integer(4) != 0)},
          {"is_reviewed", row->isNull(5) ? "0" : std::to_string(row->integer(5))},
          {"dazzo_count", std::to_string(row->integer(6))},
          {"pass_count", std::to_string(row->integer(7))},
          {"items", items("SELECT item_id FROM folio_items WHERE folio_id = ? ORDER BY position",
                          {id})}};
}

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

Json Records::post(std::int64_t id) const {
  auto row = db_.query(
      "SELECT p.user_id, u.username, u.profile_pic, u.is_verified, p.title, p.timestamp, "
      "p.location, p.longitude, p.latitude, p.post_type, p.video, p.folio_id, "
      "(SELECT count(*) FROM post_likes WHERE post_id = p.id), "
      "EXISTS(SELECT 1 FROM post_likes WHERE user_id = ? AND post_id = p.id), "
      "(SELECT count(*) FROM comments WHERE post_id = p.id), "
      "(SELECT status FROM post_reviews WHERE user_id = ? AND post_id = p.id), "
      "(SELECT count(*) FROM post_reviews WHERE post_id = p.id AND status = 1), "
      "(SELECT count(*) FROM post_reviews WHERE post_id = p.id AND status = 2) "
      "FROM posts p JOIN users u ON u.id = p.user_id WHERE p.id = ?",
      {viewerOr0(), viewerOr0(), id});
  if (!row->step())
    return nullptr;
  Json record = {{"post_id", idText(id)},
                 {"post_user_id", idText(row->integer(0))},
                 {"post_username", row->text(1)},
                 {"user_profile_image_url", media(row->text(2))},
                 {"is_verified", flag(row->integer(3) != 0)},
                 {"post_title", row->text(4)},
                 {"timestamp", row->real(5)},
                 {"post_type", std::to_string(row->integer(9))},
                 {"video", row->isNull(10) ? "" : media(row->text(10))},
                 {"total_fav", row->integer(12)},
                 {"is_favorite", flag(row->integer(13) != 0)},
                 {"total_comments", row->integer(14)},
                 {"is_reviewed", row->isNull(15) ? "0" : std::to_string(row->integer(15))},
                 {"pass", row->integer(16)},
                 {"dazo", row->integer(17)}};
  if (!row->isNull(6))
    record["location"] = row->text(6);
  if (!row->isNull(7))
    record["longitude"] = row->real(7);
  if (!row->isNull(8))
    record["latitude"] = row->real(8);
  if (!row->isNull(11)) {
    if (auto lookbook = folio(row->integer(11)); !lookbook.is_null())
      record["Folio"] = std::move(lookbook);
  }

  // The photos and their tags in one pass: rows come photo by photo, tags in order.
  Json photos = Json::array();
  std::int64_t lastImage = -1;
  auto images = db_.query(
      "SELECT m.id, m.image, t.title, t.x, t.y, t.price, t.url FROM post_images m LEFT JOIN "
      "post_tags t ON t.image_id = m.id WHERE m.post_id = ? ORDER BY m.position, t.position",
      {id});
  while (images->step()) {
    if (images->integer(0) != lastImage) {
      lastImage = images->integer(0);
      photos.push_back({{"image", media(images->text(1))}, {"tag_info", Json::array()}});
    }
    if (!images->isNull(2)) {
      photos.back()["tag_info"].push_back({{"title", images->text(2)},
                                           {"x_co_ord", images->real(3)},
                                           {"y_co_ord", images->real(4)},
                                           {"price", images->text(5)},
                                           {"url", media(images->text(6))}});
    }
  }
  record["post_image"] = photos.empty() ? "" : photos.front()["image"].get<std::string>();
  record["tag_images"] = std::move(photos);

  // The latest few comments, oldest first, each wrapped in an object as the feed lists them.
  Json comments = Json::array();
  auto latest = db_.query(
      "SELECT * FROM (SELECT c.id, c.user_id, u.username, u.name, u.profile_pic, c.comment, "
      "c.timestamp FROM comments c JOIN users u ON u.id = c.user_id WHERE c.post_id = ? "
      "ORDER BY c.timestamp DESC, c.id DESC LIMIT 3) ORDER BY timestamp, id",
      {id});
  while (latest->step()) {
    comments.push_back({{"Comment",
                         {{"comment_id", idText(latest->integer(0))},
                          {"user_id", idText(latest->integer(1))},
                          {"user_username", latest->text(2)},
                          {"user_name", latest->text(3)},
                          {"user_profile_pic", media(latest->text(4))},
                          {"comment", latest->text(5)},
                          {"timestamp", latest->real(6)},
                          {"user_post_id", idText(id)}}}});
  }
  record["comments"] = std::move(comments);
  return record;
}

Json Records::category(std::int64_t id) const {
  auto row = db_.query("SELECT name FROM categories WHERE id = ?", {id});
  if (!row->step())
    return nullptr;
  Json children = Json::array();
  for (auto child : ids("SELECT id FROM categories WHERE parent_id = ? ORDER BY position", {id}))
    children.push_back(category(child));
  return {{"category_id", idText(id)},
          {"category_name", row->text(0)},
          {"category_image", media("pictures/category-" + idText(id) + ".jpg")},
          {"sub_categories", std::move(children)}};
}

Json Records::items(std::string_view sql, std::initializer_list<Value> values) const {
  Json list = Json::array();
  for (auto id : ids(sql, values)) {
    if (auto record = item(id); !record.is_null())
      list.push_back(std::move(record));
  }
  return list;
}

Json Records::users(std::string_view sql, std::initializer_list<Value> values) const {
  Json list = Json::array();
  for (auto id : ids(sql, values)) {
    if (auto record = user(id); !record.is_null())
      list.push_back(std::move(record));
  }
  return list;
}

Json Records::designers(std::string_view sql, std::initializer_list<Value> values) const {
  Json list = Json::array();
  for (auto id : ids(sql, values)) {
    if (auto record = designer(id); !record.is_null())
      list.push_back(std::move(record));
  }
  return list;
}

Json Records::posts(std::string_view sql, std::initializer_list<Value> values) const {
  Json list = Json::array();
  for (auto id : ids(sql, values)) {
    if (auto record = post(id); !record.is_null())
      list.push_back(std::move(record));
  }
  return list;
}

Json Records::folios(std::string_view sql, std::initializer_list<Value> values) const {
  Json list = Json::array();
  for (auto id : ids(sql, values)) {
    // A lookbook whose items were taken below two is no lookbook the app can show.
    if (auto record = folio(id); !record.is_null() && record["items"].size() >= 2)
      list.push_back(std::move(record));
  }
  return list;
}

}  // namespace demo
