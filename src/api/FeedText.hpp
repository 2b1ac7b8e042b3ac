#pragma once
// The home screen's section texts (titles, subtitles and the two single-picture banners), as the
// text-content request of FeaturedService reads them. An empty text means the service gave
// nothing for that field.

#include <string>

namespace tavlin {

struct FeedText {
  std::string userTitle;
  std::string userSubtitle;
  std::string designerListTitle;
  std::string designerListSubtitle;
  std::string categoryTitle;
  std::string categorySubtitle;
  std::string singleImageTitle;
  std::string singleImageSubtitle;
  std::string singleImageUrl;
  std::string singleImageExternalUrl;
  std::string singleTopImageTitle;
  std::string singleTopImageSubtitle;
  std::string singleTopImageUrl;
  std::string singleTopImageExternalUrl;
  std::string votingTitle;
  std::string votingSubtitle;
  std::string countryTitle;
  std::string countrySubtitle;

  bool operator==(const FeedText&) const = default;
};

}  // namespace tavlin
