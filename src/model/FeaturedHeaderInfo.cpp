/*
 * Reads one header slide from a reply object: "file" is required, and the other three fields are
 * copied as text when they are present.
 */
#include "src/model/FeaturedHeaderInfo.hpp"

#include "src/model/FieldRules.hpp"

namespace tavlin {

std::optional<FeaturedHeaderInfo> FeaturedHeaderInfo::make(const nlohmann::json& rawData) {
  auto file = textField(rawData, "file");
  if (!file)
    return std::nullopt;
  return FeaturedHeaderInfo{std::move(*file), textField(rawData, "title"),
                            textField(rawData, "file_link"), textField(rawData, "designer_id")};
}

}  // namespace tavlin
