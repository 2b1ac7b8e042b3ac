#pragma once
#include "platform/ui/ViewController.hpp"
namespace tavlin {
class AddItemsVC : public kit::ViewController {};
}  // namespace tavlin
