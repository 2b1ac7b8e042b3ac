#pragma once
// A view a collection recycles: its cells, and its supplementary views such as section headers.
// It carries the reuse identifier it was registered under and is told before it is handed out
// again.

#include <string>

#include "platform/ui/View.hpp"

namespace kit {

class CollectionReusableView : public View {
 public:
  explicit CollectionReusableView(std::string reuseIdentifier = {})
      : reuseIdentifier_(std::move(reuseIdentifier)) {}

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called before the view is handed out again; subclasses clear what the last item left.
  virtual void prepareForReuse() {}

  std::string kindName() const override { return "CollectionReusableView"; }

 private:
  friend class CollectionView;  // names the views it makes for an identifier
  std::string reuseIdentifier_;
};

}  // namespace kit
