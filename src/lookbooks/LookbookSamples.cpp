/*
 * Adds snapshot samples of the lookbook screens to the snapshot catalog: the editor with ten
 * items, the detail in its edit type, the detail slid up on its info and comments pages, and the
 * preview with 1, 4 and 10 items and badges. Every sample builds its lookbook with lookbookSample,
 * whose items carry pictures drawn here, so the previews show them from the item and not from a
 * URL. The whole registration is skipped once the editor sample is in the catalog, so a second
 * call adds nothing.
 */
#include "src/lookbooks/LookbookSamples.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/BitmapContext.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/Window.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/lookbooks/FolioItemsView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Comment.hpp"
#include "src/model/FolioItem.hpp"
#include "src/posts/PostsAssets.hpp"

namespace tavlin {

namespace {

// A garment shape on a soft backdrop, in a hue of its own.
std::shared_ptr<kit::Image> lookbookSamplePicture(double hue) {
  const double w = 300, h = 360;
  kit::BitmapContext bitmap({w, h}, true, 2);
  kit::GraphicsContext& g = bitmap.context();
  g.setFillColor({0.95, 0.93, 0.91, 1});
  g.fillRect(kit::Rect(0, 0, w, h));
  // The hue feeds three sines shifted by 2 and 4, so each channel peaks at a different hue; red
  // stays within 0.15 to 0.85, green 0.15 to 0.65 and blue 0.2 to 0.8, never near black or white.
  g.setFillColor({0.5 + 0.35 * std::sin(hue), 0.4 + 0.25 * std::sin(hue + 2),
                  0.5 + 0.3 * std::sin(hue + 4), 1});
  const double cx = w / 2;
  // A shirt outline, symmetric about the centre: collar at y 40, sleeves reaching 100 to each side
  // at y 90, body down to the hem at y 320.
  g.beginPath();
  g.moveTo({cx - 40, 40});
  g.addLineTo({cx + 40, 40});
  g.addLineTo({cx + 100, 90});
  g.addLineTo({cx + 80, 130});
  g.addLineTo({cx + 50, 115});
  g.addLineTo({cx + 55, 320});
  g.addLineTo({cx - 55, 320});
  g.addLineTo({cx - 50, 115});
  g.addLineTo({cx - 80, 130});
  g.addLineTo({cx - 100, 90});
  g.closePath();
  g.fillPath();
  return bitmap.image();
}

// Identifiers run "look-0", "look-1" and so on; the four designers repeat every four items, and
// each item's hue steps 0.7 further so neighbouring pictures differ in colour.
std::shared_ptr<FolioItem> lookbookSample(int count) {
  const char* designers[] = {"Maison Orre", "Vell Atelier", "Kanso Studio", "Lumen & Co"};
  std::vector<std::shared_ptr<ClothItem>> items;
  for (int i = 0; i < count; ++i) {
    auto item = std::make_shared<ClothItem>("look-" + std::to_string(i), designers[i % 4], 120, "$");
    item->image = lookbookSamplePicture(0.7 * i);
    items.push_back(item);
  }
  auto look = std::make_shared<FolioItem>("sample-look", "Weekend layers", std::move(items));
  look->subtitle = "Ada Lane";
  look->userID = "sample-user";
  return look;
}

// Holds a preview view of `count` items over a white screen.
class FolioItemsSampleScreen : public kit::ViewController {
 public:
  // The screen owns the sample lookbook, because the preview holds it only weakly.
  explicit FolioItemsSampleScreen(int count) : folio_(lookbookSample(count)) {}
  void viewDidLoad() override {
    view()->setBackgroundColor(kit::Color::white(0.96));
    preview_ = FolioItemsView::fromNib(folio_, true, kit::Rect(12, 60, 351, 460));
    view()->addSubview(preview_);
  }

 private:
  std::shared_ptr<FolioItem> folio_;  // the view holds its lookbook weakly
  std::shared_ptr<FolioItemsView> preview_;
};

// The detail of the sample lookbook with its votes and a description, the detail part slid up
// over the pictures on the page of `tab`.
std::shared_ptr<FolioDetailVC> lookbookDetailSample() {
  // Four items, as in the plain detail sample, plus a description and counts for the detail part
  // to show.
  auto look = lookbookSample(4);
  look->itemDescription = "Soft layers for a cold weekend in the city.";
  look->dazzoCount = 48;
  look->passCount = 6;
  return std::make_shared<FolioDetailVC>(look, FolioDetailVCType::normal);
}

// Does nothing when the window's root is not a lookbook detail. The page offset is the tab times
// one page width, e.g. tab 2 with 375-wide pages scrolls to x 750.
void showLookbookDetailPage(kit::Window& window, int tab) {
  auto detail = std::dynamic_pointer_cast<FolioDetailVC>(window.rootViewController());
  if (!detail)
    return;
  detail->pageScrollView()->setContentOffset(
      kit::Point(tab * detail->pageScrollView()->frame().width(), 0));
  detail->expandDetailView(true);
}

}  // namespace

void registerLookbookSamples() {
  // The editor sample stands for all of them: if it is in the catalog, everything registered here
  // already is.
  if (kit::SnapshotCatalog::find("lookbook-editor"))
    return;
  kit::SnapshotCatalog::add({"lookbook-editor",
                             "The lookbook editor with a full lookbook of ten items",
                             [] {
                               auto editor = std::make_shared<EditFolioVC>(lookbookSample(10));
                               editor->isNewFolio = false;
                               return editor;
                             },
                             {}});
  kit::SnapshotCatalog::add({"lookbook-detail", "A lookbook's detail, its own (edit) type",
                             [] {
                               return std::make_shared<FolioDetailVC>(lookbookSample(4),
                                                                      FolioDetailVCType::edit);
                             },
                             {}});
  kit::SnapshotCatalog::add({"lookbook-detail-info",
                             "A lookbook's detail slid up on its info page",
                             [] { return lookbookDetailSample(); },
                             [](kit::Window& window) { showLookbookDetailPage(window, 0); }});
  kit::SnapshotCatalog::add(
      {"lookbook-detail-comments", "A lookbook's detail slid up on its comments page",
       [] {
         registerPostsAssets();
         auto detail = lookbookDetailSample();
         const char* names[] = {"ada.lane", "bo_rivers"};
         const char* texts[] = {"The coat with the wide trousers is perfect.",
                                "Where is the scarf from?"};
         std::vector<std::shared_ptr<Comment>> comments;
         for (int i = 0; i < 2; ++i) {
           auto comment = std::make_shared<Comment>("sample-comment-" + std::to_string(i));
           comment->byUsername = names[i];
           comment->caption = texts[i];
           comments.push_back(comment);
         }
         detail->setComments(std::move(comments));
         return detail;
       },
       [](kit::Window& window) { showLookbookDetailPage(window, 2); }});
  // One sample for each count, named after it (e.g. "lookbook-preview-4"); the count is captured
  // by value, so each builder keeps its own.
  for (int count : {1, 4, 10})
    kit::SnapshotCatalog::add({"lookbook-preview-" + std::to_string(count),
                               "The lookbook preview of " + std::to_string(count) +
                                   " items with position badges",
                               [count] { return std::make_shared<FolioItemsSampleScreen>(count); },
                               {}});
}

}  // namespace tavlin
