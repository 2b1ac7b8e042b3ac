/*
 * Draws one collection in a collection view: a cover image filling all but the bottom text strip,
 * the collection's title, and the designer's name. config may run many times as the cell is
 * reused. Each call sets the placeholder cover, starts an image cache load when the image address
 * resolves, and records the collection so imageDidLoad can check that a finished load still
 * belongs to it. A tap on the designer's name opens that designer on the delegate screen, found
 * among Factory's cached designers or fetched from DesignerService.
 */
#include "src/shop/CollectionsCell.hpp"

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/api/DesignerService.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/shop/ShopLinks.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

constexpr char kConfigLabel[] = "config(with:hideDesignerName:)";

}  // namespace

CollectionsCell::CollectionsCell(const std::string& reuseIdentifier)
    : kit::CollectionViewCell(reuseIdentifier),
      coverImageView_(std::make_shared<kit::ImageView>()),
      itemTitleLabel_(std::make_shared<kit::Label>()),
      designerNameLabel_(std::make_shared<kit::Label>()) {
  contentView()->setBackgroundColor(kit::Color::white());
  coverImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  coverImageView_->setClipsToBounds(true);
  itemTitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 12));
  designerNameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 11));
  designerNameLabel_->setTextColor(kit::Color::gray());
  designerNameLabel_->accessibilityIdentifier = kDesignerNameIdentifier;
  designerNameLabel_->setUserInteractionEnabled(true);
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           coverImageView_, itemTitleLabel_, designerNameLabel_})
    contentView()->addSubview(view);
}

void CollectionsCell::config(const ClothItemCollection& collection, bool hideDesignerName) {
  auto self = std::static_pointer_cast<CollectionsCell>(shared_from_this());
  // The recognizer is added only on the first config. Without this, a reused cell configured again
  // would gain one more tap handler each time.
  if (!wired_) {
    wired_ = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(self, &CollectionsCell::designerNameLabelTapped);
    designerNameLabel_->addGestureRecognizer(tap);
  }
  clothItemCollection_ = collection;
  itemTitleLabel_->setText(collection.title);
  designerNameLabel_->setText(collection.designerName.value_or(""));
  designerNameLabel_->setAlpha(hideDesignerName ? 0 : 1);
  const auto placeholder = kit::Image::named(kPlaceholderName);
  // The placeholder goes in first, so a reused cell does not show the previous collection's cover
  // while the new one loads.
  coverImageView_->setImage(placeholder);
  const auto address = collection.imageURL ? ShopLinks::webAddress(*collection.imageURL)
                                           : std::nullopt;
  if (address) {
    // The completion holds the cell weakly, so a pending load does not keep the cell alive, and a
    // cell already gone drops the result.
    std::weak_ptr<CollectionsCell> weak = self;
    kit::ImageCache::shared().setImage(
        coverImageView_, *address, placeholder,
        [weak](std::shared_ptr<kit::Image>, std::optional<kit::ImageLoadError> error,
               const std::string& loaded) {
          if (auto cell = weak.lock())
            cell->imageDidLoad(error, loaded);
        });
    return;
  }
  // Cancels a load still running for an earlier collection.
  kit::ImageCache::shared().setImage(coverImageView_, std::nullopt,
                                     collection.image ? collection.image : placeholder);
}

void CollectionsCell::imageDidLoad(const std::optional<kit::ImageLoadError>& error,
                                   const std::string& address) {
  if (error) {
    // A load superseded by a later configuration is that configuration's business.
    if (error->kind != kit::ImageLoadError::Kind::superseded)
      kelbrin::Log::log("error while downloading image, error: " + error->description,
                        kelbrin::Log::Level::error, kConfigLabel);
    return;
  }
  // The address the cell shows now, derived the same way as in config. A cell reconfigured since
  // the load started has a different address, or none.
  const std::optional<std::string> shown =
      clothItemCollection_ && clothItemCollection_->imageURL
          ? ShopLinks::webAddress(*clothItemCollection_->imageURL)
          : std::nullopt;
  if (shown && *shown == address)
    return;
  kelbrin::Log::log("downloaded image has diff ulrString then the current item image url",
                    kelbrin::Log::Level::warning, kConfigLabel);
  // Puts the placeholder back in place of an image loaded for a collection the cell no longer
  // shows.
  coverImageView_->setImage(kit::Image::named(kPlaceholderName));
}

void CollectionsCell::designerNameLabelTapped(kit::GestureRecognizer& recognizer) {
  auto label = std::dynamic_pointer_cast<kit::Label>(recognizer.view());
  if (recognizer.state() != kit::GestureRecognizer::State::ended || !label)
    return;
  // Only a tap on the name's text counts, not one beside it.
  const kit::Size text = label->sizeThatFits({0, 0});
  const kit::Point location = recognizer.location(label.get());
  if (location.x < 0 || location.x > text.width || location.y < 0 ||
      location.y > label->bounds().size.height)
    return;
  auto screen = delegate.lock();
  if (!screen || !clothItemCollection_ || !clothItemCollection_->designerUsername)
    return;
  const std::string username = *clothItemCollection_->designerUsername;
  const auto& designers = Factory::shared().designers();
  // Factory's cached designers are searched by username first; the profile is fetched only when
  // none matches.
  const auto cached = std::find_if(designers.begin(), designers.end(),
                                   [&](const auto& d) { return d && d->username == username; });
  if (cached != designers.end()) {
    UIUtil::showDesigner(*cached, screen);
    return;
  }
  DesignerService::getDesignerProfileWith(
      std::nullopt, username, [screen](auto, auto, bool, std::shared_ptr<Designer> designer) {
        if (designer)
          UIUtil::showDesigner(designer, screen);
      });
}

void CollectionsCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  // The bottom kTextHeight points hold the two labels, and a cell shorter than that gets a
  // zero-height cover. The labels are inset 6 points on each side, so a 160-wide cell gives
  // 148-wide labels.
  const double coverHeight = std::max(0.0, bounds.size.height - kTextHeight);
  coverImageView_->setFrame({0, 0, bounds.size.width, coverHeight});
  itemTitleLabel_->setFrame({6, coverHeight + 1, bounds.size.width - 12, 14});
  designerNameLabel_->setFrame({6, coverHeight + 14, bounds.size.width - 12, 13});
}

}  // namespace tavlin
