#include "src/app/AppDelegate.hpp"

namespace tavlin {

AppDelegate::AppDelegate() = default;

}  // namespace tavlin
