/*
 * Builds the share sheet's views in code, lays them out by tag, records each appearance in a
 * process-wide list, and finishes a pick once the dismissal and, for the browser, the desktop's
 * answer have both come in. loadView builds the backdrop, card, preview and rows in that order,
 * then lays them out; the backdrop's callback calls layout again. viewWillAppear appends one Share
 * entry, which is later found by index and generation, so after a reset the sheet stops writing to
 * it. View handlers hold the sheet weakly; only chooseActivity keeps a strong reference, until the
 * outcome is complete.
 */
#include "platform/ui/ActivityViewController.hpp"

#include <algorithm>

#include "platform/foundation/Resets.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/ContainerView.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace kit {

namespace {

constexpr double kMargin = 8;
constexpr double kPadding = 16;
// The preview band is 72 points tall, each row below it is 52, and a popover is 320 wide.
constexpr double kPreviewHeight = 72;
constexpr double kRowHeight = 52;
constexpr double kPopoverWidth = 320;
constexpr Color kRuleColor{0.85, 0.85, 0.87, 1};

// generation starts at 1 and grows on each reset, while a sheet's recordGeneration_ starts at 0,
// so an entry matches only when it was taken since the last reset.
struct Record {
  std::vector<ActivityViewController::Share> shares;
  std::uint64_t generation = 1;
};

Record& shareRecord() {
  static Record r;
  return r;
}

// A reset empties the list and bumps the generation, so sheets still holding an old index find no
// entry.
const bool registered = registerReset([] {
  shareRecord().shares.clear();
  ++shareRecord().generation;
});

// The card keeps touches that miss its rows, so that only a tap beside it cancels.
class Card : public View {
 public:
  bool overridesAncestorGesture(const GestureRecognizer&) const override { return true; }
};

// Only a URL item whose text passes ExternalBrowser::isWebAddress counts; text and image items are
// never handed to the browser.
std::optional<std::string> firstWebAddress(const std::vector<ActivityItem>& items) {
  for (const auto& item : items) {
    if (item.kind == ActivityItem::Kind::url && ExternalBrowser::isWebAddress(item.text))
      return item.text;
  }
  return std::nullopt;
}

// Finds the sheet while it lives, without keeping it alive: what its views' handlers hold.
auto sheetWhileAlive(ActivityViewController& sheet) {
  // The sheet must be owned by a shared_ptr when its views are built; otherwise the weak pointer
  // is empty and every handler does nothing.
  std::weak_ptr<Object> weak = sheet.weak_from_this();
  return [weak] { return std::static_pointer_cast<ActivityViewController>(weak.lock()); };
}

}  // namespace

const std::vector<ActivityViewController::Share>& ActivityViewController::shares() {
  return shareRecord().shares;
}

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items)
    : items_(std::move(items)) {
  (void)registered;
  // The width is read once, at construction. Example: a 390-wide screen gives overFullScreen, and
  // 600 or wider gives popover.
  const bool wide = Screen::main().bounds().width() >= kRegularWidth;
  modalPresentationStyle =
      wide ? ModalPresentationStyle::popover : ModalPresentationStyle::overFullScreen;
}

void ActivityViewController::setSource(std::shared_ptr<View> view, std::optional<Rect> rect) {
  popoverAnchor = {std::move(view), rect};
}

std::vector<std::string> ActivityViewController::availableActivityTypes() const {
  std::vector<std::string> types;
  // At most one type is offered: the browser, when any item holds a web address, unless
  // excludedActivityTypes lists it.
  if (firstWebAddress(items_))
    types.emplace_back(kOpenInBrowserActivity);
  std::erase_if(types, [&](const std::string& type) {
    return std::find(excludedActivityTypes.begin(), excludedActivityTypes.end(), type) !=
           excludedActivityTypes.end();
  });
  return types;
}

std::string ActivityViewController::titleOf(const std::string& activityType) {
  if (activityType == kOpenInBrowserActivity)
    return "Open in Browser";
  // Any other type shows its own identifier as its title.
  return activityType;
}

void ActivityViewController::loadView() {
  const bool popover = modalPresentationStyle == ModalPresentationStyle::popover;
  auto root = makeBackdrop(popover);
  buildCard(*root, popover);
  buildPreview();
  buildRows();
  if (popover) {
    // One row per activity plus Cancel. Example: one activity gives a content size of 320 by 72 +
    // 2 × 52 = 176.
    const double rows = static_cast<double>(availableActivityTypes().size() + 1);
    preferredContentSize = {kPopoverWidth, kPreviewHeight + rows * kRowHeight};
  }
  setView(root);
  // layout reads the root through viewIfLoaded, so it has to follow setView.
  layout();
}

