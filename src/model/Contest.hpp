#pragma once
// The weekly contest: title, description, picture, dates as the service writes them, prize and
// whether it is running. The contest service reads it with Contest::parse; the contest screens
// show it as it is.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class Contest : public kit::Object {
 public:
  // A running contest with this identifier and every optional field empty.
  explicit Contest(std::string id);

  // A new contest, or null with a warning when "id" is not text (empty text is accepted).
  static std::shared_ptr<Contest> parse(const nlohmann::json& object);
  // Fills the fields the object gives; "id" only while the identifier is empty.
  virtual void update(const nlohmann::json& object);

  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> info;
  std::optional<std::string> imageULR;
  std::optional<std::string> startDate;  // shown as sent
  std::optional<std::string> endDate;
  std::optional<std::string> prize;
  std::optional<double> createdTimestamp;
  bool isActive = true;
};

}  // namespace tavlin
