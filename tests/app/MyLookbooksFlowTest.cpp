// The signed-in person's lookbooks reached from the side menu and worked with taps: open one,
// edit it (remove an item, reorder, retitle, save), delete it, and see the list follow.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/MenuTableVC.hpp"
#include "src/app/SideDrawerController.hpp"
#include "src/lookbooks/EditFolioCollectionCell.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/lookbooks/MyFoliosVC.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::EditFolioVC;
using tavlin::FolioDetailVC;
using tavlin::MenuTableVC;
using tavlin::MyFoliosVC;

json lookbooksReply() {
  json data = json::array();
  for (const char* id : {"f-1", "f-2"}) {
    json items = json::array();
    for (int i = 1; i <= 3; ++i)
      items.push_back({{"item_id", std::string(id) + "-" + std::to_string(i)}});
    data.push_back({{"folio_id", id},
                    {"folio_title", std::string("Look ") + id},
                    {"user_id", "u-42"},
                    {"items", items}});
  }
  return {{"status", "success"}, {"data", data}};
}

class MyLookbooksFlowTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::AppHooks::install();
    kit::UserDefaults::standard().set(false,
                                      tavlin::UserDefaultsKey::kShouldShowNewLookbookJourney);
  }
  // The main root with its side menu open.
  std::shared_ptr<kit::DrawerController> openMenu() {
    tavlin::AppUtil::showMainPageVC();
    settle();
    auto drawer = std::dynamic_pointer_cast<kit::DrawerController>(window().rootViewController());
    drawer->open(kit::DrawerSide::left, true);
    settle();
    return drawer;
  }
  void tapMenuRow(tavlin::MenuRowID row) {
    driver().tapRow(*screen().find<kit::TableView>(By::identifier(MenuTableVC::kTableIdentifier)),
                    tavlin::MenuRows::indexPath(row));
    settle();
  }
  template <class T>
  std::shared_ptr<T> topScreen() {
    auto top = driver().topMostPresented();
    if (auto stack = std::dynamic_pointer_cast<kit::NavigationController>(top))
      top = stack->topViewController();
    return std::dynamic_pointer_cast<T>(top);
  }
  bool alertShown() {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()) != nullptr;
  }
  // Taps the edit button of the lookbook on top and picks `action` in its sheet.
  void chooseEditOption(const char* action) {
    screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
    settle();
    driver().tapAlertAction(action);
    settle();
  }
  // The banner that says a save went through lies over the top bar until it slides away.
  void waitForBannerToGo() {
    queue().runFor(4);
    settle();
    EXPECT_FALSE(screen().exists(By::identifier(kit::Banner::kIdentifier)));
  }
  std::size_t sentTo(const std::string& path) {
    std::size_t count = 0;
    for (const auto& request : server().requests())
      count += request.path == path;
    return count;
  }
  std::vector<std::string> ids(const tavlin::FolioItem& look) {
    std::vector<std::string> out;
    for (const auto& item : look.clothItems)
      out.push_back(item->id);
    return out;
  }
};

