/*
 * Drives the post composer end to end through a simulated screen and a loopback API server: the
 * new-post entry over the feed, the media picker, the editor and the publisher that sends the post
 * and puts it at the top of the feed. The fixture writes real image and video files into a
 * temporary library folder, which the picker is told to list. It also gives helpers that walk the
 * usual path: open the entry, pick files, open the place search. Each test then checks the
 * requests the server recorded, the alerts that came up and the state of the editor's post. A last
 * test outside the fixture checks the place search's matching on its own.
 */
#include "src/posts/EditPostVC.hpp"

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/sdk/PlaceAutocomplete.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/MediaPicker.hpp"
#include "platform/ui/TextView.hpp"
#include "src/api/PostService.hpp"
#include "src/lookbooks/FolioItemsView.hpp"
#include "src/lookbooks/LookbookScreens.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/model/PostImageTag.hpp"
#include "src/posts/EditTitleAlertView.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/NewPostVC.hpp"
#include "src/posts/PostPublisher.hpp"
#include "src/posts/PostTableCell.hpp"
#include "src/posts/PostsAssets.hpp"
#include "src/posts/PostsScreens.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/ui/ImageSlideView.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/platform/ui/VideoClip.hpp"
#include "tests/support/GuardedFifo.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using json = nlohmann::json;
using support::By;
using tavlin::EditPostVC;
using tavlin::NewPostVC;
using tavlin::Post;
using tavlin::PostService;
using Request = support::LoopbackServer::Request;
using Reply = support::LoopbackServer::Reply;

// Success body shaped like the service's answer to a stored post, with a fixed timestamp of 5000;
// tests feed it to the upload routes so that publishing ends with a post carrying the given id in
// the feed.
json editorStoredPost(const std::string& id, const std::string& title) {
  return {{"status", "success"},
          {"message", "created"},
          {"data", {{"post_id", id}, {"post_title", title}, {"post_timestamp", 5000}}}};
}

// Combines the screen driver with the API test environment, so one test can both tap views and see
// every request the app made.
class EditPostVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // Set to false before any screen opens, so the tests go straight from the add button to the
    // new-post entry as written.
    tavlin::AppUtil::userDefaults().set(false, "kShouldShowNewVrellJourney");
    // A fresh folder under the test's temporary directory, so files written by one test are never
    // listed by another's picker.
    library_ = tempDir() / "library";
    std::filesystem::create_directories(library_);
    // Points the media picker at the library folder; the picker's file indexes used by toggle()
    // then follow the files written there.
    kit::Settings::shared().set(kit::MediaPicker::kSettingFolder, library_.string());
  }

  // Writes a gray PNG of the given pixel size into the library, so the picker sees a real
  // decodable photo of known dimensions.
  void writePhoto(const std::string& name, kit::Size size) {
    const auto png = *kit::Image::filled(size, kit::Color::gray())->pngData();
    std::ofstream(library_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  // Raw bytes under a media name, for tests that need a file the picker or publisher will refuse
  // to treat as real video.
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(library_ / name, std::ios::binary) << bytes;
  }

  // The feed of the tab, then the new-post entry over it, as its add button opens it.
  std::shared_ptr<tavlin::MyVrellVC> openNewPost() {
    // An empty feed page, so the feed starts with no posts and the first post published is the
    // only one, at index 0.
    server().reply("/apis/getFeed", json{{"status", "success"}, {"data", json::array()}});
    auto feed = push(std::make_shared<tavlin::MyVrellVC>());
    // The entry is presented from the feed's own add button, so a later publish has this feed to
    // insert into.
    screen().tap(*feed->addPostButton());
    settle();
    return feed;
  }
  // Picks the library's files `indexes` with the entry's picker for `type`.
  std::shared_ptr<EditPostVC> pick(tavlin::PostType type, const std::vector<std::size_t>& indexes) {
    // The entry is the root of the navigation controller presented on top, and the picker is later
    // presented over it.
    auto entry = std::dynamic_pointer_cast<NewPostVC>(
        std::dynamic_pointer_cast<kit::NavigationController>(driver().topMostPresented())
            ->viewControllers()
            .front());
    entry->presentPicker(type);
    settle();
    auto picker = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from a void
    // function; a missing picker still fails the test, and the cast below then yields null.
    EXPECT_TRUE(picker);
    for (auto index : indexes)
      picker->toggle(index);
    picker->done();
    // Done pushes the editor onto the picker's own stack, so a count of 2 means the library screen
    // plus the editor.
    waitFor([&] { return picker->viewControllers().size() == 2; });
    settle();
    // Null when the pushed screen is not an editor, which callers catch with ASSERT_TRUE.
    return std::dynamic_pointer_cast<EditPostVC>(picker->viewControllers().back());
  }
  // Taps the editor's place row and gives the place search it opens (none when nothing opened).
  std::shared_ptr<kit::PlaceAutocompleteViewController> openPlaceSearch(EditPostVC& editor) {
    // The tap alone opens the search; settle() lets the presentation finish before the top screen
    // is read.
    screen().tap(*editor.locationContainer());
    settle();
    // Null when the tap presented nothing, or something other than the place search.
    return std::dynamic_pointer_cast<kit::PlaceAutocompleteViewController>(
        driver().topMostPresented());
  }
  void typeCaption(EditPostVC& editor, const std::string& text) {
    // Sets the text directly, without focus or keyboard events, so the caption is typed even when
    // the text view is not first responder.
    editor.captionTextView()->setText(text);
  }
  // Only uploads of posts count; the feed and sign-in requests also recorded by the server are
  // skipped, so uploads().size() counts sends.
  std::vector<Request> uploads() {
    std::vector<Request> found;
    for (const auto& request : server().requests())
      if (request.path == "/apis/createUserPost")
        found.push_back(request);
    return found;
  }
  static std::string field(const Request& request, const std::string& name) {
    for (const auto& part : request.parts)
      if (part.name == name)
        return part.bytes;
    return "<none>";
  }
  // Each matching part adds 1, since the bool converts to 0 or 1; with two photos picked, "file[]"
  // counts 2.
  static std::size_t partCount(const Request& request, const std::string& name) {
    std::size_t count = 0;
    for (const auto& part : request.parts)
      count += part.name == name;
    return count;
  }

  std::filesystem::path library_;
};

// The go-live controls start hidden on the entry; the test shows the label by hand to reach the
// title prompt, then checks that both controls lead to it and that an app-settings notification
// hides them again.
TEST_F(EditPostVCTest, TheHiddenGoLiveControlsAskForATitleAndRefuseAnEmptyOne) {
  signIn();
  openNewPost();
  auto entry = std::dynamic_pointer_cast<NewPostVC>(
      std::dynamic_pointer_cast<kit::NavigationController>(driver().topMostPresented())
          ->viewControllers()
          .front());
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->goLiveButton()->isHidden());
  EXPECT_TRUE(entry->goLiveLabel()->isHidden());

  // Shown for once, the label asks for the live video's title.
  entry->goLiveLabel()->setHidden(false);
  // Tapping the label brings up the title alert, found by its identifiers and texts.
  screen().tap(*entry->goLiveLabel());
  settle();
  ASSERT_TRUE(screen().exists(By::identifier(tavlin::EditTitleAlertView::kAlertIdentifier)));
  EXPECT_TRUE(screen().exists(By::text("Live Video Title")));
  EXPECT_TRUE(screen().exists(By::text("Go Live")));
  // Save with an empty field must be refused with an alert saying why, not accepted.
  screen().tap(By::identifier(tavlin::EditTitleAlertView::kSaveIdentifier));
  settle();
  auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "A title is required for live video.");
  alert->dismiss(false);
  settle();

  // The button does the same; a title is taken without a word.
  entry->goLiveButton()->sendActions(kit::ControlEvent::touchUpInside);
  settle();
  // A padded title is still a title: Save closes the prompt and no refusal alert follows.
  screen().type(By::identifier(tavlin::EditTitleAlertView::kTextFieldIdentifier), " Haul ");
  screen().tap(By::identifier(tavlin::EditTitleAlertView::kSaveIdentifier));
  settle();
  EXPECT_FALSE(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()));

  // New app settings hide the controls again.
  kit::NotificationCenter::defaultCenter().post(tavlin::NotificationName::didUpdateAppSettings);
  EXPECT_TRUE(entry->goLiveButton()->isHidden());
  EXPECT_TRUE(entry->goLiveLabel()->isHidden());
}

