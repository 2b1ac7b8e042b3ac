// Every row, card, grid cell, header and carousel page that shows a picture from an address, put
// through the same story: configured for one record whose picture is slow, then reused for
// another record, whose picture is already loaded or who has none. Whatever the reused cell shows
// then stays when the first record's picture arrives late, or fails late.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageCache.hpp"
#include "src/accounts/UserTableCell.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/FeaturedCollectionCell.hpp"
#include "src/discovery/SimpleItemCollectionCell.hpp"
#include "src/discovery/VoteItemSlideCollectionCell.hpp"
#include "src/lookbooks/EditFolioCollectionCell.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Comment.hpp"
#include "src/model/Contester.hpp"
#include "src/model/Designer.hpp"
#include "src/model/DesignerRooms.hpp"
#include "src/model/FeaturedCategory.hpp"
#include "src/model/LiveStream.hpp"
#include "src/model/Offers.hpp"
#include "src/model/Post.hpp"
#include "src/model/Reward.hpp"
#include "src/model/RoomItemDetails.hpp"
#include "src/model/ShopCategories.hpp"
#include "src/model/Spotlight.hpp"
#include "src/model/VoteItem.hpp"
#include "src/posts/CommentTableCell.hpp"
#include "src/posts/LiveStreamCollectionCell.hpp"
#include "src/posts/PostTableCell.hpp"
#include "src/programme/RewardTableCell.hpp"
#include "src/programme/SpotlightTableCell.hpp"
#include "src/shop/CollectionsCell.hpp"
#include "src/shop/DesignerRoomTableCell.hpp"
#include "src/shop/DesignerTableCell.hpp"
#include "src/shop/OffersTableCell.hpp"
#include "src/shop/RoomDetailTableCell.hpp"
#include "src/shop/ShopTableCell.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using namespace tavlin;
using Address = std::optional<std::string>;
using support::LoopbackServer;

// One cell: `show` configures it for a record whose picture is at the address (or who has none),
// `shown` is the picture it shows.
struct Cell {
  // Each call builds a fresh record with the given address, so one cell is configured twice with
  // two different records.
  std::function<void(const Address&)> show;
  // Reads the picture from the view that displays it. For cells built on a button, this is the
  // image for the normal control state.
  std::function<std::shared_ptr<kit::Image>()> shown;
};

struct Case {
  const char* name;
  // make builds a new cell for every round, so no round inherits a picture or a pending load from
  // an earlier one.
  std::function<Cell()> make;
};

// Gives the item a single detail picture when an address is passed, and none otherwise. Both the
// item card and the lookbook editor are configured from it.
std::shared_ptr<ClothItem> itemWithPicture(const Address& address) {
  auto item = std::make_shared<ClothItem>("i-1", "Slip dress", 148, "$");
  if (address)
    item->detailImageURLs = {*address};
  return item;
}

