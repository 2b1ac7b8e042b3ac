#pragma once
// The names of the app-wide notifications and the keys of their user info. Code that changes
// shared data (a follow, a favourite, a lookbook or post change, new app settings, a finished
// designer load) posts one of these on kit::NotificationCenter::defaultCenter(); screens showing
// that data observe it and update their own copies.

namespace tavlin {

namespace NotificationName {

// User info "kDesigner": the Designer with its new follow state; every Designer record observes it.
inline constexpr char didUpdateFollowDesigner[] = "com.tavlin.tavlin.didUpdateFollowDesigner";
// User info "kUser": the User with its new follow state.
inline constexpr char didUpdateFollowUser[] = "com.tavlin.tavlin.didUpdateFollowUser";
// User info "kDesigner".
inline constexpr char didUpdateFavoriteDesigner[] = "com.tavlin.tavlin.didUpdateFavoriteDesigner";
// User info "kClothItem".
inline constexpr char didUpdateFavoriteClothItem[] = "com.tavlin.tavlin.didUpdateFavoriteClothItem";
// User info "kFolioItem".
inline constexpr char didUpdateFavoriteFolioItem[] = "com.tavlin.tavlin.didUpdateFavoriteFolioItem";
// User info "kFolioItem": the deleted lookbook.
inline constexpr char didDeleteFolioItem[] = "com.tavlin.tavlin.didDeleteFolioItem";
// User info "kFolioItem": the saved lookbook.
inline constexpr char didUpdateFolioItem[] = "com.tavlin.tavlin.didUpdateFolioItem";
// User info "kClothItem" and "kFolioID" from the lookbook service; none from the lookbook editor.
inline constexpr char didAddClothItemToFolioItem[] = "com.tavlin.tavlin.didAddClothItemToFolioItem";
inline constexpr char didUpdateAccentColor[] = "com.tavlin.tavlin.didUpdateAccentColor";
inline constexpr char didUpdateAppSettings[] = "com.tavlin.tavlin.didUpdateAppSettings";
// User info "kFolioItem": the new lookbook.
inline constexpr char didAddNewFolio[] = "com.tavlin.tavlin.didAddNewFolio";
// Observed by the lookbook list, posted by nobody.
inline constexpr char didAddNewClothItemToFolio[] = "com.tavlin.tavlin.didAddNewClothItemToFolio";
inline constexpr char didOpenMenu[] = "com.tavlin.tavlin.didOpenMenu";
inline constexpr char didCloseMenu[] = "com.tavlin.tavlin.didCloseMenu";
// A block or unblock the service took; no object. These lists ask for what they list again: the
// feed, a hashtag's posts, the comments of a post or an item, and the lists of followers, likes
// and blocked accounts. The search lists do not listen: they show what their last search found
// until the next search.
inline constexpr char didUpdateBlockedUsers[] = "com.tavlin.tavlin.didUpdateBlockedUsers";
// Object: the deleted Post.
inline constexpr char didDeletePost[] = "com.tavlin.tavlin.didDeletePost";
// Object: the Post after a vote.
inline constexpr char didUpdatePost[] = "com.tavlin.tavlin.didUpdatePost";
// The new state is in the user default "kStartPlayingVideoMute".
inline constexpr char didUpdateVideoMute[] = "com.tavlin.tavlin.didUpdateVideoMute";
// Object: the posts table view that appeared or disappeared.
inline constexpr char tableViewDidAppear[] = "com.tavlin.tavlin.tableViewDidAppear";
inline constexpr char tableViewDidDisappear[] = "com.tavlin.tavlin.tableViewDidDisappear";
// Posted by the shared cache after each designer load, also an empty or failed one.
inline constexpr char designerListDidFinishLoading[] = "tavlin.designerListDidFinishLoading";
inline constexpr char womenDesignerListDidFinishLoading[] =
    "tavlin.womenDesignerListDidFinishLoading";
inline constexpr char menDesignerListDidFinishLoading[] = "tavlin.menDesignerListDidFinishLoading";
// User info "kVoteID": the vote identifier (text).
inline constexpr char clothItemServiceDidUpdateVoteItemReviewStatus[] =
    "ClothItemService.didUpdateVoteItemReviewStatus";
// User info "kFeedPost": the Post after its like toggle.
inline constexpr char postTableCellDidUpdateFavorite[] = "PostTableCell.didUpdateFavorite";
// User info "kFeedPost": the Post with its new caption.
inline constexpr char postTableCellDidUpdateCaption[] = "PostTableCell.didUpdateCaption";

}  // namespace NotificationName

// Keys of the notifications' user info.
namespace UserInfoKey {

inline constexpr char kUser[] = "kUser";
inline constexpr char kDesigner[] = "kDesigner";
inline constexpr char kClothItem[] = "kClothItem";
inline constexpr char kFolioItem[] = "kFolioItem";
inline constexpr char kFolioID[] = "kFolioID";
inline constexpr char kFeedPost[] = "kFeedPost";
inline constexpr char kVoteID[] = "kVoteID";

}  // namespace UserInfoKey

}  // namespace tavlin
