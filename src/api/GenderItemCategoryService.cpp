/*
 * Maps the Endpoint to its path and sends a request with no parameters. If the reply's "data"
 * object is present, it is handed to GenderItemCategory::make along with the given gender.
 */
#include "src/api/GenderItemCategoryService.hpp"

#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"

namespace tavlin {

namespace {

std::string_view path(GenderItemCategoryService::Endpoint endpoint) {
  switch (endpoint) {
    case GenderItemCategoryService::Endpoint::womenCategory:
      return "/apis/WomenCategory";
    case GenderItemCategoryService::Endpoint::menCategory:
      return "/apis/MenCategory";
  }
  // Only reached for a value outside the two listed endpoints, which then uses the women's path.
  return "/apis/WomenCategory";
}

}  // namespace

void GenderItemCategoryService::getGenderCategoryItem(Endpoint endpoint,
                                                      const std::string& gender,
                                                      GenderCategoryCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path(endpoint)),
       .label = "getGenderCategoryItem(with:gender:_:)"},
      [done, gender](const ApiReply& reply) {
        const auto* data = reply.object("data");
        auto category = data ? GenderItemCategory::make(*data, gender) : nullptr;
        const bool built = category != nullptr;
        // The message is always empty on a reply; the flag only says whether make returned a tree.
        done(std::string(), built, std::move(category));
      },
      [done] { done(TimeoutText::standard("get feature categories"), false, nullptr); });
}

}  // namespace tavlin
