#pragma once
// The state of one lookbook being edited, without views: the shared lookbook object, the rules for
// adding, removing and reordering its items, when it may be saved, whether saving creates or
// updates it, and how a discard puts it back as it was. The editor screens drive it; tests drive
// it without a window.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/CallbackScope.hpp"
#include "src/api/CreateKey.hpp"
#include "src/model/FolioItem.hpp"

namespace tavlin {

class FolioEditSession {
 public:
  // The identifier of a lookbook the service has not created yet.
  static constexpr char kUnsavedFolioID[] = "com.qel.foo.id";
  static constexpr char kFailedToAddTitle[] = "Failed to Add Item";
  static constexpr char kTitleMissingTitle[] = "Title is Missing";
  static constexpr char kTitleMissingMessage[] = "Please add a title for the Lookbook.";
  static constexpr std::size_t kMinimumSavedItemCount = 2;

  enum class AddResult { added, notAnItem, noLookbook, full, duplicate };
  enum class SaveResult { created, updated, titleMissing, signInNeeded, notOwner, failed };
  using SaveCompletion = std::function<void(SaveResult result, std::optional<std::string> message)>;

  // Edits `folio` in place; without one, a new empty lookbook with the unsaved identifier.
  // `isNewFolio` is true exactly when no lookbook was given.
  explicit FolioEditSession(std::shared_ptr<FolioItem> folio);

  const std::shared_ptr<FolioItem>& folio() const { return folio_; }
  bool isNewFolio() const { return isNewFolio_; }
  std::size_t itemCount() const { return folio_->clothItems.size(); }
  bool contains(const ClothItem& item) const;

  // "A Lookbook can contain at most 10 items."
  static std::string fullMessage();
  // "Lookbook Edit Mode:  3 items added." (singular only for exactly one).
  static std::string bannerText(std::size_t count);
  // "1 ITEMS": the count label has a single form.
  static std::string itemCountText(std::size_t count);

  AddResult add(const std::shared_ptr<ClothItem>& item);
  // False when no item with that identifier is in the lookbook.
  bool remove(const ClothItem& item);
  // Moves the item at `from` to `to` at once in the shared lookbook; false for a missing index.
  bool move(std::size_t from, std::size_t to);
  bool canSave() const { return itemCount() >= kMinimumSavedItemCount; }
  // Saving creates when the lookbook is new or still has the unsaved identifier, else updates.
  bool savesByCreating() const;

  // Sets the title (trimmed) and sends the lookbook for the signed-in user. The completion says
  // whether the service accepted it; a refused save keeps every edit. A created lookbook takes
  // the new identifier and joins the user's cached list. Completions stop with the session. A
  // lookbook sent again as it was (after a lost reply) is created once.
  void save(const std::string& titleText, SaveCompletion completion);
  // Puts the lookbook's title, subtitle and items back as they were when editing began.
  void discard();

 private:
  std::shared_ptr<FolioItem> folio_;
  bool isNewFolio_;
  std::string originalTitle_;
  std::optional<std::string> originalSubtitle_;
  std::vector<std::shared_ptr<ClothItem>> originalItems_;
  CreateKey createKey_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
