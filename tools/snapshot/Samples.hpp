#pragma once
// Registers every screen and view sample that can be snapshotted by name (SnapshotCatalog): the
// platform's own and each feature's. The snapshot tool and the tests that walk every sample call
// it, so that both see the same list.

namespace tavlin {

void registerAllSnapshotSamples();

}  // namespace tavlin
