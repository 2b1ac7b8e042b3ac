// The designer pages of the tour (from the designer list and from an offer, with the detail shown
// and moved away) with the demo catalogue's items: the SWIPE disc at rest, over the whole of its
// bounce, lies on a picture of the grid and on no item's name, price or heart.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Window.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/shop/DesignerVC.hpp"
#include "tools/tour/Tour.hpp"

namespace {

using tavlin::ClothItemCollectionCell;
using tavlin::DesignerVC;

kit::Rect inWindow(const kit::View& view) {
  return view.convertRectTo(view.bounds(), nullptr);
}

// Every view under `root` that `take` takes, visible ones only.
void collect(const kit::View& root, const std::function<void(const kit::View&)>& take) {
  if (root.isHidden() || root.alpha() == 0)
    return;
  take(root);
  for (const auto& child : root.subviews())
    collect(*child, take);
}

TEST(DesignerSwipeRestTest, TheSwipeDiscRestsOnAPictureClearOfEveryCaption) {
  const auto out = std::filesystem::temp_directory_path() /
                   ("tavlin-designer-swipe-" + std::to_string(::getpid()));
  std::filesystem::remove_all(out);
  std::vector<std::string> looked;
  const auto result = tour::runTour(
      out,
      [&](const std::string& name, kit::Window& window, kit::Renderer&) {
        if (name.find("designer-page") == std::string::npos)
          return;
        const kit::View* disc = nullptr;
        std::vector<std::pair<std::string, kit::Rect>> captions;
        std::vector<kit::Rect> pictures;
        collect(window, [&](const kit::View& view) {
          if (view.accessibilityIdentifier == DesignerVC::kSwipeIdentifier)
            disc = &view;
          const auto* cell = dynamic_cast<const ClothItemCollectionCell*>(&view);
          if (!cell)
            return;
          pictures.push_back(inWindow(*cell->clothItemContainer()));
          for (const auto& label :
               {cell->titleLabel(), cell->subtitleLabel0(), cell->subtitleLabel1()})
            if (!label->isHidden() && !label->text().empty())
              captions.emplace_back(label->text(), inWindow(*label));
          captions.emplace_back("a heart", inWindow(*cell->favoriteButton()));
        });
        if (!disc)
          return;  // the profile's page
        looked.push_back(name);
        // Its frame is the top of its bounce; at rest it stands the bounce lower.
        kit::Rect reach = inWindow(*disc);
        reach.size.height += DesignerVC::kSwipeBounce;
        for (const auto& [caption, frame] : captions)
          EXPECT_FALSE(frame.intersects(reach)) << name << ": the SWIPE disc lies on " << caption;
        bool onPicture = false;
        for (const auto& picture : pictures)
          onPicture = onPicture || picture.contains(reach);
        EXPECT_TRUE(onPicture) << name << ": the SWIPE disc rests on no picture";
      },
      {tour::Part::tabs});
  EXPECT_TRUE(result.walkFailures.empty()) << tour::reportText(result);
  // The designer list's page with the detail shown and moved away, and an offer's.
  EXPECT_GE(looked.size(), 3u);
  std::filesystem::remove_all(out);
}

}  // namespace
