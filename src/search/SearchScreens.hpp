#pragma once
// Puts the search screens in the register of screens, where the rest of the app opens them: the
// complete search (home and Shop tab), the home search and the tabbed search (favourites, brand
// discovery, a designer's page, the lookbook editor's add-items screen). Called once from
// AppHooks::install.

#include "src/shell/Screens.hpp"

namespace tavlin {

void registerSearchScreens(Screens& screens = Screens::shared());

}  // namespace tavlin
