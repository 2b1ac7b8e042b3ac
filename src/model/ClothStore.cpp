/*
 * Reads a shop's name, logo and item page address from one reply object, each none when absent.
 */
#include "src/model/ClothStore.hpp"

#include "src/model/FieldRules.hpp"

namespace tavlin {

ClothStore::ClothStore(const nlohmann::json& rawData)
    : name(textField(rawData, "name")),
      imageURL(textField(rawData, "logo")),
      mainURL(textField(rawData, "url")) {}

}  // namespace tavlin
