#pragma once
// The women's and men's categories of the cached category trees, as the search screens list
// them: both trees' categories together in name order, and whose tree each one comes from by its
// identifier. Both trees have, say, shoes, and the search replies carry no gender, so a row looks
// its caption up here.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavlin {

class GenderItemSubCategory;

class CachedCategories {
 public:
  static constexpr char kWomenCaption[] = "WOMEN";
  static constexpr char kMenCaption[] = "MEN";

  // From the trees Factory::shared() holds now (none for a tree not loaded yet).
  static CachedCategories fromFactory();

  const std::vector<std::shared_ptr<GenderItemSubCategory>>& all() const { return all_; }
  // kWomenCaption or kMenCaption; empty for a category neither tree holds.
  std::string captionOf(const std::string& categoryID) const;

 private:
  std::vector<std::shared_ptr<GenderItemSubCategory>> all_;
  std::unordered_map<std::string, std::string> captions_;
};

}  // namespace tavlin