TEST_F(MyLookbooksFlowTest, AMemberEditsAndDeletesASavedLookbookFromTheMenu) {
  signIn();
  server().reply("/apis/getUserFolios", lookbooksReply());
  auto drawer = openMenu();
  tapMenuRow(tavlin::MenuRowID::myLookbooks);
  auto list = topScreen<MyFoliosVC>();
  ASSERT_TRUE(list) << screen().dump();
  waitFor([&] { return list->folioItems().size() == 2; });
  settle();
  const auto look = list->folioItems()[0];

  // Open it: its detail, for editing.
  driver().tapItem(*list->folioCollectionView(), kit::IndexPath::forItem(0, 0));
  settle();
  auto detail = topScreen<FolioDetailVC>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->type(), tavlin::FolioDetailVCType::edit);
  EXPECT_EQ(detail->folioItem(), look);

  // Edit: remove the second item with its cell's button, drag the first behind the last, retitle.
  chooseEditOption(FolioDetailVC::kEditAction);
  auto editor = tavlin::currentEditFolioVC;
  ASSERT_TRUE(editor);
  auto& grid = *editor->clothItemCollectionView();
  auto second = grid.cellForItem(kit::IndexPath::forItem(1, 0));
  ASSERT_TRUE(second);
  screen().tap(*support::ScreenDriver(second).find(
      By::identifier(tavlin::EditFolioCollectionCell::kRemoveButtonIdentifier)));
  settle();
  EXPECT_EQ(ids(*look), (std::vector<std::string>{"f-1-1", "f-1-3"}));
  auto first = grid.cellForItem(kit::IndexPath::forItem(0, 0));
  auto last = grid.cellForItem(kit::IndexPath::forItem(1, 0));
  ASSERT_TRUE(first && last);
  const auto from = support::ScreenDriver::frameInWindow(*first);
  const auto to = support::ScreenDriver::frameInWindow(*last);
  screen().drag(*first, kit::Point(to.midX() - from.midX() + 10, 0));
  settle();
  EXPECT_EQ(ids(*look), (std::vector<std::string>{"f-1-3", "f-1-1"}));
  auto& title = *screen().find(By::identifier(EditFolioVC::kTitleTextfieldIdentifier));
  screen().deleteBackward(title, static_cast<int>(look->title.size()));
  screen().type(title, "Evening");

  // Save, and tap again while it is on its way (counted at the end).
  support::HeldReply update(json{{"status", "success"}, {"message", "Updated"}});
  server().reply("/apis/updateFolio", update.handler());
  screen().tap(By::identifier(EditFolioVC::kSaveButtonIdentifier));
  waitFor([&] { return sentTo("/apis/updateFolio") == 1; });
  settle();
  screen().tap(By::identifier(EditFolioVC::kSaveButtonIdentifier));
  settle();
  // Other requests (pictures) may come after it.
  json sent;
  for (const auto& request : server().requests())
    if (request.path == "/apis/updateFolio")
      sent = json::parse(request.body);
  EXPECT_EQ(sent["folio_id"], "f-1");
  EXPECT_EQ(sent["folio_title"], "Evening");
  EXPECT_EQ(sent["items"], json::array({"f-1-3", "f-1-1"}));
  update.release();
  waitFor([&] { return !tavlin::currentEditFolioNav; });
  settle();
  EXPECT_EQ(topScreen<FolioDetailVC>(), detail);
  EXPECT_EQ(detail->titleLabel()->text(), "Evening");
  EXPECT_EQ(detail->itemCountLabel()->text(), "2 ITEMS");
  EXPECT_TRUE(screen().exists(By::text("Lookbook 'Evening' is successfully updated")));
  waitForBannerToGo();

  // Delete: refused first (the lookbook stays), then done while a second tap finds the screen busy.
  server().reply("/apis/deleteFolio", json{{"status", "failure"}, {"message", "Try later."}});
  chooseEditOption(FolioDetailVC::kDeleteAction);
  EXPECT_EQ(driver().alert()->message(), FolioDetailVC::kDeleteMessage);
  driver().tapAlertAction("Confirm");
  waitFor([&] { return alertShown(); });
  EXPECT_EQ(driver().alert()->message(), "Try later.");
  driver().tapAlertAction("OK");
  settle();
  EXPECT_EQ(topScreen<FolioDetailVC>(), detail);
  EXPECT_EQ(list->folioItems().size(), 2u);

  support::HeldReply removal(json{{"status", "success"}});
  server().reply("/apis/deleteFolio", removal.handler());
  chooseEditOption(FolioDetailVC::kDeleteAction);
  driver().tapAlertAction("Confirm");
  waitFor([&] { return sentTo("/apis/deleteFolio") == 2; });
  settle();
  EXPECT_TRUE(screen().exists(By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier)));
  screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));  // under the overlay
  settle();
  EXPECT_FALSE(alertShown());
  removal.release();
  waitFor([&] { return topScreen<MyFoliosVC>() == list; });
  settle();

  // The list has followed: one lookbook left, the edited one gone.
  ASSERT_EQ(list->folioItems().size(), 1u);
  EXPECT_EQ(list->folioItems()[0]->id, "f-2");
  EXPECT_EQ(list->folioCollectionView()->numberOfItemsInSection(0), 1);
  EXPECT_TRUE(screen().exists(By::text("Look f-2")));
  EXPECT_FALSE(screen().exists(By::identifier(MyFoliosVC::kEmptyIdentifier)));

  // Its menu button goes back to the menu, still open beneath.
  screen().tap(By::identifier(MyFoliosVC::kMenuButtonIdentifier));
  settle();
  EXPECT_FALSE(drawer->presentedViewController());
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::left);
  EXPECT_EQ(sentTo("/apis/updateFolio"), 1u) << "a second save tap sent the lookbook again";
  EXPECT_EQ(sentTo("/apis/deleteFolio"), 2u) << "the refused delete and the one that was done";
}

TEST_F(MyLookbooksFlowTest, AnEditedLookbookRedrawsInTheListAndTheLastDeletedLeavesTheEmptyLine) {
  signIn();
  json reply = lookbooksReply();
  reply["data"].erase(1);
  server().reply("/apis/getUserFolios", reply);
  openMenu();
  tapMenuRow(tavlin::MenuRowID::myLookbooks);
  auto list = topScreen<MyFoliosVC>();
  ASSERT_TRUE(list);
  waitFor([&] { return list->folioItems().size() == 1; });
  settle();
  driver().tapItem(*list->folioCollectionView(), kit::IndexPath::forItem(0, 0));
  settle();
  auto detail = topScreen<FolioDetailVC>();
  ASSERT_TRUE(detail);

  chooseEditOption(FolioDetailVC::kEditAction);
  auto& title = *screen().find(By::identifier(EditFolioVC::kTitleTextfieldIdentifier));
  screen().deleteBackward(title, static_cast<int>(detail->folioItem()->title.size()));
  screen().type(title, "Weekend");
  server().reply("/apis/updateFolio", json{{"status", "success"}});
  screen().tap(By::identifier(EditFolioVC::kSaveButtonIdentifier));
  waitFor([&] { return !tavlin::currentEditFolioNav; });
  settle();
  waitForBannerToGo();
  screen().tap(By::identifier(FolioDetailVC::kBackButtonIdentifier));
  settle();
  ASSERT_EQ(topScreen<MyFoliosVC>(), list);
  EXPECT_TRUE(screen().exists(By::text("Weekend")));
  EXPECT_FALSE(screen().exists(By::text("Look f-1")));

  driver().tapItem(*list->folioCollectionView(), kit::IndexPath::forItem(0, 0));
  settle();
  server().reply("/apis/deleteFolio", json{{"status", "success"}});
  chooseEditOption(FolioDetailVC::kDeleteAction);
  driver().tapAlertAction("Confirm");
  waitFor([&] { return topScreen<MyFoliosVC>() == list; });
  settle();
  EXPECT_TRUE(list->folioItems().empty());
  EXPECT_TRUE(screen().exists(By::text(MyFoliosVC::kEmptyText)));
}

}  // namespace
