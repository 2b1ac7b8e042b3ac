// Samples of the swipe card and the waterfall grid: a pile of three cards with the front one
// held mid-drag to the right, and a two-column grid of pictures of many shapes under a header.
// The swipe benchmark drags the same pile.

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/BitmapContext.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDelegateWaterfallLayout.hpp"
#include "platform/ui/CollectionViewWaterfallLayout.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/SwipeCardView.hpp"

namespace kit {

namespace {

constexpr Color kInk{0.13, 0.13, 0.15, 1};
constexpr Color kLikeGreen{0x53 / 255.0, 0x89 / 255.0, 0x17 / 255.0, 1};
constexpr Color kPassRed{1.0, 59.0 / 255, 48.0 / 255, 1};

// A garment on a plain backdrop, `w` x `h` points, in a hue of its own.
std::shared_ptr<Image> garment(double w, double h, double hue) {
  BitmapContext bitmap({w, h}, true, 2);
  GraphicsContext& g = bitmap.context();
  g.setFillColor({0.93 + 0.05 * std::sin(hue), 0.91, 0.88 + 0.06 * std::cos(hue), 1});
  g.fillRect(Rect(0, 0, w, h));
  g.setFillColor({0.45 + 0.35 * std::sin(hue), 0.35 + 0.25 * std::sin(hue + 2),
                  0.45 + 0.35 * std::sin(hue + 4), 1});
  // A dress: narrow shoulders flaring to a wide hem.
  const double cx = w / 2;
  g.beginPath();
  g.moveTo({cx - w * 0.12, h * 0.12});
  g.addLineTo({cx + w * 0.12, h * 0.12});
  g.addLineTo({cx + w * 0.16, h * 0.38});
  g.addCurveTo({cx + w * 0.3, h * 0.6}, {cx + w * 0.36, h * 0.78}, {cx + w * 0.38, h * 0.88});
  g.addLineTo({cx - w * 0.38, h * 0.88});
  g.addCurveTo({cx - w * 0.36, h * 0.78}, {cx - w * 0.3, h * 0.6}, {cx - w * 0.16, h * 0.38});
  g.closePath();
  g.fillPath();
  g.setStrokeColor({1, 1, 1, 0.6});
  g.setLineWidth(std::max(1.0, w * 0.01));
  g.beginPath();
  g.moveTo({cx - w * 0.16, h * 0.38});
  g.addLineTo({cx + w * 0.16, h * 0.38});
  g.strokePath();
  return bitmap.image();
}

// A screen built by a function, keeping alive what its views only point to weakly.
class CardSampleScreen : public ViewController {
 public:
  using Build = std::function<void(CardSampleScreen&, View&)>;
  explicit CardSampleScreen(Build build) : build_(std::move(build)) {}
  ~CardSampleScreen() override {
    if (onClose)
      onClose();
  }
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    build_(*this, *view());
  }
  std::vector<std::shared_ptr<void>> kept;
  // Runs as the screen goes.
  std::function<void()> onClose;

