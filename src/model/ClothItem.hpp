#pragma once
// A clothing item: one swipe card, one grid cell, the item detail screen. Every item list of the
// services is read with ClothItem::parse; the item-detail request refreshes an item it already
// holds with parseWith. Shared by reference: a vote or favourite toggle is seen by every holder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"
#include "src/model/ClothStore.hpp"
#include "src/model/ReviewStatus.hpp"

namespace kit {
class Image;
}

namespace tavlin {

class Designer;

class ClothItem : public kit::Object {
 public:
  // `price` is kept as the text the platform writes for a double (0 becomes "0.0").
  ClothItem(std::string id, std::string title, double price, std::string currency);

  // A new item read from one reply object, or null with a warning when "item_id" is missing, not
  // text ("item id is nil, skip parsing") or empty ("item id is empty, skip parsing").
  static std::shared_ptr<ClothItem> parse(const nlohmann::json& object);

  // " " when the price is empty or "0.00"; else the currency ("$" when there is none) followed
  // directly by the price.
  virtual std::string priceText() const;
  // The share of pass and of dazzo votes, each rounded on its own, followed by "% ".
  virtual std::string passPercentText() const;
  virtual std::string dazzoPercentText() const;
  // Appends the address unless an equal text is already there.
  virtual void addImageURL(const std::string& url);
  // Fills the item from one reply object; keys that are missing or of the wrong type leave their
  // fields as they were. Never reads "item_id".
  virtual void parseWith(const nlohmann::json& object);
  // With a text "id" in `from` (the item-detail reply's designer), the first designer of the
  // shared cache with that identifier, or none when it is not cached; without a text "id" the
  // designer stays as it was.
  virtual void setDesigner(const nlohmann::json& from);

  std::string id;
  std::string title;                    // the designer's name
  std::optional<std::string> subtitle;  // the item's own name
  std::optional<std::string> designerUsername;
  std::string price;
  std::optional<std::string> currency;
  std::optional<std::string> itemDescription;
  std::optional<std::string> itemDescriptionHtml;
  std::shared_ptr<kit::Image> image;  // never set by a reply
  std::optional<std::string> videoURLString;
  std::optional<std::string> videoThumbURLString;
  std::vector<std::string> detailImageURLs;  // in order, without repeats
  bool isFavorited = false;
  ReviewStatus reviewStatus = ReviewStatus::undetermined;
  std::int64_t passCount = 0;
  std::int64_t dazzoCount = 0;
  std::shared_ptr<Designer> designer;
  std::optional<std::vector<ClothStore>> stores;
  std::optional<std::string> shopURL;
  std::vector<std::shared_ptr<ClothItem>> similarItems;
  double freshTimestamp = 0;  // seconds since 1970 of the last item-detail refresh

 protected:
  // The static reader for a subclass: makes `Item` with the identifier, an empty title, price 0
  // and an empty currency, then runs its parseWith.
  template <typename Item>
  static std::shared_ptr<Item> parseAs(const nlohmann::json& object) {
    auto id = readIdentifier(object);
    if (!id)
      return nullptr;
    auto item = std::make_shared<Item>(std::move(*id), std::string(), 0.0, std::string());
    item->parseWith(object);
    return item;
  }

 private:
  static std::optional<std::string> readIdentifier(const nlohmann::json& object);
};

}  // namespace tavlin
