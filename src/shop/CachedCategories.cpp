#include "src/shop/CachedCategories.hpp"

#include <algorithm>

#include "src/model/Factory.hpp"
#include "src/model/GenderItemCategory.hpp"
#include "src/model/GenderItemSubCategory.hpp"

namespace tavlin {

// Gathers the women's tree before the men's. When an identifier appears in both trees, emplace
// keeps the women's caption. The stable sort keeps the women's entry first among equal names, so
// two "Shoes" categories list the women's one, then the men's.
CachedCategories CachedCategories::fromFactory() {
  CachedCategories cached;
  const auto& factory = Factory::shared();
  for (const auto& [tree, caption] : {std::pair{factory.womenCategory, kWomenCaption},
                                      std::pair{factory.menCategory, kMenCaption}}) {
    if (!tree)
      continue;
    // Null categories are skipped, so all_ holds no empty pointers.
    for (const auto& category : tree->subcategoies) {
      if (!category)
        continue;
      cached.captions_.emplace(category->id, caption);
      cached.all_.push_back(category);
    }
  }
  std::stable_sort(cached.all_.begin(), cached.all_.end(),
                   [](const auto& a, const auto& b) { return a->name < b->name; });
  return cached;
}

std::string CachedCategories::captionOf(const std::string& categoryID) const {
  const auto found = captions_.find(categoryID);
  return found != captions_.end() ? found->second : std::string();
}

}  // namespace tavlin
