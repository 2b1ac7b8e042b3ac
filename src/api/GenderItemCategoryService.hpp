#pragma once
// The women's or the men's item-category tree. Called when the main screen opens (both trees go
// into the shared cache) and by the discovery screen for a tree it lacks; keeps no state.

#include <functional>
#include <memory>
#include <string>

#include "src/model/GenderItemCategory.hpp"

namespace tavlin {

class GenderItemCategoryService {
 public:
  // The service's endpoints for the two trees; a caller can name no other address.
  enum class Endpoint { womenCategory, menCategory };

  // A message (always empty, except the time-out text), whether a tree was read, and the tree.
  using GenderCategoryCompletion = std::function<
      void(std::string message, bool success, std::shared_ptr<GenderItemCategory> category)>;

  // The tree of `endpoint`, each sub-category carrying `gender` ("Women" or "Men"). The status is
  // not read: a reply whose `data` is an object is read as the tree.
  static void getGenderCategoryItem(Endpoint endpoint,
                                    const std::string& gender,
                                    GenderCategoryCompletion completion);
};

}  // namespace tavlin
