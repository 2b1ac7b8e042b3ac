/*
 * Checks the three relative-time formatters of AppUtil against a table of ages in seconds, and the
 * first-use flags that are read from stored defaults. Each case subtracts its age from a single
 * reading of kit::Date::now(), so all three styles see the same timestamp. Ages of eight days or
 * more expect a two-digit date instead of a count.
 */
#include <regex>
#include <string>

#include "platform/foundation/MainQueue.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/AppUtil.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using tavlin::AppUtil;

class RelativeTimeTest : public support::TestEnvironment {};

TEST_F(RelativeTimeTest, CutOffsOfTheThreeStyles) {
  struct Case {
    double secondsAgo;
    const char* shortText;
    const char* longText;
    const char* compactText;
  };
  // The rows test each boundary from both sides: 59.9 is still just now while 60 is one minute,
  // 3599 is 59 minutes while 3600 is one hour, and 604799 is six days while 604800 is a week.
  // 90000 seconds is 25 hours, so it reads as one day.
  const Case cases[] = {
      {0, "JUST NOW", "JUST NOW", "now"},        {59.9, "JUST NOW", "JUST NOW", "now"},
      {60, "1 MIN", "1 MINUTE AGO", "1m"},       {150, "2 MIN", "2 MINUTES AGO", "2m"},
      {-90, "1 MIN", "1 MINUTE AGO", "1m"},  // in the future: the same distance counts
      {3599, "59 MIN", "59 MINUTES AGO", "59m"}, {3600, "1 HR", "1 HOUR AGO", "1h"},
      {7200, "2 HR", "2 HOURS AGO", "2h"},       {86399, "23 HR", "23 HOURS AGO", "23h"},
      {90000, "1 DAY", "1 DAY AGO", "1d"},       {172800, "2 DAYS", "2 DAYS AGO", "2d"},
      {604799, "6 DAYS", "6 DAYS AGO", "6d"},    {604800, "1 WEEk", "1 WEEk AGO", "1w"},
      {648000, "1 WEEk", "1 WEEk AGO", "1w"},    {691199, "1 WEEk", "1 WEEk AGO", "1w"},
  };
  const double now = kit::Date::now();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAgo);
    EXPECT_EQ(AppUtil::relativeTimeText(now - c.secondsAgo), c.shortText);
    EXPECT_EQ(AppUtil::longRelativeTimeText(now - c.secondsAgo), c.longText);
    EXPECT_EQ(AppUtil::compactRelativeTimeText(now - c.secondsAgo), c.compactText);
  }
}

TEST_F(RelativeTimeTest, EightDaysAndOlderShowTheDate) {
  const double now = kit::Date::now();
  // 691200 seconds is exactly eight days, the first age after the week row of 691199. The negative
  // age checks that a date eight days ahead is formatted the same way as one eight days back.
  for (double ago : {691200.0, 864000.0, -864000.0}) {
    SCOPED_TRACE(ago);
    const auto shortText = AppUtil::relativeTimeText(now - ago);
    const auto compactText = AppUtil::compactRelativeTimeText(now - ago);
    EXPECT_TRUE(std::regex_match(shortText, std::regex(R"(\d\d/\d\d)"))) << shortText;
    EXPECT_EQ(compactText, shortText);
    const auto longText = AppUtil::longRelativeTimeText(now - ago);
    EXPECT_TRUE(std::regex_match(longText, std::regex(R"([^a-z]+ \d\d)"))) << longText;
  }
}

TEST_F(RelativeTimeTest, FirstUseFlagsReadTrueUntilFalseIsStored) {
  namespace Key = tavlin::UserDefaultsKey;
  struct Flag {
    const char* key;
    bool (*read)();
  };
  const Flag flags[] = {
      {Key::kShouldShowSwipeHintOverlay, &AppUtil::shouldShowSwipeHintOverlay},
      {Key::kShouldShowAnimationForGridButton, &AppUtil::shouldShowAnimationForGridButton},
      {Key::kShouldShowNewVrellJourney, &AppUtil::shouldShowNewVrellJourney},
  };
  for (const auto& flag : flags) {
    SCOPED_TRACE(flag.key);
    // The first read expects true with no value written by this test. The two writes then check
    // that the reader follows whichever value was stored last.
    EXPECT_TRUE(flag.read());
    tavlin::defaults().set(false, flag.key);
    EXPECT_FALSE(flag.read());
    tavlin::defaults().set(true, flag.key);
    EXPECT_TRUE(flag.read());
  }
}

}  // namespace
