/*
 * Builds a past-contest record. parse reads the nested "Folio" lookbook, then update takes the
 * contest title and the winner's names from the nested "Contest" and "Winner" objects. No key is
 * required, so every element gives a record.
 */
#include "src/model/PastContestWinner.hpp"

#include "src/model/FieldRules.hpp"
#include "src/model/FolioItem.hpp"

namespace tavlin {

std::shared_ptr<PastContestWinner> PastContestWinner::parse(const nlohmann::json& object) {
  auto winner = std::make_shared<PastContestWinner>();
  if (const auto* folio = fieldValue(object, "Folio"); folio && folio->is_object()) {
    // Only parse sets the lookbook; update never touches it.
    winner->folio = FolioItem::parseFolioItem(*folio);
  }
  winner->update(object);
  return winner;
}

void PastContestWinner::update(const nlohmann::json& object) {
  if (const auto* contest = fieldValue(object, "Contest"); contest && contest->is_object()) {
    // Inside a present object each field is replaced, so a missing or non-text key there resets
    // that field to none.
    contestTitle = textField(*contest, "title");
  }
  if (const auto* winner = fieldValue(object, "Winner"); winner && winner->is_object()) {
    winnerUsername = textField(*winner, "username");
    winnerName = textField(*winner, "name");
  }
}

}  // namespace tavlin
