#pragma once
// The shop tab's top-level categories, page by page. Called by the shop tab; keeps no state.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/ApiError.hpp"
#include "src/model/ShopCategories.hpp"

namespace tavlin {

class ShopService {
 public:
  // Error (never set), the service's message, success, the header picture's address, the
  // categories and the offset of the next page (0 when the reply gives none).
  struct ShopListResult {
    std::optional<ApiError> error{};
    std::optional<std::string> message{};
    bool success = false;
    std::optional<std::string> headerImageURL{};
    std::vector<std::shared_ptr<ShopCategories>> categories{};
    std::int64_t nextOffset = 0;

    bool operator==(const ShopListResult&) const = default;
  };
  using ShopListCompletion = std::function<void(ShopListResult result)>;

  // The categories from `offset` (the number the tab already shows). Categories that are neither
  // brand categories nor have child categories are left out; they are read from any reply but a
  // refusal, which carries none (ApiReply).
  static void ShopList(const std::string& offset, ShopListCompletion completion);
};

}  // namespace tavlin
