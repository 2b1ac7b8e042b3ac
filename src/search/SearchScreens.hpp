#pragma once
// Puts the search screens where the rest of the app opens them: the complete search (home and
// Shop tab) and the tabbed search (favourites, brand discovery, a designer's page, the lookbook
// editor's add-items screen). Called once from AppHooks::install.

namespace tavlin {

void registerSearchScreens();

}  // namespace tavlin
