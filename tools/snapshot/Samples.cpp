/*
 * Registers every snapshot sample by name in kit::SnapshotCatalog: the platform's view samples,
 * each feature's sample set in a fixed sequence, and one sample built here. That one is the post
 * editor of a lookbook post, which needs code from both the lookbook and posts folders. The
 * catalog keeps what each call adds, and the snapshot tool reads it back by name or as the whole
 * list.
 */
#include "tools/snapshot/Samples.hpp"

#include "platform/foundation/MainQueue.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "src/accounts/AccountsSamples.hpp"
#include "src/app/ShellSamples.hpp"
#include "src/app/ShellUISamples.hpp"
#include "src/discovery/DiscoverySamples.hpp"
#include "src/lookbooks/LookbookSamples.hpp"
#include "src/lookbooks/LookbookScreens.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/posts/CommentSamples.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/PostsAssets.hpp"
#include "src/posts/PostsSamples.hpp"
#include "src/programme/ProgrammeSamples.hpp"
#include "src/search/SearchSamples.hpp"
#include "src/shop/ShopSamples.hpp"

namespace tavlin {

namespace {

// The post composer of a lookbook post, which embeds the lookbook folder's preview: a sample of
// its own here, where both folders are at hand.
void registerLookbookPostSample() {
  // A second call to registerAllSnapshotSamples finds the name already taken and adds nothing, so
  // the catalog never holds this sample twice.
  if (kit::SnapshotCatalog::find("post-editor-lookbook"))
    return;
  kit::SnapshotCatalog::add(
      {"post-editor-lookbook", "the post editor of a lookbook post, with the lookbook's preview",
       [] {
         // The screens and assets are registered inside the builder, so they are set up each time
         // the sample is made and not when it is registered.
         registerLookbookScreens();
         registerPostsAssets();
         std::vector<std::shared_ptr<ClothItem>> items;
         // Five colours make five cloth items, with ids "sample-0" to "sample-4", each shown as a
         // plain 300×400 image.
         const kit::Color colors[] = {{0.80, 0.72, 0.62, 1},
                                      {0.55, 0.62, 0.70, 1},
                                      {0.42, 0.50, 0.44, 1},
                                      {0.86, 0.80, 0.74, 1},
                                      {0.30, 0.32, 0.40, 1}};
         for (std::size_t i = 0; i < std::size(colors); ++i) {
           // The item is parsed from JSON that carries only its id; the picture is set on the
           // parsed item afterwards.
           auto item = ClothItem::parse(nlohmann::json{{"item_id", "sample-" + std::to_string(i)}});
           item->image = kit::Image::filled({300, 400}, colors[i]);
           items.push_back(item);
         }
         auto folio =
             std::make_shared<FolioItem>("sample-folio", "Layers for autumn", std::move(items));
         folio->subtitle = "mira.styles";
         // The lookbook route: the editor in the new-post stack, whose bar is hidden.
         auto stack =
             std::make_shared<kit::NavigationController>(std::make_shared<EditPostVC>(folio));
         stack->setNavigationBarHidden(true, false);
         return stack;
       },
       [](kit::Window&) { kit::MainQueue::main().runFor(1); }});
}

}  // namespace

void registerAllSnapshotSamples() {
  kit::registerViewSamples();
  registerShellSamples();
  ShellUISamples::registerAll();
  registerDiscoverySamples();
  registerAccountsSamples();
  registerShopSamples();
  registerCommentSamples();
  registerLookbookSamples();
  registerProgrammeSamples();
  registerPostsSamples();
  registerLookbookPostSample();
  registerSearchSamples();
}

}  // namespace tavlin
