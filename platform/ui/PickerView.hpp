#pragma once
// A spinning wheel of rows (one component is what the screens use; more are allowed). Rows and
// titles come from its data source and delegate. When the user spins it (spinToRow), the delegate
// hears of the selection; selecting from code tells nobody.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.hpp"

namespace kit {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponents(PickerView&) { return 1; }
  virtual int pickerViewNumberOfRows(PickerView&, int component) = 0;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> pickerViewTitleForRow(PickerView&,
                                                           int /*row*/,
                                                           int /*component*/) {
    return std::nullopt;
  }
  virtual void pickerViewDidSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
 public:
  using View::View;

  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
  }
  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }

  int numberOfComponents() const;
  int numberOfRows(int component) const;
  // The selected row, or -1 when the component has no rows.
  int selectedRow(int component) const;
  // Selects from code (clamped to the rows there are); the delegate is not told.
  void selectRow(int row, int component, bool animated = false);
  // What the user does: spins `component` to `row` and the delegate hears of it.
  void spinToRow(int row, int component = 0);
  // Asks the data source again; selections stay where they are, within the new rows.
  void reloadAllComponents();
  std::optional<std::string> titleForRow(int row, int component) const;

  std::string kindName() const override { return "PickerView"; }
  // The title of the selected row of the first component.
  std::string visibleText() const override;

 private:
  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<int>& selections() const;
  mutable std::vector<int> selected_;
};

}  // namespace kit
