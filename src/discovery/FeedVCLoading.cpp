// The home screen's content: the seven requests sent when its view loads, and the loading cover
// that stays over the pages until every reply that gates the first display has come (FeedContent),
// or says that the content could not be had until it is asked for again.

#include <iostream>

#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/discovery/FeedVC.hpp"

namespace tavlin {

namespace {

constexpr double kCoverFade = 0.3;

}  // namespace

void FeedVC::sendContentRequests() {
  FeaturedService::fetchCategoriesOfType(
      FeaturedService::CategoryType::women,
      replies_.wrap([this](FeaturedService::CategoriesResult result) {
        content_.setFeaturedCategories(std::move(result.data), std::move(result.top));
        if (!result.success)
          content_.setFeaturedCategoriesFailed();
        kit::MainQueue::main().async(replies_.wrap([this] {
          reloadIfAllContentLoaded();
          pages_[0]->reloadData();
        }));
      }));
  DesignerService::getCountryDesignerList(replies_.wrap([this](auto countries, bool) {
    content_.setCountries(countries);
    reloadIfAllContentLoaded();
  }));
  FeaturedService::getTextContent("Women", replies_.wrap([this](FeedText text) {
    content_.setText(FeedContent::Page::women, std::move(text));
    reloadIfAllContentLoaded();
  }));
  FeaturedService::getTextContent("Men", replies_.wrap([this](FeedText text) {
    content_.setText(FeedContent::Page::men, std::move(text));
    // The men's text holds back no first display; when it comes after it, the men's page must
    // still show it.
    if (content_.isReadyForDisplay())
      pages_[1]->reloadData();
  }));
  FeaturedService::getPromoSlides(replies_.wrap([this](auto women, auto men) {
    content_.setPromoSlides(std::move(women), std::move(men));
    reloadIfAllContentLoaded();
  }));
  FeaturedService::getCategorySlides(replies_.wrap([this](auto women, auto men) {
    content_.setCategorySlides(std::move(women), std::move(men));
    reloadIfAllContentLoaded();
  }));
  for (int position = 0; position < 2; ++position) {
    FeaturedService::getVoteItems(position, replies_.wrap([this, position](auto women, auto men) {
      const auto menCount = men.size();
      const auto womenCount = women.size();
      content_.setVoteItems(position, std::move(women), std::move(men));
      reloadIfAllContentLoaded();
      const char* label = position == 0 ? "vote item" : "vote item 2";
      std::cout << label << " for men count: " << menCount << "\n"
                << label << " for women count: " << womenCount << std::endl;
    }));
  }
}

void FeedVC::reloadIfAllContentLoaded() {
  if (!content_.isReadyForDisplay())
    return;
  loadingIndicator_->stopAnimating();
  if (content_.hasFailed()) {
    // The pages would show only headings and empty cards: they go, and the cover says why.
    scrollView_->setHidden(true);
    failureLine_.failed(kFailureText);
    return;
  }
  scrollView_->setHidden(false);
  for (auto& page : pages_)
    page->reloadData();
  kelbrin::UIUtil::hide(true, *loadingContainer_, kCoverFade, true);
}

void FeedVC::reloadContentIfFailed() {
  reaskFailedHeaders();
  // Only a load that ended failed: every gating reply is in, so nothing is asked for twice.
  if (!failureLine_.hasFailed())
    return;
  failureLine_.hide();
  content_ = FeedContent();
  loadingIndicator_->startAnimating();
  sendContentRequests();
}

bool FeedVC::isLoadingCoverShown() const {
  return loadingContainer_ && !loadingContainer_->isHidden() && loadingContainer_->alpha() > 0;
}

}  // namespace tavlin
