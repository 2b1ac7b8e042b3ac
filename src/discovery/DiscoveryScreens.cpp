#include "src/discovery/DiscoveryScreens.hpp"

#include "platform/ui/NavigationController.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/FeedVC.hpp"

namespace tavlin {

void registerDiscoveryScreens(Screens& screens) {
  // The home tab: the featured home screen at the root of its own stack, whose bar it hides.
  screens.tabs[0] = [] {
    auto stack = std::make_shared<kit::NavigationController>(std::make_shared<FeedVC>());
    stack->setNavigationBarHidden(true, false);
    return stack;
  };
  // The item screen, opened through the shared item opener.
  screens.makeClothItemDetailVC = [](std::shared_ptr<ClothItem> item) {
    return std::make_shared<ClothItemDetailVC>(std::move(item));
  };
  // The items of a category, a tag or a collection, as the opener sets them up.
  screens.makeCollectionsVC = [](CollectionsVCSetup setup) {
    auto screen = std::make_shared<CollectionsVC>();
    screen->collectionTitle = std::move(setup.collectionTitle);
    screen->collectionMode = setup.collectionMode;
    screen->collectionType = std::move(setup.collectionType);
    screen->clothItemViewDelegate = std::move(setup.clothItemViewDelegate);
    screen->clothItems = std::move(setup.clothItems);
    screen->navBarStyle = setup.navBarStyle;
    screen->collectionName = std::move(setup.collectionName);
    screen->designerName = std::move(setup.designerName);
    screen->useDesingerSortedCollectionItems = setup.useDesingerSortedCollectionItems;
    screen->totalCount = setup.totalCount;
    screen->categories = std::move(setup.categories);
    return screen;
  };
  // A post the editor published joins the home screen's posts, when the home screen exists.
  screens.addPostToHomeFeed = [](std::shared_ptr<Post> post) {
    if (currentFeedVC)
      currentFeedVC->add(post);
  };
}

}  // namespace tavlin
