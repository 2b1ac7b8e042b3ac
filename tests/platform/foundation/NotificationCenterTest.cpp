#include "platform/foundation/NotificationCenter.hpp"

#include "platform/foundation/Resets.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::Notification;
using kit::NotificationCenter;

class Person : public kit::Object {
 public:
  explicit Person(std::string id) : id(std::move(id)) {}
  std::string id;
};
class Artist : public Person {
 public:
  using Person::Person;
};

// An observer that owns its registration, as screens and records do.
class Screen : public kit::Object {
 public:
  Screen(std::string name, std::vector<std::string>& log) {
    token_ = NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this, &log](const Notification& n) { log.push_back(n.name + " seen"); });
  }
  kit::ObserverToken token_;
};

class NotificationCenterTest : public support::TestEnvironment {
 protected:
  NotificationCenter& center() { return NotificationCenter::defaultCenter(); }
};

TEST_F(NotificationCenterTest, DeliversByNameAndObjectInRegistrationOrderWhilePosting) {
  auto post = std::make_shared<Person>("p1");
  auto other = std::make_shared<Person>("p2");
  std::vector<std::string> calls;
  auto any = center().addObserver("didUpdatePost", nullptr, [&](const Notification& n) {
    calls.push_back("any:" + n.objectAs<Person>()->id);
  });
  auto onlyP1 = center().addObserver("didUpdatePost", post, [&](const Notification& n) {
    calls.push_back("p1:" + n.objectAs<Person>()->id);
  });
  auto elsewhere = center().addObserver("didDeletePost", nullptr,
                                        [&](const Notification&) { calls.push_back("delete"); });

  center().post("didUpdatePost", post);
  EXPECT_EQ(calls, (std::vector<std::string>{"any:p1", "p1:p1"}));
  calls.clear();
  center().post("didUpdatePost", other);
  center().post("unobserved");
  EXPECT_EQ(calls, (std::vector<std::string>{"any:p2"}));
}

TEST_F(NotificationCenterTest, UserInfoCarriesRecordsAndTexts) {
  std::shared_ptr<Artist> artist = std::make_shared<Artist>("a1");
  std::optional<Notification> received;
  auto token =
      center().addObserver("follow", nullptr, [&](const Notification& n) { received = n; });
  center().post("follow", nullptr,
                {{"kDesigner", artist},
                 {"kUser", std::shared_ptr<kit::Object>(artist)},
                 {"kVoteID", std::string("v9")},
                 {"kFolioID", "f3"},
                 {"kNumber", 7}});
  ASSERT_TRUE(received);
  EXPECT_EQ(received->userInfoObject<Artist>("kDesigner"), artist);
  EXPECT_EQ(received->userInfoObject<Person>("kUser"), artist);  // stored as the root: base reads
  EXPECT_EQ(received->userInfoObject<Artist>("kUser"), artist);
  EXPECT_EQ(received->userInfoObject<Screen>("kUser"), nullptr);  // wrong type
  EXPECT_EQ(received->userInfoObject<Person>("kVoteID"), nullptr);
  EXPECT_EQ(received->userInfoObject<Person>("absent"), nullptr);
  EXPECT_EQ(received->userInfoString("kVoteID"), "v9");
  EXPECT_EQ(received->userInfoString("kFolioID"), "f3");
  EXPECT_EQ(received->userInfoString("kNumber"), std::nullopt);
  EXPECT_EQ(received->userInfoString("kDesigner"), std::nullopt);
  EXPECT_EQ(received->object, nullptr);
}

TEST_F(NotificationCenterTest, TokenRemovesItsRegistrationWhenReleasedOrRemoved) {
  std::vector<std::string> log;
  auto screen = std::make_shared<Screen>("ping", log);
  int direct = 0;
  auto token = center().addObserver("ping", nullptr, [&](const Notification&) { ++direct; });
  center().post("ping");
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(direct, 1);

  screen.reset();  // its token goes with it
  center().removeObserver(token);
  EXPECT_FALSE(token);
  center().post("ping");
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(direct, 1);
  EXPECT_EQ(center().observerCount("ping"), 0u);

  // A moved token keeps the registration; a token left to die removes it.
  kit::ObserverToken kept;
  {
    auto temporary = center().addObserver("ping", nullptr, [&](const Notification&) { ++direct; });
    kept = std::move(temporary);
  }
  center().post("ping");
  EXPECT_EQ(direct, 2);
}

TEST_F(NotificationCenterTest, WeakObserverRegistrationEndsWithTheObserver) {
  auto person = std::make_shared<Person>("me");
  std::vector<std::string> seen;
  const kit::ObserverId id = center().addObserver<Person>(
      person, "follow", nullptr, [&](Person& p, const Notification&) { seen.push_back(p.id); });
  auto second = std::make_shared<Person>("second");
  const kit::ObserverId secondId = center().addObserver<Person>(
      second, "follow", nullptr, [&](Person& p, const Notification&) { seen.push_back(p.id); });
  center().post("follow");
  EXPECT_EQ(seen, (std::vector<std::string>{"me", "second"}));

  std::weak_ptr<Person> watch = person;
  person.reset();
  EXPECT_TRUE(watch.expired()) << "the centre must not keep an observer alive";
  center().removeObserver(secondId);
  center().removeObserver(id);  // already gone: ignored
  center().post("follow");
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(center().observerCount("follow"), 0u);
}

TEST_F(NotificationCenterTest, ObjectFilterIsHeldWeaklyAndMatchesNothingOnceReleased) {
  auto table = std::make_shared<Person>("table");
  int calls = 0;
  auto token =
      center().addObserver("tableViewDidAppear", table, [&](const Notification&) { ++calls; });
  std::weak_ptr<Person> watch = table;
  table.reset();
  EXPECT_TRUE(watch.expired());
  // A new object may land at the same address; it must not match the old filter.
  for (int i = 0; i < 8; ++i)
    center().post("tableViewDidAppear", std::make_shared<Person>("new"));
  EXPECT_EQ(calls, 0);
}

