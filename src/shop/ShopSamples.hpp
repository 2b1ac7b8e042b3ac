#pragma once
// The shop's screens as snapshot samples (scripts/snapshot NAME): the Shop tab, a room with its
// pins, a designer's page (items and profile) and brand discovery, filled with sample data in
// place of the service's replies.

namespace tavlin {

void registerShopSamples();

}  // namespace tavlin
