// The home screen's vote carousels and category slides: a vote sent once per item, the voted
// item, more of a carousel, and a category slide's items.

#include <iostream>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

// Votes once per item. It skips items already voted on or still pending, and writes the new counts
// only on success. The notification with the voteID is posted whether or not the vote succeeded.
void FeedVC::didVote(const std::shared_ptr<VoteItem>& item, ReviewStatus status) {
  if (!item)
    return;
  std::cout << "did vote item(" << item->id << " with status: " << static_cast<int>(status)
            << std::endl;
  // undetermined means the item has not been voted on yet.
  if (item->reviewStatus != ReviewStatus::undetermined) {
    std::cout << "skip, item is already voted" << std::endl;
    return;
  }
  // A vote already sent for this voteID and not yet answered blocks a second one.
  if (ClothItemService::pendingVoteIDs().count(item->voteID)) {
    std::cout << "skip, item is in pendng for review." << std::endl;
    return;
  }
  ClothItemService::review(
      item, status, [item, status](auto, bool success, std::int64_t dazzo, std::int64_t pass) {
        if (success) {
          item->reviewStatus = status;
          item->dazzoCount = dazzo;
          item->passCount = pass;
        }
        kit::NotificationCenter::defaultCenter().post(
            NotificationName::clothItemServiceDidUpdateVoteItemReviewStatus, nullptr,
            {{UserInfoKey::kVoteID, item->voteID}});
      });
}

void FeedVC::didSelectVoteItem(const std::shared_ptr<VoteItem>& item) {
  UIUtil::showClothItem(item, sharedAs<FeedVC>());
}

void FeedVC::didTapSeeMore(const std::string& gender, int position) {
  UIUtil::showProgress(view());
  // Asks for page 0 of the carousel's further items; gender and position are also kept in the new
  // screen's collectionType.
  FeaturedService::getMoreVoteItems(
      gender, position, 0, replies_.wrap([this, gender, position](auto result) {
        UIUtil::hideProgress();
        auto screen = std::make_shared<CollectionsVC>();
        screen->collectionType =
            CollectionVCType{CollectionVCType::Kind::moreVoteItems, gender, position};
        screen->collectionTitle = result.title;
        screen->clothItems = std::move(result.items);
        pushOrPresent(*this, screen, true);
      }));
}

void FeedVC::didSelectCategorySlide(const FeedCategorySlide& slide) {
  const auto tabs = tabBarController();
  // The progress covers the tab bar controller's view when there is one, and this screen's view
  // otherwise.
  UIUtil::showProgress(tabs ? tabs->view() : view());
  FeaturedService::getItemsByCategoryID(
      slide.categoryID, 0, FeaturedService::ItemListEndpoint::itemsByMenWomenCategory,
      replies_.wrap([this, slide](auto result) {
        UIUtil::hideProgress();
        auto screen = std::make_shared<CollectionsVC>();
        screen->collectionType =
            CollectionVCType{CollectionVCType::Kind::genderItemCategory, slide.categoryID, 0};
        screen->collectionTitle = slide.name;
        screen->clothItems = std::move(result.items);
        // Only category slides open with the feed navigation bar style.
        screen->navBarStyle = CollectionsNavBarStyle::feed;
        pushOrPresent(*this, screen, true);
      }));
}

}  // namespace tavlin
