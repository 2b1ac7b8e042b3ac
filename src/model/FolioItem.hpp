#pragma once
// A lookbook: a user's collection of up to 10 items, shown as one card or cell like an item. Read
// with FolioItem::parseFolioItem by the post reader and the lookbook services; the lookbook
// editor makes new ones with the constructor and fills them with addClothItem.

#include <memory>
#include <string>
#include <vector>

#include "src/model/ClothItem.hpp"

namespace tavlin {

class FolioItem : public ClothItem {
 public:
  static constexpr std::size_t maximumItemCount = 10;

  // Price 0 and an empty currency; every other item field as a new item has it.
  FolioItem(std::string id, std::string title, std::vector<std::shared_ptr<ClothItem>> clothItems);

  // A lookbook is never made by the item reader: it has a reader of its own.
  static std::shared_ptr<ClothItem> parse(const nlohmann::json& object) = delete;

  // A new lookbook, or null with a warning when "folio_id" is not text or fewer than two of its
  // "items" can be read. An empty identifier text is accepted.
  static std::shared_ptr<FolioItem> parseFolioItem(const nlohmann::json& object);

  // Appends the item and gives true; gives false with a warning for a lookbook, an item whose
  // identifier is already here, or when the lookbook holds 10 items or more. Null is refused.
  virtual bool addClothItem(const std::shared_ptr<ClothItem>& item);

  std::vector<std::shared_ptr<ClothItem>> clothItems;
  std::string userID;  // the owner
};

}  // namespace tavlin
