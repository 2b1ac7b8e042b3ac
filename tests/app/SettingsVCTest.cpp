/*
 * Tests the settings screen's two-row table of blocked accounts and account deletion, both signed
 * out and signed in. The fixture replaces the blocked-accounts factory so a tap records the user
 * ID and pushes a plain controller. Its helpers tap a row and settle, answer the deletion alert
 * and check whether the window's root became the intro page. The deletion tests stage the server's
 * reply before opening the screen, then wait on the current user or on a presented alert.
 */
#include <memory>
#include <string>
#include <vector>

#include "src/api/AuthenticationService.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/IntroPageVC.hpp"
#include "src/app/SettingsTableCell.hpp"
#include "src/app/SettingsVC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::SettingsVC;

class SettingsVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The hooks go in after the base setup, and the factory is swapped afterwards, so row 0 opens a
  // plain controller instead of the real blocked list.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::AppHooks::install();
    // The lambda captures this; the recorded IDs live in the fixture for the whole test.
    tavlin::Screens::shared().makeBlockedAccountsVC = [this](const std::string& userID) {
      blockedListsOf.push_back(userID);
      return std::make_shared<kit::ViewController>();
    };
  }

  std::shared_ptr<SettingsVC> open() { return push(std::make_shared<SettingsVC>()); }
  // Looks the table up by identifier and casts it without checking, so open() must have run first.
  kit::TableView& table() {
    return static_cast<kit::TableView&>(
        *screen().find(By::identifier(SettingsVC::kTableIdentifier)));
  }
  // Always taps section 0; settle() lets the tap's animations and queued work finish before
  // anything is checked.
  void tapRow(int row) {
    driver().tapRow(table(), {0, row});
    settle();
  }
  // Row 1 is Delete Account: the alert's title and message are checked before "Yes" is tapped. A
  // failed ASSERT returns only from this helper, not from the test.
  void confirmDeletion() {
    tapRow(1);
    ASSERT_TRUE(driver().alert());
    EXPECT_EQ(driver().alert()->title(), "Delete Account");
    EXPECT_EQ(driver().alert()->message(), "Are you sure?");
    driver().tapAlertAction("Yes");
  }

  bool showsSignedOutRoot() {
    return std::dynamic_pointer_cast<tavlin::IntroPageVC>(window().rootViewController()) != nullptr;
  }
  // One entry per blocked-list factory call, in call order.
  std::vector<std::string> blockedListsOf;
};

TEST_F(SettingsVCTest, ListsItsTwoRowsFiftyPointsHigh) {
  open();
  ASSERT_EQ(table().numberOfRowsInSection(0), 2);
  for (int row : {0, 1}) {
    auto cell = std::dynamic_pointer_cast<tavlin::SettingsTableCell>(table().cellForRow({0, row}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), row == 0 ? "Blocked Accounts" : "Delete Account");
    EXPECT_EQ(cell->accessoryType(), kit::TableViewCellAccessoryType::disclosureIndicator);
    EXPECT_EQ(table().rectForRow({0, row}).size.height, 50);
  }
}

