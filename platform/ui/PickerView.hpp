#pragma once
// A wheel of rows per component, side by side in equal columns (one component is what the screens
// use; more are allowed). Rows and titles come from its data source and delegate. The row in the
// band across the middle is the selected one.
//
// A person turns a column by dragging it (a quick release carries it on), by the mouse wheel over
// it (a notch a row) or, once a touch gave the picker focus, by the up and down arrows (left and
// right move between columns); a tap on a row above or below the band brings that row in. Each
// turn ends resting on a row, and when that row is not the one selected before, it becomes the
// selected row and the delegate hears of it once, however far the column travelled on the way.
// Selecting from code tells nobody.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class PickerView;
class Tween;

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
  // The height of one row of a wheel.
  static constexpr double kRowHeight = 32;
  // A finger that moves less than this (points) before it lifts taps a row rather than turning.
  static constexpr double kTapSlop = 6;
  // The time a column takes to come to rest on a row, and the most a flick may take.
  static constexpr double kSettleDuration = 0.2;
  static constexpr double kLongestSettle = 0.5;
  // A wheel that stops turning for this long has ended its turn.
  static constexpr double kWheelPause = 0.15;

  using View::View;
  ~PickerView() override;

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
  // Selects from code (clamped to the rows there are) and stops any turn of that column; the
  // delegate is not told. Animated, the column rolls to the row.
  void selectRow(int row, int component, bool animated = false);
  // Asks the data source again; selections stay where they are, within the new rows.
  void reloadAllComponents();
  void reloadComponent(int component);
  std::optional<std::string> titleForRow(int row, int component) const;

  // Where the wheel of `component` stands, in rows from its first: the selected row at rest, a
  // fraction between rows while it turns.
  double wheelPosition(int component) const;
  // The column of `component` and the band of the selected rows, in the picker's coordinates.
  Rect columnRect(int component) const;
  Rect selectionBand() const;
  // The column the arrows turn while the picker has focus.
  int focusedComponent() const { return focused_; }

  bool canBecomeFirstResponder() const override;
  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;
  bool wheelTurned(Point location, Point delta) override;
  bool keyPressed(Key key) override;
  // The picker keeps every touch that lands on it: an ancestor's pan or tap never takes it.
  bool overridesAncestorGesture(const GestureRecognizer& recognizer) const override;

  std::string kindName() const override { return "PickerView"; }
  // The title of the selected row of the first component.
  std::string visibleText() const override;

 private:
  struct Wheel {
    int selected = 0;
    double position = 0;
    // The row a key or a tap sent the column to, while it rolls there.
    std::optional<int> heading;
    std::shared_ptr<Tween> motion;
    // The mouse wheel is turning the column; it settles once the wheel pauses.
    bool wheeling = false;
    TaskHandle wheelEnd;
  };
  struct Drag {
    int component = 0;
    Point start;
    double startPosition = 0;
    bool turning = false;
    // The last sample, for the speed at release (rows per second).
    double lastY = 0;
    double lastTime = 0;
    double speed = 0;
  };

  std::vector<Wheel>& wheels() const;
  Wheel* wheel(int component);
  int componentAt(Point point) const;
  // Stops the column where it is.
  void stop(Wheel& wheel);
  // Rolls the column to rest on `row`; once there, the row is selected and the delegate told
  // when it changed.
  void settle(int component, int row, double duration);
  void land(int component, int row);
  bool isShown() const;

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  mutable std::vector<Wheel> wheels_;
  std::optional<Drag> drag_;
  int focused_ = 0;
};

}  // namespace kit
