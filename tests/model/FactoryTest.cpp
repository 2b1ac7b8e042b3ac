/*
 * Checks the shared Factory cache of designers, users and gender category trees through its load
 * callbacks, add, addOrReplace, look-ups, trimming and forgetPeople. Every test reaches the cache
 * through Factory::shared(), so state carries across steps; StartsEmpty confirms a test begins
 * with nothing cached, and looping tests call kit::resetAll() to empty it between cases. The tests
 * expect merges to keep the first record seen for each identifier, in arrival order. Several tests
 * change a cached record's identifier in place to show that later merges and look-ups follow the
 * new value. Other tests observe the default NotificationCenter to count posts and follow-change
 * registrations.
 */
#include "src/model/Factory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace tavlin {
namespace {

class FactoryTest : public support::TestEnvironment {
 protected:
  // Gives each designer the username "user" followed by its identifier, so a username shows which
  // record of a merge survived.
  static std::vector<std::shared_ptr<Designer>> designers(std::initializer_list<const char*> ids) {
    std::vector<std::shared_ptr<Designer>> list;
    for (const char* id : ids)
      list.push_back(Designer::make(id, std::string("user") + id));
    return list;
  }
  template <class List>
  static std::vector<std::string> ids(const List& list) {
    std::vector<std::string> out;
    for (const auto& record : list)
      out.push_back(record->id);
    return out;
  }
  Factory& cache() { return Factory::shared(); }
};

TEST_F(FactoryTest, StartsEmpty) {
  EXPECT_TRUE(cache().designers().empty());
  EXPECT_TRUE(cache().users().empty());
  EXPECT_FALSE(cache().womenCategory);
  EXPECT_FALSE(cache().allDesignersAreFetched);
}

// From the page 3, 2, 4, 3, the cached 2 and the repeated second 3 are both skipped, leaving 1, 2,
// 3, 4.
TEST_F(FactoryTest, MergeSkipsCachedIdsAndKeepsOrder) {
  auto first = designers({"1", "2"});
  cache().allDesignersDidLoad(first);

  auto page = designers({"3", "2", "4", "3"});
  // Changing the incoming duplicate shows that it never overwrites the cached record of the same
  // identifier.
  page[1]->fullName = "changed";
  cache().allDesignersDidLoad(page);

  EXPECT_EQ(ids(cache().designers()), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(cache().designers()[1], first[1]);  // the cached record stays, unchanged
  EXPECT_EQ(cache().designers()[1]->fullName, std::nullopt);
  EXPECT_EQ(cache().designers()[2], page[0]);
  EXPECT_TRUE(cache().womenDesigners().empty());
}

TEST_F(FactoryTest, EveryDesignerLoadLogsAndPostsItsNotificationEvenWhenEmpty) {
  struct Case {
    // Pointers to member functions let one loop pair each load method with its own list getter and
    // notification.
    void (Factory::*load)(const std::vector<std::shared_ptr<Designer>>&);
    const std::vector<std::shared_ptr<Designer>>& (Factory::*list)() const;
    const char* name;
    const char* label;
  };
  const std::vector<Case> cases = {
      {&Factory::allDesignersDidLoad, &Factory::designers,
       NotificationName::designerListDidFinishLoading, "fetchAllDesigners()"},
      {&Factory::womenDesignersDidLoad, &Factory::womenDesigners,
       NotificationName::womenDesignerListDidFinishLoading, "fetchWomenDesigners()"},
      {&Factory::menDesignersDidLoad, &Factory::menDesigners,
       NotificationName::menDesignerListDidFinishLoading, "fetchMenDesigners()"},
  };
  for (const auto& c : cases) {
    clearLog();
    int posted = 0;
    // The observer is registered before both loads so each post is counted, and the handler checks
    // that no post carries an object or user info.
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        c.name, nullptr, [&](const kit::Notification& n) {
          EXPECT_FALSE(n.object);
          EXPECT_TRUE(n.userInfo.empty());
          ++posted;
        });
    (cache().*c.load)({});
    (cache().*c.load)(designers({"a", "a"}));
    // Each call posts once, including the call with an empty list.
    EXPECT_EQ(posted, 2) << c.name;
    // The two "a" records collapse into one.
    EXPECT_EQ(ids((cache().*c.list)()), std::vector<std::string>{"a"}) << c.name;
    // clearLog at the start of the case keeps earlier cases out of this count of two, one per
    // call.
    EXPECT_EQ(logged("Did finish loading designer", c.label), 2) << c.name;
    EXPECT_EQ(logEntries().back().level, kelbrin::Log::Level::trace);
  }
}

// Users keep the first of a repeated identifier (username "a", not "b"), and unlike designer loads
// they leave nothing in the log.
TEST_F(FactoryTest, UsersMergeQuietly) {
  cache().usersDidLoad({User::make("1", "a"), User::make("1", "b"), User::make("2", "c")});
  EXPECT_EQ(ids(cache().users()), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(cache().users()[0]->username, "a");
  EXPECT_TRUE(logEntries().empty());
}

TEST_F(FactoryTest, AddAndAddOrReplace) {
  cache().usersDidLoad({User::make("1", "a"), User::make("2", "b"), User::make("3", "c")});
  auto replacement = User::make("2", "new");
  // The record holding identifier 2 is swapped where it stands, so the order stays 1, 2, 3; an
  // identifier not yet held is appended.
  cache().addOrReplace(replacement);
  EXPECT_EQ(ids(cache().users()), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(cache().users()[1], replacement);
  cache().addOrReplace(User::make("4", "d"));
  EXPECT_EQ(ids(cache().users()), (std::vector<std::string>{"1", "2", "3", "4"}));

  auto kept = cache().users()[0];
  // add leaves an identifier that is already held alone: the count stays 4 and index 0 is still
  // the same object.
  cache().add(User::make("1", "other"));
  EXPECT_EQ(cache().users().size(), 4u);
  EXPECT_EQ(cache().users()[0], kept);

  // Designers have their own list: two adds of "d" keep one record, addOrReplace swaps it, and the
  // user count does not change.
  cache().add(Designer::make("d", "x"));
  cache().add(Designer::make("d", "y"));
  auto fresh = Designer::make("d", "z");
  cache().addOrReplace(fresh);
  EXPECT_EQ(cache().designers().size(), 1u);
  EXPECT_EQ(cache().designers()[0], fresh);
  EXPECT_EQ(cache().users().size(), 4u);
}

TEST_F(FactoryTest, LookupsPreferTheSignedInUser) {
  cache().usersDidLoad({User::make("1", "ann"), User::make("2", "bob")});
  cache().add(Designer::make("9", "dee"));
  EXPECT_EQ(cache().userWithID("2"), cache().users()[1]);
  EXPECT_EQ(cache().userWithUsername("ann"), cache().users()[0]);
  EXPECT_FALSE(cache().userWithID("9"));  // designers are not searched
  EXPECT_FALSE(cache().userWithUsername("dee"));

  // A signed-in user answers first: it wins the username "ann" over cached user 1, and it is found
  // by identifier 7 although it was never cached; identifier 1 still comes from the list.
  currentUser = User::make("7", "ann");
  EXPECT_EQ(cache().userWithUsername("ann"), currentUser);
  EXPECT_EQ(cache().userWithID("7"), currentUser);
  EXPECT_EQ(cache().userWithID("1"), cache().users()[0]);
}

// Each case is designers added, users added, designers left, users left. A list of 10 or more
// keeps its first half rounded down (12 to 6, 11 to 5, 10 to 5), while a list of 9 or fewer stays
// whole.
TEST_F(FactoryTest, MemoryWarningHalvesTheLongListsOnly) {
  struct Case {
    std::size_t designers, users, designersAfter, usersAfter;
  };
  for (const auto& c : std::vector<Case>{{9, 12, 9, 6}, {11, 10, 5, 5}, {0, 1, 0, 1}}) {
    // Empties the cache so each case's counts start from zero.
    kit::resetAll();
    for (std::size_t i = 0; i < c.designers; ++i) {
      cache().add(Designer::make("d" + std::to_string(i), ""));
    }
    for (std::size_t i = 0; i < c.users; ++i)
      cache().add(User::make("u" + std::to_string(i), ""));
    // The women list holds 10 records, enough to be halved, yet it is expected to stay whole.
    cache().womenDesignersDidLoad(designers({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    cache().trimForMemoryWarning();
    EXPECT_EQ(cache().designers().size(), c.designersAfter);
    EXPECT_EQ(cache().users().size(), c.usersAfter);
    EXPECT_EQ(cache().womenDesigners().size(), 10u);
  }
  // A record cut away can enter again; one kept cannot.
  kit::resetAll();
  // Twelve users trim to u0 through u5, so the merge then appends u6, which was cut, and skips u0,
  // which was kept.
  for (int i = 0; i < 12; ++i)
    cache().add(User::make("u" + std::to_string(i), ""));
  cache().trimForMemoryWarning();
  cache().usersDidLoad({User::make("u6", ""), User::make("u0", "")});
  EXPECT_EQ(ids(cache().users()),
            (std::vector<std::string>{"u0", "u1", "u2", "u3", "u4", "u5", "u6"}));
}

TEST_F(FactoryTest, RecordWhoseIdChangedInPlaceIsFoundByItsNewIdOnly) {
  auto user = User::make("1", "a");
  cache().usersDidLoad({User::make("0", "z"), user});
  // update copies identifier 2 into the cached object, changing it from 1 without a call to the
  // cache.
  user->update(*User::make("2", "a"));
  EXPECT_EQ(cache().userWithID("2"), user);
  EXPECT_FALSE(cache().userWithID("1"));

  // Its new identifier is cached: merges skip it, add skips it, addOrReplace replaces it there.
  cache().usersDidLoad({User::make("2", "b")});
  // Neither the merged nor the added "2" is appended, because the changed record now holds that
  // identifier.
  cache().add(User::make("2", "c"));
  EXPECT_EQ(ids(cache().users()), (std::vector<std::string>{"0", "2"}));
  auto replacement = User::make("2", "d");
  cache().addOrReplace(replacement);
  EXPECT_EQ(ids(cache().users()), (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(cache().users()[1], replacement);
  // Its old identifier is free again.
  cache().add(User::make("1", "e"));
  // Identifier 1 enters as a new record at the end.
  EXPECT_EQ(ids(cache().users()), (std::vector<std::string>{"0", "2", "1"}));
}

// After "a" is renamed "z", the page's "a" counts as new and lands at index 3; with the thousand
// further records that makes 3 + 1 + 1000 = 1004.
TEST_F(FactoryTest, RecordRenamedByAssignmentFreesItsOldIdWithinALargeMerge) {
  auto small = designers({"a", "b", "c"});
  cache().allDesignersDidLoad(small);
  small[0]->id = "z";  // a plain assignment: the index learns of it all the same
  std::vector<std::shared_ptr<Designer>> page{Designer::make("a", "again")};
  for (int i = 0; i < 1000; ++i)
    page.push_back(Designer::make("n" + std::to_string(i), ""));
  cache().allDesignersDidLoad(page);
  ASSERT_EQ(cache().designers().size(), 1004u);
  EXPECT_EQ(cache().designers()[3]->username, "again");
  EXPECT_EQ(cache().designers()[1003]->id, "n999");
}

// However a cached record's identifier is written (an assignment, another record's identifier,
// update(), a reply read into it), the cache sees the change at once: a later merge of that
// identifier adds no second record, and a look-up answers the first record holding it.
TEST_F(FactoryTest, AnIdentifierWrittenInPlaceIsSeenByTheNextMergeAndLookup) {
  // Each entry turns the cached identifier "a" into "b" by a different route, and the loop checks
  // all of them the same way.
  const std::vector<std::pair<const char*, std::function<void(User&)>>> writes{
      {"assignment", [](User& user) { user.id = "b"; }},
      {"another record's identifier", [](User& user) { user.id = User::make("b", "")->id; }},
      {"update", [](User& user) { user.update(*User::make("b", "first")); }},
  };
  for (const auto& [how, write] : writes) {
    kit::resetAll();
    auto first = User::make("a", "first");
    cache().usersDidLoad({first, User::make("x", "other")});
    write(*first);
    // Trace: "b" is held by the changed record and is skipped, while "a" is free again and is
    // appended, giving b, x, a.
    cache().usersDidLoad({User::make("b", "loaded"), User::make("a", "again")});
    EXPECT_EQ(ids(cache().users()), (std::vector<std::string>{"b", "x", "a"})) << how;
    // Look-up by "b" finds the changed record, and look-up by "a" finds the newly appended one,
    // whose username is "again".
    EXPECT_EQ(cache().userWithID("b"), first) << how;
    ASSERT_TRUE(cache().userWithID("a")) << how;
    EXPECT_EQ(cache().userWithID("a")->username, "again") << how;
  }

  // A designer reply read into a cached record gives it the reply's identifier.
  kit::resetAll();
  auto designer = Designer::make("a", "first");
  cache().allDesignersDidLoad({designer, Designer::make("x", "other")});
  // Reading a reply sets the designer's identifier to "b" from "designer_id".
  designer->parse(nlohmann::json{{"designer_id", "b"}});
  cache().allDesignersDidLoad(designers({"b", "a"}));
  EXPECT_EQ(ids(cache().designers()), (std::vector<std::string>{"b", "x", "a"}));
  auto replacement = Designer::make("b", "replacement");
  // addOrReplace finds "b" at index 0, the record that was read into, and swaps it without growing
  // the list.
  cache().addOrReplace(replacement);
  EXPECT_EQ(cache().designers()[0], replacement);
  EXPECT_EQ(cache().designers().size(), 3u);
}

TEST_F(FactoryTest, ForgettingPeopleKeepsTheTreesAndTheAllDesignersFlag) {
  cache().allDesignersAreFetched = true;
  cache().womenCategoryDidLoad(std::make_shared<GenderItemCategory>("women"));
  cache().allDesignersDidLoad(designers({"1", "2"}));
  cache().usersDidLoad({User::make("u", "")});
  // After forgetPeople, "2" and "1" are accepted again in the new order, so the identifiers are
  // dropped along with the records. The tree and the flag survive.
  cache().forgetPeople();
  EXPECT_TRUE(cache().designers().empty());
  EXPECT_TRUE(cache().users().empty());
  EXPECT_TRUE(cache().womenCategory);
  EXPECT_TRUE(cache().allDesignersAreFetched) << "stays true once set";
  cache().allDesignersDidLoad(designers({"2", "1"}));
  EXPECT_EQ(ids(cache().designers()), (std::vector<std::string>{"2", "1"}));
}

TEST_F(FactoryTest, LoadsOfEverySizeMatchAPlainFirstMatchList) {
  // Loads of many sizes, each with repeats within itself and of what is cached, some merged one
  // record at a time: the index grows through many table sizes and its probes wrap round the end.
  std::mt19937 random(7);
  // expected applies the rule under test: each identifier once, in the order of its first
  // appearance across all loads. The fixed seed makes every run draw the same identifiers.
  std::vector<std::string> expected;
  std::set<std::string> seen;
  for (const std::size_t size : {1, 3, 17, 40, 250, 999, 5, 4000}) {
    std::vector<std::shared_ptr<User>> list;
    for (std::size_t i = 0; i < size; ++i) {
      // Identifiers fall in 0 to 5999, so the "6000" looked up at the end is surely absent; 5315
      // draws over 6000 values repeat both within a load and against the cache.
      const std::string id = std::to_string(random() % 6000);
      list.push_back(User::make(id, "name" + id));
      if (seen.insert(id).second)
        expected.push_back(id);
    }
    // The load of 5 goes through add one record at a time instead of a merge.
    if (size == 5) {
      for (auto& record : list)
        cache().add(std::move(record));
    } else {
      cache().usersDidLoad(std::move(list));
    }
    ASSERT_EQ(ids(cache().users()), expected) << "after a load of " << size;
  }
  // Each identifier must lead to the first record made with it, whose username is "name" plus the
  // identifier.
  for (const std::string& id : expected) {
    const auto found = cache().userWithID(id);
    ASSERT_TRUE(found) << id;
    EXPECT_EQ(found->username, "name" + id);
  }
  EXPECT_FALSE(cache().userWithID("6000"));
}

TEST_F(FactoryTest, RecordTakingACachedIdInPlaceLeavesTheFirstMatchInCharge) {
  // The changed record stands before or after the one whose identifier it takes; either way the
  // first of the two answers, and the identifier it gave up can enter again.
  struct Case {
    std::size_t changed;
    std::vector<std::string> idsAfter, usernamesAfter;
  };
  // Case 0: record "1" becomes "2" with username "x", so the list reads 2, 2, 3; addOrReplace
  // swaps index 0 for "y", and the merge of 2, 1, 3 appends only the freed "1". Case 2: record "3"
  // becomes a second "2" with "x"; index 1 is swapped for "y", the changed record keeps "x", and
  // only the freed "3" is appended.
  for (const auto& c : std::vector<Case>{
           {0, {"2", "2", "3", "1"}, {"y", "user2", "user3", "user1"}},
           {2, {"1", "2", "2", "3"}, {"user1", "y", "x", "user3"}},
       }) {
    kit::resetAll();
    auto loaded = designers({"1", "2", "3"});
    cache().allDesignersDidLoad(loaded);
    loaded[c.changed]->update(*Designer::make("2", "x"));

    cache().addOrReplace(Designer::make("2", "y"));
    cache().allDesignersDidLoad(designers({"2", "1", "3"}));
    EXPECT_EQ(ids(cache().designers()), c.idsAfter) << c.changed;
    std::vector<std::string> usernames;
    for (const auto& designer : cache().designers())
      usernames.push_back(designer->username);
    EXPECT_EQ(usernames, c.usernamesAfter) << c.changed;
  }
}

TEST_F(FactoryTest, CategoryLoadsReplaceTheTreeAlsoWithNone) {
  auto tree = GenderItemCategory::make({{"category_id", "w"}}, "Women");
  cache().womenCategoryDidLoad(tree);
  cache().menCategoryDidLoad(GenderItemCategory::make({{"category_id", "m"}}, "Men"));
  // The cache holds the very tree object that was passed in.
  EXPECT_EQ(cache().womenCategory, tree);
  cache().womenCategoryDidLoad(nullptr);  // a failed or timed-out load
  EXPECT_FALSE(cache().womenCategory);
  EXPECT_TRUE(cache().menCategory);
}

// A list that is mostly cached already (every later opening of the main screen): the cached
// records stay in charge, the duplicates handed over are released with their registrations, and
// a follow change reaches every designer still alive exactly as before, those the caller kept too.
TEST_F(FactoryTest, MergingACachedListDropsItsDuplicatesAndTheirRegistrations) {
  // Counts the observers registered for follow changes; the expectations below equal one per live
  // designer.
  const auto countHearing = [] {
    return kit::NotificationCenter::defaultCenter().observerCount(
        NotificationName::didUpdateFollowDesigner);
  };
  const auto list = [](int from, int to) {
    std::vector<std::shared_ptr<Designer>> made;
    for (int i = from; i < to; ++i)
      made.push_back(Designer::make("d" + std::to_string(i), "first"));
    return made;
  };
  // Caches d0 through d2999; before keeps those objects so their identity can be checked after the
  // merge.
  cache().allDesignersDidLoad(list(0, 3000));
  const std::vector<std::shared_ptr<Designer>> before = cache().designers();

  auto again = list(0, 3000);
  for (auto& designer : again)
    designer->username = "again";
  // The new designer goes in at position 1000 and a null entry at the end, making 3002 entries;
  // the null is skipped, so the cache reaches 3001.
  again.insert(again.begin() + 1000, Designer::make("new", "new"));
  again.push_back(nullptr);
  // Weak pointers watch every record handed over without keeping any of them alive.
  std::vector<std::weak_ptr<Designer>> handedOver(again.begin(), again.end());
  // The buffer address is taken before the merge to check that it does not move.
  const auto* array = cache().designers().data();
  cache().allDesignersDidLoad(std::move(again));
  ASSERT_EQ(cache().designers().size(), 3001u);
  // Room is made as records are added, not for the whole list: the cached ones stay in place.
  EXPECT_EQ(cache().designers().data(), array);
  // The 3000 cached objects stay first and unchanged, and the new designer lands at index 3000,
  // not at its position 1000 in the list.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), cache().designers().begin()));
  EXPECT_EQ(cache().designers()[3000]->id, "new");
  // The duplicates stop hearing at once, on this thread; their memory goes on the background
  // queue.
  EXPECT_EQ(countHearing(), 3001u);
  // Once the background queue drains, only the new designer is alive: the 3000 duplicates were
  // released, and the null entry never owned anything.
  kit::BackgroundQueue::shared().waitUntilIdle();
  EXPECT_EQ(std::count_if(handedOver.begin(), handedOver.end(),
                          [](const auto& designer) { return !designer.expired(); }),
            1);

  // Passed as an lvalue, the list stays the caller's: its records live on and keep hearing.
  auto kept = list(2500, 3500);
  cache().allDesignersDidLoad(kept);
  EXPECT_EQ(cache().designers().size(), 3501u);
  // The count is the 3501 cached records plus the 500 duplicates the caller still holds, which
  // keep their registrations.
  EXPECT_EQ(countHearing(), 3501u + 500u);

  // The follow change for d2999 reaches both the cached d2999 and the caller's copy kept[499], but
  // not d2998.
  auto posted = Designer::make("d2999", "");
  posted->isFollowing = true;
  kit::NotificationCenter::defaultCenter().post(NotificationName::didUpdateFollowDesigner, nullptr,
                                                {{UserInfoKey::kDesigner, posted}});
  EXPECT_TRUE(cache().designers()[2999]->isFollowing);
  EXPECT_TRUE(kept[499]->isFollowing);
  EXPECT_FALSE(cache().designers()[2998]->isFollowing);
}

// Follow changes are matched by identifier: only the designer with identifier 2 takes the posted
// isFollowing.
TEST_F(FactoryTest, CachedDesignersStillHearFollowChanges) {
  cache().allDesignersDidLoad(designers({"1", "2"}));
  auto posted = Designer::make("2", "");
  posted->isFollowing = true;
  kit::NotificationCenter::defaultCenter().post(NotificationName::didUpdateFollowDesigner, nullptr,
                                                {{UserInfoKey::kDesigner, posted}});
  EXPECT_FALSE(cache().designers()[0]->isFollowing);
  EXPECT_TRUE(cache().designers()[1]->isFollowing);
}

}  // namespace
}  // namespace tavlin