TEST_F(EditPostVCTest, PickerSettingsAndPhotoScalingFollowTheLimits) {
  // The photo picker allows 5 items; the video picker allows 1 item of up to 600 seconds; the
  // folio route has no picker configuration.
  const auto photos = *NewPostVC::pickerConfiguration(tavlin::PostType::image);
  EXPECT_EQ(photos.maxNumberOfItems, 5);
  const auto videos = *NewPostVC::pickerConfiguration(tavlin::PostType::video);
  EXPECT_EQ(videos.maxNumberOfItems, 1);
  EXPECT_EQ(videos.libraryVideoMaximumDuration, 600);
  EXPECT_FALSE(NewPostVC::pickerConfiguration(tavlin::PostType::folio));
  // The picker words its limit warning from the configuration: plural "photos" for 5, singular
  // "video" for 1.
  EXPECT_EQ(kit::MediaPicker(photos).limitWarning(), "The limit is 5 photos");
  EXPECT_EQ(kit::MediaPicker(videos).limitWarning(), "The limit is 1 video");

  struct Case {
    kit::Size in, out;
  };
  // A 1200x900 photo comes out 600x450, half of each side with the aspect ratio kept; a 400x300
  // photo is already within bounds and stays 400x300.
  for (const auto& c : std::vector<Case>{{{1200, 900}, {600, 450}}, {{400, 300}, {400, 300}}}) {
    const auto scaled = NewPostVC::scaledForPost(kit::Image::filled(c.in, kit::Color::gray()));
    EXPECT_EQ(scaled->size().width, c.out.width);
    EXPECT_EQ(scaled->size().height, c.out.height);
  }
}

// Six photos are written but the picker takes five; two are kept, posted with a caption, and the
// stored post lands first in the feed with the signed-in user's id and name.
TEST_F(EditPostVCTest, APhotoPostGoesFromPickedFilesToTheTopOfTheFeed) {
  signIn("u-5", "mira");
  for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"})
    writePhoto(name, {1200, 900});
  auto feed = openNewPost();
  auto entry = std::dynamic_pointer_cast<NewPostVC>(
      std::dynamic_pointer_cast<kit::NavigationController>(driver().topMostPresented())
          ->viewControllers()
          .front());
  entry->presentPicker(tavlin::PostType::image);
  settle();
  auto picker = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
  ASSERT_TRUE(picker);
  // Toggling all six indexes tries a sixth selection, which must be refused with the limit alert
  // while five stay chosen.
  for (std::size_t index = 0; index < 6; ++index)
    picker->toggle(index);
  settle();
  EXPECT_EQ(picker->selection().size(), 5u) << "a sixth photo is refused";
  ASSERT_TRUE(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()));
  EXPECT_EQ(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented())->message(),
            "The limit is 5 photos");
  driver().tapAlertAction("OK");
  settle();
  // Deselects photos 2, 3 and 4 of the five chosen, leaving 0 and 1.
  for (std::size_t index : {2u, 3u, 4u})
    picker->toggle(index);  // two photos stay chosen
  picker->done();
  waitFor([&] { return picker->viewControllers().size() == 2; });
  settle();
  auto editor = std::dynamic_pointer_cast<EditPostVC>(picker->viewControllers().back());
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->post()->imagesInfo.size(), 2u);
  // Each 1200x900 photo was scaled for the post, so its width is 600, as in the scaling test.
  EXPECT_EQ(editor->post()->imagesInfo[0]->image->size().width, 600);
  EXPECT_EQ(editor->post()->byUserID, "u-5");

  // An empty caption is refused; then the post goes and the new-post screens close at once.
  editor->postButtonTapped();
  settle();
  EXPECT_EQ(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented())->message(),
            EditPostVC::kEmptyCaptionText);
  driver().tapAlertAction("OK");
  settle();
  // The reply is held until release(), so the test can check the screens while the upload is still
  // in flight.
  HeldReply reply(editorStoredPost("p-new", "Linen day"));
  server().reply("/apis/createUserPost", reply.handler());
  // Leading and trailing spaces and the newline must be trimmed: the title sent below is exactly
  // "Linen day".
  typeCaption(*editor, "  Linen day \n");
  editor->postButtonTapped();
  // Tapped twice in a row; only one upload may reach the server.
  editor->postButtonTapped();  // a second tap sends nothing
  settle();
  // The new-post screens close before the service answers, leaving the base navigation on top.
  EXPECT_EQ(driver().topMostPresented(), navigation().sharedAs<kit::ViewController>())
      << "the new-post screens are gone";
  waitFor([&] { return uploads().size() == 1; });
  // Released only once the upload has arrived, so the feed can only gain its post after the send.
  reply.release();
  waitFor([&] { return !feed->posts().empty(); });
  ASSERT_EQ(uploads().size(), 1u);
  const auto upload = uploads().front();
  EXPECT_EQ(field(upload, "title"), "Linen day");
  EXPECT_EQ(field(upload, "user_id"), "u-5");
  EXPECT_EQ(partCount(upload, "file[]"), 2u);
  // One tag list per photo, in photo order; with two untagged photos that is two empty arrays.
  EXPECT_EQ(json::parse(field(upload, "tags")), json::parse("[[],[]]"));
  EXPECT_EQ(feed->posts().front()->id, "p-new");
  EXPECT_EQ(feed->posts().front()->byUsername, "mira");
}

// Back from the editor to the picker and done again, with the photos changed: the caption and
// the place are still there, and so are the tags of a photo picked again, wherever it now is.
TEST_F(EditPostVCTest, WhatWasTypedStaysWithThePostWhenThePickerIsDoneAgain) {
  signIn("u-5", "mira");
  for (const char* name : {"a.png", "b.png", "c.png"})
    writePhoto(name, {600, 600});
  openNewPost();
  // Picks files 0 and 1, a.png and b.png, in the library's order.
  auto editor = pick(tavlin::PostType::image, {0, 1});
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->post()->imagesInfo.size(), 2u);
  typeCaption(*editor, "Linen on linen");
  editor->post()->imagesInfo[0]->tags.push_back(
      std::make_shared<tavlin::PostImageTag>("Coat", 0.2, 0.3));
  editor->post()->imagesInfo[1]->tags.push_back(
      std::make_shared<tavlin::PostImageTag>("Scarf", 0.6, 0.4));
  editor->post()->location = "Porto";
  auto picker = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
  ASSERT_TRUE(picker);

  driver().goBack();
  settle();
  ASSERT_EQ(picker->viewControllers().size(), 1u) << "back in the library";
  // Toggling 0 deselects a.png and toggling 2 selects c.png; b.png stays chosen and comes first.
  picker->toggle(0);  // a.png goes, c.png comes; b.png stays and is now the first photo
  picker->toggle(2);
  picker->done();
  waitFor([&] { return picker->viewControllers().size() == 2; });
  settle();
  // The editor reached through Done again must carry over the caption and place, and the tags of
  // any photo still chosen.
  auto again = std::dynamic_pointer_cast<EditPostVC>(picker->viewControllers().back());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->captionTextView()->text(), "Linen on linen");
  EXPECT_TRUE(screen().exists(By::text("Porto")));
  ASSERT_EQ(again->post()->imagesInfo.size(), 2u);
  ASSERT_EQ(again->post()->imagesInfo[0]->tags.size(), 1u);
  // The Scarf tag was put on b.png at index 1; it must follow the photo to index 0, not stay with
  // the slot.
  EXPECT_EQ(again->post()->imagesInfo[0]->tags[0]->title, "Scarf");
  EXPECT_TRUE(again->post()->imagesInfo[1]->tags.empty()) << "c.png was never tagged";

  // A new picker is a new post.
  picker->dismiss(false);
  settle();
  auto fresh = pick(tavlin::PostType::image, {1});
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->captionTextView()->text(), "");
  EXPECT_TRUE(fresh->post()->imagesInfo[0]->tags.empty());
  EXPECT_FALSE(fresh->post()->location);
}

