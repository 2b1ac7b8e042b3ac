/*
 * Builds a leaderboard entry from a JSON object. parse requires text "contest_id" and "username",
 * then update fills name, picture, vote count and winner state from whichever keys are present.
 * Both identifiers are read only while empty, so a later update cannot move an entry to another
 * contest or entrant.
 */
#include "src/model/Contester.hpp"

#include "kelbrin/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

Contester::Contester(std::string contestID, std::string username)
    : contestID(std::move(contestID)), username(std::move(username)) {}

std::shared_ptr<Contester> Contester::parse(const nlohmann::json& object) {
  auto contestID = textField(object, "contest_id");
  if (!contestID) {
    kelbrin::Log::log("contest id is nil...", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto username = textField(object, "username");
  if (!username) {
    kelbrin::Log::log("username is nil...", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto entry = std::make_shared<Contester>(std::move(*contestID), std::move(*username));
  entry->update(object);
  return entry;
}

void Contester::update(const nlohmann::json& object) {
  if (contestID.empty()) {
    if (auto value = textField(object, "contest_id"))
      contestID = std::move(*value);
  }
  if (username.empty()) {
    if (auto value = textField(object, "username"))
      username = std::move(*value);
  }
  if (auto value = textField(object, "name"))
    name = std::move(value);
  if (auto value = textField(object, "profile_pic"))
    profileImageURL = std::move(value);
  // dazzoCount keeps its earlier value (0 for a new entry) when "total_dazzo" is absent or not a
  // count.
  if (auto value = countField(object, "total_dazzo"))
    dazzoCount = *value;
  // Only text marks a winner; the number 1 does not.
  if (auto value = textField(object, "is_winner")) {
    // Surrounding whitespace is ignored: " 1\n" marks a winner, while "yes" or "2" clear the flag.
    isWinner = kit::Text::trimmingWhitespacesAndNewlines(*value) == "1";
  }
}

}  // namespace tavlin
