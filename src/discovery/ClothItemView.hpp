#pragma once
// The card of one clothing item: its picture, designer name (title), item name (subtitle) and
// price on a dark band, a favourite heart and, in lookbook edit mode, an add-to-lookbook button
// ("+" or "Added"). A tap on the designer's name opens the designer. It is the face of a swipe
// card and, in picture-only form, of a grid cell; two app-wide notifications keep its heart and
// its lookbook button in step with other cards of the same item. The item is held weakly.

#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"
#include "src/discovery/ClothItemViewDelegate.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class ClothItem;

class ClothItemView : public kit::View, private kelbrin::DisposeLog<ClothItemView> {
 public:
  static constexpr char kTitleLabelIdentifier[] = "ClothItemView.titleLabel";
  static constexpr char kSubtitleLabelIdentifier[] = "ClothItemView.subtitleLabel";
  static constexpr char kPriceLabelIdentifier[] = "ClothItemView.priceLabel";
  static constexpr char kImageViewIdentifier[] = "ClothItemView.imageView";
  static constexpr char kFavoriteButtonIdentifier[] = "ClothItemView.favoriteButton";
  static constexpr char kAddToFolioButtonIdentifier[] = "ClothItemView.addToFolioButton";
  // What the add-to-lookbook button says to a screen reader, before and once the item is added.
  static constexpr char kAddLabel[] = "Add to lookbook";
  static constexpr char kAddedLabel[] = "Added";
  // The picture shown until the item's own is there.
  static constexpr char kPlaceholderImageName[] = "cloth_placeholder_large";
  static constexpr double kGradientHeight = 76;

  // The favourite heart, filled and as an outline, drawn as templates so that a button's tint
  // colours them.
  static std::shared_ptr<kit::Image> heartImage();
  static std::shared_ptr<kit::Image> heartOutlineImage();
  // The filled heart `side` points square, for marks smaller than a card's heart.
  static std::shared_ptr<kit::Image> heartImage(double side);
  // The pass side's cross `side` points square, as a template, to stand beside the hearts.
  static std::shared_ptr<kit::Image> crossImage(double side);
  // The add-to-lookbook button's marks, white on its disc: a plus, and a check once added.
  static std::shared_ptr<kit::Image> plusImage();
  static std::shared_ptr<kit::Image> checkImage();
  // Gives a favourite button its two hearts: the outline when not a favourite (normal), the
  // filled heart when a favourite (selected).
  static void showHeartStates(kit::Button& button);

  // A card with its parts, its designer tap and its two notifications.
  static std::shared_ptr<ClothItemView> fromNib(const kit::Rect& frame);
  explicit ClothItemView(const kit::Rect& frame);
  ~ClothItemView() override;

  void configure(const std::shared_ptr<ClothItem>& item);
  // The three labels take the colour; they take touches unless it is the clear colour.
  virtual void setTextColor(const kit::Color& color);

  std::shared_ptr<ClothItemViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ClothItemViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::shared_ptr<ClothItem> associatedClothItem() const { return associatedClothItem_.lock(); }

  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Label>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<kit::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<kit::Button>& addToFolioButton() const { return addToFolioButton_; }
  const std::shared_ptr<kit::Button>& favoriteButton() const { return favoriteButton_; }
  const std::shared_ptr<kit::View>& titleGradientView() const { return titleGradientView_; }
  // The heart's distance from the top and from the right edge.
  const std::shared_ptr<kit::LayoutConstraint>& favoriteButtonTopConstr() const {
    return favoriteButtonTopConstr_;
  }
  const std::shared_ptr<kit::LayoutConstraint>& favoriteButtonTrailingConstr() const {
    return favoriteButtonTrailingConstr_;
  }

  // What a tap on an item's designer name does (the card's and the grid cell's): when
  // `recognizer` ended on the text of its label, opens the designer named by the item's
  // `designerUsername` from the lookbook editor, else from the main tab bar's selected screen.
  static void openDesigner(const std::shared_ptr<ClothItem>& item,
                           kit::TapGestureRecognizer& recognizer);

  // Actions.
  void titleLabelTapped(kit::TapGestureRecognizer& recognizer);
  void favoriteButtonTapped(kit::Button& sender);
  void addToFolioButtonTapped(kit::Button& sender);

  void layoutSubviews() override;
  std::string kindName() const override { return "ClothItemView"; }

 private:
  void setUp();
  // "Added" when the lookbook being edited holds the item, else "+"; nothing outside edit mode.
  void showFolioState();
  void didUpdateFavoriteClothItem(const kit::Notification& notification);
  void didAddClothItemToFolio(const kit::Notification& notification);
  void showFavorite(bool favorite);

  std::shared_ptr<kit::ImageView> imageView_;
  std::shared_ptr<kit::View> titleGradientView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> subtitleLabel_;
  std::shared_ptr<kit::Label> priceLabel_;
  std::shared_ptr<kit::Button> addToFolioButton_;
  std::shared_ptr<kit::Button> favoriteButton_;
  std::shared_ptr<kit::LayoutConstraint> favoriteButtonTopConstr_;
  std::shared_ptr<kit::LayoutConstraint> favoriteButtonTrailingConstr_;
  std::weak_ptr<ClothItemViewDelegate> delegate_;
  std::weak_ptr<ClothItem> associatedClothItem_;
  // The item whose favourite change is on its way: another tap on its heart waits for the reply.
  std::optional<std::string> favoriteInFlight_;
  kit::ObserverToken favoriteObserver_;
  kit::ObserverToken folioObserver_;
};

}  // namespace tavlin
