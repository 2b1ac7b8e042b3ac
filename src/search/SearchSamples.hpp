#pragma once
// The search screens as snapshot samples (scripts/snapshot NAME): the complete search, the
// tabbed search (designers and items tabs) and the home search for one keyword, filled with sample
// results in place of the service's replies.

namespace tavlin {

void registerSearchSamples();

}  // namespace tavlin