// A place chosen in the search, then back to the library and done again: the place comes back
// whole, its name and its coordinates, and goes with the post.
TEST_F(EditPostVCTest, APlacePickedAgainKeepsItsCoordinatesAndSendsThem) {
  signIn("u-5", "mira");
  writePhoto("a.png", {600, 600});
  openNewPost();
  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  auto search = openPlaceSearch(*editor);
  ASSERT_TRUE(search);
  // The built-in place list gives exactly one match for "lis", which the later checks take as
  // Lisbon.
  search->search("lis");
  ASSERT_EQ(search->shownPredictions().size(), 1u);
  // Copied before choosing, so its coordinates can be compared with what is sent after the round
  // trip.
  const auto place = search->shownPredictions()[0];
  search->choose(0);
  settle();
  typeCaption(*editor, "Tiles");
  auto picker = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
  ASSERT_TRUE(picker);
  driver().goBack();
  settle();
  picker->done();
  waitFor([&] { return picker->viewControllers().size() == 2; });
  settle();
  auto again = std::dynamic_pointer_cast<EditPostVC>(picker->viewControllers().back());
  ASSERT_TRUE(again);
  // A different editor instance, so the name and coordinates must have been kept with the draft,
  // not with the view controller.
  EXPECT_NE(again, editor);
  EXPECT_EQ(again->locationLabel()->text(), "Lisbon");

  server().reply("/apis/createUserPost", editorStoredPost("p-3", "Tiles"));
  again->postButtonTapped();
  waitFor([&] { return uploads().size() == 1; });
  const auto upload = uploads().front();
  EXPECT_EQ(field(upload, "location"), "Lisbon");
  ASSERT_NE(field(upload, "latitude"), "<none>");
  ASSERT_NE(field(upload, "longitude"), "<none>");
  // The coordinates sent must equal the chosen place's to within 1e-9, so they went through no
  // rounding on the way.
  EXPECT_NEAR(std::stod(field(upload, "latitude")), place.latitude, 1e-9);
  EXPECT_NEAR(std::stod(field(upload, "longitude")), place.longitude, 1e-9);
}

// Back in the library with a caption and a place typed, Cancel asks before they go: kept, the
// picker stays and picking again leads back to them; discarded, the next pick is a new post. A
// draft with nothing typed goes without a question.
TEST_F(EditPostVCTest, CancellingThePickerAsksBeforeWhatWasTypedIsThrownAway) {
  signIn("u-5", "mira");
  writePhoto("a.png", {600, 600});
  openNewPost();
  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  typeCaption(*editor, "Linen on linen");
  editor->post()->location = "Porto";
  auto picker = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
  ASSERT_TRUE(picker);
  driver().goBack();
  settle();
  // Taps the library's Cancel by its identifier and lets any alert come up.
  const auto cancel = [&] {
    screen().tap(By::identifier(kit::MediaPicker::kCancelIdentifier));
    settle();
  };
  // Yields the alert only when it is the discard-draft question, so other alerts or none give
  // null.
  const auto question = [&] {
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
    return alert && alert->alertTitle() == NewPostVC::kDiscardDraftTitle ? alert : nullptr;
  };

  cancel();
  ASSERT_TRUE(question());
  EXPECT_EQ(question()->message(), NewPostVC::kDiscardDraftMessage);
  // Keeping the draft leaves the picker presented, and Done again must rebuild the editor with the
  // same caption and place.
  driver().tapAlertAction(NewPostVC::kKeepDraftTitle);
  settle();
  EXPECT_EQ(driver().topMostPresented(), picker) << "kept: the library stays";
  picker->done();
  waitFor([&] { return picker->viewControllers().size() == 2; });
  settle();
  auto kept = std::dynamic_pointer_cast<EditPostVC>(picker->viewControllers().back());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->captionTextView()->text(), "Linen on linen");
  EXPECT_EQ(kept->locationLabel()->text(), "Porto");

  driver().goBack();
  settle();
  cancel();
  ASSERT_TRUE(question());
  // Discarding closes the library; the next pick must show an empty caption and no place.
  driver().tapAlertAction(NewPostVC::kDiscardDraftAction);
  settle();
  EXPECT_NE(driver().topMostPresented(), picker) << "discarded: the library closes";
  auto fresh = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->captionTextView()->text(), "");
  EXPECT_FALSE(fresh->post()->location);

  // Nothing typed: nothing to lose, nothing asked.
  auto untouched = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
  driver().goBack();
  settle();
  cancel();
  // The fresh draft has nothing typed, so Cancel closes the library with no question.
  EXPECT_FALSE(question());
  EXPECT_NE(driver().topMostPresented(), untouched);
}

// The library's Cancel and Done are drawn in the accent from the first, and Cancel looks the same
// after its question has closed as before it was tapped.
TEST_F(EditPostVCTest, ThePickersBarActionsKeepTheAccentAcrossItsQuestion) {
  signIn("u-5", "mira");
  // A distinct accent is set, so equality below cannot pass by matching a default color.
  tavlin::accentColor = kit::Color{0.7, 0.2, 0.35, 1};
  writePhoto("a.png", {600, 600});
  openNewPost();
  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  typeCaption(*editor, "Linen on linen");
  driver().goBack();
  settle();
  // Reads the title color of a bar button found by identifier, since the button's tint alone does
  // not show how its word is drawn.
  const auto drawn = [&](const char* identifier) {
    return screen().find<kit::Button>(By::identifier(identifier))->titleLabel()->textColor();
  };
  EXPECT_EQ(drawn(kit::MediaPicker::kCancelIdentifier), tavlin::accentColor) << "Cancel";
  EXPECT_EQ(drawn(kit::MediaPicker::kDoneIdentifier), tavlin::accentColor) << "Done";
  screen().tap(By::identifier(kit::MediaPicker::kCancelIdentifier));
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()));
  driver().tapAlertAction(NewPostVC::kKeepDraftTitle);
  settle();
  // Read again after the question closed, since showing and dismissing an alert must not leave
  // Cancel drawn in another color.
  EXPECT_EQ(drawn(kit::MediaPicker::kCancelIdentifier), tavlin::accentColor)
      << "Cancel after its question";
  EXPECT_EQ(drawn(kit::MediaPicker::kDoneIdentifier), tavlin::accentColor) << "Done";
}

// Any one thing a person put in a draft is worth a question before the library's Cancel throws
// it away; a caption of blanks alone (of whatever kind the keyboard wrote) is nothing to lose.
TEST_F(EditPostVCTest, CancellingThePickerAsksForADraftHoldingAnyOneThing) {
  signIn("u-5", "mira");
  writePhoto("a.png", {600, 600});
  openNewPost();
  struct Draft {
    const char* holds;
    std::function<void(EditPostVC&)> fill;
    bool asks;
  };
  // Each case fills a fresh draft with one thing and says whether Cancel must ask before
  // discarding it.
  const std::vector<Draft> drafts = {
      {"a caption", [&](EditPostVC& editor) { typeCaption(editor, "Linen on linen"); }, true},
      {"a place",
       [&](EditPostVC& editor) {
         auto search = openPlaceSearch(editor);
         ASSERT_TRUE(search);
         search->search("lis");
         ASSERT_EQ(search->shownPredictions().size(), 1u);
         search->choose(0);
         settle();
         ASSERT_EQ(editor.locationLabel()->text(), "Lisbon");
       },
       true},
      {"one tag",
       [](EditPostVC& editor) {
         editor.post()->imagesInfo[0]->tags.push_back(
             std::make_shared<tavlin::PostImageTag>("Coat", 0.2, 0.3));
       },
       true},
      {"blanks only", [&](EditPostVC& editor) { typeCaption(editor, " \n\t\u00a0\u3000 "); },
       false},
  };
  for (const Draft& draft : drafts) {
    SCOPED_TRACE(draft.holds);
    auto editor = pick(tavlin::PostType::image, {0});
    ASSERT_TRUE(editor);
    draft.fill(*editor);
    // ASSERT inside a lambda only returns from the lambda, so a failed fill is caught here and
    // ends the loop instead of going on.
    ASSERT_FALSE(HasFatalFailure());
    auto picker = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
    ASSERT_TRUE(picker);
    driver().goBack();
    settle();
    screen().tap(By::identifier(kit::MediaPicker::kCancelIdentifier));
    settle();
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
    // Only the discard-draft question counts as asking; any other alert does not.
    const bool asked = alert && alert->alertTitle() == NewPostVC::kDiscardDraftTitle;
    ASSERT_EQ(asked, draft.asks) << (draft.asks ? "the draft went without a question"
                                                : "a question over a draft with nothing in it");
    if (asked) {
      // Discarding closes the library so the next case starts again from the entry.
      driver().tapAlertAction(NewPostVC::kDiscardDraftAction);
      settle();
    }
    // Asked or not, the library must end up closed before the next case picks again.
    ASSERT_NE(driver().topMostPresented(), picker) << "the library is still open";
  }
}