std::shared_ptr<View> ActivityViewController::makeBackdrop(bool popover) {
  const auto self = sheetWhileAlive(*this);
  // Each call of the container's callback lays the sheet out again while the sheet lives.
  auto root = std::make_shared<ContainerView>(Screen::main().bounds(), [self] {
    if (auto sheet = self())
      sheet->layout();
  });
  if (!popover) {
    // The presenter shows dimmed around the card; a tap there cancels.
    root->setBackgroundColor(Color::black().withAlphaComponent(0.3));
    root->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([self](GestureRecognizer& r) {
      // Only a recognised tap cancels; other gesture states are ignored.
      if (auto sheet = self(); sheet && r.state() == GestureRecognizer::recognized)
        sheet->chooseActivity(std::nullopt);
    }));
  }
  return root;
}

void ActivityViewController::buildCard(View& root, bool popover) {
  card_ = std::make_shared<Card>();
  card_->accessibilityIdentifier = kCardIdentifier;
  card_->setBackgroundColor(Color::white());
  // A popover gets square corners and the phone card gets 14-point rounding; clipping keeps the
  // rows inside that shape.
  card_->layer().cornerRadius = popover ? 0 : 14;
  card_->setClipsToBounds(true);
  root.addSubview(card_);
}

void ActivityViewController::buildPreview() {
  // What is shared: the first picture beside the first text, and the first address below it.
  std::shared_ptr<Image> picture;
  std::string text;
  std::string address;
  for (const auto& item : items_) {
    if (item.kind == ActivityItem::Kind::image && !picture)
      picture = item.image;
    if (item.kind == ActivityItem::Kind::text && text.empty())
      text = item.text;
    if (item.kind == ActivityItem::Kind::url && address.empty())
      address = item.text;
  }
  double x = kPadding;
  if (picture) {
    auto thumbnail = std::make_shared<ImageView>(Rect(kPadding, 12, 48, 48));
    thumbnail->setImage(picture);
    thumbnail->setContentMode(ContentMode::scaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->layer().cornerRadius = 6;
    // Tags mark each view's role for layout: 1 the thumbnail, 2 and 3 the labels, 10 the rules, 11
    // the rows.
    thumbnail->setTag(1);
    card_->addSubview(thumbnail);
    // With a picture the labels start at 16 + 48 + 12 = 76 instead of 16.
    x += 48 + 12;
  }
  // The label starts with zero width; layout widens tags 2 and 3 to the card width less x and the
  // padding.
  auto title = std::make_shared<Label>(Rect(x, 14, 0, 22));
  // The title falls back from the text to the address to "Share".
  title->setText(text.empty() ? (address.empty() ? "Share" : address) : text);
  title->setFont(Font::boldSystemFont(15));
  title->setTag(2);
  card_->addSubview(title);
  auto subtitle = std::make_shared<Label>(Rect(x, 38, 0, 18));
  // The subtitle shows the address only when a text took the title, so the address never appears
  // twice.
  subtitle->setText(text.empty() ? std::string() : address);
  subtitle->setFont(Font::systemFont(13));
  subtitle->setTextColor(Color::gray());
  subtitle->setLineBreakMode(LineBreakMode::byTruncatingMiddle);
  subtitle->setTag(3);
  card_->addSubview(subtitle);
}

void ActivityViewController::buildRows() {
  // Each row's identifier is its activity type, so tests can find it by type. Cancel comes last
  // and is bold.
  for (const auto& type : availableActivityTypes())
    addRow(titleOf(type), type, false)->accessibilityIdentifier = type;
  addRow("Cancel", std::nullopt, true)->accessibilityIdentifier = kCancelButtonIdentifier;
}

std::shared_ptr<Button> ActivityViewController::addRow(const std::string& rowTitle,
                                                       std::optional<std::string> activity,
                                                       bool bold) {
  const auto self = sheetWhileAlive(*this);
  // Each row is preceded by a hairline rule; layout puts the rule and the row at the same y, so
  // the rule lies along the row's top.
  auto rule = std::make_shared<View>();
  rule->setBackgroundColor(kRuleColor);
  rule->setTag(10);
  card_->addSubview(rule);
  auto row = std::make_shared<Button>(Rect(), ButtonType::system);
  row->setTitle(rowTitle, ControlState::normal);
  if (bold)
    row->titleLabel()->setFont(Font::boldSystemFont(17));
  row->setTag(11);
  // For Cancel the captured activity is none, so pressing it cancels just as a tap on the backdrop
  // does.
  row->addAction(ControlEvent::touchUpInside, [self, activity](Control&) {
    if (auto sheet = self())
      sheet->chooseActivity(activity);
  });
  card_->addSubview(row);
  return row;
}

void ActivityViewController::layout() {
  const auto root = viewIfLoaded();
  // Until loadView has set the view and built the card there is nothing to place.
  if (!root || !card_)
    return;
  const Rect b = root->bounds();
  std::size_t rows = 0;
  // Rows are counted from the tag-11 subviews, so the height matches what was built even if
  // excludedActivityTypes changes later.
  for (const auto& v : card_->subviews())
    rows += v->tag() == 11 ? 1 : 0;
  const double height = kPreviewHeight + static_cast<double>(rows) * kRowHeight;
  if (modalPresentationStyle == ModalPresentationStyle::popover) {
    card_->setFrame(b);
  } else {
    const double bottom = Screen::main().safeAreaInsets().bottom;
    // The card sits above the bottom safe-area inset with an 8-point margin. Example: bounds 390
    // by 844, inset 34 and two rows give height 176 and the frame (8, 626, 374, 176).
    card_->setFrame(Rect(b.minX() + kMargin, b.maxY() - bottom - kMargin - height,
                         b.width() - 2 * kMargin, height));
  }
  const double width = card_->bounds().width();
  double y = kPreviewHeight;
  for (const auto& v : card_->subviews()) {
    // This relies on subview order: rules and rows were added in pairs, so walking them in order
    // stacks them from y = 72 downward.
    switch (v->tag()) {
      case 2:
      case 3:
        // Labels keep their x, y and height and stretch to the card's right padding, never below
        // zero width.
        v->setFrame(Rect(v->frame().minX(), v->frame().minY(),
                         std::max(0.0, width - v->frame().minX() - kPadding), v->frame().height()));
        break;
      case 10:
        v->setFrame(Rect(0, y, width, 0.5));
        break;
      case 11:
        v->setFrame(Rect(0, y, width, kRowHeight));
        y += kRowHeight;
        break;
      default:
        break;
    }
  }
}

ActivityViewController::Share* ActivityViewController::record() {
  auto& r = shareRecord();
  // Returns null when the sheet never appeared, when a reset has happened since, or when the index
  // is past the end of the list.
  if (!recordIndex_ || recordGeneration_ != r.generation || *recordIndex_ >= r.shares.size())
    return nullptr;
  return &r.shares[*recordIndex_];
}

void ActivityViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // A sheet that appears again keeps its first entry instead of adding a second.
  if (recordIndex_)
    return;
  auto& r = shareRecord();
  // The activity starts as none, and completed and finished start false, until the pick finishes.
  r.shares.push_back({items_,
                      popoverAnchor.sourceView,
                      popoverAnchor.sourceRect,
                      excludedActivityTypes,
                      {},
                      false,
                      false});
  recordIndex_ = r.shares.size() - 1;
  recordGeneration_ = r.generation;
}

