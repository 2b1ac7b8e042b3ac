#include "src/lookbooks/LookbookSamples.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/BitmapContext.hpp"
#include "platform/render/SnapshotCatalog.hpp"
#include "platform/ui/Window.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/lookbooks/FolioItemsView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"

namespace tavlin {

namespace {

// A garment shape on a soft backdrop, in a hue of its own.
std::shared_ptr<kit::Image> lookbookSamplePicture(double hue) {
  const double w = 300, h = 360;
  kit::BitmapContext bitmap({w, h}, true, 2);
  kit::GraphicsContext& g = bitmap.context();
  g.setFillColor({0.95, 0.93, 0.91, 1});
  g.fillRect(kit::Rect(0, 0, w, h));
  g.setFillColor({0.5 + 0.35 * std::sin(hue), 0.4 + 0.25 * std::sin(hue + 2),
                  0.5 + 0.3 * std::sin(hue + 4), 1});
  const double cx = w / 2;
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

}  // namespace

void registerLookbookSamples() {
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
  for (int count : {1, 4, 10})
    kit::SnapshotCatalog::add({"lookbook-preview-" + std::to_string(count),
                               "The lookbook preview of " + std::to_string(count) +
                                   " items with position badges",
                               [count] { return std::make_shared<FolioItemsSampleScreen>(count); },
                               {}});
}

}  // namespace tavlin