// A video larger than the service takes is refused where it is picked, with the reason, before
// anything is typed for it; the file's size is read from the file system, not from its bytes.
TEST_F(EditPostVCTest, AVideoOverTheLimitIsRefusedWhereItIsPicked) {
  signIn("u-5", "mira");
  // VideoClip::write returns an empty string on success, and a message otherwise.
  ASSERT_EQ(support::VideoClip{}.write(library_ / "a-clip.mkv"), "");
  // The same clip followed by holes up to one byte over the limit: a video the app plays, short
  // enough, that only its size can refuse.
  const auto large = library_ / "b-large.mkv";
  ASSERT_EQ(support::VideoClip{}.write(large), "");
  // Extending the file leaves its playable start intact and adds unwritten bytes, so the size is
  // exactly one byte over the service's limit.
  std::filesystem::resize_file(large, PostService::kMaxVideoBytes + 1);
  const auto check = kit::MediaPicker::checkVideo(large);
  ASSERT_TRUE(check.playable) << "the oversized clip must play";
  // Playable and short enough, so the size check is the only rule that can refuse this file.
  ASSERT_TRUE(check.seconds && *check.seconds <= NewPostVC::kMaxVideoSeconds);
  openNewPost();
  auto entry = std::dynamic_pointer_cast<NewPostVC>(
      std::dynamic_pointer_cast<kit::NavigationController>(driver().topMostPresented())
          ->viewControllers()
          .front());
  entry->presentPicker(tavlin::PostType::video);
  settle();
  auto picker = std::dynamic_pointer_cast<kit::MediaPicker>(driver().topMostPresented());
  ASSERT_TRUE(picker);
  // Two files: index 0 is the small clip and index 1 the oversized one, in the library's order.
  ASSERT_EQ(picker->files().size(), 2u);
  picker->toggle(1);
  const auto alert = [&] {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  };
  // The check runs apart from the tap, so each pass settles and stops on whichever comes first: a
  // refusal alert or a selection.
  waitFor([&] {
    settle();
    return alert() || !picker->selection().empty();
  });
  // A selection here would mean the file was taken before its size was checked.
  ASSERT_TRUE(picker->selection().empty()) << "the oversized video was taken";
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), PostService::kVideoTooLargeText);
  driver().tapAlertAction("OK");
  settle();
  // One within the limit is taken.
  picker->toggle(0);
  waitFor([&] {
    settle();
    return picker->selection().size() == 1;
  });
}

// A post that takes longer than a moment says it is on its way until it is stored; a quick one
// shows nothing.
TEST_F(EditPostVCTest, ALongSendSaysThePostIsOnItsWayUntilItIsStored) {
  signIn("u-5", "mira");
  writePhoto("a.png", {600, 600});
  auto feed = openNewPost();
  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  HeldReply reply(editorStoredPost("p-slow", "Slow linen"));
  server().reply("/apis/createUserPost", reply.handler());
  typeCaption(*editor, "Slow linen");
  editor->postButtonTapped();
  // Held reply: the upload has reached the server but no answer has come, so the send stays in
  // flight.
  waitFor([&] { return uploads().size() == 1; });
  settle();
  // No notice yet: under kSendingNoticeDelay a send shows nothing.
  EXPECT_FALSE(screen().exists(By::text(tavlin::PostPublisher::kSendingTitle)));
  // Advances the test's queue by exactly the delay, which must be enough to bring up the notice.
  queue().runFor(tavlin::PostPublisher::kSendingNoticeDelay);
  settle();
  EXPECT_TRUE(screen().exists(By::text(tavlin::PostPublisher::kSendingTitle)));
  EXPECT_TRUE(screen().exists(By::text(tavlin::PostPublisher::kSendingMessage)));
  // Sixty more seconds without an answer: the notice has no timeout of its own and stays until the
  // post is stored.
  queue().runFor(60);  // however long it takes
  EXPECT_TRUE(screen().exists(By::text(tavlin::PostPublisher::kSendingTitle)));
  reply.release();
  waitFor([&] { return !feed->posts().empty(); });
  // A further second gives the notice time to close after the post reaches the feed.
  queue().runFor(1);
  settle();
  EXPECT_FALSE(screen().exists(By::text(tavlin::PostPublisher::kSendingTitle)));

  // A quick one shows nothing.
  screen().tap(*feed->addPostButton());
  settle();
  auto quick = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(quick);
  server().reply("/apis/createUserPost", editorStoredPost("p-quick", "Quick linen"));
  typeCaption(*quick, "Quick linen");
  quick->postButtonTapped();
  waitFor([&] { return feed->posts().size() == 2; });
  // The answer came at once, so passing the delay by a second must not bring up a notice for a
  // send already done.
  queue().runFor(tavlin::PostPublisher::kSendingNoticeDelay + 1);
  settle();
  EXPECT_FALSE(screen().exists(By::text(tavlin::PostPublisher::kSendingTitle)));
}

TEST_F(EditPostVCTest, APublishedPostShowsFromItsTopInAFeedScrolledDown) {
  signIn("u-5", "mira");
  writePhoto("a.png", {600, 600});
  json page = json::array();
  // Six posts from another user with descending timestamps, 1000 down to 995, so the feed has
  // enough rows to scroll.
  for (int index = 0; index < 6; ++index)
    page.push_back({{"post_id", "p" + std::to_string(index)},
                    {"post_timestamp", 1000 - index},
                    {"post_user_id", "u-7"},
                    {"post_title", "Look"}});
  server().reply("/apis/getFeed", json{{"status", "success"}, {"data", page}});
  auto feed = push(std::make_shared<tavlin::MyVrellVC>());
  waitFor([&] { return feed->posts().size() == 6; });
  settle();
  auto& table = *feed->feedTableView();
  screen().scroll(table, {0, 700});
  settle();
  // A 700-point scroll must leave the offset past 600, so the feed really is scrolled away from
  // its top.
  ASSERT_GT(table.contentOffset().y, 600);
  screen().tap(*feed->addPostButton());
  settle();
  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  server().reply("/apis/createUserPost", editorStoredPost("p-new", "Linen day"));
  typeCaption(*editor, "Linen day");
  editor->postButtonTapped();
  // Six posts plus the new one; the new one must be first.
  waitFor([&] { return feed->posts().size() == 7; });
  settle();
  ASSERT_EQ(feed->posts().front()->id, "p-new");
  table.layoutIfNeeded();
  // After layout, the feed must have scrolled back so the top of row 0 sits at the content offset,
  // not merely be somewhere above.
  EXPECT_DOUBLE_EQ(table.contentOffset().y, table.rectForRow({0, 0}).minY());
  EXPECT_TRUE(screen().exists(By::text("Linen day")));
}

