/*
 * Turns a review reply into a ReviewReply: defaults without an object envelope, otherwise the
 * message, lenient status and both counts, missing ones as 0.
 */
#include "src/api/ReviewReply.hpp"

#include "src/model/FieldRules.hpp"

namespace tavlin {

ReviewReply ReviewReply::read(const ApiReply& reply) {
  const auto* envelope = reply.envelope();
  if (!envelope)
    return {};
  return {reply.message().value_or(""), reply.passesLenientStatusTest(),
          trimmedCountField(*envelope, "dazzo_count").value_or(0),
          trimmedCountField(*envelope, "pass_count").value_or(0)};
}

}  // namespace tavlin
