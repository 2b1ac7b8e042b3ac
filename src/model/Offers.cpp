/*
 * Builds offers from JSON. parse requires "offer_id" text, builds the offer with it, then runs
 * update for the rest. update overwrites only the fields whose keys hold text, so a later partial
 * object keeps earlier values.
 */
#include "src/model/Offers.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

Offers::Offers(std::string offerId) : offerId(std::move(offerId)) {}

std::shared_ptr<Offers> Offers::parse(const nlohmann::json& object) {
  auto id = textField(object, "offer_id");
  if (!id) {
    kelbrin::Log::log("offer id is missing...", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto offer = std::make_shared<Offers>(std::move(*id));
  offer->update(object);
  return offer;
}

void Offers::update(const nlohmann::json& object) {
  // A set identifier is never replaced. This matters for an offer built by the constructor with an
  // empty id, or parsed from an empty "offer_id".
  if (offerId.empty()) {
    if (auto value = textField(object, "offer_id"))
      offerId = std::move(*value);
  }
  if (auto value = textField(object, "title"))
    offerTitle = std::move(value);
  if (auto value = textField(object, "url"))
    offerURL = std::move(value);
  if (auto value = textField(object, "designer_id"))
    offerDesignerId = std::move(value);
  if (auto value = textField(object, "image"))
    offerImageURL = std::move(value);
}

}  // namespace tavlin
