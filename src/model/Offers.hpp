#pragma once
// One offer of the offers screen: a picture that leads to a designer's page or a web address.
// The offers service makes one per entry of its reply with Offers::parse (or its constructor and
// update) and the offers screen shows them.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class Offers : public kit::Object {
 public:
  explicit Offers(std::string offerId);

  // A new offer, or null (with a warning) when "offer_id" is not text; empty text is accepted.
  static std::shared_ptr<Offers> parse(const nlohmann::json& object);
  // Fills the fields whose keys hold text; "offer_id" only while the identifier is empty.
  virtual void update(const nlohmann::json& object);

  std::string offerId;
  std::optional<std::string> offerTitle;
  std::optional<std::string> offerURL;  // the web address the offer leads to
  std::optional<std::string> offerImageURL;
  std::optional<std::string> offerDesignerId;  // the designer whose page the offer opens
};

}  // namespace tavlin