TEST_F(EditPostVCTest, AFailedUploadIsOfferedAgainWithItsCaptionTagsAndPlace) {
  signIn("u-5", "mira");
  writePhoto("a.png", {600, 600});
  auto feed = openNewPost();
  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  auto tag = std::make_shared<tavlin::PostImageTag>("Linen shirt", 0.25, 0.75);
  // A tag link with capitals and a query string, which must reach the service exactly as set.
  tag->url = "https://shop.example/Shirt?Size=M";
  editor->post()->imagesInfo[0]->tags.push_back(tag);
  editor->post()->location = "Lisbon";
  editor->post()->latitude = 38.7;
  editor->post()->longitude = -9.1;
  // Counts calls on the upload route: the first gets a service refusal, every later one the stored
  // post.
  int attempts = 0;
  server().reply("/apis/createUserPost", [&attempts](const Request&) {
    return Reply::json(++attempts == 1 ? json{{"status", "fail"}, {"message", "busy"}}
                                       : editorStoredPost("p-9", "Shirt"));
  });
  typeCaption(*editor, "Shirt");
  editor->postButtonTapped();
  waitFor([&] { return uploads().size() == 1; });
  settle();
  // One second of queue time lets the refusal be handled before the alert is looked for.
  queue().runFor(1);
  waitFor([&] {
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
    return alert && alert->alertTitle() == tavlin::PostPublisher::kNotSentTitle;
  });
  // A refused upload must not put the post in the feed.
  EXPECT_TRUE(feed->posts().empty());
  driver().tapAlertAction(tavlin::PostPublisher::kSendAgainTitle);
  settle();
  waitFor([&] { return !feed->posts().empty(); });
  ASSERT_EQ(uploads().size(), 2u);
  // Sent again, it is the same post: the service knows it by the same key.
  EXPECT_NE(field(uploads()[0], "client_key"), "<none>");
  // Both uploads carry the same client key, so a send after an unclear failure can be matched to
  // the first by the service.
  EXPECT_EQ(field(uploads()[1], "client_key"), field(uploads()[0], "client_key"));
  for (const auto& upload : uploads()) {
    EXPECT_EQ(field(upload, "title"), "Shirt");
    EXPECT_EQ(field(upload, "location"), "Lisbon");
    const auto tags = json::parse(field(upload, "tags"));
    EXPECT_EQ(tags[0][0]["shop_it"], "https://shop.example/Shirt?Size=M");
    // The tag's 0.25 and 0.75 position is sent as numbers under the x and y keys for both
    // attempts.
    EXPECT_EQ(tags[0][0]["x_co_ord"], 0.25);
    EXPECT_EQ(tags[0][0]["y_co_ord"], 0.75);
  }
  EXPECT_EQ(feed->posts().front()->location, "Lisbon");
}

// A refusal is known: the post was not sent. A transfer that failed after the post went gives no
// answer, and the service may have stored it: the alert says only what is known.
TEST_F(EditPostVCTest, APostWithoutAnAnswerIsToldAsNotConfirmedAndARefusalAsNotSent) {
  struct Case {
    const char* name;
    Reply reply;
    const char* title;
    const char* message;
  };
  // A refusal is a reply saying fail; a dropped reply gives no answer at all, so the app cannot
  // know whether the post was stored.
  const Case cases[] = {
      {"refused", Reply::json(json{{"status", "fail"}, {"message", "busy"}}), "Post not sent",
       "Your post could not be sent. Send it again?"},
      {"no answer", Reply::drop(), "Post not confirmed",
       "The service has not confirmed your post, so it may still appear in the feed. Send Again "
       "stores it only once."},
  };
  signIn("u-5", "mira");
  writePhoto("a.png", {600, 600});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openNewPost();
    auto editor = pick(tavlin::PostType::image, {0});
    ASSERT_TRUE(editor);
    server().reply("/apis/createUserPost", c.reply);
    typeCaption(*editor, "Shirt");
    editor->postButtonTapped();
    // Waits until the server has dealt with the upload, then keeps settling until some alert is on
    // top.
    waitForReplies();
    std::shared_ptr<kit::AlertController> alert;
    waitFor([&] {
      settle();
      alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
      return alert != nullptr;
    });
    EXPECT_EQ(alert->alertTitle(), c.title);
    EXPECT_EQ(alert->message(), c.message);
    // Both cases offer Send Again; Cancel then closes the alert before the next case opens a new
    // post.
    EXPECT_TRUE(alert->action("Send Again"));
    driver().tapAlertAction("Cancel");
    settle();
  }
}

TEST_F(EditPostVCTest, AVideoPostSendsTheFileAndAppearsInTheFeed) {
  signIn("u-5", "mira");
  ASSERT_EQ(support::VideoClip{}.write(library_ / "clip.mkv"), "");
  std::ifstream written(library_ / "clip.mkv", std::ios::binary);
  // Reads the whole clip file into a string, so the multipart video part can be compared with it
  // byte for byte.
  const std::string clip((std::istreambuf_iterator<char>(written)), {});
  auto feed = openNewPost();
  auto editor = pick(tavlin::PostType::video, {0});
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->post()->postType, tavlin::PostType::video);
  server().reply("/apis/createUserPost", editorStoredPost("v-1", "Walk"));
  typeCaption(*editor, "Walk");
  editor->postButtonTapped();
  waitFor([&] { return !feed->posts().empty(); });
  ASSERT_EQ(uploads().size(), 1u);
  // The picked file's bytes go out as they are, under the "video" field.
  EXPECT_EQ(field(uploads()[0], "video"), clip);
  EXPECT_EQ(feed->posts().front()->postType, tavlin::PostType::video);
}

// A video draft's address goes out as every link of the app does: bare, padded or in capitals
// alike, and never one the app would not open; a picked file goes as it is.
TEST_F(EditPostVCTest, AVideoDraftsAddressIsSentByTheOneRule) {
  struct Case {
    std::optional<std::string> file, address;
    std::string sent;  // "<none>": nothing can be sent
  };
  // A bare host gets https added; a padded address in capitals is trimmed and its scheme and host
  // lowercased while its path and query keep their case; an address with a user part before "@", a
  // non-web scheme or an empty string gives nothing; a picked file wins over any address.
  const Case cases[] = {
      {std::nullopt, "video.example/Clip.mp4", "https://video.example/Clip.mp4"},
      {std::nullopt, " HTTPS://Video.Example/Clip.mp4?T=1\n", "https://video.example/Clip.mp4?T=1"},
      {std::nullopt, "https://video.example@evil.example/clip.mp4", "<none>"},
      {std::nullopt, "javascript:alert(1)", "<none>"},
      {std::nullopt, "", "<none>"},
      {"/library/clip.mp4", "video.example/other.mp4", "/library/clip.mp4"},
  };
  for (const auto& c : cases) {
    // A draft built by hand, so videoAddress can be checked without any screen or upload.
    Post draft("D-9");
    draft.postType = tavlin::PostType::video;
    draft.videoURL = c.file;
    draft.videoUrlString = c.address;
    EXPECT_EQ(tavlin::PostPublisher::videoAddress(draft).value_or("<none>"), c.sent)
        << c.address.value_or("<none>");
  }
}

TEST_F(EditPostVCTest, AVideoSwappedForAFifoBeforeSendAgainIsRefusedAtOnceWithItsReason) {
  signIn("u-5", "mira");
  // Text under a video name: enough for the upload to be tried and refused, giving the not-sent
  // alert to retry from.
  writeFile("clip.mp4", "not really a video");
  auto draft = std::make_shared<Post>("D-2");
  draft->postType = tavlin::PostType::video;
  draft->videoURL = (library_ / "clip.mp4").string();
  // The editor is opened straight on a draft, with false for the new-post route rather than a
  // caption edit, as in the other hand-built drafts.
  auto stack =
      std::make_shared<kit::NavigationController>(std::make_shared<EditPostVC>(draft, false));
  present(stack);
  auto editor = std::dynamic_pointer_cast<EditPostVC>(stack->viewControllers().front());
  server().reply("/apis/createUserPost", json{{"status", "fail"}, {"message", "busy"}});
  typeCaption(*editor, "Walk");
  editor->postButtonTapped();
  auto notSent = [&]() -> std::shared_ptr<kit::AlertController> {
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
    return alert && alert->alertTitle() == tavlin::PostPublisher::kNotSentTitle ? alert : nullptr;
  };
  waitForReplies();
  settle();
  ASSERT_TRUE(notSent());
  EXPECT_EQ(notSent()->message(), tavlin::PostPublisher::kNotSentMessage);

  // The file is swapped for a FIFO between the failed send and Send Again, so the retry finds a
  // file that cannot be read by the usual means.
  std::filesystem::remove(library_ / "clip.mp4");
  support::GuardedFifo fifo(library_ / "clip.mp4");
  driver().tapAlertAction(tavlin::PostPublisher::kSendAgainTitle);
  waitForReplies();
  settle();

  ASSERT_TRUE(notSent());
  EXPECT_EQ(notSent()->message(), PostService::kVideoUnreadableText);
  // GuardedFifo reports when it had to release a blocked reader; false means reading the FIFO
  // never blocked the main thread.
  EXPECT_FALSE(fifo.hadToRelease()) << "the main thread waited on the FIFO";
  // Still one upload: the retry was refused before anything went to the server.
  EXPECT_EQ(uploads().size(), 1u);
  // Sending it again could only fail the same way: the person is told, not offered it again.
  ASSERT_EQ(notSent()->actions().size(), 1u);
  // Only one action is left, and it is not Send Again.
  EXPECT_FALSE(notSent()->action(tavlin::PostPublisher::kSendAgainTitle));
}