 private:
  Build build_;
};

std::shared_ptr<Label> addLabel(View& parent,
                                const Rect& frame,
                                const std::string& text,
                                const Font& font,
                                const Color& color = kInk) {
  auto label = std::make_shared<Label>(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  parent.addSubview(label);
  return label;
}

// Three cards fanned as a deck shows them: each one behind is 8 points narrower on each side
// and 10 points higher; the two behind move up to the next place as the front card is dragged.
std::shared_ptr<ViewController> swipeCardSample() {
  return std::make_shared<CardSampleScreen>([](CardSampleScreen& screen, View& root) {
    addLabel(root, Rect(16, 56, 343, 28), "New in: dresses",
             Font::namedOrSystem("AvenirNext-DemiBold", 22));
    auto pile = std::make_shared<View>(Rect(16, 100, 343, 480));
    root.addSubview(pile);
    const double w = pile->bounds().width(), h = pile->bounds().height();
    const auto slot = [w, h](int i) {
      return Rect(8.0 * i, 20 - 10.0 * i, w - 16.0 * i, h - 20 - 10.0 * i);
    };
    auto cards = std::make_shared<std::vector<std::shared_ptr<SwipeCardView>>>();
    SwipeCardOptions options;
    options.likeText = "DAZZO";
    options.likeColor = kLikeGreen;
    options.passText = "PASS";
    options.passColor = kPassRed;
    const double ratio = slot(0).height() / slot(0).width();
    // The cards keep their options, so the callback reaches them weakly.
    options.onPan = [weak = std::weak_ptr(cards), slot, ratio](const SwipeCardPanState& state) {
      const auto cards = weak.lock();
      if (!cards || cards->size() < 3)
        return;
      for (int p = 1; p <= 2; ++p) {
        const Rect home = slot(p);
        const double width = home.width() + 16 * state.thresholdRatio;
        (*cards)[static_cast<std::size_t>(p)]->setFrame(
            Rect(home.minX() - 8 * state.thresholdRatio, home.minY() + 10 * state.thresholdRatio,
                 width, std::min(width * ratio, home.height() + 10 * state.thresholdRatio)));
      }
    };
    const char* names[] = {"Tiered midi dress", "Slip dress", "Wrap dress"};
    for (int i = 0; i < 3; ++i) {
      auto card = SwipeCardView::make(slot(i), options);
      card->setBackgroundColor(Color::white());
      card->accessibilityIdentifier = "sample.card." + std::to_string(i);
      card->imageView()->setImage(garment(311, 380, 0.8 + 1.7 * i));
      card->imageView()->setContentMode(ContentMode::scaleAspectFill);
      card->imageView()->setFrame(Rect(0, 0, card->bounds().width(), card->bounds().height() - 70));
      auto caption =
          std::make_shared<View>(Rect(0, card->bounds().height() - 70, card->bounds().width(), 70));
      caption->setBackgroundColor(Color::white());
      addLabel(*caption, Rect(14, 10, 250, 24), "MAISON ORRE",
               Font::namedOrSystem("AvenirNext-DemiBold", 15));
      addLabel(*caption, Rect(14, 34, 250, 22), names[i],
               Font::namedOrSystem("AvenirNext-Regular", 15), Color::darkGray());
      addLabel(*caption, Rect(card->bounds().width() - 90, 10, 76, 24), "$148",
               Font::namedOrSystem("AvenirNext-DemiBold", 15))
          ->setTextAlignment(TextAlignment::right);
      card->insertSubviewBelow(caption, *card->likeOverlay());
      // Only the front card is dragged; the two behind follow it.
      card->setDraggable(i == 0);
      pile->addSubview(card);
      pile->sendSubviewToBack(*card);
      cards->push_back(card);
    }
    screen.kept.push_back(cards);
    // A snapshot leaves its finger on the front card; the card's recognizer holds that touch,
    // which holds the card. Letting the recognizers go ends the touch with the screen.
    screen.onClose = [cards] {
      for (const auto& card : *cards) {
        const auto recognizers = card->gestureRecognizers();
        for (const auto& recognizer : recognizers)
          card->removeGestureRecognizer(*recognizer);
      }
    };
  });
}

// Drags the front card 70 points right and a little down, and holds it there.
void holdFrontCardMidSwipe(Window& window) {
  std::shared_ptr<View> card;
  for (const auto& v : window.rootViewController()->view()->subviews().back()->subviews()) {
    if (v->accessibilityIdentifier == "sample.card.0")
      card = v;
  }
  if (!card)
    return;
  const Point start = card->convertPointTo(card->bounds().center(), nullptr);
  auto touch = window.touchDown(start);
  for (int i = 1; i <= 7; ++i) {
    MainQueue::main().runFor(1.0 / 60);
    window.touchMove(touch, {start.x + 9.0 * i, start.y + 1.0 * i});
  }
}

// A wide picture with a title over its lower edge.
class LookbookHeader : public CollectionReusableView {
 public:
  explicit LookbookHeader(std::string reuseIdentifier)
      : CollectionReusableView(std::move(reuseIdentifier)),
        image_(std::make_shared<ImageView>()),
        title_(std::make_shared<Label>()) {
    image_->setImage(garment(367, 203, 3.9));
    image_->setContentMode(ContentMode::scaleAspectFill);
    image_->setClipsToBounds(true);
    addSubview(image_);
    title_->setText("THE SPRING EDIT");
    title_->setFont(Font::namedOrSystem("AvenirNext-Bold", 20));
    title_->setTextColor(kInk);
    addSubview(title_);
  }
  void layoutSubviews() override {
    CollectionReusableView::layoutSubviews();
    image_->setFrame(bounds());
    title_->setFrame(Rect(16, bounds().height() - 40, bounds().width() - 32, 28));
  }

 private:
  std::shared_ptr<ImageView> image_;
  std::shared_ptr<Label> title_;
};

// Pictures of many shapes in two columns under a header picture.
class Lookbook : public CollectionViewDataSource, public CollectionViewDelegateWaterfallLayout {
 public:
  Lookbook() {
    const double shapes[] = {1.3, 0.8, 1.0, 1.6, 1.15, 0.75, 1.4, 1.0, 1.25, 0.9};
    for (int i = 0; i < 10; ++i) {
      heights.push_back(shapes[i]);
      pictures.push_back(garment(180, 180 * shapes[i], 0.6 * i));
    }
  }
  int numberOfItemsInSection(CollectionView&, int) override {
    return static_cast<int>(pictures.size());
  }
  std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& view,
                                                    const IndexPath& path) override {
    auto cell = view.dequeueReusableCell("Tile", path);
    auto image = std::dynamic_pointer_cast<ImageView>(cell->contentView()->viewWithTag(1));
    if (!image) {
      cell->setBackgroundColor(Color::white());
      image = std::make_shared<ImageView>();
      image->setTag(1);
      image->setContentMode(ContentMode::scaleAspectFill);
      image->setClipsToBounds(true);
      image->setAutoresizingMask(AutoresizingMask::flexibleWidth |
                                 AutoresizingMask::flexibleHeight);
      image->setFrame(cell->contentView()->bounds());
      cell->contentView()->addSubview(image);
      cell->layer().shadowOpacity = 0.25;
      cell->layer().shadowOffset = {0, 0.5};
      cell->layer().shadowRadius = 1;
    }
    image->setImage(pictures[static_cast<std::size_t>(path.item())]);
    return cell;
  }
  std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
      CollectionView& view,
      const std::string& kind,
      const IndexPath& path) override {
    return view.dequeueReusableSupplementaryView(kind, "Header", path);
  }
  std::optional<Size> sizeForItemAt(CollectionView&,
                                    CollectionViewLayout&,
                                    const IndexPath& path) override {
    return Size{1, heights[static_cast<std::size_t>(path.item())]};
  }