void ActivityViewController::chooseActivity(std::optional<std::string> activityType) {
  // Only the first pick counts; later calls, including a backdrop tap during dismissal, are
  // ignored.
  if (done_)
    return;
  done_ = true;
  if (auto* share = record())
    share->activityType = activityType;
  // The outcome is known once the sheet has gone and, for the browser, once the desktop has
  // answered; whichever comes last finishes. Until then the sheet keeps itself.
  struct Outcome {
    std::optional<bool> completed;
    bool gone = false;
  };
  auto outcome = std::make_shared<Outcome>();
  // For anything but the browser the outcome is known now: completed is true for a picked activity
  // and false for a cancel.
  const bool opens = activityType == std::optional<std::string>(kOpenInBrowserActivity);
  if (!opens)
    outcome->completed = activityType.has_value();
  // The presenter is taken before dismissal starts and held weakly, so the alert is skipped if the
  // presenter has gone.
  std::weak_ptr<ViewController> presenter = presentingViewController();
  // The strong self inside finish keeps the sheet alive until both halves arrive. shared_from_this
  // requires that a shared_ptr owns the sheet.
  auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
  const auto finish = [self, activityType, outcome, opens, presenter] {
    if (!outcome->gone || !outcome->completed)
      return;
    const bool completed = *outcome->completed;
    if (auto* share = self->record()) {
      share->completed = completed;
      share->finished = true;
    }
    if (self->completionHandler) {
      // The handler is copied before the call, so it can reassign completionHandler without
      // destroying the function it is running in.
      auto handler = self->completionHandler;
      handler(activityType, completed);
    }
    // Picking "Open in Browser" and seeing nothing open would leave the person guessing.
    auto shown = presenter.lock();
    // The alert appears only while the presenter lives and its view is in a window, and it goes on
    // top of whatever the presenter is showing by then.
    if (opens && !completed && shown && shown->isViewLoaded() && shown->view()->window()) {
      auto alert = AlertController::make(std::nullopt, ExternalBrowser::kNotOpenedText,
                                         AlertControllerStyle::alert);
      alert->addAction(std::make_shared<AlertAction>("OK", AlertActionStyle::default_));
      shown->topMostPresentedViewController()->present(alert, true);
    }
  };
  if (opens) {
    const auto address = firstWebAddress(items_);
    // With no web address among the items the browser is still asked, and its answer still decides
    // completed.
    ExternalBrowser::open(address.value_or(std::string()), [outcome, finish](bool opened) {
      outcome->completed = opened;
      finish();
    });
  }
  // Dismissal starts after the browser is asked, so both can be in flight at once; gone is set
  // once the sheet has left.
  dismiss(true, [outcome, finish] {
    outcome->gone = true;
    finish();
  });
}

}  // namespace kit
