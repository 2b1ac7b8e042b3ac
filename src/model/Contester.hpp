#pragma once
// One entry of a contest's leaderboard: the entrant, the dazzo votes collected and whether the
// entrant won. The contest service reads the leaderboard with Contester::parse.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class Contester : public kit::Object {
 public:
  Contester(std::string contestID, std::string username);

  // A new entry, or null with a warning when "contest_id" or "username" is not text (empty
  // texts are accepted).
  static std::shared_ptr<Contester> parse(const nlohmann::json& object);
  // Fills the fields the object gives; the two identifying texts only while they are empty.
  virtual void update(const nlohmann::json& object);

  std::string contestID;
  std::string username;
  std::optional<std::string> name;
  std::optional<std::string> profileImageURL;
  std::int64_t dazzoCount = 0;
  bool isWinner = false;
};

}  // namespace tavlin
