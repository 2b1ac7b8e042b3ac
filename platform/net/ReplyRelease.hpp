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

// releaseReply() for the maker of the result: a small value that nobody else holds any more is
// freed from its leaves up (see freeFromLeaves).
void releaseOwnReply(std::shared_ptr<JsonResult>& result);

// Frees what `value` holds from its leaves up, leaving it an empty object or array, or as it was.
// The JSON library frees an object or array by moving its members onto a list it allocates for
// the purpose, which for a value of a few members costs more than freeing the members; emptied
// from below, no container needs that list. Recurses as deep as the value nests: only for values
// whose depth was bounded when they were read or made.
void freeFromLeaves(nlohmann::json& value);

}  // namespace kit
