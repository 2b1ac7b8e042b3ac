#pragma once
// Snapshot samples of the lookbook screens: the editor with a full lookbook, the lookbook detail
// and the preview view's arrangements for 1, 4 and 10 items.

namespace tavlin {

void registerLookbookSamples();

}  // namespace tavlin
