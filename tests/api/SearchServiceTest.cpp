#include "src/api/SearchService.hpp"

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using namespace tavlin;
using json = nlohmann::json;

std::vector<std::string> history() {
  return kit::UserDefaults::standard()
      .stringArrayForKey(UserDefaultsKey::kItemSearchHistory)
      .value_or(std::vector<std::string>{});
}

template <class List>
std::vector<std::string> idsOf(const List& list) {
  std::vector<std::string> ids;
  for (const auto& record : list)
    ids.push_back(record->id);
  return ids;
}

class SearchServiceTest : public support::ApiTestEnvironment {
 protected:
  struct Found {
    std::vector<std::string> designers, items, categories, tags, collections;
    std::int64_t nextCollectionOffset = -1, nextItemOffset = -1;
    bool success = false;
  };

  Found homeSearch(const json& reply) {
    server().reply("/apis/homeSearch", reply);
    std::optional<Found> found;
    SearchService::globalSearchWith("coat", [&](auto r) {
      found =
          Found{idsOf(r.designers), idsOf(r.items), idsOf(r.categories), idsOf(r.tags), {}, -1, -1,
                r.success};
      if (!r.tags.empty())
        labels.push_back(r.tags.back()->label);
    });
    waitFor([&] { return found.has_value(); });
    return *found;
  }

  Found completeSearch(const json& reply) {
    server().reply("/apis/search", reply);
    std::optional<Found> found;
    SearchService::completeSearchWith("coat", "", "0", [&](auto r) {
      std::vector<std::string> collections;
      for (const auto& collection : r.collections)
        collections.push_back(collection.id);
      found = Found{idsOf(r.designers), idsOf(r.items),         idsOf(r.categories), idsOf(r.tags),
                    collections,        r.nextCollectionOffset, r.nextItemOffset,    r.success};
    });
    waitFor([&] { return found.has_value(); });
    return *found;
  }

  std::vector<std::string> labels;
};

TEST_F(SearchServiceTest, HistoryKeepsDistinctKeywordsNewestFiftyOldestFirst) {
  SearchService::saveSearchKeyword("coat");
  SearchService::saveSearchKeyword("Coat");
  SearchService::saveSearchKeyword("scarf");
  SearchService::saveSearchKeyword("coat");
  SearchService::saveSearchKeyword("");
  EXPECT_EQ(history(), (std::vector<std::string>{"coat", "Coat", "scarf"}));

  for (int i = 0; i < 51; ++i)
    SearchService::saveSearchKeyword("k" + std::to_string(i));
  const auto kept = history();
  ASSERT_EQ(kept.size(), 50u);
  EXPECT_EQ(kept.front(), "k1");
  EXPECT_EQ(kept.back(), "k50");

  // What is kept survives a restart: it is read back from the file.
  kit::UserDefaults reopened(tempDir() / "UserDefaults.json");
  EXPECT_EQ(reopened.stringArrayForKey(UserDefaultsKey::kItemSearchHistory), kept);
}

TEST_F(SearchServiceTest, HistoryOfTheWrongTypeIsReplaced) {
  kit::UserDefaults::standard().set(json{"coat", 3}, UserDefaultsKey::kItemSearchHistory);
  SearchService::saveSearchKeyword("coat");
  EXPECT_EQ(history(), std::vector<std::string>{"coat"});
}

TEST_F(SearchServiceTest, HomeSearchJoinsTheListsOfEveryObjectInOrder) {
  auto found = homeSearch({{"data",
                            {{{"items", {{{"item_id", "i1"}}, {{"item_id", "i2"}}}},
                              {"designer", {{{"designer_id", "d1"}}}},
                              {"tags", {{{"tag_id", "t1"}, {"label", "Wool"}}, {{"tag_id", ""}}}}},
                             {{"items", {{{"item_id", "i3"}}}},
                              {"categories", {{{"category_id", "k1"}}, {{"name", "no id"}}}},
                              {"tags", {{{"tag_id", "t2"}}}},
                              {"designer", "not a list"}}}}});

  EXPECT_EQ(found.items, (std::vector<std::string>{"i1", "i2", "i3"}));
  EXPECT_EQ(found.designers, std::vector<std::string>{"d1"});
  EXPECT_EQ(found.categories, std::vector<std::string>{"k1"});
  EXPECT_EQ(found.tags, (std::vector<std::string>{"t1", "t2"}));
  EXPECT_EQ(labels, std::vector<std::string>{""}) << "a tag without label";
  EXPECT_TRUE(found.success) << "results make a success without a status";
}

TEST_F(SearchServiceTest, HomeSearchStatusIsLowerCasedButNotTrimmed) {
  EXPECT_TRUE(homeSearch({{"status", "SUCCESS"}}).success);
  EXPECT_FALSE(homeSearch({{"status", " success"}}).success);
  auto single = homeSearch({{"status", "fail"}, {"data", {{"items", {{{"item_id", "i1"}}}}}}});
  EXPECT_TRUE(single.items.empty()) << "data must be a list";
  EXPECT_FALSE(single.success);
}

TEST_F(SearchServiceTest, CompleteSearchOffsets) {
  const json collections = {{"collections", {{{"designer_collection_id", "col1"}}}}};
  struct Case {
    const char* name;
    json reply;
    std::int64_t nextCollectionOffset, nextItemOffset;
    bool success;
  };
  const Case cases[] = {
      {"success with offsets",
       {{"status", "success"}, {"item_offset", 20}, {"collection_offset", 10}},
       10,
       20,
       true},
      {"success without offsets", {{"status", "Success"}}, 0, 0, true},
      {"offsets of other types",
       {{"status", "success"}, {"item_offset", "20"}, {"collection_offset", nullptr}},
       0,
       0,
       true},
      {"fail with offsets",
       {{"status", "fail"}, {"item_offset", 20}, {"collection_offset", 10}},
       0,
       0,
       false},
      {"fail with collections only", {{"status", "fail"}, {"data", {collections}}}, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto found = completeSearch(c.reply);
    EXPECT_EQ(found.nextCollectionOffset, c.nextCollectionOffset);
    EXPECT_EQ(found.nextItemOffset, c.nextItemOffset);
    EXPECT_EQ(found.success, c.success);
  }
  EXPECT_EQ(completeSearch({{"data", {collections}}}).collections,
            std::vector<std::string>{"col1"});
}

}  // namespace
