/*
 * Reads one country of the designers-by-country reply: the country name, then each designer object
 * through Designer::parseDesigner, dropping those that return null. The remaining designers are
 * reordered by lower-cased full name with a stable sort on precomputed keys, and a console line
 * reports the country and its designer count.
 */
#include "src/model/CountryDesignerItem.hpp"

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "src/model/Console.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

std::shared_ptr<CountryDesignerItem> CountryDesignerItem::parse(const nlohmann::json& object) {
  auto name = textField(object, "country").value_or("");
  if (name.empty()) {
    kelbrin::Log::log("country name is empty.", kelbrin::Log::Level::warning, "parse(with:)");
    return nullptr;
  }
  auto item = std::make_shared<CountryDesignerItem>(std::move(name));
  if (const auto* designers = objectListField(object, "designers")) {
    for (const auto& element : *designers) {
      if (auto designer = Designer::parseDesigner(element)) {
        item->designerList.push_back(std::move(designer));
      }
    }
  }

  // Plain byte order of the lower-cased names: the same on every machine.
  std::vector<std::pair<std::string, std::shared_ptr<Designer>>> keyed;
  keyed.reserve(item->designerList.size());
  for (auto& designer : item->designerList) {
    // Each record is moved into its pair, so designerList holds only nulls until the loop below
    // moves the records back in sorted order.
    keyed.emplace_back(kit::Text::lowercased(designer->fullName.value_or("")), std::move(designer));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i)
    item->designerList[i] = std::move(keyed[i].second);

  // The count printed is the number of designers kept after the dropped ones.
  Console::writeLine("<1111-tmp>: country name: " + item->countryName +
                     ", designer count: " + std::to_string(item->designerList.size()));
  return item;
}

}  // namespace tavlin
