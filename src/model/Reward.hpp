#pragma once
// One reward offered to the signed-in user, with the address that redeeming it opens. The
// rewards service reads them from its reply and keeps the last list; the rewards screen shows it.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class Reward : public kit::Object {
 public:
  explicit Reward(std::string id);

  // A new reward, or null (with a warning) when "id" is not text; empty text is accepted.
  static std::shared_ptr<Reward> parse(const nlohmann::json& object);
  // Fills the fields whose keys hold text; "id" only while the identifier is empty.
  virtual void update(const nlohmann::json& object);

  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
  std::optional<std::string> imageURL;
  std::optional<std::string> actionURL;  // opened when the reward is redeemed
};

}  // namespace tavlin
