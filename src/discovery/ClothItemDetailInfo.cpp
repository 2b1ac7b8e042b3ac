// The item screen's first page: the information rows (the designer, the description, the
// retailers) and where a tap on one leads. The rows' table shares its data source with the
// comments' (ClothItemDetailComments).

#include <algorithm>

#include "platform/ui/Font.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// Font for the retailers' header row only. cellForRowAt applies it in place of the cell's usual
// face.
constexpr char kRetailersFontName[] = "AvenirNext-Bold";
constexpr double kRetailersFontSize = 13;

}  // namespace

// Appends rows to infoItems_ in display order: the designer (when present), then the description,
// then, only if the item has stores, a header row followed by one row per store. Existing entries
// are not cleared, and nothing is added without an item.
void ClothItemDetailVC::buildInfoItems() {
  if (!clothItem_)
    return;
  if (const auto& designer = clothItem_->designer)
    infoItems_.push_back({nullptr, designer->profileImageURL, designer->fullName, nullptr, {}});
  // The HTML description takes precedence over the plain one. With neither, the row still appears
  // with empty text.
  std::string description =
      clothItem_->itemDescriptionHtml.value_or(clothItem_->itemDescription.value_or(""));
  infoItems_.push_back({iconNamed("text"), {}, description, nullptr, {}});
  if (clothItem_->stores && !clothItem_->stores->empty()) {
    // cellForRowAt finds this header by its text. Because the header precedes the store rows, it
    // is the first match.
    infoItems_.push_back({iconNamed("store"), {}, std::string(kRetailersText), nullptr, {}});
    for (const auto& store : *clothItem_->stores)
      infoItems_.push_back({nullptr, store.imageURL, store.name, nullptr, store.mainURL});
  }
}

// Both tables use this data source. The comments table counts comments, any other table counts
// info rows, and the section is ignored.
int ClothItemDetailVC::numberOfRowsInSection(kit::TableView& table, int) {
  if (&table == commentTableView_.get())
    return static_cast<int>(comments_.size());
  return static_cast<int>(infoItems_.size());
}

std::shared_ptr<kit::TableViewCell> ClothItemDetailVC::cellForRowAt(kit::TableView& table,
                                                                    const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (&table == commentTableView_.get())
    return commentCell(table, path);
  auto cell = std::dynamic_pointer_cast<UserInfoCell>(
      table.dequeueReusableCell(UserInfoCell::kReuseIdentifier, path));
  // A failed cast or an out-of-range row yields a blank plain cell instead of failing.
  if (!cell || row >= infoItems_.size())
    return std::make_shared<kit::TableViewCell>();
  const InfoItem& info = infoItems_[row];
  cell->setDelegate(std::static_pointer_cast<ClothItemDetailVC>(shared_from_this()));
  if (info.icon)
    cell->configure(info.icon, info.text.value_or(""), info.extraIcon);
  else
    cell->configure(info.text.value_or(""), info.extraIcon);
  // The retailers are listed tightly under their header, which has a face of its own.
  const auto retailers = std::find_if(infoItems_.begin(), infoItems_.end(),
                                      [](const auto& item) { return item.text == kRetailersText; });
  // With designer, description and header at index 2, rows 2 onward get the tight padding, and row
  // 2 alone gets the header face. Without a header, the end check skips this.
  const auto firstRetailer = static_cast<std::size_t>(retailers - infoItems_.begin());
  if (retailers != infoItems_.end() && row >= firstRetailer) {
    if (row == firstRetailer)
      cell->infoHtml()->setHTML(UserInfoCell::htmlForPlainText(*info.text) +
                                UserInfoCell::styleElement(kit::Font::namedOrSystem(
                                    kRetailersFontName, kRetailersFontSize)));
    cell->infoTopPaddingConstr = 10;
    cell->infoBottomPaddingConstr = 0;
    cell->iconTopPaddingConstr = 10;
  }
  return cell;
}

void ClothItemDetailVC::didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) {
  table.deselectRow(path, true);
  if (&table != infoTableView_.get())
    return;
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= infoItems_.size())
    return;
  // Row 0 is the designer only when one exists. A designer not found among Factory's cached
  // designers by username makes the tap do nothing.
  if (row == 0 && clothItem_->designer) {
    const auto& username = clothItem_->designer->username;
    const auto& designers = Factory::shared().designers();
    const auto cached = std::find_if(designers.begin(), designers.end(),
                                     [&](const auto& d) { return d && d->username == username; });
    if (cached != designers.end())
      UIUtil::showDesigner(*cached, presenter());
    return;
  }
  // Only store rows carry an address. Other rows do nothing when tapped.
  if (const auto& address = infoItems_[row].actionURL)
    confirmLeavingApp(*address);
}

// The extra icon on any cell leads to the same fixed address, after confirmation.
void ClothItemDetailVC::userInfoCellDidTapExtraIcon(UserInfoCell&) {
  confirmLeavingApp(kExtraIconAddress);
}

}  // namespace tavlin
