/*
 * Sends the featured home screen's requests through ApiRequest and turns each reply into the value
 * its completion expects. Small helpers pick the endpoint path for a tab or list kind, check that
 * reply fields have the shape expected (objects holding only texts, lists of objects), and build
 * records, slides and items from them, dropping entries their parsers refuse. Each public call
 * wraps its completion with once, and the reply handler and the time-out handler share that
 * wrapper. On time-out the completion gets empty values, sometimes with the standard time-out
 * message. The category and tag item lists share sendItemList, which differs only by path,
 * parameters, label and whether the list is printed.
 */
#include "src/api/FeaturedService.hpp"

#include <iostream>
#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/net/LogRedaction.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/api/TimeoutText.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

using Level = kelbrin::Log::Level;
using Parameters = ApiRequest::Parameters;
using Json = nlohmann::json;

// Picks the header path for the tab. generic leaves the switch, as does any value outside the
// enumeration, and gets the plain path.
const char* headerMediaPath(FeaturedService::CategoryType type) {
  switch (type) {
    case FeaturedService::CategoryType::women:
      return "/apis/getFeaturedHeadSectionWomen";
    case FeaturedService::CategoryType::men:
      return "/apis/getFeaturedHeadSectionMen";
    case FeaturedService::CategoryType::generic:
      break;
  }
  return "/apis/getFeaturedHeadSection";
}

// Uses the same per-tab choice as headerMediaPath, here for the category lists.
const char* categoriesPath(FeaturedService::CategoryType type) {
  switch (type) {
    case FeaturedService::CategoryType::women:
      return "/apis/getFeaturedWomen";
    case FeaturedService::CategoryType::men:
      return "/apis/getFeaturedMen";
    case FeaturedService::CategoryType::generic:
      break;
  }
  return "/apis/getFeatured";
}

// itemsByMenWomenCategory, and any value not listed, fall through to the gender-category path.
const char* itemListPath(FeaturedService::ItemListEndpoint endpoint) {
  switch (endpoint) {
    case FeaturedService::ItemListEndpoint::featuredItems:
      return "/apis/getFeaturedItems";
    case FeaturedService::ItemListEndpoint::itemsByCategory:
      return "/apis/getItemsByCategory";
    case FeaturedService::ItemListEndpoint::itemsByMenWomenCategory:
      break;
  }
  return "/apis/getItemsByMenWomenCategory";
}

// True only for an object all of whose values are texts. An empty object passes; a list, a number
// or null fails.
bool holdsOnlyTexts(const Json& object) {
  if (!object.is_object())
    return false;
  for (const auto& [key, value] : object.items()) {
    if (!value.is_string())
      return false;
  }
  return true;
}

// `object[key]` when it is an object whose values are all texts.
const Json* textObjectField(const Json& object, std::string_view key) {
  // The field is returned only when it is an object of texts. A single non-text value, such as a
  // number, rejects the whole section.
  const auto* value = fieldValue(object, key);
  return value && holdsOnlyTexts(*value) ? value : nullptr;
}

// `object[key]` when it is a list of objects whose values are all texts.
const Json* textObjectListField(const Json& object, std::string_view key) {
  // A single entry that is not an object of texts rejects the whole list, not just that entry. An
  // empty list is accepted.
  const auto* list = fieldValue(object, key);
  if (!list || !list->is_array())
    return nullptr;
  for (const auto& entry : *list) {
    if (!holdsOnlyTexts(entry))
      return nullptr;
  }
  return list;
}

// Keeps the order of the list and drops the entries Record::make refuses. A null list gives an
// empty vector, so callers can pass a missing field straight in.
template <typename Record>
std::vector<std::shared_ptr<Record>> recordsOf(const Json* list) {
  std::vector<std::shared_ptr<Record>> records;
  if (!list)
    return records;
  for (const auto& entry : *list) {
    if (auto record = Record::make(entry))
      records.push_back(std::move(record));
  }
  return records;
}

// Passes every entry to the slide's constructor, so the result has exactly as many slides as the
// list has entries. A null list gives none.
template <typename Slide>
std::vector<Slide> slidesOf(const Json* list) {
  std::vector<Slide> slides;
  if (list) {
    for (const auto& entry : *list)
      slides.emplace_back(entry);
  }
  return slides;
}

