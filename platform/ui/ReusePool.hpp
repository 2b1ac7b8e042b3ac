#pragma once
// The views that scrolled out of a table or collection, kept by key (the reuse identifier, or the
// kind and identifier of a supplementary view) until a dequeue asks for one again. TableView and
// CollectionView each hold one pool per kind of view they recycle.

#include <map>
#include <memory>
#include <vector>

namespace kit {

template <class Key, class ViewType>
class ReusePool {
 public:
  // The last view put under the key, made ready for reuse; none when the key has none left.
  std::shared_ptr<ViewType> take(const Key& key) {
    auto& views = views_[key];
    if (views.empty())
      return nullptr;
    auto view = std::move(views.back());
    views.pop_back();
    view->prepareForReuse();
    return view;
  }

  void put(const Key& key, std::shared_ptr<ViewType> view) {
    views_[key].push_back(std::move(view));
  }

 private:
  std::map<Key, std::vector<std::shared_ptr<ViewType>>> views_;
};

}  // namespace kit
