#include "src/api/GenderItemCategoryService.hpp"

#include "src/api/ApiRequest.hpp"

namespace tavlin {

namespace {

std::string_view path(GenderItemCategoryService::Endpoint endpoint) {
  switch (endpoint) {
    case GenderItemCategoryService::Endpoint::womenCategory:
      return "/apis/WomenCategory";
    case GenderItemCategoryService::Endpoint::menCategory:
      return "/apis/MenCategory";
  }
  return "/apis/WomenCategory";
}

}  // namespace

void GenderItemCategoryService::getGenderCategoryItem(Endpoint endpoint,
                                                      const std::string& gender,
                                                      GenderCategoryCompletion completion) {
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path(endpoint)),
       .label = "getGenderCategoryItem(with:gender:_:)"},
      [completion, gender](const ApiReply& reply) {
        const auto* data = reply.object("data");
        auto category = data ? GenderItemCategory::make(*data, gender) : nullptr;
        const bool built = category != nullptr;
        completion(std::string(), built, std::move(category));
      },
      [completion] {
        completion(TimeoutText::standard("get feature categories"), false, nullptr);
      });
}

}  // namespace tavlin
