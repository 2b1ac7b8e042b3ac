#pragma once
// The comment and post-list screens for `scripts/snapshot` and the golden-image tests: the comment
// thread with a comment being typed over the keyboard ("comment-thread-keyboard") and the posts
// of a hashtag ("hashtag-posts"). The samples never reach a service: their requests go to a
// closed loopback port and fail, and the rows are put in directly.

namespace tavlin {

void registerCommentSamples();

}  // namespace tavlin