// Keeps, in reply order, only the entries ClothItem::parse accepts. An empty list gives an empty
// vector.
std::vector<std::shared_ptr<ClothItem>> itemsOf(const Json& list) {
  std::vector<std::shared_ptr<ClothItem>> items;
  for (const auto& entry : list) {
    if (auto item = ClothItem::parse(entry))
      items.push_back(std::move(item));
  }
  return items;
}

// Works like itemsOf, for vote items. It also takes a null list, which gives an empty vector.
std::vector<std::shared_ptr<VoteItem>> voteItemsOf(const Json* list) {
  std::vector<std::shared_ptr<VoteItem>> items;
  if (!list)
    return items;
  for (const auto& entry : *list) {
    if (auto item = VoteItem::parse(entry))
      items.push_back(std::move(item));
  }
  return items;
}

// The values the header-media request completes with when it cannot tell what to show.
void failHeaderMedia(const OnceFor<FeaturedService::HeaderMediaCompletion>& completion) {
  // The default result: success false, type none, and no slides or video.
  completion({});
}

void readHeaderMedia(const ApiReply& reply,
                     const OnceFor<FeaturedService::HeaderMediaCompletion>& completion,
                     const std::string& label) {
  // A reply that arrived but has no "response" object counts as a failure, the same as a time-out.
  const auto* response = reply.object("response");
  if (!response) {
    failHeaderMedia(completion);
    return;
  }
  // If the completion has already been called, nothing more is read from the reply.
  if (!completion.isPending())
    return;
  // The kind is a count: 1 means a video and 2 a slide show. Any other value, or none at all,
  // means nothing to show, which still counts as a success.
  const auto type = countField(*response, "type");
  if (type == 1) {
    std::optional<std::string> video;
    std::optional<std::string> thumbnail;
    if (const auto* entries = objectListField(*response, "video")) {
      // The first entry that has a "file" wins. The thumbnail is read again from each entry
      // visited, so it comes from that same entry, or from the last entry when no entry has a
      // file, in which case it may be absent.
      for (const auto& entry : *entries) {
        thumbnail = textField(entry, "thumb");
        if (thumbnail)
          kelbrin::Log::log("featured cover video thumb url: " + *thumbnail, Level::trace, label);
        if (auto file = textField(entry, "file")) {
          kelbrin::Log::log("featured cover video url: " + *file, Level::trace, label);
          video = std::move(file);
          break;
        }
      }
    }
    // Success is reported even when no entry gave a file; videoURL is then absent.
    completion({.videoURL = std::move(video),
                .videoThumbURL = std::move(thumbnail),
                .type = FeaturedHeaderMediaType::video,
                .success = true});
  } else if (type == 2) {
    // Entries FeaturedHeaderInfo::make refuses are skipped. A missing or empty slide list still
    // gives a successful images result, with slides present but empty.
    std::vector<FeaturedHeaderInfo> slides;
    if (const auto* entries = objectListField(*response, "slideshow")) {
      for (const auto& entry : *entries) {
        if (auto slide = FeaturedHeaderInfo::make(entry))
          slides.push_back(std::move(*slide));
      }
    }
    completion(
        {.slides = std::move(slides), .type = FeaturedHeaderMediaType::images, .success = true});
  } else {
    completion({.type = FeaturedHeaderMediaType::none, .success = true});
  }
}

// Builds one FeedText from the reply's "data" object. Without that object, every text stays empty.
FeedText readFeedText(const ApiReply& reply) {
  FeedText text;
  const auto* data = reply.object("data");
  if (!data)
    return text;
  // Each section points at the FeedText fields it fills. image and url stay null for sections
  // without a banner picture.
  struct Section {
    const char* key;
    std::string* title;
    std::string* subtitle;
    std::string* image = nullptr;
    std::string* url = nullptr;
  };
  const Section sections[] = {
      {"user_text", &text.userTitle, &text.userSubtitle},
      {"designer_text", &text.designerListTitle, &text.designerListSubtitle},
      {"category_text", &text.categoryTitle, &text.categorySubtitle},
      {"single_image", &text.singleImageTitle, &text.singleImageSubtitle, &text.singleImageUrl,
       &text.singleImageExternalUrl},
      {"single_image_top", &text.singleTopImageTitle, &text.singleTopImageSubtitle,
       &text.singleTopImageUrl, &text.singleTopImageExternalUrl},
      {"voting_text", &text.votingTitle, &text.votingSubtitle},
      {"home_country_text", &text.countryTitle, &text.countrySubtitle},
  };
  // A missing section, or one holding any non-text value, is skipped and its fields stay empty.
  // Inside a section, a missing key gives an empty text: the title comes from "title" and the
  // subtitle from "text".
  for (const auto& section : sections) {
    const auto* object = textObjectField(*data, section.key);
    if (!object)
      continue;
    *section.title = textField(*object, "title").value_or("");
    *section.subtitle = textField(*object, "text").value_or("");
    // Only the two single-image sections set these pointers; they carry "image" and "url".
    if (section.image)
      *section.image = textField(*object, "image").value_or("");
    if (section.url)
      *section.url = textField(*object, "url").value_or("");
  }
  return text;
}

