#include "src/shop/DiscoverVC.hpp"

namespace tavlin {

DiscoverVC::DiscoverVC() = default;
DiscoverVC::~DiscoverVC() = default;

}  // namespace tavlin