TEST_F(EditPostVCTest, AVideoTheServiceTurnsDownForItsSizeIsToldWithItsReasonAndNotOfferedAgain) {
  signIn("u-5", "mira");
  writeFile("clip.mp4", "not really a video");
  auto draft = std::make_shared<Post>("D-3");
  draft->postType = tavlin::PostType::video;
  draft->videoURL = (library_ / "clip.mp4").string();
  auto stack =
      std::make_shared<kit::NavigationController>(std::make_shared<EditPostVC>(draft, false));
  present(stack);
  auto editor = std::dynamic_pointer_cast<EditPostVC>(stack->viewControllers().front());
  // The reason the service gives, which must reach the alert word for word.
  const std::string reason = "The file is larger than 32 MB, the most a post can carry.";
  // As the service answers a video part, or a whole form, larger than it takes.
  server().reply("/apis/createUserPost",
                 json{{"status", "fail"}, {"message", reason}, {"errors", {{"video", reason}}}});
  typeCaption(*editor, "Walk");
  editor->postButtonTapped();
  auto notSent = [&]() -> std::shared_ptr<kit::AlertController> {
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
    return alert && alert->alertTitle() == tavlin::PostPublisher::kNotSentTitle ? alert : nullptr;
  };
  waitForReplies();
  settle();
  ASSERT_TRUE(notSent());
  EXPECT_EQ(notSent()->message(), reason);
  // No Send Again is offered, and the single upload shows nothing was sent again on its own.
  ASSERT_EQ(notSent()->actions().size(), 1u);
  EXPECT_FALSE(notSent()->action(tavlin::PostPublisher::kSendAgainTitle));
  EXPECT_EQ(uploads().size(), 1u);
}

TEST_F(EditPostVCTest, ThePlaceComesFromTheSearchAndCanBeRemoved) {
  signIn();
  writePhoto("a.png", {600, 600});
  openNewPost();
  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  // With no place chosen, the row shows the add-location prompt.
  EXPECT_EQ(editor->locationLabel()->text(), EditPostVC::kAddLocationText);
  auto search = openPlaceSearch(*editor);
  ASSERT_TRUE(search);
  search->search("lis");
  ASSERT_EQ(search->shownPredictions().size(), 1u);
  search->choose(0);
  settle();
  EXPECT_EQ(editor->locationLabel()->text(), "Lisbon");
  // Choosing a place makes the remove button fully visible.
  EXPECT_EQ(editor->locationRemoveButton()->alpha(), 1);
  // Lisbon's latitude is about 38.72, so the coordinates were set along with the name.
  EXPECT_NEAR(*editor->post()->latitude, 38.72, 0.01);
  // Removing the place clears the name and coordinates together and puts the prompt back; the
  // checks follow the tap with no settle().
  screen().tap(*editor->locationRemoveButton());
  EXPECT_FALSE(editor->post()->location);
  EXPECT_FALSE(editor->post()->latitude);
  EXPECT_EQ(editor->locationLabel()->text(), EditPostVC::kAddLocationText);
}

// The place search opens with the keyboard up for its own field: what is typed next filters the
// places and leaves the caption being written as it was.
TEST_F(EditPostVCTest, ThePlaceSearchTakesTheTypingFromTheCaption) {
  signIn();
  writePhoto("a.png", {600, 600});
  openNewPost();
  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  // Typed into the caption, which must keep the focus until the search opens.
  screen().type(*editor->captionTextView(), "#red");
  ASSERT_TRUE(editor->captionTextView()->isFirstResponder());
  auto search = openPlaceSearch(*editor);
  ASSERT_TRUE(search);
  EXPECT_TRUE(kit::Keyboard::isVisible());
  // Typed as the keyboard types: into whatever has the focus.
  for (const char* letter : {"l", "i", "s"}) {
    const auto focused = screen().window().firstResponder();
    if (const auto field = std::dynamic_pointer_cast<kit::TextField>(focused))
      field->insertText(letter);
    else if (const auto text = std::dynamic_pointer_cast<kit::TextView>(focused))
      text->insertText(letter);
  }
  settle();
  // The caption keeps "#red" and the letters filtered the places down to Lisbon alone.
  EXPECT_EQ(editor->captionTextView()->text(), "#red");
  ASSERT_EQ(search->shownPredictions().size(), 1u);
  EXPECT_EQ(search->shownPredictions()[0].name, "Lisbon");
}

// With the keyboard up for the place search, the wheel and a drag each bring the last place of
// the list whole above the keyboard, so that every place can be reached without typing.
TEST_F(EditPostVCTest, EveryPlaceCanBeScrolledAboveTheKeyboard) {
  signIn();
  writePhoto("a.png", {600, 600});
  openNewPost();
  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  auto search = openPlaceSearch(*editor);
  ASSERT_TRUE(search);
  ASSERT_TRUE(kit::Keyboard::isVisible());
  const auto& places = search->shownPredictions();
  // The search opens with the full list of 12 built-in places shown.
  ASSERT_EQ(places.size(), 12u);
  auto table = screen().find<kit::TableView>(
      By::identifier(kit::PlaceAutocompleteViewController::kTableIdentifier));
  // Window y of the keyboard's top edge; a row is reachable when its bottom is at or above this.
  const double keyboardTop = kit::Keyboard::shownFrame().minY();
  const int last = static_cast<int>(places.size()) - 1;
  for (const bool wheel : {true, false}) {
    SCOPED_TRACE(wheel ? "wheel" : "drag");
    // Back to the top, allowing for the inset, so both the wheel and the drag start from the same
    // place.
    table->setContentOffset({0, -table->contentInset().top}, false);
    settle();
    // The table runs down under the keyboard, so without scrolling far enough the last rows stay
    // covered.
    ASSERT_LT(keyboardTop, support::ScreenDriver::frameInWindow(*table).maxY());
    // One wheel step of 30, or three upward drags of 300 points, must each be enough to reach the
    // end of the list.
    if (wheel)
      screen().wheel(*table, kit::Point{0, 30});
    else
      for (int drag = 0; drag < 3; ++drag)
        screen().drag(*table, {0, -300});
    settle();
    // The cell exists only when its row is on screen.
    auto cell = table->cellForRow({0, last});
    ASSERT_TRUE(cell) << "the last place is not on screen";
    EXPECT_EQ(cell->textLabel()->text(), places.back().name.value_or(""));
    // Half a point of tolerance allows for rounding in the converted frame.
    EXPECT_LE(support::ScreenDriver::frameInWindow(*cell).maxY(), keyboardTop + 0.5)
        << "the keyboard covers the last place";
  }
}

