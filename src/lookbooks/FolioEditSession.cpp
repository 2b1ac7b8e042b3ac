/*
 * Edits one lookbook in place. The constructor keeps the title, subtitle and item list as they
 * were so discard() can put them back. add, remove and move change the lookbook's item list
 * directly. save() checks the title, the signed-in member and ownership, then creates or updates
 * through FolioItemService and reports back through the completion.
 */
#include "src/lookbooks/FolioEditSession.hpp"

#include <algorithm>
#include <utility>

#include "platform/foundation/Text.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"

namespace tavlin {

FolioEditSession::FolioEditSession(std::shared_ptr<FolioItem> folio)
    : folio_(std::move(folio)), isNewFolio_(folio_ == nullptr) {
  // With no lookbook given, a fresh one carrying kUnsavedFolioID stands in, and isNewFolio_ was
  // already set true from the null argument.
  if (!folio_)
    folio_ =
        std::make_shared<FolioItem>(kUnsavedFolioID, "", std::vector<std::shared_ptr<ClothItem>>{});
  originalTitle_ = folio_->title;
  originalSubtitle_ = folio_->subtitle;
  originalItems_ = folio_->clothItems;
}

bool FolioEditSession::contains(const ClothItem& item) const {
  // Items match by id, not by pointer, and null entries in the list never match.
  return std::any_of(folio_->clothItems.begin(), folio_->clothItems.end(),
                     [&](const auto& held) { return held && held->id == item.id; });
}

std::string FolioEditSession::fullMessage() {
  return "A Lookbook can contain at most " + std::to_string(FolioItem::maximumItemCount) +
         " items.";
}

std::string FolioEditSession::bannerText(std::size_t count) {
  return "Lookbook Edit Mode:  " + std::to_string(count) + (count == 1 ? " item" : " items") +
         " added.";
}

std::string FolioEditSession::itemCountText(std::size_t count) {
  return std::to_string(count) + " ITEMS";
}

FolioEditSession::AddResult FolioEditSession::add(const std::shared_ptr<ClothItem>& item) {
  // Checks run in this order, so a full lookbook offered a duplicate reports full. A lookbook
  // passed as an item is refused.
  if (!item || std::dynamic_pointer_cast<FolioItem>(item))
    return AddResult::notAnItem;
  if (!folio_)
    return AddResult::noLookbook;
  if (itemCount() >= FolioItem::maximumItemCount)
    return AddResult::full;
  if (contains(*item))
    return AddResult::duplicate;
  folio_->addClothItem(item);
  return AddResult::added;
}

bool FolioEditSession::remove(const ClothItem& item) {
  auto& items = folio_->clothItems;
  // Only the first entry with the item's id is removed.
  auto found = std::find_if(items.begin(), items.end(),
                            [&](const auto& held) { return held && held->id == item.id; });
  if (found == items.end())
    return false;
  items.erase(found);
  return true;
}

bool FolioEditSession::move(std::size_t from, std::size_t to) {
  auto& items = folio_->clothItems;
  // Both indices must be inside the list, so moving to the position just past the end is refused.
  if (from >= items.size() || to >= items.size())
    return false;
  auto moved = items[from];
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
  // The insert happens after the erase, so `to` is the final index: A,B,C with move(0,2) gives
  // B,C,A.
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
  return true;
}

bool FolioEditSession::savesByCreating() const {
  // A lookbook passed in that still carries the unsaved identifier is also created, not updated.
  return isNewFolio_ || folio_->id == kUnsavedFolioID;
}

void FolioEditSession::save(const std::string& titleText, SaveCompletion completion) {
  auto title = kit::Text::trimmingWhitespacesAndNewlines(titleText);
  if (title.empty())
    return completion(SaveResult::titleMissing, std::nullopt);
  auto user = currentUser;
  // The service sends nothing and never answers for an empty identifier.
  if (!user || user->id.empty())
    return completion(SaveResult::signInNeeded, std::nullopt);
  if (!folio_->userID.empty() && folio_->userID != user->id)
    return completion(SaveResult::notOwner, std::nullopt);
  // Title and subtitle are written before the service answers, so a failed save leaves them
  // changed until discard().
  folio_->title = title;
  folio_->subtitle = user->fullName;
  auto folio = folio_;
  if (savesByCreating()) {
    // The lookbook as it is sent: the same title and items sent again are the same lookbook.
    std::string content = title;
    for (const auto& item : folio->clothItems)
      content += "\n" + (item ? item->id : std::string());
    FolioItemService::createFolioItem(
        folio, user->id,
        replies_.wrap([this, folio, userID = user->id, content, completion](
                          std::optional<std::string> folioID, std::optional<std::string> message) {
          if (!folioID)
            return completion(SaveResult::failed, std::move(message));
          // The content is recorded only once an identifier comes back, so a failed create is not
          // recorded.
          createKey_.stored(content);
          folio->id = *folioID;
          if (folio->userID.empty())
            folio->userID = userID;
          isNewFolio_ = false;
          FolioItemService::cacheNewFolioItem(folio, userID);
          completion(SaveResult::created, std::move(message));
        }),
        createKey_.forContent(content));
  } else {
    FolioItemService::updateFolioItem(
        folio, user->id,
        replies_.wrap([completion](bool success, std::optional<std::string> message) {
          completion(success ? SaveResult::updated : SaveResult::failed, std::move(message));
        }));
  }
}

// Only title, subtitle and items are restored. An id or userID set by a successful create stays.
void FolioEditSession::discard() {
  folio_->title = originalTitle_;
  folio_->subtitle = originalSubtitle_;
  folio_->clothItems = originalItems_;
}

}  // namespace tavlin
