/*
 * Implements the place search screen over a list of cities. Typing filters the list by name, the
 * table shows the filtered places, and a tap or Cancel is reported to the delegate. Each search
 * tells the delegate before and after it replaces the shown list, and the table reads its rows
 * only from that list. The city list is a mutable static that a reset restores to the built-in
 * cities. Three keyboard observers set up in viewDidLoad keep the table's bottom inset clear of
 * the keyboard.
 */
#include "platform/sdk/PlaceAutocomplete.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace kit {

namespace {

std::vector<Place> builtInPlaces() {
  return {
      {"Amsterdam", 52.3676, 4.9041},     {"Barcelona", 41.3874, 2.1686},
      {"Berlin", 52.52, 13.405},          {"Copenhagen", 55.6761, 12.5683},
      {"Lisbon", 38.7223, -9.1393},       {"London", 51.5072, -0.1276},
      {"Milan", 45.4642, 9.19},           {"New York", 40.7128, -74.006},
      {"Paris", 48.8566, 2.3522},         {"Seoul", 37.5665, 126.978},
      {"Stockholm", 59.3293, 18.0686},    {"Tokyo", 35.6762, 139.6503},
  };
}

// A reset assigns a fresh copy of the built-in cities, dropping any places added or removed
// through places().
const bool registered = registerReset([] { PlaceAutocompleteViewController::places() = builtInPlaces(); });

}  // namespace

std::vector<Place>& PlaceAutocompleteViewController::places() {
  (void)registered;
  // The list is filled on first use; changes made through the returned reference show in later
  // searches.
  static std::vector<Place> list = builtInPlaces();
  return list;
}

std::vector<Place> PlaceAutocompleteViewController::predictions(const std::string& query) {
  // Letter case is compared folded, so "ÅRHUS" finds "Århus"; a query of blanks alone, of any
  // kind, lists every place.
  const bool blank = Text::trimmingWhitespacesAndNewlines(query).empty();
  // Matching keeps the list's order and uses the untrimmed query; for example, "lo" finds
  // Barcelona and then London, while " lo" matches only names containing " lo".
  std::vector<Place> found;
  for (const auto& place : places())
    if (blank || Text::containsIgnoringCase(place.name.value_or(""), query))
      found.push_back(place);
  return found;
}

void PlaceAutocompleteViewController::loadView() {
  auto root = std::make_shared<View>(Screen::main().bounds());
  root->setBackgroundColor(Color::white());
  setView(root);
}

void PlaceAutocompleteViewController::viewDidLoad() {
  View& root = *view();
  const double width = root.bounds().size.width;
  // Cancel sits 84 in from the right edge, and the field takes the width to its left. For a width
  // of 390, the field spans 12 to 298 and Cancel spans 306 to 382.
  auto cancel = std::make_shared<Button>(Rect{width - 84, 48, 76, 36});
  cancel->setTitle("Cancel", ControlState::normal);
  cancel->setTitleColor(Color::systemBlue(), ControlState::normal);
  cancel->accessibilityIdentifier = kCancelIdentifier;
  field_ = std::make_shared<TextField>(Rect{12, 48, width - 104, 36});
  field_->setPlaceholder("Search");
  field_->accessibilityIdentifier = kSearchFieldIdentifier;
  // The table starts at 92, which is 8 below the field and button (48 + 36 = 84), and fills the
  // rest of the height.
  table_ = std::make_shared<TableView>(Rect{0, 92, width, root.bounds().size.height - 92});
  table_->accessibilityIdentifier = kTableIdentifier;
  table_->registerCell<TableViewCell>("PlaceCell");
  root.addSubview(field_);
  root.addSubview(cancel);
  root.addSubview(table_);
  auto self = sharedAs<PlaceAutocompleteViewController>();
  table_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  // The actions hold only a weak pointer, so they do not keep the screen alive; once it is gone,
  // they do nothing.
  std::weak_ptr<PlaceAutocompleteViewController> weak = self;
  cancel->addAction(ControlEvent::touchUpInside, [weak](Control&) {
    if (auto screen = weak.lock())
      screen->cancel();
  });
  field_->addAction(ControlEvent::editingChanged, [weak](Control&) {
    if (auto screen = weak.lock())
      screen->search(screen->field_->text());
  });
  // The keyboard covers the foot of the list: the list's inset grows by what it covers, so that
  // the wheel and a drag bring every place above it.
  auto& center = NotificationCenter::defaultCenter();
  keyboardShowObserver_ = center.addObserver(
      Keyboard::willShowNotification, nullptr,
      [this](const Notification& notification) { fitListAboveKeyboard(notification); });
  keyboardChangeObserver_ = center.addObserver(
      Keyboard::willChangeFrameNotification, nullptr,
      [this](const Notification& notification) { fitListAboveKeyboard(notification); });
  keyboardHideObserver_ =
      center.addObserver(Keyboard::willHideNotification, nullptr,
                         [this](const Notification&) { setListBottomInset(0); });
  // An empty query is blank, so the table lists every place before anything is typed.
  search("");
}

void PlaceAutocompleteViewController::fitListAboveKeyboard(const Notification& notification) {
  // A notification without a keyboard frame leaves the inset unchanged.
  if (Keyboard::frame(notification))
    setListBottomInset(Keyboard::overlap(*table_, notification));
}

void PlaceAutocompleteViewController::setListBottomInset(double bottom) {
  EdgeInsets inset = table_->contentInset();
  inset.bottom = bottom;
  table_->setContentInset(inset);
}

void PlaceAutocompleteViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // The keyboard comes up for the search's own field.
  field_->becomeFirstResponder();
}

void PlaceAutocompleteViewController::search(const std::string& query) {
  if (auto owner = delegate.lock())
    owner->didRequestAutocompletePredictions(*this);
  // search may run before viewDidLoad has made the table; in that case only the shown list
  // changes.
  shown_ = predictions(query);
  if (table_)
    table_->reloadData();
  if (auto owner = delegate.lock())
    owner->didUpdateAutocompletePredictions(*this);
}

void PlaceAutocompleteViewController::choose(std::size_t index) {
  // An index at or past the end of the shown list is ignored, and the delegate hears nothing.
  if (index >= shown_.size())
    return;
  // The place is copied before the delegate runs, because the delegate may start another search
  // that replaces shown_.
  const Place place = shown_[index];
  if (auto owner = delegate.lock())
    owner->didAutocompleteWith(*this, place);
}

void PlaceAutocompleteViewController::cancel() {
  if (auto owner = delegate.lock())
    owner->wasCancelled(*this);
}

int PlaceAutocompleteViewController::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(shown_.size());
}

std::shared_ptr<TableViewCell> PlaceAutocompleteViewController::cellForRowAt(TableView& table,
                                                                             const IndexPath& path) {
  auto cell = table.dequeueReusableCell("PlaceCell", path);
  // A place without a name shows as empty text.
  cell->textLabel()->setText(shown_[static_cast<std::size_t>(path.row)].name.value_or(""));
  return cell;
}

void PlaceAutocompleteViewController::didSelectRowAt(TableView& table, const IndexPath& path) {
  // The row is deselected at once, without animation, and then handled as a choice of that row.
  table.deselectRow(path, false);
  choose(static_cast<std::size_t>(path.row));
}

}  // namespace kit
