// The contest, its leaderboard entries and its past winners.
#include "src/model/Contest.hpp"

#include <gtest/gtest.h>

#include "src/model/Contester.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/PastContestWinner.hpp"
#include "tests/support/TestEnvironment.hpp"

using nlohmann::json;

namespace tavlin {
namespace {

// The fixture adds nothing to the shared environment, whose clearLog and logged helpers let each
// case count the warnings that parsing emits.
class ContestTest : public support::TestEnvironment {};

TEST_F(ContestTest, IdentifierRules) {
  struct Case {
    const char* object;
    std::optional<std::string> id;
  };
  // The identifier is accepted only as JSON text, empty text included. A number, or the key
  // contest_id in place of id, refuses the whole contest.
  const Case cases[] = {
      {R"({"id":"c1"})", "c1"},
      {R"({"id":""})", ""},
      {R"({"id":3})", std::nullopt},
      {R"({"contest_id":"c1"})", std::nullopt},
  };
  for (const auto& c : cases) {
    clearLog();
    auto contest = Contest::parse(json::parse(c.object));
    // A refused parse is mapped to nullopt, so one comparison checks both acceptance and the
    // identifier.
    EXPECT_EQ(contest ? std::optional(contest->id) : std::nullopt, c.id) << c.object;
    // Exactly one "contest id is nil" warning is expected per refusal and none otherwise. clearLog
    // at the top of each pass keeps the counts from adding up across cases.
    EXPECT_EQ(logged("contest id is nil", "parse(with:)"), c.id ? 0 : 1) << c.object;
  }
}

TEST_F(ContestTest, ActiveFlagAndCreationTime) {
  struct Case {
    const char* fields;
    bool isActive;
    std::optional<double> created;
  };
  // isActive is false for status "0", 0 or "active", and true when status is missing, " 1\n" or
  // 1.5. created_timestamp wins over createdt when it holds text, but an object or null there
  // leaves the time unset even with createdt present.
  const Case cases[] = {
      {R"({})", true, std::nullopt},
      {R"({"status":"0"})", false, std::nullopt},
      {R"({"status":0})", false, std::nullopt},
      {R"({"status":" 1\n"})", true, std::nullopt},
      {R"({"status":"active"})", false, std::nullopt},
      {R"({"status":1.5})", true, std::nullopt},
      {R"({"created_timestamp":{"t":1},"createdt":5})", true, std::nullopt},
      {R"({"created_timestamp":null,"createdt":5})", true, std::nullopt},
      {R"({"createdt":5})", true, 5.0},
      {R"({"createdt":"5.5"})", true, 5.5},
      {R"({"created_timestamp":"7","createdt":5})", true, 7.0},
  };
  for (const auto& c : cases) {
    json object = json::parse(c.fields);
    // The id is added so that every case passes the identifier rule and only the fields under test
    // vary.
    object["id"] = "c1";
    auto contest = Contest::parse(object);
    ASSERT_TRUE(contest);
    EXPECT_EQ(contest->isActive, c.isActive) << c.fields;
    EXPECT_EQ(contest->createdTimestamp, c.created) << c.fields;
  }
}

TEST_F(ContestTest, TextFields) {
  auto contest = Contest::parse(json::parse(
      R"({"id":"c1","title":"Denim week","description":"d","image":"i","start_date":"1 May",
          "end_date":"8 May","prize":"A coat"})"));
  ASSERT_TRUE(contest);
  EXPECT_EQ(contest->title, "Denim week");
  EXPECT_EQ(contest->info, "d");
  EXPECT_EQ(contest->imageULR, "i");
  EXPECT_EQ(contest->startDate, "1 May");
  EXPECT_EQ(contest->endDate, "8 May");
  EXPECT_EQ(contest->prize, "A coat");
}

TEST_F(ContestTest, LeaderboardEntries) {
  struct Case {
    const char* object;
    const char* warning;  // null: accepted
  };
  // An entry needs both contest_id and username as text, with empty text accepted. A missing
  // username or a numeric one gives the username warning.
  const Case refusals[] = {
      {R"({"contest_id":"c1","username":"ana"})", nullptr},
      {R"({"contest_id":"","username":""})", nullptr},
      {R"({"contest_id":"c1"})", "username is nil..."},
      {R"({"contest_id":"c1","username":7})", "username is nil..."},
      {R"({"username":"ana"})", "contest id is nil..."},
  };
  for (const auto& c : refusals) {
    clearLog();
    auto entry = Contester::parse(json::parse(c.object));
    // An entry exists exactly when no warning is expected, and each refusal must log its warning
    // exactly once.
    EXPECT_EQ(entry != nullptr, c.warning == nullptr) << c.object;
    if (c.warning) {
      EXPECT_EQ(logged(c.warning, "parse(with:)"), 1) << c.object;
    }
  }

  struct Field {
    const char* fields;
    std::int64_t dazzoCount;
    bool isWinner;
  };
  // total_dazzo takes digits as text or as a number, while empty or space-led text gives 0.
  // is_winner is true only for the text "1", even with spaces around it; the number 1 gives false.
  const Field fields[] = {
      {R"({"total_dazzo":"12"})", 12, false}, {R"({"total_dazzo":12})", 12, false},
      {R"({"total_dazzo":""})", 0, false},    {R"({"total_dazzo":" 12"})", 0, false},
      {R"({"is_winner":1})", 0, false},       {R"({"is_winner":"1"})", 0, true},
      {R"({"is_winner":" 1 "})", 0, true},    {R"({"is_winner":"0"})", 0, false},
  };
  for (const auto& f : fields) {
    json object = json::parse(f.fields);
    // update merges in the fixed identity fields so every case parses, and name and profile_pic
    // are checked on each pass.
    object.update(
        {{"contest_id", "c1"}, {"username", "ana"}, {"name", "Ana"}, {"profile_pic", "p"}});
    auto entry = Contester::parse(object);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->dazzoCount, f.dazzoCount) << f.fields;
    EXPECT_EQ(entry->isWinner, f.isWinner) << f.fields;
    EXPECT_EQ(entry->name, "Ana");
    EXPECT_EQ(entry->profileImageURL, "p");
  }
}

TEST_F(ContestTest, PastWinners) {
  auto full = PastContestWinner::parse(json::parse(
      R"({"Contest":{"title":"Denim week"},"Winner":{"username":"ana"},
          "Folio":{"folio_id":"f1","items":[{"item_id":"a"},{"item_id":"b"}]}})"));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->contestTitle, "Denim week");
  EXPECT_EQ(full->winnerUsername, "ana");
  EXPECT_FALSE(full->winnerName);
  ASSERT_TRUE(full->folio);
  EXPECT_EQ(full->folio->clothItems.size(), 2u);

  // A Winner given as text rather than an object yields no username. A Folio with no items is
  // refused, leaving folio empty while the record itself is still created.
  auto empty = PastContestWinner::parse(json::parse(R"({"Folio":{"folio_id":"f1"},"Winner":"x"})"));
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->contestTitle);
  EXPECT_FALSE(empty->winnerUsername);
  EXPECT_FALSE(empty->folio);  // refused lookbook

  // A later object without "Winner" leaves the winner as it was.
  full->update(json::parse(R"({"Contest":{"title":5}})"));
  // The title 5 is not text, so the earlier title is cleared rather than kept.
  EXPECT_FALSE(full->contestTitle);
  EXPECT_EQ(full->winnerUsername, "ana");
}

}  // namespace
}  // namespace tavlin
