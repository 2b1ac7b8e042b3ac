#include "tools/snapshot/Samples.hpp"

#include "platform/render/SnapshotCatalog.hpp"
#include "src/accounts/AccountsSamples.hpp"
#include "src/app/ShellSamples.hpp"
#include "src/app/ShellUISamples.hpp"
#include "src/discovery/DiscoverySamples.hpp"
#include "src/lookbooks/LookbookSamples.hpp"
#include "src/posts/CommentSamples.hpp"
#include "src/posts/PostsSamples.hpp"
#include "src/programme/ProgrammeSamples.hpp"
#include "src/search/SearchSamples.hpp"
#include "src/shop/ShopSamples.hpp"

namespace tavlin {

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
  registerSearchSamples();
}

}  // namespace tavlin