// Sends an item-list request that works with or without a signed-in user. A reply without an
// envelope or a "data" list of objects completes with the default result (not a success, no
// message). Otherwise the result is a success carrying the items ClothItem::parse accepts, so an
// empty list is still a success.
void sendItemList(std::string path,
                  Parameters parameters,
                  std::string label,
                  bool printsData,
                  ClothItemService::ItemListCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path),
       .parameters = std::move(parameters),
       .gate = UserGate::optionalUser,
       .label = std::move(label)},
      [done, printsData](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        const auto* list = envelope ? objectListField(*envelope, "data") : nullptr;
        // Prints the redacted list to standard output, and only when a list could be read.
        if (printsData && list)
          std::cout << kit::redactedForLog(*list).dump() << std::endl;
        if (!list) {
          done({});
          return;
        }
        done({.success = true, .items = itemsOf(*list)});
      },
      [done] { done({.message = TimeoutText::standard("get feature categories")}); });
}

}  // namespace

// The label is static so the reply handler, which captures only done, can log with it.
void FeaturedService::fetchHeaderMediasOfType(CategoryType type, HeaderMediaCompletion completion) {
  static const std::string kLabel = "fetchHeaderMediasOfType(_:completion:)";
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(headerMediaPath(type)), .label = kLabel},
      [done](const ApiReply& reply) { readHeaderMedia(reply, done, kLabel); },
      // The home screen must learn that its header will not come.
      [done] { failHeaderMedia(done); });
}

// The URL is captured so the reply handler can print it next to the reply.
void FeaturedService::fetchCategoriesOfType(CategoryType type, CategoriesCompletion completion) {
  auto done = once(std::move(completion));
  auto url = ApiConfig::serviceURL(categoriesPath(type));
  ApiRequest::send(
      {.url = url, .label = "fetchCategoriesOfType(_:completion:)"},
      [done, url](const ApiReply& reply) {
        // Prints "nil" when the reply carries no value.
        std::cout << "response is: " << (reply.value() ? reply.description() : "nil") << "\n"
                  << "API Name: " << url << std::endl;
        const auto* envelope = reply.envelope();
        // A reply without an envelope completes with the default result: not a success, both lists
        // empty.
        if (!envelope) {
          done({});
          return;
        }
        // Either list alone makes the result a success. Entries FeaturedCategory::make refuses are
        // dropped, so a success can come with both vectors empty.
        const auto* data = objectListField(*envelope, "data");
        const auto* top = objectListField(*envelope, "top");
        done({.success = data || top,
              .data = recordsOf<FeaturedCategory>(data),
              .top = recordsOf<FeaturedCategory>(top)});
      },
      [done] { done({.message = TimeoutText::standard("get feature categories")}); });
}

// Always completes with a FeedText. On time-out it is all empty, the same as a reply that cannot
// be read.
void FeaturedService::getTextContent(const std::string& type, TextContentCompletion completion) {
  auto done = once(std::move(completion));
  // The key goes out in every case: null when nobody is signed in.
  auto parameters = ApiRequest::fields({{"type", type}});
  parameters["user_id"] = currentUser ? Json(currentUser->id) : Json(nullptr);
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/textContent"),
       .parameters = std::move(parameters),
       .label = "getTextContent(ofType:_:)"},
      [done](const ApiReply& reply) {
        // The reply is printed only when it has an envelope, but readFeedText runs in every case.
        if (reply.envelope()) {
          std::cout << "feed text content response >>>>>>>>>\n"
                    << reply.description() << "\nfeed text content response <<<<<<<<<" << std::endl;
        }
        done(readFeedText(reply));
      },
      [done] { done(FeedText{}); });
}

