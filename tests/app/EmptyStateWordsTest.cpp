// The lines empty lists show, read side by side: every one says "No" and what the list would hold,
// in lower case, then "yet" for a list that fills over time or "found" for the answer to a search,
// with no full stop; and the words are spelt one way ("favorite").

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "src/accounts/UserProfileVC.hpp"
#include "src/accounts/UserTableVC.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/lookbooks/AddItemsVC.hpp"
#include "src/lookbooks/FavoritesVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/lookbooks/MyFoliosVC.hpp"
#include "src/lookbooks/QuickOptionsVC.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/posts/HashtagPostVC.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/UserPostTableVC.hpp"
#include "src/programme/PastWinnersVC.hpp"
#include "src/programme/SpotlightListVC.hpp"
#include "src/search/CompleteSearchVC.hpp"
#include "src/search/GlobalSearchVC.hpp"
#include "src/search/HomeGlobalSearchVC.hpp"
#include "src/shop/DesignerRoomVC.hpp"
#include "src/shop/OffersViewController.hpp"
#include "src/shop/ShopTabVC.hpp"

namespace {

// A suffix check that first makes sure the text is at least as long as the ending, so `substr`
// never gets a start past the end. For example, "No rooms yet" (12 characters) against " yet" (4)
// compares its last four characters, while "yet" against " found" returns false without slicing.
bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Every empty-state line goes into one list, each with the screen it shows on and whether it
// answers a search, so that one loop can hold them all to the same shape.
TEST(EmptyStateWordsTest, EveryEmptyListSaysNoWhatItHoldsYetOrFound) {
  // `where` only labels failures; `search` picks the required ending, " found" when true and "
  // yet" otherwise.
  struct Line {
    const char* where;
    std::string_view text;
    bool search;
  };
  std::vector<Line> lines = {
      {"item comments", tavlin::ClothItemDetailVC::kNoCommentsText, false},
      {"post comments", tavlin::CommentVC::kNoCommentsText, false},
      {"lookbook comments", tavlin::FolioDetailVC::kNoCommentsText, false},
      {"my posts", tavlin::MyVrellVC::kNoPostsText, false},
      {"a member's posts", tavlin::UserPostTableVC::kNoPostsText, false},
      {"a hashtag's posts", tavlin::HashtagPostVC::kNoPostsText, false},
      {"past winners", tavlin::PastWinnersVC::kNoWinnersText, false},
      {"spotlight", tavlin::SpotlightListVC::kNoArticlesText, false},
      {"shop categories", tavlin::ShopTabVC::kNoCategoriesText, false},
      {"offers", tavlin::OffersViewController::kNoOffersText, false},
      {"rooms", tavlin::DesignerRoomVC::kNoRoomsText, false},
      {"profile dazzoed", tavlin::UserProfileVC::kNoDazzoedText, false},
      {"profile lookbooks", tavlin::UserProfileVC::kNoLookbooksText, false},
      {"profile info", tavlin::UserProfileVC::kNoInfoText, false},
      {"followers", tavlin::UserTableVC::kNoFollowersText, false},
      {"likes", tavlin::UserTableVC::kNoLikesText, false},
      {"blocked", tavlin::UserTableVC::kNoBlockedText, false},
      {"leaderboard", tavlin::UserTableVC::kNoEntriesText, false},
      {"add items favorites", tavlin::AddItemsVC::kNoFavoritesText, false},
      {"add items categories", tavlin::AddItemsVC::kNoCategoriesText, false},
      {"add items tray", tavlin::AddItemsVC::kEmptyTrayText, false},
      {"lookbooks sheet", tavlin::QuickOptionsVC::kNoFoliosText, false},
      {"my lookbooks", tavlin::MyFoliosVC::kEmptyText, false},
      {"favorite designers", tavlin::FavoritesVC::kNoDesignersText, false},
      {"favorite items", tavlin::FavoritesVC::kNoItemsText, false},
      {"complete search", tavlin::CompleteSearchVC::kNoResultsText, true},
  };
  // Both search screens keep several empty lines in an array, so each is appended on its own, and
  // every one is taken as a search answer.
  for (const char* text : tavlin::GlobalSearchVC::kEmptyTexts)
    lines.push_back({"tabbed search", text, true});
  for (const char* text : tavlin::HomeGlobalSearchVC::kEmptyTexts)
    lines.push_back({"home search", text, true});

  for (const auto& line : lines) {
    // The trace names the screen and quotes the text, so a failure inside the shared loop points
    // at the one line that broke the rule.
    SCOPED_TRACE(std::string(line.where) + ": \"" + std::string(line.text) + "\"");
    // An ASSERT here ends the whole test on a short line, before `substr(3)` runs; that call would
    // throw `std::out_of_range` on a text shorter than three characters.
    ASSERT_GT(line.text.size(), 4u);
    // The capital N and the space are both required, so "None yet" or "No." fail here.
    EXPECT_EQ(line.text.substr(0, 3), "No ");
    // What the list holds, in lower case: no capital after "No".
    for (char c : line.text.substr(3))
      EXPECT_FALSE(c >= 'A' && c <= 'Z');
    // "No offers yet" passes as a list that fills over time; the same text marked as a search
    // answer fails, because it must end in " found".
    EXPECT_TRUE(endsWith(line.text, line.search ? " found" : " yet"));
    // `find_first_of` looks for either mark anywhere in the text, not only at its end.
    EXPECT_EQ(line.text.find_first_of(".!"), std::string_view::npos);
    // The spelling check is case-sensitive and only looks for the lower-case form.
    EXPECT_EQ(line.text.find("favourite"), std::string_view::npos);
  }
}

}  // namespace
