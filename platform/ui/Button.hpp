#pragma once
// A tappable control with a title, a title colour, an image and a background image per state
// (normal, highlighted, disabled, selected; a state without its own value shows the normal
// one). It lays the image and the title side by side, centred, shifted by its edge insets. A
// system button draws its title and images in its tint colour; a custom one as given.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.hpp"
#include "platform/ui/EdgeInsets.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace kit {

enum class ButtonType { custom, system };

class Button : public Control {
 public:
  explicit Button(ButtonType type = ButtonType::custom);
  explicit Button(const Rect& frame, ButtonType type = ButtonType::custom);

  ButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, ControlState state);
  std::optional<std::string> title(ControlState state) const;
  void setTitleColor(std::optional<Color> color, ControlState state);
  std::optional<Color> titleColor(ControlState state) const;
  // Clears the state's image address.
  void setImage(std::shared_ptr<Image> image, ControlState state);
  // Shows `image` in `state` as the picture (or the placeholder) of `address`; the image cache
  // does this.
  void setImage(std::shared_ptr<Image> image,
                ControlState state,
                std::optional<std::string> address);
  std::shared_ptr<Image> image(ControlState state) const;
  // The address whose picture `state` shows or waits for, while nothing else was set for it.
  std::optional<std::string> imageAddress(ControlState state) const;
  void setBackgroundImage(std::shared_ptr<Image> image, ControlState state);
  std::shared_ptr<Image> backgroundImage(ControlState state) const;

  // What the button shows in its present state.
  std::optional<std::string> currentTitle() const;
  Color currentTitleColor() const;
  std::shared_ptr<Image> currentImage() const;
  std::shared_ptr<Image> currentBackgroundImage() const;

  // The views the button shows its title and image in; screens set the title font here.
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(EdgeInsets insets);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(EdgeInsets insets);

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;

  std::string kindName() const override { return "Button"; }
  std::string visibleText() const override { return currentTitle().value_or(""); }

 protected:
  void stateDidChange() override { refresh(); }
  void tintColorDidChange() override { refresh(); }

 private:
  template <class T>
  static std::optional<T> lookup(const std::map<ControlState, T>& values, ControlState state);
  void build();
  // Puts the present state's title, colour and images on the subviews.
  void refresh();
  // The image's size shrunk, keeping its shape, to fit `room` (never grown).
  Size fittedImageSize(Size room) const;

  ButtonType type_;
  std::map<ControlState, std::string> titles_;
  std::map<ControlState, Color> titleColors_;
  std::map<ControlState, std::shared_ptr<Image>> images_;
  std::map<ControlState, std::string> imageAddresses_;
  std::map<ControlState, std::shared_ptr<Image>> backgroundImages_;
  std::shared_ptr<ImageView> backgroundView_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Label> titleLabel_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
};

}  // namespace kit