// Two photos, a wide one without tags and a tall one with a tag: the hint about dragging tags
// shows only over the photo that has one; the page pill sits within the photo shown, not over the
// bands beside it; "Share" starts where the rows above it start.
TEST_F(EditPostVCTest, TheTagHintThePagePillAndShareSitWhereTheyBelong) {
  signIn("u-5", "mira");
  tavlin::registerPostsAssets();
  auto post = std::make_shared<Post>("p-local");
  post->postType = tavlin::PostType::image;
  // A 1200x600 wide photo and a 300x600 tall one, each fitted into the square slide.
  for (const kit::Size size : {kit::Size{1200, 600}, kit::Size{300, 600}}) {
    auto info = std::make_shared<tavlin::PostImageInfo>();
    info->image = kit::Image::filled(size, kit::Color::gray());
    post->imagesInfo.push_back(info);
  }
  post->imagesInfo[1]->tags.push_back(
      std::make_shared<tavlin::PostImageTag>("Linen shirt", 0.5, 0.5));
  auto stack =
      std::make_shared<kit::NavigationController>(std::make_shared<EditPostVC>(post, false));
  present(stack);
  auto editor = std::dynamic_pointer_cast<EditPostVC>(stack->viewControllers().front());
  settle();
  const auto hint = By::text("Drag a tag to move it, tap it to edit");
  const auto slides = editor->imageSlideView();
  ASSERT_TRUE(slides);
  // Compares the page pill's window frame with the photo's shown area, converted out of the slide
  // view into window coordinates.
  const auto pillWithin = [&](kit::Rect photo) {
    const auto pill =
        screen().find(By::identifier(tavlin::ImageSlideView::kPageIndicatorIdentifier));
    const kit::Rect shown = slides->convertRectTo(photo, nullptr);
    const kit::Rect at = support::ScreenDriver::frameInWindow(*pill);
    EXPECT_TRUE(shown.contains(at))
        << at.minY() << ".." << at.maxY() << " in " << shown.minY() << ".." << shown.maxY();
  };
  // The wide photo fills the square's width and half its height, in the middle.
  const double side = slides->bounds().width();
  EXPECT_FALSE(screen().exists(hint)) << "nothing to drag on the first photo";
  EXPECT_TRUE(screen().exists(By::text("1/2")));
  // The wide photo fits the square's width and so is half as high as wide: with side s, it spans y
  // from s/4 to 3s/4.
  pillWithin({0, side / 4, side, side / 2});

  screen().swipe(*slides, support::SwipeDirection::left);
  settle();
  EXPECT_TRUE(screen().exists(By::text("2/2")));
  EXPECT_TRUE(screen().exists(hint)) << "the second photo has a tag";
  // The tall photo fits the square's height and so is half as wide: x from s/4 to 3s/4, full
  // height.
  pillWithin({side / 4, 0, side / 2, side});

  // Share's mark sits under the place row's pin, its word under the place's text.
  const auto share = editor->shareButton();
  const auto at = [](const kit::View& view) { return support::ScreenDriver::frameInWindow(view); };
  // The share icon is centered under the place pin, and its title starts at the same x as the
  // place's text.
  EXPECT_DOUBLE_EQ(at(*share->imageView()).midX(), at(*editor->locationIndicatorIcon()).midX());
  EXPECT_DOUBLE_EQ(at(*share->titleLabel()).minX(), at(*editor->locationLabel()).minX())
      << "Share's word starts where the place's text starts";
}

TEST_F(EditPostVCTest, ACaptionEditSavesAndUpdatesTheRowsOrSaysItFailedAndKeepsTheText) {
  signIn();
  auto post = std::make_shared<Post>("p-1");
  post->caption = "Old";
  // Counts caption-updated notifications, which must fire once and only for a save that succeeded.
  int captionNotes = 0;
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      tavlin::NotificationName::postTableCellDidUpdateCaption, nullptr,
      [&](const kit::Notification&) { ++captionNotes; });
  int calls = 0;
  // The first save is refused, every later one accepted.
  server().reply("/apis/editMyVrell", [&calls](const Request&) {
    return Reply::json(++calls == 1 ? json{{"status", "fail"}} : json{{"status", "success"}});
  });
  auto stack =
      std::make_shared<kit::NavigationController>(std::make_shared<EditPostVC>(post, true));
  present(stack);
  auto editor = std::dynamic_pointer_cast<EditPostVC>(stack->viewControllers().front());
  EXPECT_EQ(editor->captionTextView()->text(), "Old");
  // A caption edit hides the share button, and with no place the place row too.
  EXPECT_EQ(editor->shareButton()->alpha(), 0);
  EXPECT_EQ(editor->locationContainer()->alpha(), 0) << "no place: the row goes";
  typeCaption(*editor, "New #linen");
  editor->navigationItem().rightBarButtonItem()->perform();
  waitFor([&] {
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
    return alert && alert->alertTitle() == EditPostVC::kCaptionNotSavedTitle;
  });
  // A refused save leaves the post's caption as it was and keeps the typed text in the editor, so
  // nothing is lost.
  EXPECT_EQ(post->caption, "Old");
  EXPECT_EQ(editor->captionTextView()->text(), "New #linen");
  driver().tapAlertAction("OK");
  settle();
  editor->postButtonTapped();
  // The second save succeeds, the caption is written into the post and the notification fires
  // once.
  waitFor([&] { return captionNotes == 1; });
  settle();
  EXPECT_EQ(post->caption, "New #linen");
  EXPECT_EQ(driver().topMostPresented(), navigation().sharedAs<kit::ViewController>());
  // The saved editor is on its way out: a late tap sends the caption no more.
  editor->postButtonTapped();
  waitForReplies();  // a second request would be in
  // Two requests in all, the refused save and the accepted one; a third would mean the late tap
  // sent the caption again.
  EXPECT_EQ(server().requestCount(), 2u) << "the caption would be sent again";
}

TEST_F(EditPostVCTest, ReturnEndsTheCaptionAndAPostWithoutMediaIsRefused) {
  signIn();
  auto draft = std::make_shared<Post>("D-1");
  draft->postType = tavlin::PostType::video;  // a video draft whose file is missing
  auto stack =
      std::make_shared<kit::NavigationController>(std::make_shared<EditPostVC>(draft, false));
  present(stack);
  auto editor = std::dynamic_pointer_cast<EditPostVC>(stack->viewControllers().front());
  editor->captionTextView()->becomeFirstResponder();
  screen().type(*editor->captionTextView(), "Hi");
  // Return ends editing: the text keeps no newline and the caption gives up the focus.
  screen().pressReturn(*editor->captionTextView());
  EXPECT_EQ(editor->captionTextView()->text(), "Hi");
  EXPECT_FALSE(editor->captionTextView()->isFirstResponder());
  editor->postButtonTapped();
  settle();
  // The video draft has no file, so posting is refused with the no-media alert and nothing is
  // uploaded.
  EXPECT_EQ(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented())->message(),
            EditPostVC::kNoMediaText);
  EXPECT_TRUE(uploads().empty());
}

TEST_F(EditPostVCTest, ALookbookPostShowsTheLookbooksPreviewWithItsTextsAndNoHeart) {
  signIn();
  tavlin::registerPostsScreens();
  tavlin::registerLookbookScreens();
  std::vector<std::shared_ptr<tavlin::ClothItem>> items;
  // Three cloth items with images of a known size, so the preview can be checked image by image.
  for (int i = 0; i < 3; ++i) {
    auto item = tavlin::ClothItem::parse(json{{"item_id", "i-" + std::to_string(i)}});
    item->image = kit::Image::filled({40, 60}, kit::Color::gray());
    items.push_back(item);
  }
  auto look = std::make_shared<tavlin::FolioItem>("f-1", "Layers", std::move(items));
  look->subtitle = "Ada Lane";
  // The lookbook route: the editor pushed inside the new-post stack, whose bar is hidden.
  auto stack = std::make_shared<kit::NavigationController>(std::make_shared<EditPostVC>(look));
  stack->setNavigationBarHidden(true, false);
  present(stack);
  auto editor = std::dynamic_pointer_cast<EditPostVC>(stack->viewControllers().front());
  settle();

  EXPECT_TRUE(screen().exists(By::text("LOOKBOOK")));
  auto preview = std::dynamic_pointer_cast<tavlin::FolioItemsView>(editor->folioView());
  ASSERT_TRUE(preview) << "the lookbook's own preview, not a carousel";
  // Three items pick the three-item layout of the lookbook preview.
  EXPECT_EQ(preview->layout(), "Folio3ItemsView");
  EXPECT_TRUE(screen().exists(By::text("Layers")));
  // The subtitle is shown with an "@" in front.
  EXPECT_TRUE(screen().exists(By::text("@Ada Lane")));
  EXPECT_TRUE(preview->hideFavoriteButton);
  EXPECT_FALSE(screen().exists(By::identifier(tavlin::FolioItemsView::kFavoriteButtonIdentifier)));
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(preview->imageViews()[i]->image(), look->clothItems[i]->image);
  // The preview fills the square media area.
  EXPECT_EQ(preview->frame().size.width, editor->mediaHeight());
}

