/*
 * Builds and lays out the search screens' top bar: a white strip over the status bar, then a bar
 * holding a Close button, a grey rounded field with the text field inside it, and a Search button.
 * The constructor styles the views, adds them to the given root and lays them out once. Each later
 * layout call from the screen recomputes every frame from just the top and the width.
 */
#include "src/search/SearchBar.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.hpp"
#include "src/model/Globals.hpp"

namespace tavlin {

namespace {

// A button is as wide as its title and this much on each side, and no narrower than a finger.
constexpr double kSearchBarButtonPadding = 6;
constexpr double kSearchBarButtonMinWidth = 44;
constexpr double kSearchBarFieldHeight = 36;
constexpr double kSearchBarFieldPadding = 8;
constexpr double kSearchBarGap = 4;
// The field's text is a little smaller than the buttons' titles, so that its placeholder is read
// whole between them.
constexpr double kSearchBarFieldFontSize = 13;

// Measures the title at its natural size, rounds up to whole points and adds padding on both
// sides. A 37.2-point title gives 38 + 12 = 50; a 20-point title gives 32 and is raised to 44.
double buttonWidth(const kit::Button& button) {
  return std::max(kSearchBarButtonMinWidth,
                  std::ceil(button.titleLabel()->sizeThatFits({0, 0}).width) +
                      2 * kSearchBarButtonPadding);
}

std::shared_ptr<kit::Button> searchBarButton(const std::string& title) {
  auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 15));
  return button;
}

}  // namespace

SearchBar::SearchBar(kit::View& root, const std::string& identifierPrefix)
    : statusBarSpacer(std::make_shared<kit::View>()),
      topBar(std::make_shared<kit::View>()),
      closeButton(searchBarButton("Close")),
      fieldBackground(std::make_shared<kit::View>()),
      searchTextfield(std::make_shared<kit::TextField>()),
      searchButton(searchBarButton("Search")) {
  statusBarSpacer->setBackgroundColor(kit::Color::white());
  topBar->setBackgroundColor(kit::Color::white());
  topBar->accessibilityIdentifier = identifierPrefix + ".topBar";
  closeButton->accessibilityIdentifier = identifierPrefix + ".closeButton";
  searchTextfield->accessibilityIdentifier = identifierPrefix + ".searchTextfield";
  searchButton->accessibilityIdentifier = identifierPrefix + ".searchButton";
  fieldBackground->setBackgroundColor(kit::Color{0.95, 0.95, 0.95, 1});
  fieldBackground->layer().cornerRadius = 6;
  searchTextfield->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", kSearchBarFieldFontSize));
  searchTextfield->clearButtonMode = kit::TextFieldViewMode::whileEditing;
  topBar->addSubview(closeButton);
  topBar->addSubview(fieldBackground);
  topBar->addSubview(searchTextfield);
  topBar->addSubview(searchButton);
  root.addSubview(statusBarSpacer);
  root.addSubview(topBar);
  // Laid out once here with the status bar's height, so the views have frames before the screen's
  // own layout pass.
  layout(statusBarHeight, root.bounds().width());
}

void SearchBar::layout(double top, double width) const {
  statusBarSpacer->setFrame({0, 0, width, top});
  topBar->setFrame({0, top, width, kHeight});
  const double closeWidth = buttonWidth(*closeButton);
  const double searchWidth = buttonWidth(*searchButton);
  closeButton->setFrame({kSearchBarGap, 0, closeWidth, kHeight});
  // The field takes the room between the two buttons.
  const double fieldLeft = 2 * kSearchBarGap + closeWidth;
  // Clamped at 0 so a narrow width never gives a negative frame. With width 375, Close 50 and
  // Search 56, the field starts at 8 + 50 = 58 and is 375 − 58 − 8 − 56 = 253 wide, ending 4
  // points before Search at 315.
  const double fieldWidth = std::max(0.0, width - fieldLeft - 2 * kSearchBarGap - searchWidth);
  // The field is centred vertically in the bar, (52 − 36) / 2 = 8 from its top.
  const kit::Rect field{fieldLeft, (kHeight - kSearchBarFieldHeight) / 2, fieldWidth,
                        kSearchBarFieldHeight};
  fieldBackground->setFrame(field);
  // The text starts a little inside the grey field.
  searchTextfield->setFrame({field.minX() + kSearchBarFieldPadding, field.minY(),
                             std::max(0.0, field.width() - 2 * kSearchBarFieldPadding),
                             field.height()});
  // Search sits against the right edge, one gap in: with width 375 and width 56 it starts at 315.
  searchButton->setFrame({width - kSearchBarGap - searchWidth, 0, searchWidth, kHeight});
}

}  // namespace tavlin
