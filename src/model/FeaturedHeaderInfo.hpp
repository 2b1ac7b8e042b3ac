#pragma once
// One slide of the home screen's header slide show: a picture, an optional title and link, and
// the designer it belongs to. A value; read by the header-media request.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tavlin {

struct FeaturedHeaderInfo {
  // None when "file" is not text; an empty "file" makes a slide with an empty address.
  static std::optional<FeaturedHeaderInfo> make(const nlohmann::json& rawData);

  std::string imageURL;
  std::optional<std::string> title;
  std::optional<std::string> infoURL;
  std::optional<std::string> designerID;
};

}  // namespace tavlin