// Hands back the women's and the men's promo slides together.
void FeaturedService::getPromoSlides(PromoSlidesCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/appSlider"), .label = "getPromoSlides(_:)"},
      [done](const ApiReply& reply) {
        if (reply.envelope()) {
          std::cout << "promo slides response >>>>>>>>>\n"
                    << reply.description() << "\npromo slides response <<<<<<<<<" << std::endl;
        }
        const auto* data = reply.object("data");
        // A tab's list is used only when every entry is an object of texts. Otherwise, or when
        // there is no "data" object, that tab gets no slides.
        const auto* women = data ? textObjectListField(*data, "women") : nullptr;
        const auto* men = data ? textObjectListField(*data, "men") : nullptr;
        done(slidesOf<FeedPromoSlide>(women), slidesOf<FeedPromoSlide>(men));
      },
      [done] { done({}, {}); });
}

// Hands back the women's and the men's category slides together.
void FeaturedService::getCategorySlides(CategorySlidesCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/appSlideCategories"), .label = "getCategorySlides(_:)"},
      [done](const ApiReply& reply) {
        const auto* data = reply.object("data");
        // Here the lists only need to be lists of objects. Non-text fields inside an entry are
        // left empty by the slide's constructor.
        const auto* women = data ? objectListField(*data, "women") : nullptr;
        const auto* men = data ? objectListField(*data, "men") : nullptr;
        done(slidesOf<FeedCategorySlide>(women), slidesOf<FeedCategorySlide>(men));
      },
      [done] { done({}, {}); });
}

// api picks the path. offset goes out as a number, beside the category identifier.
void FeaturedService::getItemsByCategoryID(const std::string& categoryID,
                                           int offset,
                                           ItemListEndpoint api,
                                           ItemListCompletion completion) {
  sendItemList(itemListPath(api),
               ApiRequest::fields({{"category_id", categoryID}, {"offset", offset}}),
               "getItemsByCategoryID(_:offset:api:_:)", false, std::move(completion));
}

// Like the category lists, but this one prints the list it reads.
void FeaturedService::getTagItemList(const std::string& tagID,
                                     int offset,
                                     ItemListCompletion completion) {
  sendItemList("/apis/tagItems", ApiRequest::fields({{"tag_id", tagID}, {"offset", offset}}),
               "getTagItemList(with:offset:_:)", true, std::move(completion));
}

// Sends the gender as "type", together with the position and the offset. It works with or without
// a signed-in user.
void FeaturedService::getMoreVoteItems(const std::string& gender,
                                       int position,
                                       int offset,
                                       ItemListCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/seeMoreItems"),
       .parameters =
           ApiRequest::fields({{"type", gender}, {"position", position}, {"offset", offset}}),
       .gate = UserGate::optionalUser,
       .label = "getMoreVoteItems(withGender:position:offset:_:)"},
      [done](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        // A reply without an envelope gives the default result, with no title.
        if (!envelope) {
          done({});
          return;
        }
        std::cout << "<<<<more vote items start<<<<<<<\n"
                  << reply.description() << "\n>>>>more vote items end>>>>>" << std::endl;
        // The title is read before the list is checked, so a reply without a "data" list still
        // hands its title back, with success false.
        auto title = reply.text("title");
        const auto* list = objectListField(*envelope, "data");
        if (!list) {
          done({.title = std::move(title)});
          return;
        }
        done({.success = true, .title = std::move(title), .items = itemsOf(*list)});
      },
      [done] { done({.message = TimeoutText::standard("get feature categories")}); });
}

// With nobody signed in, nothing is sent and the completion runs at once with two empty lists; the
// request itself is gated on a required user.
void FeaturedService::getVoteItems(int position, VoteItemsCompletion completion) {
  if (!currentUser) {
    once(std::move(completion))({}, {});
    return;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/votingList"),
       .parameters = ApiRequest::fields({{"position", position}}),
       .gate = UserGate::requiredUser,
       .label = "getVoteItems(withPosition:_:)"},
      [done](const ApiReply& reply) {
        const auto* data = reply.object("data");
        // A reply without a "data" object gives two empty lists.
        if (!data) {
          done({}, {});
          return;
        }
        // A missing list for one gender leaves only that side empty; the other side is still read.
        done(voteItemsOf(objectListField(*data, "women")),
             voteItemsOf(objectListField(*data, "men")));
      },
      [done] { done({}, {}); });
}

}  // namespace tavlin