// With nobody signed in, both rows only deselect: no blocked list, no alert, no request, and the
// stack keeps its root plus the settings screen.
TEST_F(SettingsVCTest, SignedOutBothRowsOnlyDeselect) {
  open();
  tapRow(0);
  tapRow(1);
  EXPECT_TRUE(blockedListsOf.empty());
  EXPECT_EQ(driver().topMostPresented(), navigation().shared_from_this());
  EXPECT_EQ(navigation().viewControllers().size(), 2u);
  EXPECT_FALSE(table().cellForRow({0, 1})->isSelected());
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(SettingsVCTest, BlockedAccountsOpensTheSignedInUsersBlockedList) {
  signIn("u-42");
  open();
  // The table reference is taken before the tap so the same table can be checked after another
  // screen is pushed over it.
  kit::TableView& rows = table();
  tapRow(0);
  EXPECT_EQ(blockedListsOf, std::vector<std::string>{"u-42"});
  // Three controllers: the navigation root, settings and the recorded blocked list.
  EXPECT_EQ(navigation().viewControllers().size(), 3u) << "pushed on the settings' stack";
  EXPECT_FALSE(rows.cellForRow({0, 0})->isSelected());
}

TEST_F(SettingsVCTest, CancellingTheDeletionSendsNothing) {
  signIn("u-42");
  open();
  tapRow(1);
  driver().tapAlertAction("Cancel");
  // Gives any request time to start before the count is read.
  queue().runFor(0.2);
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_TRUE(tavlin::currentUser);
}

TEST_F(SettingsVCTest, ARefusedDeletionShowsWhyAndChangesNothing) {
  // saveCurrentUser stores the user as well as signing it in, so the later check of what remains
  // is meaningful.
  tavlin::saveCurrentUser(signIn("u-42"));
  server().reply("/apis/deleteUser", json{{"status", "fail"}, {"message", "No"}});
  // A weak pointer keeps the test itself from holding the screen alive.
  std::weak_ptr<SettingsVC> settings = open();
  confirmDeletion();
  waitFor([&] {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()) != nullptr;
  });
  settle();
  // The request body carries only the signed-in user's ID.
  EXPECT_EQ(onlyRequest().json(), (json{{"user_id", "u-42"}}));
  EXPECT_EQ(driver().alert()->title(), "");
  EXPECT_EQ(driver().alert()->message(), tavlin::AuthenticationService::kDeleteAccountRefusalText);
  driver().tapAlertAction("OK");
  EXPECT_TRUE(tavlin::currentUser);
  EXPECT_FALSE(showsSignedOutRoot());
  EXPECT_EQ(navigation().topViewController(), settings.lock());
}

// On success the stored user key is removed, the root becomes the intro page, the settings screen
// is popped and the screen is freed.
TEST_F(SettingsVCTest, ADeletedAccountSignsOutShowsTheSignedOutRootAndLeaves) {
  tavlin::saveCurrentUser(signIn("u-42"));
  server().reply("/apis/deleteUser", json{{"status", "success"}, {"message", "Deleted"}});
  std::weak_ptr<SettingsVC> settings = open();
  confirmDeletion();
  waitFor([&] { return !tavlin::currentUser; });
  settle();
  EXPECT_FALSE(tavlin::defaults().hasValueForKey(tavlin::UserDefaultsKey::kTavlinUser));
  EXPECT_TRUE(showsSignedOutRoot());
  EXPECT_EQ(navigation().viewControllers().size(), 1u) << "the settings screen went back";
  EXPECT_TRUE(released(settings));
}

TEST_F(SettingsVCTest, ConfirmingAgainWhileTheDeletionIsOnItsWaySendsNothing) {
  tavlin::saveCurrentUser(signIn("u-42"));
  // The held reply keeps the first deletion request unanswered until release(), so the second
  // confirmation happens while it is still in flight.
  support::HeldReply reply(json{{"status", "success"}, {"message", "Deleted"}});
  server().reply("/apis/deleteUser", reply.handler());
  open();
  confirmDeletion();
  // Waits until the first request has reached the server before confirming again.
  ASSERT_TRUE(server().waitForRequests(1));
  settle();
  confirmDeletion();
  settle();
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 1u) << "the account would be deleted twice";
  reply.release();
  waitFor([&] { return !tavlin::currentUser; });
  // Still one request after the held reply is answered and the user is signed out.
  EXPECT_EQ(server().requestCount(), 1u);
}

TEST_F(SettingsVCTest, NobodySignedInAtTheConfirmationSendsNothing) {
  signIn("u-42");
  open();
  tapRow(1);
  // The user is cleared between showing the alert and answering it, so the confirmation must find
  // nobody to delete.
  tavlin::currentUser.reset();  // signed out elsewhere while the question shows
  driver().tapAlertAction("Yes");
  queue().runFor(0.2);
  EXPECT_EQ(server().requestCount(), 0u);
}

}  // namespace
