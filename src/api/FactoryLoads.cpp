// The shared cache's designer loads. They are members of the cache, which screens call, but they
// are made of designer-service requests, so they are defined here on the service's side.

#include <utility>

#include "src/api/DesignerService.hpp"
#include "src/model/Factory.hpp"

namespace tavlin {

namespace {

using ListType = DesignerListType;

void loadWholeList(ListType type, void (Factory::*didLoad)(DesignerService::DesignerList&&)) {
  DesignerService::getDesignerList(type, 0, true, "",
                                   [didLoad](auto, auto, bool, DesignerService::DesignerList list) {
                                     (Factory::shared().*didLoad)(std::move(list));
                                   });
}

}  // namespace

void Factory::fetchAllDesigners() {
  allDesignersAreFetched = true;
  loadWholeList(ListType::all, &Factory::allDesignersDidLoad);
}

void Factory::fetchMenDesigners() {
  loadWholeList(ListType::men, &Factory::menDesignersDidLoad);
}

void Factory::fetchWomenDesigners() {
  loadWholeList(ListType::women, &Factory::womenDesignersDidLoad);
}

}  // namespace tavlin
