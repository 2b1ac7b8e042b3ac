/*
 * Gathers the text fields under a screen that can be seen and used, in tab order, and moves the
 * window's focus one step through that order, wrapping at either end.
 */
#include "platform/ui/TabOrder.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

void collect(const View& view, std::vector<std::shared_ptr<TextField>>& fields) {
  for (const auto& sub : view.subviews()) {
    // A hidden, nearly transparent or non-interactive view hides its whole subtree. A text field's
    // own subviews are never searched.
    if (sub->isHidden() || sub->alpha() <= 0.01 || !sub->isUserInteractionEnabled())
      continue;
    if (auto field = std::dynamic_pointer_cast<TextField>(sub)) {
      if (field->isEnabled())
        fields.push_back(field);
      continue;
    }
    collect(*sub, fields);
  }
}

}  // namespace

std::vector<std::shared_ptr<TextField>> textFieldsInTabOrder(const View& screen) {
  std::vector<std::shared_ptr<TextField>> fields;
  collect(screen, fields);
  const auto place = [](const TextField& field) {
    const Rect frame = field.convertRectTo(field.bounds(), nullptr);
    // Rows compare by rounded window y, so fields at y 99.6 and 100.4 share a row and sort by x.
    // The stable sort keeps subview order for full ties.
    return std::pair{std::round(frame.minY()), frame.minX()};
  };
  std::stable_sort(fields.begin(), fields.end(),
                   [&](const auto& a, const auto& b) { return place(*a) < place(*b); });
  return fields;
}

bool moveFocusAmongTextFields(Window& window, bool forward) {
  const auto& root = window.rootViewController();
  if (!root)
    return false;
  const auto front = root->topMostPresentedViewController();
  if (!front || !front->isViewLoaded() || !front->view()->window())
    return false;
  const auto fields = textFieldsInTabOrder(*front->view());
  if (fields.empty())
    return false;
  const auto count = static_cast<long>(fields.size());
  const auto current = std::find(fields.begin(), fields.end(), window.firstResponder());
  // With no focused field, -1 or count makes the first step land on the first or last field.
  long at = current == fields.end() ? (forward ? -1 : count) : current - fields.begin();
  // A field that refuses the focus is passed over.
  for (long tried = 0; tried < count; ++tried) {
    // Adding count keeps the index non-negative. Going back from 0 with 3 fields gives (-1 + 3) %
    // 3 = 2, and each field is tried at most once.
    at = ((forward ? at + 1 : at - 1) + count) % count;
    if (fields[static_cast<std::size_t>(at)]->isFirstResponder() ||
        fields[static_cast<std::size_t>(at)]->becomeFirstResponder())
      return true;
  }
  return true;
}

}  // namespace kit
