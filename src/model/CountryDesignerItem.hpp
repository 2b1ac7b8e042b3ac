#pragma once
// One country of the home screen's designers-by-country section, with its designers sorted by
// name. Read by the designers-by-country request.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.hpp"
#include "src/model/Designer.hpp"

namespace tavlin {

class CountryDesignerItem : public kit::Object {
 public:
  explicit CountryDesignerItem(std::string countryName) : countryName(std::move(countryName)) {}
  // Null when "country" is missing or empty. Designers that cannot be read are dropped; the rest
  // are sorted by lower-cased full name (none counts as empty), equal names keeping reply order.
  static std::shared_ptr<CountryDesignerItem> parse(const nlohmann::json& object);

  std::string countryName;
  std::vector<std::shared_ptr<Designer>> designerList;
};

}  // namespace tavlin
