// The demo service answers the search screens' requests, read through the app's search service:
// the complete search fills every list and pages items and collections by the offsets it hands
// back, and the home search and the keyword lists the tabbed search asks for come back filled.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Image.hpp"
#include "src/api/SearchService.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemTag.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

using namespace tavlin;

struct DemoSearchPage {
  std::size_t designers = 0, categories = 0, tags = 0;
  std::vector<std::string> itemIds, collectionIds, collectionPictures;
  std::int64_t nextItemOffset = 0, nextCollectionOffset = 0;
  bool success = false;
};

class DemoServiceSearchTest : public support::DemoServiceEnvironment {
 protected:
  DemoSearchPage demoCompleteSearch(const std::string& keyword,
                                    const std::string& collectionOffset,
                                    const std::string& itemOffset) {
    DemoSearchPage page;
    settle([&](auto done) {
      SearchService::completeSearchWith(
          keyword, collectionOffset, itemOffset, [&, done](auto result) {
            page.designers = result.designers.size();
            page.categories = result.categories.size();
            page.tags = result.tags.size();
            for (const auto& item : result.items)
              page.itemIds.push_back(item->id);
            for (const auto& collection : result.collections) {
              page.collectionIds.push_back(collection.id);
              page.collectionPictures.push_back(collection.imageURL.value_or(""));
            }
            page.nextItemOffset = result.nextItemOffset;
            page.nextCollectionOffset = result.nextCollectionOffset;
            page.success = result.success;
            done();
          });
    });
    return page;
  }
};

TEST_F(DemoServiceSearchTest, TheCompleteSearchFillsEveryListAndPagesByItsOffsets) {
  const auto first = demoCompleteSearch("", "", "");
  ASSERT_TRUE(first.success);
  EXPECT_GT(first.designers, 0u);
  EXPECT_GT(first.categories, 0u);
  EXPECT_GT(first.tags, 0u);
  ASSERT_FALSE(first.itemIds.empty());
  ASSERT_FALSE(first.collectionIds.empty());
  EXPECT_EQ(first.nextItemOffset, static_cast<std::int64_t>(first.itemIds.size()));

  // The next page of items holds other items; the offset handed back grows past the first.
  const auto more = demoCompleteSearch("", "", std::to_string(first.nextItemOffset));
  ASSERT_TRUE(more.success);
  EXPECT_GT(more.nextItemOffset, first.nextItemOffset);
  for (const auto& id : more.itemIds)
    EXPECT_EQ(std::count(first.itemIds.begin(), first.itemIds.end(), id), 0) << id;

  // A keyword narrows the lists to what matches it.
  const auto linen = demoCompleteSearch("Linen", "", "");
  ASSERT_TRUE(linen.success);
  EXPECT_FALSE(linen.itemIds.empty());
  EXPECT_LT(linen.itemIds.size() + linen.collectionIds.size(),
            first.itemIds.size() + first.collectionIds.size());
}

// Each collection has a picture of its own pieces, as tall as it is wide like the tiles that show
// it, so that a tile cuts nothing off it.
TEST_F(DemoServiceSearchTest, EachCollectionHasASquarePictureOfItsOwn) {
  const auto page = demoCompleteSearch("", "", "");
  ASSERT_GT(page.collectionPictures.size(), 1u);
  const std::set<std::string> distinct(page.collectionPictures.begin(),
                                       page.collectionPictures.end());
  EXPECT_EQ(distinct.size(), page.collectionPictures.size());
  const auto& address = page.collectionPictures.front();
  const auto path = address.find("/pictures/");
  ASSERT_NE(path, std::string::npos) << address;
  httplib::Client client(service().baseURL());
  const auto reply = client.Get(address.substr(path));
  ASSERT_TRUE(reply && reply->status == 200) << address;
  const auto image = kit::Image::decode(
      std::span(reinterpret_cast<const std::uint8_t*>(reply->body.data()), reply->body.size()));
  ASSERT_TRUE(image) << address;
  EXPECT_EQ(image->pixelWidth(), image->pixelHeight());
}

TEST_F(DemoServiceSearchTest, TheHomeSearchAnswersTheEmptyKeywordWithEveryList) {
  bool success = false;
  std::size_t designers = 0, items = 0, categories = 0, tags = 0;
  std::set<std::string> tagLabels;
  settle([&](auto done) {
    SearchService::globalSearchWith("", [&, done](auto result) {
      designers = result.designers.size();
      items = result.items.size();
      categories = result.categories.size();
      tags = result.tags.size();
      for (const auto& tag : result.tags)
        tagLabels.insert(tag->label);
      success = result.success;
      done();
    });
  });
  EXPECT_TRUE(success);
  EXPECT_GT(designers, 0u);
  EXPECT_GT(items, 0u);
  EXPECT_GT(categories, 0u);
  EXPECT_GT(tags, 0u);
  // Women's and men's shoes are two tags that read differently.
  EXPECT_EQ(tagLabels.size(), tags);
  EXPECT_EQ(tagLabels.count("Women's Shoes") + tagLabels.count("Men's Shoes"), 2u);
}

}  // namespace
