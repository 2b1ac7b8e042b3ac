/*
 * Styles the follow controls. rowColours picks one of two colour sets from the follow state. Both
 * applyOnRow overloads give a button or a label the same title, font, colours, border and corners,
 * so the two kinds of row control look alike. applyOnHeader uses a caller-given title with white
 * words and a white outline on a clear fill.
 */
#include "src/ui/FollowLook.hpp"

#include "src/model/Globals.hpp"

namespace tavlin::FollowLook {

namespace {

constexpr kit::Color kInk{0, 0, 0, 1};

struct Colours {
  kit::Color text, fill, border;
};

// Following: ink words on a white fill with an ink border. Not following: white words on an accent
// fill, bordered in the same accent so the edge disappears.
Colours rowColours(bool following) {
  if (following)
    return {kInk, kit::Color::white(), kInk};
  return {kit::Color::white(), accentColor, accentColor};
}

}  // namespace

kit::Font font() {
  return kit::Font::boldSystemFont(12);
}

void applyOnRow(RoundedButton& button, bool following) {
  const Colours c = rowColours(following);
  button.setTitle(following ? kFollowingTitle : kFollowTitle, kit::ControlState::normal);
  button.titleLabel()->setFont(font());
  button.setTitleColor(c.text, kit::ControlState::normal);
  button.setBackgroundColor(c.fill);
  button.setBorderColor(c.border);
  button.setBorderWidth(kBorderWidth);
  button.setCornerRadius(kCornerRadius);
}

void applyOnRow(kit::Label& label, bool following) {
  const Colours c = rowColours(following);
  label.setText(following ? kFollowingTitle : kFollowTitle);
  label.setFont(font());
  label.setTextAlignment(kit::TextAlignment::center);
  label.setTextColor(c.text);
  label.setBackgroundColor(c.fill);
  // A label has no border setters of its own, so the border and corners go on its layer.
  label.layer().borderColor = c.border;
  label.layer().borderWidth = kBorderWidth;
  label.layer().cornerRadius = kCornerRadius;
  // Clipping makes the layer's corner radius cut the label's background fill as well as its
  // border.
  label.setClipsToBounds(true);
}

void applyOnHeader(RoundedButton& button, const std::string& title) {
  button.setTitle(title, kit::ControlState::normal);
  button.titleLabel()->setFont(font());
  button.setTitleColor(kit::Color::white(), kit::ControlState::normal);
  button.setBackgroundColor(kit::Color::clear());
  button.setBorderColor(kit::Color::white());
  button.setBorderWidth(kBorderWidth);
  button.setCornerRadius(kCornerRadius);
}

}  // namespace tavlin::FollowLook
