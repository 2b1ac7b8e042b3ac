#pragma once
// The table of all items by category that the lookbook editor's add-items screen embeds: a table
// whose category sections fold, reloaded (reloadTable) once the categories have arrived.

#include "platform/ui/CollapsibleTableViewController.hpp"

namespace tavlin {

class AllItemsVC : public kit::CollapsibleTableViewController {};

}  // namespace tavlin
