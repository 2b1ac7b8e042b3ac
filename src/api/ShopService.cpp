/*
 * Fetches one page of shop categories through ApiRequest and reads the reply's envelope into a
 * ShopListResult. The reply handler and the time-out handler both capture the same wrapped
 * completion.
 */
#include "src/api/ShopService.hpp"

#include "kelbrin/Log.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

void ShopService::ShopList(const std::string& offset, ShopListCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/newShopCategories"),
       .parameters = ApiRequest::ApiRequest::fields({{"offset", offset}}),
       .label = "ShopList(offset:_:)"},
      [done](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        if (!envelope) {
          // Without an envelope the completion gets the default result: no message, success false,
          // no categories and a next offset of 0.
          done({});
          return;
        }
        kelbrin::Log::log("get Spotlight rawData: " + reply.description(),
                          kelbrin::Log::Level::trace, "tmp-log");
        std::vector<std::shared_ptr<ShopCategories>> categories;
        if (const auto* data = objectListField(*envelope, "data")) {
          for (const auto& element : *data) {
            auto category = ShopCategories::make(element);
            // A parsed category is kept when it is a designer category or has at least one child
            // category. One with neither, or one that make refuses, is dropped.
            if (category && (category->designerCat || !category->childcategoies.empty()))
              categories.push_back(std::move(category));
          }
        }
        const auto* offsetValue = fieldValue(*envelope, "offset");
        // A missing or non-integral "offset" field gives a nextOffset of 0.
        done({.message = reply.message(),
              .success = reply.passesLenientStatusTest(),
              .headerImageURL = reply.text("image"),
              .categories = std::move(categories),
              .nextOffset = offsetValue ? integralValue(*offsetValue).value_or(0) : 0});
      },
      [done] {
        // The shop has always shown this text, which names the spotlight.
        done({.message = TimeoutText::standard("get Spotlight"), .headerImageURL = std::string()});
      });
}

}  // namespace tavlin
