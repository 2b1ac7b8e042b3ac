/*
 * Tests how the signed-in user is archived and persisted. A User is encoded with a keyed archiver
 * under the class name "User", rebuilt by the constructor that takes an unarchiver, and saved to
 * or loaded from the defaults store through saveCurrentUser and loadCurrentUser. kit::resetAll
 * clears the in-memory globals and makes the store read its file again, so a load after it sees
 * only what reached the disk. FileSizeLimit caps file growth so that a save can be cut short
 * part-way. The tests also check that a Designer is stored as a plain User and that unreadable
 * stored values load as no user.
 */
#include "src/model/CurrentUser.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/foundation/KeyedArchiver.hpp"
#include "platform/foundation/KeyedUnarchiver.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/Designer.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace tavlin {
namespace {

// While it lives, no file this process writes may grow past `bytes`: a write beyond that fails
// part-way, with an error rather than the signal, as on a full disk.
class FileSizeLimit {
 public:
  // Saves the current limits and ignores SIGXFSZ, so a write past the cap fails with an error
  // instead of ending the process. Only the soft limit is lowered; the hard limit is copied
  // unchanged from the saved values.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit first and then the earlier signal handler, in the reverse order of
  // the constructor.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  // Copying is deleted so that exactly one destructor restores the limits.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

class CurrentUserTest : public support::TestEnvironment {
 protected:
  // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
  static bool isUpperCaseUUIDText(const std::string& text) {
    // Accepts only text of exactly 36 characters with dashes at positions 8, 13, 18 and 23 and
    // digits or upper-case A–F everywhere else, so lower-case hex fails.
    if (text.size() != 36)
      return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      const char c = text[i];
      if (dash ? c != '-'
               : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')))
        return false;
    }
    return true;
  }

  // Every field is given a value other than its default, including a negative follower count and
  // the two fields that are not archived, so a round trip that drops or resets any field shows up
  // as a mismatch.
  static std::shared_ptr<User> fullUser() {
    auto user = User::make("42", "ann");
    user->email = "ann@example.com";
    user->fullName = "Ann Lee";
    user->fbID = "fb42";
    user->gender = "f";
    user->profileImageURL = "p.jpg";
    user->coverImageURL = "c.jpg";
    user->isFollowing = true;
    user->isVerified = true;
    user->numberOfPosts = 12;
    user->numberOfFollowers = -3;
    user->mainURL = "http://ann";
    user->bio = "bio";
    user->location = "Oslo";
    user->fbURL = "fb";
    user->igURL = "ig";
    user->twitterURL = "tw";
    user->pinterestURL = "pi";
    user->linkedInURL = "li";
    user->tiktokURL = "tt";
    user->networkUpdateTimestamp = 1700000000;
    user->isBlocked = true;
    return user;
  }

  static void expectSameArchivedFields(const User& restored, const User& original) {
    EXPECT_EQ(restored.id, original.id);
    EXPECT_EQ(restored.username, original.username);
    EXPECT_EQ(restored.email, original.email);
    EXPECT_EQ(restored.fullName, original.fullName);
    EXPECT_EQ(restored.fbID, original.fbID);
    EXPECT_EQ(restored.gender, original.gender);
    EXPECT_EQ(restored.profileImageURL, original.profileImageURL);
    EXPECT_EQ(restored.coverImageURL, original.coverImageURL);
    EXPECT_EQ(restored.isFollowing, original.isFollowing);
    EXPECT_EQ(restored.isVerified, original.isVerified);
    EXPECT_EQ(restored.numberOfPosts, original.numberOfPosts);
    EXPECT_EQ(restored.numberOfFollowers, original.numberOfFollowers);
    EXPECT_EQ(restored.mainURL, original.mainURL);
    EXPECT_EQ(restored.bio, original.bio);
    EXPECT_EQ(restored.location, original.location);
    EXPECT_EQ(restored.fbURL, original.fbURL);
    EXPECT_EQ(restored.igURL, original.igURL);
    EXPECT_EQ(restored.twitterURL, original.twitterURL);
    EXPECT_EQ(restored.pinterestURL, original.pinterestURL);
    EXPECT_EQ(restored.linkedInURL, original.linkedInURL);
    EXPECT_EQ(restored.tiktokURL, original.tiktokURL);
    // Neither is archived.
    EXPECT_EQ(restored.networkUpdateTimestamp, 0);
    EXPECT_FALSE(restored.isBlocked);
  }