  std::vector<double> heights;
  std::vector<std::shared_ptr<Image>> pictures;
};

std::shared_ptr<ViewController> waterfallSample() {
  return std::make_shared<CardSampleScreen>([](CardSampleScreen& screen, View& root) {
    addLabel(root, Rect(16, 8, 343, 30), "Lookbook",
             Font::namedOrSystem("AvenirNext-DemiBold", 22));
    auto layout = std::make_shared<CollectionViewWaterfallLayout>();
    layout->columnCount = 2;
    layout->minimumColumnSpacing = 4;
    layout->minimumInteritemSpacing = 4;
    layout->headerHeight = 375.0 * 9 / 16;
    layout->headerInset = {4, 4, 4, 4};
    layout->sectionInset = {4, 4, 4, 4};
    auto grid = std::make_shared<CollectionView>(Rect(0, 44, 375, 768), layout);
    grid->setBackgroundColor(Color::white(0.96));
    grid->registerCell<CollectionViewCell>("Tile");
    grid->registerSupplementaryView<LookbookHeader>(CollectionView::elementKindSectionHeader,
                                                    "Header");
    auto lookbook = std::make_shared<Lookbook>();
    grid->setDataSource(lookbook);
    grid->setDelegate(lookbook);
    root.addSubview(grid);
    screen.kept.push_back(lookbook);
  });
}

}  // namespace

void registerCardSamples() {
  SnapshotCatalog::add({"swipe-card",
                        "A pile of three swipe cards, the front one dragged right with its stamp",
                        swipeCardSample, holdFrontCardMidSwipe});
  SnapshotCatalog::add(
      {"waterfall", "Pictures of many shapes in two columns under a header", waterfallSample, {}});
}

}  // namespace kit
