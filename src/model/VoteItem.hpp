#pragma once
// An item of the home screen's vote carousels, carrying the vote it takes part in. The vote lists
// are read with VoteItem::parse; the vote review sends voteID and writes the counts back.

#include <memory>
#include <string>

#include "src/model/ClothItem.hpp"

namespace tavlin {

class VoteItem : public ClothItem {
 public:
  VoteItem(std::string id, std::string title, double price, std::string currency);

  // As ClothItem::parse, making a VoteItem.
  static std::shared_ptr<VoteItem> parse(const nlohmann::json& object);

  // The item's own keys, then "image" as one more picture, "vote_id" (a warning when it is
  // missing) and "collection" as the title.
  void parseWith(const nlohmann::json& object) override;

  std::string voteID;
};

}  // namespace tavlin
