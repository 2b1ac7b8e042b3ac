#include "platform/ui/PickerView.hpp"

#include <algorithm>

namespace kit {

int PickerView::numberOfComponents() const {
  auto source = dataSource_.lock();
  return source ? std::max(0, source->numberOfComponents(const_cast<PickerView&>(*this))) : 0;
}

int PickerView::numberOfRows(int component) const {
  auto source = dataSource_.lock();
  if (!source || component < 0 || component >= numberOfComponents())
    return 0;
  return std::max(0, source->pickerViewNumberOfRows(const_cast<PickerView&>(*this), component));
}

std::vector<int>& PickerView::selections() const {
  selected_.resize(static_cast<std::size_t>(std::max(numberOfComponents(), 0)), 0);
  return selected_;
}

int PickerView::selectedRow(int component) const {
  const int rows = numberOfRows(component);
  if (rows == 0)
    return -1;
  return std::clamp(selections()[static_cast<std::size_t>(component)], 0, rows - 1);
}

void PickerView::selectRow(int row, int component, bool) {
  const int rows = numberOfRows(component);
  if (rows == 0)
    return;
  selections()[static_cast<std::size_t>(component)] = std::clamp(row, 0, rows - 1);
}

void PickerView::spinToRow(int row, int component) {
  if (numberOfRows(component) == 0)
    return;
  selectRow(row, component);
  const auto keepAlive = sharedAs<PickerView>();
  if (auto d = delegate_.lock())
    d->pickerViewDidSelectRow(*this, selectedRow(component), component);
}

void PickerView::reloadAllComponents() {
  selections();
  setNeedsLayout();
}

std::optional<std::string> PickerView::titleForRow(int row, int component) const {
  auto d = delegate_.lock();
  if (!d || row < 0 || row >= numberOfRows(component))
    return std::nullopt;
  return d->pickerViewTitleForRow(const_cast<PickerView&>(*this), row, component);
}

std::string PickerView::visibleText() const {
  return titleForRow(selectedRow(0), 0).value_or("");
}

}  // namespace kit
