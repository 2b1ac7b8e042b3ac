#pragma once
// Lets go of a parsed reply. Freeing a large JSON value takes a good part of what parsing it took,
// so a reply with many elements is let go on the background queue, off the main thread; a small
// one is let go at once, which is cheaper than the hand-over.

#include <memory>

#include "platform/net/HttpResult.hpp"

namespace kit {

// Whether a value has enough elements in its first two levels to be freed in the background.
bool isLargeReply(const JsonResult& result);

// Drops `result`'s reference: in the background when the value is large.
void releaseReply(std::shared_ptr<const JsonResult>& result);

}  // namespace kit
