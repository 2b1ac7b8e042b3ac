#pragma once
// One past contest with its winner and the winning lookbook, as the past-winners list of the
// contest service gives it. Never refused: every element of that list makes one record.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class FolioItem;

class PastContestWinner : public kit::Object {
 public:
  // A record for one element: the lookbook under "Folio" when it can be read, then update.
  // Never null; an element without any of the keys gives a record with every field empty.
  static std::shared_ptr<PastContestWinner> parse(const nlohmann::json& object);

  // The title inside "Contest" and the user name and name inside "Winner", each none when it is
  // not text; a missing "Contest" or "Winner" object leaves its fields as they were.
  virtual void update(const nlohmann::json& object);

  std::optional<std::string> contestTitle;
  std::optional<std::string> winnerUsername;
  std::optional<std::string> winnerName;
  std::shared_ptr<FolioItem> folio;
};

}  // namespace tavlin
