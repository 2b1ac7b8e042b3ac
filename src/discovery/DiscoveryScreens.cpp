#include "src/discovery/DiscoveryScreens.hpp"

#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/ui/ScreenSeams.hpp"

namespace tavlin {

void registerDiscoveryScreens() {
  ScreenSeams::shared().makeClothItemDetailVC = [](std::shared_ptr<ClothItem> item) {
    return std::make_shared<ClothItemDetailVC>(std::move(item));
  };
}

}  // namespace tavlin