  // Encodes into an archive under the class name "User", reopens its bytes and builds a User from
  // them, so one call exercises both encode and the decoding constructor.
  static User roundTrip(const User& user) {
    kit::KeyedArchiver archiver("User");
    user.encode(archiver);
    auto unarchiver = kit::KeyedUnarchiver::forReadingFrom(archiver.encodedData());
    EXPECT_TRUE(unarchiver);
    return User(*unarchiver);
  }
};

TEST_F(CurrentUserTest, ArchiveRoundTripKeepsEveryArchivedField) {
  auto user = fullUser();
  expectSameArchivedFields(roundTrip(*user), *user);
}

TEST_F(CurrentUserTest, ArchiveLeavesOutAbsentTextsAndGivesEmailBackAsEmptyText) {
  auto user = User::make("7", "bo");
  kit::KeyedArchiver archiver("User");
  user->encode(archiver);
  auto unarchiver = kit::KeyedUnarchiver::forReadingFrom(archiver.encodedData());
  ASSERT_TRUE(unarchiver);
  // Absent optional texts are left out of the archive, while id, username, both flags and both
  // counts are always written. On restore, the absent email comes back as empty text but fullName
  // stays nullopt.
  for (const char* key :
       {"email", "fullName", "bio", "tiktokURL", "networkUpdateTimestamp", "isBlocked"}) {
    EXPECT_FALSE(unarchiver->containsValue(key)) << key;
  }
  for (const char* key :
       {"id", "username", "isFollowing", "isVerified", "numberOfPosts", "numberOfFollowers"}) {
    EXPECT_TRUE(unarchiver->containsValue(key)) << key;
  }
  User restored(*unarchiver);
  EXPECT_EQ(restored.email, "");
  EXPECT_EQ(restored.fullName, std::nullopt);
}

TEST_F(CurrentUserTest, ArchiveWithoutKeysTakesTheDefaults) {
  kit::KeyedArchiver archiver("User");
  // With id stored as a number and isVerified as text, decoding falls back to defaults: a
  // generated upper-case UUID text for id, empty username and email, false flags and zero counts.
  archiver.encode(std::int64_t{5}, "id");  // not text: counts as missing
  archiver.encode("yes", "isVerified");    // not a flag
  auto unarchiver = kit::KeyedUnarchiver::forReadingFrom(archiver.encodedData());
  ASSERT_TRUE(unarchiver);
  User first(*unarchiver);
  User second(*unarchiver);
  EXPECT_TRUE(isUpperCaseUUIDText(first.id)) << first.id;
  // Two decodes of the same archive give different ids, so the default id is generated anew at
  // each construction.
  EXPECT_NE(first.id, second.id);
  EXPECT_EQ(first.username, "");
  EXPECT_EQ(first.email, "");
  EXPECT_EQ(first.fbID, std::nullopt);
  EXPECT_EQ(first.profileImageURL, std::nullopt);
  EXPECT_FALSE(first.isFollowing);
  EXPECT_FALSE(first.isVerified);
  EXPECT_EQ(first.numberOfPosts, 0);
  EXPECT_EQ(first.numberOfFollowers, 0);
}

TEST_F(CurrentUserTest, SavedUserIsLoadedAfterARestart) {
  auto user = fullUser();
  currentUser = user;
  saveCurrentUser(currentUser);
  kit::resetAll();  // a new launch: the store is read again from its file
  // resetAll also empties currentUser, so the user checked below can only have come from the
  // stored file.
  ASSERT_FALSE(currentUser);

  currentUser = loadCurrentUser();
  ASSERT_TRUE(currentUser);
  expectSameArchivedFields(*currentUser, *user);
}

// The archive is rewritten whole at every save: one cut short part-way (the disk full) must leave
// the person saved before it for the next launch, not half a file that reads as nobody.
TEST_F(CurrentUserTest, ASaveCutShortPartWayLeavesTheUserSavedBeforeIt) {
  // The first save fixes the file size. The next bio is three times that size and the cap is one
  // and a half times it. For example, with 400 bytes saved, the cap is 600 and the second archive
  // runs past 1200.
  const auto first = fullUser();
  saveCurrentUser(first);
  const std::filesystem::path file = defaults().file();
  const auto size = std::filesystem::file_size(file);
  auto next = User::make("u-907", "bea");
  next->bio = std::string(3 * size, 'b');  // a file three times as long: cut off in the middle
  {
    FileSizeLimit limit(size + size / 2);
    saveCurrentUser(next);
  }
  // The unchanged size shows that the cut-short save never replaced the live file. The directory
  // scan shows it left no ".tmp-" file beside it.
  EXPECT_EQ(std::filesystem::file_size(file), size);
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
        << "left behind: " << entry.path();

  kit::resetAll();  // the next launch
  auto loaded = loadCurrentUser();
  ASSERT_TRUE(loaded) << "the earlier user is lost";
  expectSameArchivedFields(*loaded, *first);

  // With room again, the next save holds.
  saveCurrentUser(next);
  kit::resetAll();
  loaded = loadCurrentUser();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->id, "u-907");
  EXPECT_EQ(loaded->bio, next->bio);
}

TEST_F(CurrentUserTest, SavingNoneRemovesTheUser) {
  // Saving nullptr, both with nothing stored and after a stored user, ends with no user loaded.
  // The second half also checks that the key itself is gone from the store.
  saveCurrentUser(nullptr);
  kit::resetAll();
  EXPECT_FALSE(loadCurrentUser());

  saveCurrentUser(fullUser());
  saveCurrentUser(nullptr);
  kit::resetAll();
  EXPECT_FALSE(defaults().hasValueForKey(UserDefaultsKey::kTavlinUser));
  EXPECT_FALSE(loadCurrentUser());
}

TEST_F(CurrentUserTest, UnusableStoredValuesGiveNoUser) {
  kit::KeyedArchiver other("Designer");
  other.encode("1", "id");
  // Plain text, bytes that are not an archive, empty bytes and a valid archive of class "Designer"
  // must each load as no user.
  const std::vector<std::function<void()>> stores = {
      [] { defaults().set("not an archive", UserDefaultsKey::kTavlinUser); },
      [] {
        defaults().set(kit::Bytes{'{', '"', 0xff}, UserDefaultsKey::kTavlinUser);
      },
      [] { defaults().set(kit::Bytes{}, UserDefaultsKey::kTavlinUser); },
      [&] { defaults().set(other.encodedData(), UserDefaultsKey::kTavlinUser); },
  };
  for (const auto& store : stores) {
    store();
    EXPECT_FALSE(loadCurrentUser());
  }
}

TEST_F(CurrentUserTest, ADesignerIsSavedAndLoadedAsAUser) {
  auto designer = Designer::make("d1", "dee");
  designer->isFavorited = true;
  designer->bio = "about";
  saveCurrentUser(designer);
  auto loaded = loadCurrentUser();
  ASSERT_TRUE(loaded);
  // The saved Designer is read back with class name "User", keeping its id and bio.
  EXPECT_EQ(loaded->className(), "User");
  EXPECT_EQ(loaded->id, "d1");
  EXPECT_EQ(loaded->bio, "about");
}

TEST_F(CurrentUserTest, GlobalsStartEmptyInEveryTest) {
  // Each test starts with currentUser empty and isGuestSession false. resetAll puts both back,
  // which keeps the tests independent of one another.
  EXPECT_FALSE(currentUser);
  EXPECT_FALSE(isGuestSession);
  currentUser = User::make("1", "a");
  isGuestSession = true;
  kit::resetAll();
  EXPECT_FALSE(currentUser);
  EXPECT_FALSE(isGuestSession);
}

}  // namespace
}  // namespace tavlin