// The lookbook route: no place is offered, since a lookbook post is stored without one; the
// stored post joins the feed, and its row tells its age as of each time the feed comes back.
TEST_F(EditPostVCTest, ALookbookPostOffersNoPlaceAndItsRowAgesInTheFeed) {
  signIn("u-5", "mira");
  tavlin::registerPostsScreens();
  server().reply("/apis/getFeed", json{{"status", "success"}, {"data", json::array()}});
  auto feed = push(std::make_shared<tavlin::MyVrellVC>());
  settle();
  auto look = std::make_shared<tavlin::FolioItem>(
      "f-1", "Layers", std::vector<std::shared_ptr<tavlin::ClothItem>>{});
  auto stack = std::make_shared<kit::NavigationController>(std::make_shared<EditPostVC>(look));
  stack->setNavigationBarHidden(true, false);
  present(stack);
  auto editor = std::dynamic_pointer_cast<EditPostVC>(stack->viewControllers().front());
  settle();
  EXPECT_FALSE(screen().exists(By::identifier(EditPostVC::kLocationIdentifier)));
  EXPECT_FALSE(screen().exists(By::text(EditPostVC::kAddLocationText)));

  // The service stores the post at the time the app sends.
  server().reply("/apis/postFolio", [](const Request& request) {
    const auto sent = json::parse(request.body);
    return Reply::json({{"status", "success"},
                        {"data",
                         {{"UserPost",
                           {{"post_id", "p-9"},
                            {"post_type", "2"},
                            {"post_title", sent["title"]},
                            {"timestamp", sent["timestamp"]}}}}}});
  });
  typeCaption(*editor, "Layers today");
  screen().tap(By::identifier(EditPostVC::kPostIdentifier));
  waitFor([&] { return feed->posts().size() == 1; });
  settle();
  // The stack may already have closed by itself; it is dismissed only if it is still on top.
  if (driver().topMostPresented() == stack)
    stack->dismiss(true);
  settle();
  const auto request = server().requests().back();
  // A lookbook post must not send a location key at all.
  EXPECT_FALSE(json::parse(request.body).contains("location"));
  const auto age = [&] {
    auto row =
        std::dynamic_pointer_cast<tavlin::PostTableCell>(feed->feedTableView()->cellForRow({0, 0}));
    return row ? row->timestampLabel()->text() : "<no row>";
  };
  EXPECT_EQ(age(), "just now");

  // Two hours of the test clock, 2 * 3600 = 7200 seconds.
  clock().advance(2 * 3600);
  // Pushing a screen and going back makes the feed appear again, which is when its rows must
  // relabel their ages.
  push(std::make_shared<kit::ViewController>());
  driver().goBack();
  settle();
  EXPECT_EQ(age(), "2 hours ago");
}

// The routes, the place pin and the share mark are pictures; the composers' bar actions and the
// routes take the app's accent.
TEST_F(EditPostVCTest, TheComposersDrawPicturesAndTheirActionsInTheAccent) {
  signIn();
  tavlin::registerPostsAssets();
  tavlin::accentColor = kit::Color{0.7, 0.2, 0.35, 1};
  writePhoto("a.png", {600, 600});
  openNewPost();
  // Each route button on the entry shows its registered icon as a template image tinted in the
  // accent, with no title.
  for (const auto& [identifier, picture] :
       {std::pair{NewPostVC::kPhotoButtonIdentifier, NewPostVC::kPhotoIconName},
        std::pair{NewPostVC::kVideoButtonIdentifier, NewPostVC::kVideoIconName},
        std::pair{NewPostVC::kFolioButtonIdentifier, NewPostVC::kFolioIconName}}) {
    auto button = screen().find<kit::Button>(By::identifier(identifier));
    ASSERT_TRUE(button) << identifier;
    ASSERT_TRUE(kit::Image::isRegistered(picture)) << picture;
    EXPECT_EQ(button->currentImage(), kit::Image::named(picture)) << identifier;
    // Template rendering is what makes the tint color the icon.
    EXPECT_EQ(button->currentImage()->renderingMode(), kit::Image::RenderingMode::alwaysTemplate);
    EXPECT_EQ(button->title(kit::ControlState::normal).value_or(""), "") << identifier;
    EXPECT_EQ(button->tintColor(), tavlin::accentColor) << identifier;
  }

  auto editor = pick(tavlin::PostType::image, {0});
  ASSERT_TRUE(editor);
  auto bar = editor->navigationController()->navigationBar();
  ASSERT_TRUE(bar->rightView());
  EXPECT_EQ(bar->rightView()->tintColor(), tavlin::accentColor) << "Post";
  ASSERT_FALSE(bar->backButton()->isHidden());
  EXPECT_EQ(bar->backButton()->tintColor(), tavlin::accentColor) << "back to the library";
  auto share = screen().find<kit::Button>(By::identifier(EditPostVC::kShareIdentifier));
  ASSERT_TRUE(share);
  EXPECT_EQ(share->currentImage(), kit::Image::named(tavlin::PostTableCell::kShareIconName));
  EXPECT_EQ(share->title(kit::ControlState::normal).value_or(""), "Share");
  EXPECT_EQ(editor->locationIndicatorIcon()->image(),
            kit::Image::named(EditPostVC::kLocationIconName));
  auto removePlace = screen().find<kit::Button>(
      By::identifier(EditPostVC::kLocationRemoveIdentifier).includingHidden());
  ASSERT_TRUE(removePlace);
  EXPECT_TRUE(removePlace->currentImage());
  EXPECT_EQ(removePlace->title(kit::ControlState::normal).value_or(""), "") << "no typed cross";

  // The lookbook route's own bar.
  auto look = std::make_shared<tavlin::FolioItem>(
      "f-1", "Layers", std::vector<std::shared_ptr<tavlin::ClothItem>>{});
  auto stack = std::make_shared<kit::NavigationController>(std::make_shared<EditPostVC>(look));
  stack->setNavigationBarHidden(true, false);
  present(stack);
  // On the lookbook route the bar is hidden, so Post is a button in the view, with its title in
  // the accent.
  auto post = screen().find<kit::Button>(By::identifier(EditPostVC::kPostIdentifier));
  ASSERT_TRUE(post);
  EXPECT_EQ(post->titleColor(kit::ControlState::normal), tavlin::accentColor);
  stack->dismiss(false);
  settle();

  // A caption edit's Cancel and Save.
  auto captionEdit = std::make_shared<kit::NavigationController>(
      std::make_shared<EditPostVC>(std::make_shared<Post>("p-1"), true));
  present(captionEdit);
  const auto& editBar = captionEdit->navigationBar();
  ASSERT_TRUE(editBar->leftView() && editBar->rightView());
  EXPECT_EQ(editBar->leftView()->tintColor(), tavlin::accentColor) << "Cancel";
  EXPECT_EQ(editBar->rightView()->tintColor(), tavlin::accentColor) << "Save";
}

}  // namespace

// The place search matches letters of any script whatever their case, and takes a query of
// blanks of any kind as no query.
TEST(PlaceSearchTest, MatchesPlacesIgnoringCaseBeyondAsciiAndTakesBlanksAsNoQuery) {
  // The place list is shared, so it is saved here and put back at the end for other tests.
  const auto builtIn = kit::PlaceAutocompleteViewController::places();
  kit::PlaceAutocompleteViewController::places() = {
      {"Århus", 56.16, 10.2}, {"Zürich", 47.37, 8.54}, {"Lisbon", 38.72, -9.14}};
  struct Case {
    const char* query;
    std::vector<std::string> found;
  };
  // Upper-case queries match places with accented letters; a query of no-break and em spaces is no
  // query and returns every place in list order; an unknown name returns nothing.
  const Case cases[] = {
      {"ÅRHUS", {"Århus"}}, {"zÜr", {"Zürich"}},
      {"LIS", {"Lisbon"}},  {"\u00a0\u2003", {"Århus", "Zürich", "Lisbon"}},
      {"oslo", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    std::vector<std::string> names;
    // Predictions keep the list's order; a missing name is recorded as an empty string.
    for (const auto& place : kit::PlaceAutocompleteViewController::predictions(c.query))
      names.push_back(place.name.value_or(""));
    EXPECT_EQ(names, c.found);
  }
  kit::PlaceAutocompleteViewController::places() = builtIn;
}
