/*
 * Tests kit::UserDefaults, a key-value store kept as one JSON file that is replaced whole on each
 * change. Values of each kind must survive reopening, and readers give an empty value for absent
 * or mismatched kinds. An unreadable file is moved aside as defaults.json.corrupt-… and the store
 * starts empty, and a value nested past kMaxDepth is refused. Opening the store sweeps temporaries
 * of interrupted saves; kit::setHeldTemporarySeam runs a hook at each step of a save's temporary
 * to show the sweep leaves a held one alone and that a save which loses its temporary tries again.
 * The standard store follows kit::Settings and kit::resetAll.
 */
#include "platform/foundation/UserDefaults.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/foundation/HeldTemporary.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::Bytes;
using kit::HeldTemporaryStep;
using kit::UserDefaults;
using nlohmann::json;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A store whose one key holds arrays within arrays: `depth` levels counting the store itself.
std::string nested(std::size_t depth) {
  // nested(3) is {"k": [[]]}: the store is level 1 and each bracket pair adds one, so depth must
  // be at least 1.
  return "{\"k\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

class UserDefaultsTest : public support::TestEnvironment {
 protected:
  // The store sits in its own folder under the test's temp folder, so listing that folder shows
  // only the store's files; tests that do not create it leave UserDefaults to make it.
  std::filesystem::path file() const { return tempDir() / "store" / "defaults.json"; }

  std::vector<std::filesystem::path> filesInStore() const {
    std::vector<std::filesystem::path> names;
    // directory_iterator gives no fixed order, so names are sorted before they are compared with
    // fixed lists.
    for (const auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
      names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::filesystem::path> temporariesInStore() const {
    auto names = filesInStore();
    // Keeps only names starting with "defaults.json.tmp-", the prefix a save's temporaries carry.
    std::erase_if(
        names, [](const auto& name) { return !name.string().starts_with("defaults.json.tmp-"); });
    return names;
  }
};

TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesReopeningTheFile) {
  Bytes allBytes;
  for (int i = 0; i < 256; ++i)
    allBytes.push_back(static_cast<std::uint8_t>(i));
  // The "$bytes" key looks like the marker the file uses for bytes (as in the bad files below),
  // yet it must come back as a plain key; a float and binary data ride inside as well.
  const json dictionary = {{"$bytes", "an app key that looks like a marker"},
                           {"plain", {1, 2.5, "x", true}},
                           {"nested", json::binary({1, 2})}};
  {
    UserDefaults store(file());
    store.set(true, "flag");
    store.set(42, "int");
    // -9007199254740993 is one past -2^53 and has no exact double, so it must be kept as an
    // integer to come back unchanged.
    store.set(std::int64_t{-9007199254740993}, "big");
    store.set(2.0, "double");
    // Infinity has no JSON number form, yet it must read back as HUGE_VAL.
    store.set(HUGE_VAL, "infinite");
    store.set("#00_00_00", "kAccentColor");
    store.set(allBytes, "kTavlinUser");
    // Lengths 0, 1 and 2, the last with a trailing zero byte, must all come back exactly.
    store.set(Bytes{}, "empty bytes");
    store.set(Bytes{0xFF}, "one byte");
    store.set(Bytes{0xFF, 0x00}, "two bytes");
    store.set(std::vector<std::string>{"shoes", "hat"}, "kItemSearchHistory");
    store.set(dictionary, "dictionary");
    store.set("gone", "removed");
    // A removed key must also be gone from the file after reopening.
    store.removeObject("removed");
  }
  const UserDefaults reopened(file());
  EXPECT_FALSE(reopened.setAsideFile());
  EXPECT_TRUE(reopened.boolForKey("flag"));
  EXPECT_EQ(reopened.integerForKey("int"), 42);
  EXPECT_EQ(reopened.integerForKey("big"), -9007199254740993);
  // 2.0 must reopen as a float, not as the integer 2.
  EXPECT_TRUE(reopened.objectForKey("double")->is_number_float());
  EXPECT_EQ(reopened.doubleForKey("double"), 2.0);
  EXPECT_EQ(reopened.doubleForKey("infinite"), HUGE_VAL);
  EXPECT_EQ(reopened.stringForKey("kAccentColor"), "#00_00_00");
  EXPECT_EQ(reopened.dataForKey("kTavlinUser"), allBytes);
  EXPECT_EQ(reopened.dataForKey("empty bytes"), Bytes{});
  EXPECT_EQ(reopened.dataForKey("one byte"), Bytes{0xFF});
  EXPECT_EQ(reopened.dataForKey("two bytes"), (Bytes{0xFF, 0x00}));
  EXPECT_EQ(reopened.stringArrayForKey("kItemSearchHistory"),
            (std::vector<std::string>{"shoes", "hat"}));
  EXPECT_EQ(reopened.objectForKey("dictionary"), dictionary);
  EXPECT_FALSE(reopened.hasValueForKey("removed"));
  // Each change replaced the file whole: no temporary files are left beside it.
  EXPECT_EQ(filesInStore(), std::vector<std::filesystem::path>{"defaults.json"});
}

TEST_F(UserDefaultsTest, ReadersGiveTheirKindsEmptyValueWhenAbsentOrOfAnotherKind) {
  UserDefaults store(file());
  store.set("12", "numeric text");
  store.set("yes", "yes text");
  store.set(7.9, "fraction");
  store.set(false, "false");
  store.set(json::array({"a", 1}), "mixed list");
  store.set(Bytes{1}, "bytes");

  EXPECT_FALSE(store.boolForKey("absent"));
  EXPECT_EQ(store.integerForKey("absent"), 0);
  EXPECT_EQ(store.doubleForKey("absent"), 0.0);
  EXPECT_EQ(store.stringForKey("absent"), std::nullopt);
  EXPECT_EQ(store.dataForKey("absent"), std::nullopt);
  EXPECT_EQ(store.stringArrayForKey("absent"), std::nullopt);
  EXPECT_EQ(store.objectForKey("absent"), std::nullopt);

  // Readers convert across kinds: "12" reads as 12, "yes" as true, and 7.9 as 7 or as the text
  // "7.9". Bytes are never read as text, and text is never read as bytes.
  EXPECT_EQ(store.integerForKey("numeric text"), 12);
  EXPECT_TRUE(store.boolForKey("yes text"));
  EXPECT_EQ(store.integerForKey("fraction"), 7);
  EXPECT_EQ(store.stringForKey("fraction"), "7.9");
  EXPECT_TRUE(store.hasValueForKey("false"));  // a stored false is present, unlike absence
  EXPECT_FALSE(store.boolForKey("false"));
  // A list holding any non-string item is not a string array.
  EXPECT_EQ(store.stringArrayForKey("mixed list"), std::nullopt);
  EXPECT_EQ(store.stringForKey("bytes"), std::nullopt);
  EXPECT_EQ(store.dataForKey("numeric text"), std::nullopt);
}

TEST_F(UserDefaultsTest, UnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::vector<std::string> badFiles{
      "",
      "{\"kAccentColor\": \"#fff\"",  // cut short
      "[1, 2]",
      "\"text\"",
      "{\"k\": {\"$bytes\": \"not base64!\"}}",
      "{\"k\": {\"$stray\": 1}}",
      std::string("\x89PNG\r\n\x1a\n\0\0", 10),
      // Nested beyond the store's limit, and far beyond.
      nested(UserDefaults::kMaxDepth + 1),
      nested(25000),
      nested(1000000),
      // A marker is a value, never the whole store.
      "{\"$bytes\": \"AAAA\"}",
      "{\"$double\": \"inf\"}",
  };
  for (const auto& bad : badFiles) {
    // Only 60 characters are shown on failure, since a million-level text would swamp the output.
    const std::string shown = bad.substr(0, 60);
    // A fresh folder per case leaves only this case's set-aside file, with none left over from the
    // last case.
    std::filesystem::remove_all(file().parent_path());
    std::filesystem::create_directories(file().parent_path());
    writeFile(file(), bad);

    UserDefaults store(file());
    EXPECT_FALSE(store.hasValueForKey("kAccentColor")) << shown;
    // The file is moved aside in the same folder with its bytes unchanged, and nothing is left
    // under the store's own name.
    ASSERT_TRUE(store.setAsideFile()) << shown;
    EXPECT_EQ(store.setAsideFile()->parent_path(), file().parent_path());
    EXPECT_TRUE(store.setAsideFile()->filename().string().starts_with("defaults.json.corrupt-"));
    EXPECT_TRUE(readFile(*store.setAsideFile()) == bad) << shown;
    EXPECT_FALSE(std::filesystem::exists(file()));

    // A store that started empty still saves, and a fresh reopen reads that save.
    store.set(true, "flag");
    EXPECT_TRUE(UserDefaults(file()).boolForKey("flag")) << shown;
  }
}

TEST_F(UserDefaultsTest, NestingUpToTheLimitIsKeptAndDeeperValuesAreRefused) {
  std::filesystem::create_directories(file().parent_path());
  // Exactly kMaxDepth levels, counting the store, are kept.
  writeFile(file(), nested(UserDefaults::kMaxDepth));
  UserDefaults store(file());
  EXPECT_FALSE(store.setAsideFile());
  ASSERT_TRUE(store.objectForKey("k"));

  // A value the store could not read back is refused, so one value never costs the whole store.
  json deep = json::array();
  // The empty array is level 2, with the store as level 1; the kMaxDepth − 1 wraps leave kMaxDepth
  // + 1 levels, one past the limit.
  for (std::size_t level = 2; level < UserDefaults::kMaxDepth + 1; ++level)
    deep = json::array({std::move(deep)});
  store.set(deep, "too deep");
  EXPECT_FALSE(store.hasValueForKey("too deep"));
  // After the refusal, later values still save, and the file stays readable with the old key.
  store.set(json::array({1}), "shallow");
  const UserDefaults reopened(file());
  EXPECT_FALSE(reopened.setAsideFile());
  EXPECT_TRUE(reopened.hasValueForKey("k"));
  EXPECT_TRUE(reopened.hasValueForKey("shallow"));
}

// A save that another copy of the app (a second window on the same home) is making holds its
// temporary locked: opening the store passes over it, so that the other save still lands whole.
TEST_F(UserDefaultsTest, OpeningRemovesTemporaryFilesOfAnInterruptedSave) {
  std::filesystem::create_directories(file().parent_path());
  writeFile(file(), R"({"kept": true})");
  // The expected list below keeps all but a1B2c3 and ZZZZZZ. tmp-toolong and tmp- differ from them
  // in suffix length, other.json and corrupt- in name, and tmp-Saving is locked.
  for (const char* name :
       {"defaults.json.tmp-a1B2c3", "defaults.json.tmp-ZZZZZZ", "defaults.json.tmp-toolong",
        "defaults.json.tmp-", "other.json.tmp-a1B2c3", "defaults.json.corrupt-1700000000",
        "defaults.json.tmp-Saving"}) {
    // Each holds a cut-short object, as a save stopped midway would.
    writeFile(file().parent_path() / name, "{\"half\": ");
  }
  const int saving =
      ::open((file().parent_path() / "defaults.json.tmp-Saving").c_str(), O_RDWR | O_CLOEXEC);
  // Takes the exclusive lock another copy's save would hold, without waiting; close releases it
  // only after the store has opened.
  ASSERT_EQ(::flock(saving, LOCK_EX | LOCK_NB), 0);
  const UserDefaults store(file());
  ::close(saving);
  EXPECT_TRUE(store.boolForKey("kept"));
  EXPECT_EQ(filesInStore(),
            (std::vector<std::filesystem::path>{
                "defaults.json", "defaults.json.corrupt-1700000000", "defaults.json.tmp-",
                "defaults.json.tmp-Saving", "defaults.json.tmp-toolong", "other.json.tmp-a1B2c3"}));
}

// Two windows on one home: one saves while the other starts and sweeps the store's folder. At
// whatever step of making the save's temporary the sweep comes, it takes nothing the save holds
// or is about to hold (where a file can be made before it is named), and the save lands.
TEST_F(UserDefaultsTest, AnotherWindowStartingAtAnyStepOfASaveLeavesItToLand) {
  struct Case {
    HeldTemporaryStep step;
    bool namedFirst;
  };
  for (const Case& c :
       {Case{HeldTemporaryStep::made, false}, Case{HeldTemporaryStep::locked, false},
        Case{HeldTemporaryStep::named, false}, Case{HeldTemporaryStep::made, true},
        Case{HeldTemporaryStep::locked, true}, Case{HeldTemporaryStep::named, true}}) {
    // The names are indexed by the step's numeric value, so they follow the order of
    // HeldTemporaryStep's values.
    constexpr const char* kStepNames[] = {"made", "locked", "named"};
    SCOPED_TRACE(testing::Message()
                 << "the sweep after the temporary is " << kStepNames[static_cast<int>(c.step)]
                 << (c.namedFirst ? ", named first" : ""));
    // Each case starts from an empty folder; the first set() makes the file.
    std::filesystem::remove_all(file().parent_path());
    UserDefaults window(file());
    window.set("signed in", "member");
    bool swept = false;
    std::vector<std::filesystem::path> before;
    std::vector<std::filesystem::path> after;
    // The hook runs once, at the chosen step of making the save's temporary. It opens a second
    // store there, as a starting window would, and notes the temporaries before and after that
    // store's sweep. namedFirst has the save name its temporary before locking it.
    kit::setHeldTemporarySeam({.afterStep =
                                   [&](HeldTemporaryStep step) {
                                     if (step != c.step || swept)
                                       return;
                                     swept = true;
                                     before = temporariesInStore();
                                     const UserDefaults starting(file());
                                     after = temporariesInStore();
                                   },
                               .namedFirst = c.namedFirst});
    // Stderr is captured to show that the save reported no problem.
    testing::internal::CaptureStderr();
    window.set("signed out", "member");
    const std::string reported = testing::internal::GetCapturedStderr();
    // Clearing the seam keeps later saves free of the hook.
    kit::setHeldTemporarySeam({});
    EXPECT_TRUE(swept);
    // A file named before it is locked can be swept at that moment; the save then makes another.
    if (!c.namedFirst || c.step != HeldTemporaryStep::made) {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(reported, "");
    // Whatever the sweep did, the second save lands and leaves no temporary behind.
    EXPECT_EQ(UserDefaults(file()).stringForKey("member"), "signed out");
    EXPECT_EQ(temporariesInStore(), std::vector<std::filesystem::path>{});
  }
}

// A save whose temporary goes from under it (removed by something that respects no lock) tries
// again before it reports, and lands.
TEST_F(UserDefaultsTest, ASaveThatFailsOnceTriesAgainAndLands) {
  UserDefaults window(file());
  window.set("signed in", "member");
  int removed = 0;
  // Right after the first temporary is named, every temporary is removed regardless of locks. The
  // removed > 0 check keeps the retry's temporary from being removed too.
  kit::setHeldTemporarySeam({.afterStep = [&](HeldTemporaryStep step) {
    if (step != HeldTemporaryStep::named || removed > 0)
      return;
    for (const auto& name : temporariesInStore())
      removed += std::filesystem::remove(file().parent_path() / name);
  }});
  testing::internal::CaptureStderr();
  window.set("signed out", "member");
  const std::string reported = testing::internal::GetCapturedStderr();
  // Exactly one temporary existed when the hook ran, and the retry landed without reporting
  // anything.
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(reported, "");
  EXPECT_EQ(UserDefaults(file()).stringForKey("member"), "signed out");
  EXPECT_EQ(temporariesInStore(), std::vector<std::filesystem::path>{});
}

TEST_F(UserDefaultsTest, StandardStoreLivesInTheTestsFolderAndSurvivesARestart) {
  UserDefaults& defaults = UserDefaults::standard();
  // The test environment puts the standard store's file in the test's temp folder.
  EXPECT_EQ(defaults.file(), tempDir() / "UserDefaults.json");
  EXPECT_FALSE(defaults.hasValueForKey("kShouldShowContest"));
  defaults.set(false, "kShouldShowContest");

  kit::resetAll();  // as a new launch: the store is read again from its file
  // resetAll keeps the same object, so references taken earlier still point to the live store.
  EXPECT_EQ(&UserDefaults::standard(), &defaults);
  // A stored false is still present after the store rereads its file.
  EXPECT_TRUE(defaults.hasValueForKey("kShouldShowContest"));
  EXPECT_FALSE(defaults.boolForKey("kShouldShowContest"));

  // The file the setting names is the one the store opens next.
  kit::resetAll();
  // resetAll drops set() values, so the setting is made after the reset; the store then opens
  // other.json, which lacks the key.
  kit::Settings::shared().set(UserDefaults::kFileSetting, (tempDir() / "other.json").string());
  EXPECT_EQ(defaults.file(), tempDir() / "other.json");
  EXPECT_FALSE(defaults.hasValueForKey("kShouldShowContest"));
}

TEST_F(UserDefaultsTest, AFileThatCannotBeWrittenLeavesTheValueInMemory) {
  // A plain file where the store's folder should be makes the save fail. set() still keeps the
  // value in memory and leaves that file untouched.
  writeFile(tempDir() / "blocker", "a file where the folder should be");
  UserDefaults store(tempDir() / "blocker" / "defaults.json");
  store.set("kept", "key");
  EXPECT_EQ(store.stringForKey("key"), "kept");
  EXPECT_EQ(readFile(tempDir() / "blocker"), "a file where the folder should be");
}

}  // namespace
