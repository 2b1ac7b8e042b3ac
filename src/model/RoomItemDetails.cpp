/*
 * Builds pinned-good records from room reply objects. parse requires an "item_id" text and passes
 * the same object to update, which copies each text or text-list field that is present and leaves
 * the others as they were, so a later reply can refresh an existing good. priceText then joins
 * price and currency for display.
 */
#include "src/model/RoomItemDetails.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/Console.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

RoomItemDetails::RoomItemDetails(std::string itemId) : itemId(std::move(itemId)) {}

std::shared_ptr<RoomItemDetails> RoomItemDetails::parse(const nlohmann::json& object) {
  auto id = textField(object, "item_id");
  if (!id) {
    // The rooms reader's words, as the service has always logged them.
    kelbrin::Log::log("room id is missing...", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto item = std::make_shared<RoomItemDetails>(std::move(*id));
  // update rereads "item_id" but keeps the constructor's value unless that was empty text.
  item->update(object);
  return item;
}

void RoomItemDetails::update(const nlohmann::json& object) {
  if (itemId.empty()) {
    if (auto value = textField(object, "item_id"))
      itemId = std::move(*value);
  }
  if (auto value = textField(object, "item_name"))
    item_name = std::move(value);
  if (auto value = textField(object, "y_axis"))
    y_axis = std::move(value);
  if (auto value = textField(object, "x_axis"))
    x_axis = std::move(value);
  if (auto value = textField(object, "item_price"))
    price = std::move(*value);
  // Every currency found is also written to the console before it is stored.
  if (auto value = textField(object, "item_currency")) {
    Console::writeLine("currency found: " + *value);
    item_currency = std::move(value);
  }
  if (auto value = textField(object, "shop_url"))
    shop_url = std::move(*value);
  if (auto value = textField(object, "item_url"))
    item_url = std::move(value);
  if (auto value = textField(object, "designer_name"))
    designer_name = std::move(value);
  if (auto value = textField(object, "designer_id"))
    designer_id = std::move(value);
  if (auto value = textField(object, "designer_username"))
    designer_username = std::move(value);
  // The whole image list is replaced when the reader yields one; earlier images are not merged in.
  if (auto value = textListField(object, "item_image"))
    item_Images = std::move(value);
}

std::string RoomItemDetails::priceText() const {
  if (price.empty() || price == "0.00")
    return " ";
  // Example: price "12.50" with no currency gives "$12.50"; with currency "€" it gives "€12.50".
  return item_currency.value_or("$") + price;
}

}  // namespace tavlin
