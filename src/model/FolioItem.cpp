/*
 * Reads lookbooks from reply objects and guards the items the editor adds. parseFolioItem starts
 * from an empty lookbook, copies each field that passes its rule, then reads the items through
 * ClothItem::parse. addClothItem checks the item's type, then duplicates, then the size limit
 * before it appends. Both methods report refusals through warnFolio under their own label.
 */
#include "src/model/FolioItem.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

void warnFolio(std::string_view message, std::string_view label) {
  kelbrin::Log::log(message, kelbrin::Log::Level::warning, label);
}

}  // namespace

FolioItem::FolioItem(std::string id,
                     std::string title,
                     std::vector<std::shared_ptr<ClothItem>> clothItems)
    : ClothItem(std::move(id), std::move(title), 0, ""), clothItems(std::move(clothItems)) {}

std::shared_ptr<FolioItem> FolioItem::parseFolioItem(const nlohmann::json& object) {
  constexpr std::string_view label = "parseFolioItem(with:)";
  auto id = textField(object, "folio_id");
  if (!id) {
    warnFolio("folio id is nil", label);
    return nullptr;
  }
  auto folio =
      std::make_shared<FolioItem>(std::move(*id), "", std::vector<std::shared_ptr<ClothItem>>());
  // Each optional field is set only when its rule yields a value, so a missing or mistyped field
  // keeps the default the constructor gave.
  if (auto value = textField(object, "folio_title"))
    folio->title = std::move(*value);
  if (auto value = textField(object, "user_id"))
    folio->userID = std::move(*value);
  if (auto value = flagField(object, "is_favorite"))
    folio->isFavorited = *value;
  if (auto value = reviewStatusField(object, "is_reviewed"))
    folio->reviewStatus = *value;
  if (auto value = trimmedCountField(object, "dazzo_count"))
    folio->dazzoCount = *value;
  if (auto value = trimmedCountField(object, "pass_count"))
    folio->passCount = *value;
  // Read as sent: the limit of addClothItem is for the editor, not for what the service holds.
  if (const auto* items = objectListField(object, "items")) {
    for (const auto& entry : *items) {
      if (auto item = ClothItem::parse(entry))
        folio->clothItems.push_back(std::move(item));
    }
  }
  // Unreadable entries were skipped above, so a lookbook sent with three entries, two of them
  // unreadable, is refused here.
  if (folio->clothItems.size() < 2) {
    warnFolio("folio contains less than 2 ", label);
    return nullptr;
  }
  return folio;
}

bool FolioItem::addClothItem(const std::shared_ptr<ClothItem>& item) {
  constexpr std::string_view label = "addClothItem(_:)";
  if (!item)
    return false;
  // The dynamic cast catches a lookbook passed as a ClothItem, so lookbooks never nest.
  if (std::dynamic_pointer_cast<FolioItem>(item)) {
    warnFolio("Cannot add folio item as cloth item to Folio", label);
    return false;
  }
  // Duplicates are checked before the size limit, so a duplicate offered to a full lookbook is
  // reported as a duplicate.
  for (const auto& existing : clothItems) {
    if (existing->id == item->id) {
      warnFolio("Item already exists", label);
      return false;
    }
  }
  if (clothItems.size() >= maximumItemCount) {
    warnFolio("at most " + std::to_string(maximumItemCount) + " items...", label);
    return false;
  }
  clothItems.push_back(item);
  return true;
}

}  // namespace tavlin
