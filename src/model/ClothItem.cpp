/*
 * Builds clothing items from service reply objects and formats their price and vote shares. parse
 * checks the identifier with readIdentifier, makes the item through parseAs and fills it with
 * parseWith, which the item-detail refresh also runs on an item it already holds. setDesigner then
 * links a designer from the shared factory cache. Both percent texts share one helper that divides
 * a count by the sum of the two vote counts.
 */
#include "src/model/ClothItem.hpp"

#include <charconv>
#include <cmath>

#include "kelbrin/Log.hpp"
#include "src/model/Console.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/JsonNumber.hpp"

namespace tavlin {

namespace {

// `count` out of pass plus dazzo, in whole percent (halves away from zero), then "% ".
std::string percentText(std::int64_t count, std::int64_t passCount, std::int64_t dazzoCount) {
  // Summed in 128 bits so that two extreme counts cannot overflow.
  const __int128 total = static_cast<__int128>(passCount) + dazzoCount;
  // With no votes at all the total is zero, so both texts read "0% " rather than dividing by zero.
  double share = 0;
  if (total != 0) {
    // Each share is rounded on its own: pass 1 and dazzo 7 give 12.5 and 87.5, printed "13% " and
    // "88% ", which sum to 101. Adding 0.0 turns a negative zero into plain zero so that "-0" is
    // never printed.
    share = std::round(static_cast<double>(count) / static_cast<double>(total) * 100.0) + 0.0;
  }
  // Written from the double, so a share far beyond 100 (negative counts) cannot overflow either.
  char buffer[400];
  // Fixed format with precision 0 writes no decimal point, so 75.0 becomes "75".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, share, std::chars_format::fixed, 0);
  return std::string(buffer, result.ptr) + "% ";
}

}  // namespace

ClothItem::ClothItem(std::string id, std::string title, double price, std::string currency)
    : id(std::move(id)),
      title(std::move(title)),
      price(JsonNumber::text(price)),
      currency(std::move(currency)) {}

// Both failure cases log a warning and return none, which makes parseAs return null.
std::optional<std::string> ClothItem::readIdentifier(const nlohmann::json& object) {
  auto id = textField(object, "item_id");
  if (!id) {
    kelbrin::Log::log("item id is nil, skip parsing", kelbrin::Log::Level::warning, "parse(with:)");
    return std::nullopt;
  }
  if (id->empty()) {
    kelbrin::Log::log("item id is empty, skip parsing", kelbrin::Log::Level::warning,
                      "parse(with:)");
    return std::nullopt;
  }
  return id;
}

std::shared_ptr<ClothItem> ClothItem::parse(const nlohmann::json& object) {
  return parseAs<ClothItem>(object);
}

std::string ClothItem::priceText() const {
  // A price of "12.50" with no currency reads "$12.50"; the currency is joined to the price with
  // no space.
  if (price.empty() || price == "0.00")
    return " ";
  return currency.value_or("$") + price;
}

std::string ClothItem::passPercentText() const {
  return percentText(passCount, passCount, dazzoCount);
}

std::string ClothItem::dazzoPercentText() const {
  return percentText(dazzoCount, passCount, dazzoCount);
}

void ClothItem::addImageURL(const std::string& url) {
  // A linear scan keeps the first-seen order and drops a repeated address, so parseWith can run on
  // the same reply twice without doubling the images.
  for (const auto& existing : detailImageURLs) {
    if (existing == url)
      return;
  }
  detailImageURLs.push_back(url);
}

void ClothItem::parseWith(const nlohmann::json& object) {
  if (auto value = textField(object, "item_name"))
    subtitle = std::move(value);
  // Both keys are read; "designer_name" wins when both are given, and "username" likewise.
  if (auto value = textField(object, "item_designer"))
    title = std::move(*value);
  if (auto value = textField(object, "designer_name"))
    title = std::move(*value);
  if (auto value = textField(object, "designer_username"))
    designerUsername = std::move(value);
  if (auto value = textField(object, "username"))
    designerUsername = std::move(value);
  if (auto urls = textListField(object, "item_image")) {
    for (const auto& url : *urls)
      addImageURL(url);
  }

  // A non-empty "item_url_new" becomes the shop address; otherwise "item_url" is used when
  // present, and an empty "item_url_new" falls back to it as well.
  if (auto newURL = textField(object, "item_url_new"); newURL && !newURL->empty()) {
    shopURL = std::move(newURL);
    Console::writeLine("<02-14-20-tmp>: new shop url found.");
  } else {
    if (auto value = textField(object, "item_url"))
      shopURL = std::move(value);
    Console::writeLine("<02-14-20-tmp>: new shop url NOT found.");
  }

  if (auto value = textField(object, "item_price"))
    price = std::move(*value);
  if (auto value = textField(object, "item_currency")) {
    Console::writeLine("currency found: " + *value);
    currency = std::move(value);
  }
  if (auto value = flagField(object, "is_favorite"))
    isFavorited = *value;
  if (auto value = reviewStatusField(object, "is_reviewed"))
    reviewStatus = *value;
  if (auto value = trimmedCountField(object, "dazzo_count"))
    dazzoCount = *value;
  if (auto value = trimmedCountField(object, "pass_count"))
    passCount = *value;
  if (auto value = textField(object, "item_description"))
    itemDescription = std::move(value);
  if (auto value = textField(object, "item_description_html")) {
    itemDescriptionHtml = std::move(value);
  }
  // The store list is replaced as a whole, and only when objectListField finds a list; each entry
  // becomes one ClothStore.
  if (const auto* list = objectListField(object, "available_at")) {
    std::vector<ClothStore> shops;
    shops.reserve(list->size());
    for (const auto& shop : *list)
      shops.emplace_back(shop);
    stores = std::move(shops);
  }
  if (auto value = textField(object, "item_video"))
    videoURLString = std::move(value);
  if (auto value = textField(object, "video_thumb"))
    videoThumbURLString = std::move(value);
  // Replaced rather than appended, so that refreshing an item does not repeat its similar items.
  if (const auto* list = objectListField(object, "similar_items")) {
    std::vector<std::shared_ptr<ClothItem>> items;
    items.reserve(list->size());
    for (const auto& entry : *list) {
      // Entries without a usable "item_id" give null and are dropped, so the list can be shorter
      // than the reply's.
      if (auto item = ClothItem::parse(entry))
        items.push_back(std::move(item));
    }
    similarItems = std::move(items);
  }
}

void ClothItem::setDesigner(const nlohmann::json& from) {
  auto designerID = textField(from, "id");
  if (!designerID)
    return;
  // Cleared first so that an identifier missing from the cache leaves no designer rather than the
  // previous one.
  designer = nullptr;
  for (const auto& cached : Factory::shared().designers()) {
    if (cached->id == *designerID) {
      designer = cached;
      break;
    }
  }
}

}  // namespace tavlin
