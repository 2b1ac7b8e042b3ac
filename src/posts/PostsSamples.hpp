#pragma once
// The post screens for pictures (scripts/snapshot, the golden tests): the feed with a photo post
// ("post-feed"), the editor with two tagged photos ("post-editor") and the tag prompt open over
// the editor ("tag-editor").

namespace tavlin {

void registerPostsSamples();

}  // namespace tavlin