TEST_F(NotificationCenterTest, ObserversAddedOrRemovedDuringAPostDoNotDisturbIt) {
  std::vector<std::string> calls;
  std::vector<std::string> screenLog;
  kit::ObserverToken self, victim, late, nested;
  std::shared_ptr<Screen> screen;
  self = center().addObserver("go", nullptr, [&](const Notification&) {
    calls.push_back("self");
    self.remove();  // removes itself while running
    victim.remove();
    screen.reset();  // releases a later observer and its token during delivery
    late =
        center().addObserver("go", nullptr, [&](const Notification&) { calls.push_back("late"); });
    center().post("nested");
  });
  screen = std::make_shared<Screen>("go", screenLog);  // released before its turn comes
  victim =
      center().addObserver("go", nullptr, [&](const Notification&) { calls.push_back("victim"); });
  nested = center().addObserver("nested", nullptr,
                                [&](const Notification&) { calls.push_back("nested"); });
  auto last =
      center().addObserver("go", nullptr, [&](const Notification&) { calls.push_back("last"); });

  center().post("go");
  EXPECT_TRUE(screenLog.empty());
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "nested", "last"}));
  calls.clear();
  center().post("go");
  EXPECT_EQ(calls, (std::vector<std::string>{"last", "late"}));
}

TEST_F(NotificationCenterTest, WeakObserverStaysAliveForItsCallEvenWhenItsOwnerLetsGo) {
  auto person = std::make_shared<Person>("me");
  std::string seen;
  center().addObserver<Person>(person, "bye", nullptr, [&](Person& p, const Notification&) {
    person.reset();  // the last outside reference goes
    seen = p.id;     // still valid during the call
  });
  center().post("bye");
  EXPECT_EQ(seen, "me");
  EXPECT_EQ(center().observerCount("bye"), 0u);
}

TEST_F(NotificationCenterTest, ResetDropsEveryRegistration) {
  int calls = 0;
  auto token = center().addObserver("x", nullptr, [&](const Notification&) { ++calls; });
  kit::resetAll();
  center().post("x");
  EXPECT_EQ(calls, 0);
  token.remove();  // a token from before the reset is harmless
  auto fresh = center().addObserver("x", nullptr, [&](const Notification&) { ++calls; });
  center().post("x");
  EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, ManyRemovalsKeepTheRestDeliveredInOrder) {
  // Records going away by the thousand remove their registrations in any order, between new
  // registrations and posts; what stays is delivered once each, in registration order.
  std::vector<int> calls;
  std::vector<kit::ObserverToken> tokens;
  const auto addOne = [&](int number) {
    tokens.push_back(
        center().addObserver("didUpdateFollowDesigner", nullptr,
                             [&calls, number](const Notification&) { calls.push_back(number); }));
  };
  for (int number = 0; number < 300; ++number)
    addOne(number);
  for (int number = 0; number < 150; ++number)
    tokens[number].remove();  // the oldest first, as a list is emptied
  for (int number = 299; number >= 250; number -= 2)
    tokens[number].remove();  // some of the newest, last first
  tokens[150].remove();
  tokens[150].remove();  // twice is once
  addOne(300);
  center().post("didUpdateFollowDesigner");

  std::vector<int> expected;
  for (int number = 151; number <= 300; ++number) {
    if (number < 250 || number == 300 || number % 2 == 0)
      expected.push_back(number);
  }
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(center().observerCount("didUpdateFollowDesigner"), expected.size());

  calls.clear();
  tokens.clear();  // every token releases its registration
  center().post("didUpdateFollowDesigner");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(center().observerCount("didUpdateFollowDesigner"), 0u);
}

TEST_F(NotificationCenterTest, RemovedBlocksGoAtOnceAndExpiredObserversLeaveTheOrderIntact) {
  // A removed registration lets go of its block (and what it captured) at once, not at the next
  // sweep; observers that expire among tokens are swept without disturbing the places of the
  // rest, so tokens removed after a sweep moved them still end their own registrations.
  auto captured = std::make_shared<int>(7);
  const std::weak_ptr<int> watch = captured;
  auto holder = center().addObserver("gone", nullptr, [captured](const Notification&) {});
  captured.reset();
  holder.remove();
  EXPECT_TRUE(watch.expired());

  std::vector<int> calls;
  std::vector<kit::ObserverToken> tokens;
  std::vector<std::shared_ptr<Person>> people;
  for (int number = 0; number < 120; ++number) {
    if (number % 3 == 0) {
      people.push_back(std::make_shared<Person>(std::to_string(number)));
      center().addObserver<Person>(
          people.back(), "tick", nullptr,
          [&calls, number](Person&, const Notification&) { calls.push_back(number); });
    } else {
      tokens.push_back(center().addObserver(
          "tick", nullptr, [&calls, number](const Notification&) { calls.push_back(number); }));
    }
  }
  people.erase(people.begin(), people.begin() + 20);  // observers 0, 3, ..., 57 go
  center().post("tick");                              // sees them gone and sweeps
  for (std::size_t i = 0; i < tokens.size(); i += 2)
    tokens[i].remove();  // 1, 4, 7, ...: each moved by the sweep

  calls.clear();
  center().post("tick");
  std::vector<int> expected;
  for (int number = 0; number < 120; ++number) {
    if (number % 3 == 0 ? number >= 60 : number % 3 == 2)
      expected.push_back(number);
  }
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(center().observerCount("tick"), expected.size());
}

}  // namespace
