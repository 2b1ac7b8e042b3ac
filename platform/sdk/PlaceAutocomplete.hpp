#pragma once
// Stand-in for the place-search SDK's autocomplete screen: a search field over a list of places
// that match what is typed. It never reaches the network: the places come from a small local
// list (the default, or one a test or the settings install). The delegate hears the chosen place,
// a failure, a cancel, and when predictions are requested and updated.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class PlaceAutocompleteViewController;

struct Place {
  std::optional<std::string> name;
  double latitude = 0;
  double longitude = 0;
};

class PlaceAutocompleteDelegate {
 public:
  virtual ~PlaceAutocompleteDelegate() = default;
  virtual void didAutocompleteWith(PlaceAutocompleteViewController&, const Place&) {}
  virtual void didFailAutocompleteWithError(PlaceAutocompleteViewController&,
                                            const std::string& /*error*/) {}
  virtual void wasCancelled(PlaceAutocompleteViewController&) {}
  virtual void didRequestAutocompletePredictions(PlaceAutocompleteViewController&) {}
  virtual void didUpdateAutocompletePredictions(PlaceAutocompleteViewController&) {}
};

class PlaceAutocompleteViewController : public ViewController,
                                        public TableViewDataSource,
                                        public TableViewDelegate {
 public:
  static constexpr char kSearchFieldIdentifier[] = "PlaceAutocomplete.search";
  static constexpr char kTableIdentifier[] = "PlaceAutocomplete.table";
  static constexpr char kCancelIdentifier[] = "PlaceAutocomplete.cancel";

  // The places every search answers from; a small built-in list unless replaced.
  static std::vector<Place>& places();

  std::weak_ptr<PlaceAutocompleteDelegate> delegate;

  // The places whose name contains `query` (case-blind), in list order; all for a blank query.
  static std::vector<Place> predictions(const std::string& query);
  const std::vector<Place>& shownPredictions() const { return shown_; }
  // Searches as typing does.
  void search(const std::string& query);
  void choose(std::size_t index);
  void cancel();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  int numberOfRowsInSection(TableView&, int) override;
  std::shared_ptr<TableViewCell> cellForRowAt(TableView&, const IndexPath&) override;
  void didSelectRowAt(TableView&, const IndexPath&) override;

 private:
  void fitListAboveKeyboard(const Notification& notification);
  void setListBottomInset(double bottom);

  std::shared_ptr<TextField> field_;
  std::shared_ptr<TableView> table_;
  std::vector<Place> shown_;
  ObserverToken keyboardShowObserver_;
  ObserverToken keyboardChangeObserver_;
  ObserverToken keyboardHideObserver_;
};

}  // namespace kit