// Each entry pairs a cell type with the record field its picture comes from. The post row appears
// twice, once for the author's picture and once for the photo, and the shop cell appears twice, as
// a category row and as its header.
std::vector<Case> cases() {
  return {
      {"user row, a contester",
       [] {
         auto cell = std::make_shared<UserTableCell>();
         return Cell{
             [cell](const Address& address) {
               auto contester = std::make_shared<Contester>("c-1", "grace");
               contester->profileImageURL = address;
               cell->config(contester);
             },
             [cell] { return cell->profileImageButton()->image(kit::ControlState::normal); }};
       }},
      {"designer row",
       [] {
         auto cell = std::make_shared<DesignerTableCell>();
         return Cell{
             [cell](const Address& address) {
               auto designer = Designer::make("d-1", "orre");
               designer->profileImageURL = address;
               cell->config(designer);
             },
             [cell] { return cell->profileImageButton()->image(kit::ControlState::normal); }};
       }},
      {"reward row",
       [] {
         auto cell = std::make_shared<RewardTableCell>();
         return Cell{[cell](const Address& address) {
                       auto reward = std::make_shared<Reward>("r-1");
                       reward->imageURL = address;
                       cell->configure(reward);
                     },
                     [cell] { return cell->rewardImageView()->image(); }};
       }},
      {"spotlight row",
       [] {
         auto cell = std::make_shared<SpotlightTableCell>();
         return Cell{[cell](const Address& address) {
                       auto spotlight = std::make_shared<Spotlight>("s-1");
                       spotlight->imageURL = address;
                       cell->configure(spotlight, true);
                     },
                     [cell] { return cell->spotImageView()->image(); }};
       }},
      {"designer room row",
       [] {
         auto cell = std::make_shared<DesignerRoomTableCell>();
         return Cell{[cell](const Address& address) {
                       DesignerRooms room("room-1");
                       room.roomImageURL = address;
                       cell->configure(room);
                     },
                     [cell] { return cell->roomImageV()->image(); }};
       }},
      {"room item row",
       [] {
         auto cell = std::make_shared<RoomDetailTableCell>();
         return Cell{[cell](const Address& address) {
                       RoomItemDetails item("ri-1");
                       // An absent address leaves item_Images unset rather than setting an empty
                       // list.
                       if (address)
                         item.item_Images = std::vector<std::string>{*address};
                       cell->configure(item, 0);
                     },
                     [cell] { return cell->roomImageV()->image(); }};
       }},
      {"shop category row",
       [] {
         auto cell = std::make_shared<ShopTableCell>();
         return Cell{[cell](const Address& address) {
                       ShopCategories category("sc-1");
                       category.imageUrl = address;
                       cell->configure(category);
                     },
                     [cell] { return cell->shopImgV()->image(); }};
       }},
      {"shop header",
       [] {
         auto cell = std::make_shared<ShopTableCell>();
         return Cell{[cell](const Address& address) { cell->configureHeader(address); },
                     [cell] { return cell->headerImageView()->image(); }};
       }},
      {"collection row",
       [] {
         auto cell = std::make_shared<CollectionsCell>();
         return Cell{[cell](const Address& address) {
                       ClothItemCollection collection;
                       collection.id = "col-1";
                       collection.imageURL = address;
                       cell->config(collection, false);
                     },
                     [cell] { return cell->coverImageView()->image(); }};
       }},
      {"offer row",
       [] {
         auto cell = std::make_shared<OffersTableCell>();
         return Cell{[cell](const Address& address) {
                       Offers offer("o-1");
                       offer.offerImageURL = address;
                       cell->configure(offer);
                     },
                     [cell] { return cell->offerImageV()->image(); }};
       }},
      {"post row, author",
       [] {
         auto cell = std::make_shared<PostTableCell>();
         return Cell{
             [cell](const Address& address) {
               auto post = std::make_shared<Post>("p-1");
               post->byUserImageURL = address;
               cell->config(post, false);
             },
             [cell] { return cell->profileImageButton()->image(kit::ControlState::normal); }};
       }},
      {"post row, photo",
       [] {
         auto cell = std::make_shared<PostTableCell>();
         return Cell{[cell](const Address& address) {
                       auto post = std::make_shared<Post>("p-1");
                       post->imageURL = address;
                       cell->config(post, false);
                     },
                     [cell] { return cell->postImageView()->image(); }};
       }},
      {"comment row",
       [] {
         auto cell = std::make_shared<CommentTableCell>();
         return Cell{
             [cell](const Address& address) {
               auto comment = std::make_shared<Comment>("cm-1");
               comment->byUserProfileImageURL = address;
               cell->config(comment);
             },
             [cell] { return cell->profileImageButton()->image(kit::ControlState::normal); }};
       }},
      {"live stream cell",
       [] {
         auto cell = std::make_shared<LiveStreamCollectionCell>();
         return Cell{[cell](const Address& address) {
                       LiveStream stream;
                       stream.id = "ls-1";
                       stream.thumbUrl = address;
                       cell->config(stream);
                     },
                     [cell] { return cell->thumbnailImageView()->image(); }};
       }},
      {"item card",
       [] {
         // The card is loaded from its nib with a fixed frame rather than made by a constructor.
         auto card = ClothItemView::fromNib(kit::Rect(0, 0, 180, 280));
         return Cell{[card](const Address& address) { card->configure(itemWithPicture(address)); },
                     [card] { return card->imageView()->image(); }};
       }},
      {"simple item cell",
       [] {
         auto cell = std::make_shared<SimpleItemCollectionCell>();
         return Cell{[cell](const Address& address) {
                       // This cell takes a plain string, so a record without a picture is passed
                       // as an empty address.
                       cell->configure(address.value_or(""), "Slip dress");
                     },
                     [cell] { return cell->itemImageView()->image(); }};
       }},
      {"featured category cell",
       [] {
         auto cell = std::make_shared<FeaturedCollectionCell>();
         return Cell{[cell](const Address& address) {
                       auto category = std::make_shared<FeaturedCategory>("f-1");
                       category->coverImageURL = address;
                       cell->configure(category);
                     },
                     [cell] { return cell->imageView()->image(); }};
       }},
      {"vote item cell",
       [] {
         auto cell = std::make_shared<VoteItemCollectionCell>();
         return Cell{[cell](const Address& address) {
                       auto item = std::make_shared<VoteItem>("v-1", "Slip dress", 148, "$");
                       if (address)
                         item->detailImageURLs = {*address};
                       cell->configure(item);
                     },
                     [cell] { return cell->itemImageView()->image(); }};
       }},
      {"lookbook editor cell",
       [] {
         auto cell = std::make_shared<EditFolioCollectionCell>();
         return Cell{[cell](const Address& address) { cell->configure(itemWithPicture(address)); },
                     [cell] { return cell->clothItemImageView()->image(); }};
       }},
      {"carousel page",
       [] {
         auto cell = std::make_shared<FeaturedHeaderCollectionCell>();
         // The carousel page is configured with the address alone, with no record around it.
         return Cell{[cell](const Address& address) { cell->configure(address); },
                     [cell] { return cell->imageView()->image(); }};
       }},
  };
}

class ReusedCellPictureTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Builds a PNG reply holding a white image of the given size. The loaded picture is 4 by 4 and
  // the late one 6 by 6, so the two are different images.
  static LoopbackServer::Reply png(kit::Size size) {
    const auto bytes = *kit::Image::filled(size, kit::Color::white())->pngData();
    return LoopbackServer::Reply::raw(std::string(bytes.begin(), bytes.end()), 200, "image/png");
  }
};

TEST_F(ReusedCellPictureTest, AReusedCellKeepsWhatItShowsWhenTheEarlierRecordsPictureEndsLate) {
  // The shared cache is used both to preload the next record's picture and to learn when each late
  // request has ended.
  auto& cache = kit::ImageCache::shared();
  server().reply("/img/loaded.png", png({4, 4}));
  const std::string loadedAddress = server().url("/img/loaded.png");
  std::shared_ptr<kit::Image> loaded;
  // The picture is loaded once before any round and the test waits for it. The reused cell can
  // then be given a picture that is already loaded, and the checks compare against this same image
  // object.
  cache.loadImage(loadedAddress, [&](auto image, auto, const std::string&) { loaded = image; });
  waitFor([&] { return loaded != nullptr; });

  // Counts the rounds so that every round gets its own late path, and a late reply from one round
  // cannot answer another.
  int round = 0;
  for (const auto& c : cases()) {
    // Every case runs four rounds: the next record's picture is either loaded or absent, crossed
    // with the late picture either arriving or failing with 404.
    for (const bool nextHasPicture : {true, false}) {
      for (const bool lateSucceeds : {true, false}) {
        SCOPED_TRACE(
            std::string(c.name) +
            (nextHasPicture ? ", next record's picture loaded" : ", next record without picture") +
            (lateSucceeds ? ", late picture" : ", late failure"));
        const std::string path = "/img/late" + std::to_string(++round) + ".png";
        // The held reply keeps the late request open until release, so the cell is reused while
        // its first picture is still loading.
        support::HeldReply late(
            lateSucceeds ? png({6, 6}) : LoopbackServer::Reply::raw("gone", 404, "text/plain"));
        server().reply(path, late.handler());
        const std::string lateAddress = server().url(path);

        const Cell cell = c.make();
        // This first configure starts loading the late picture, which the server holds back.
        cell.show(lateAddress);
        // The cell is reused at once, before the late picture ends, which is the situation under
        // test. The second record has either the preloaded picture or no address.
        cell.show(nextHasPicture ? Address(loadedAddress) : std::nullopt);
        settle();
        // What the reused cell shows now is the baseline. Without a picture, it is whatever the
        // cell shows for an empty address, which is not checked here.
        const auto reused = cell.shown();
        if (nextHasPicture) {
          // shared_ptr equality compares pointers, so the cell must show the very image object
          // that the preload above received.
          EXPECT_EQ(reused, loaded);
        }

        bool ended = false;
        // A second load of the late address through the cache signals when the held request has
        // ended, whether it succeeded or failed.
        cache.loadImage(lateAddress, [&](auto, auto, const std::string&) { ended = true; });
        late.release();
        // Waiting for that callback and then settling lets any completion handler the cell started
        // run before the final look.
        waitFor([&] { return ended; });
        settle();
        // The reused cell must still show the same image object it showed before the late picture
        // ended.
        EXPECT_EQ(cell.shown(), reused);
      }
    }
  }
}

}  // namespace
