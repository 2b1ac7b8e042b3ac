// The header of the home screen's pages: a slide show or a video, asked for once per page, whose
// video plays only while its page and its place show it, and whose slides open a designer or,
// once the person agreed, a web page.

#include <algorithm>
#include <cctype>

#include "src/api/DesignerService.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/model/Factory.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

std::string trimmedText(const std::string& text) {
  const auto first =
      std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
  const auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) {
                      return std::isspace(c);
                    }).base();
  return first < last ? std::string(first, last) : std::string();
}

// Whether a page's header already has (or is loading) its media.
bool headerHasContent(const ImageSlideView& header) {
  return header.featuredHeaderInfos || header.coverImageURLs || header.videoURL() ||
         header.videoThumbURL;
}

void clearHeader(ImageSlideView& header) {
  header.coverImageURLs.reset();
  header.setVideoURL(std::nullopt);
  header.videoThumbURL.reset();
  header.featuredHeaderInfos.reset();
}

}  // namespace

std::shared_ptr<kit::CollectionReusableView> FeedVC::viewForSupplementaryElementOfKind(
    kit::CollectionView& collection,
    const std::string& kind,
    const kit::IndexPath& path) {
  if (path.section != FeedContent::designerTeaser)
    return collection.dequeueReusableSupplementaryView(kind, "FeedVC.plainHeader", path);
  auto header = std::static_pointer_cast<ImageSlideView>(
      collection.dequeueReusableSupplementaryView(kind, ImageSlideView::kReuseIdentifier, path));
  const int page = pageNumber(collection);
  headerViews_[static_cast<std::size_t>(page)] = header;
  fillHeader(page, header);
  return header;
}

void FeedVC::fillHeader(int page, const std::shared_ptr<ImageSlideView>& header) {
  const auto index = static_cast<std::size_t>(page);
  // One request per page at a time: the header is dequeued again on every reload.
  if (headerHasContent(*header) || headerRequested_[index])
    return;
  headerRequested_[index] = true;
  const auto type =
      page == 0 ? FeaturedService::CategoryType::women : FeaturedService::CategoryType::men;
  FeaturedService::fetchHeaderMediasOfType(
      type, replies_.wrap([this, page, index](FeaturedService::HeaderMediaResult result) {
        headerRequested_[index] = false;
        // The page's header as it is now: a reload may have handed out another view.
        const auto header = headerViews_[index].lock();
        if (result.type == FeaturedHeaderMediaType::none) {
          // Nothing to show: this page goes without a header, until it is asked for again when
          // the request failed rather than the service having none.
          headerFailed_[index] = !result.success;
          layouts_[index]->headerHeight = 0;
          if (header)
            clearHeader(*header);
          pages_[index]->reloadData();
          return;
        }
        if (!header)
          return;
        if (result.type == FeaturedHeaderMediaType::video) {
          header->coverImageURLs.reset();
          header->videoThumbURL = result.videoThumbURL;
          header->setVideoURL(result.videoURL);
        } else {
          header->featuredHeaderInfos = result.slides.value_or(std::vector<FeaturedHeaderInfo>{});
          header->slideLoopMultiplier = kHeaderSlideLoopMultiplier;
          header->delegate = std::static_pointer_cast<ImageSlideViewDelegate>(sharedAs<FeedVC>());
          header->reloadData();
          // The first slide in the middle of the repeats, for endless swiping both ways.
          header->scrollToRow(header->slideCount() * (kHeaderSlideLoopMultiplier / 2));
          header->setVideoURL(std::nullopt);
          header->videoThumbURL.reset();
        }
        if (!header->videoIsInitialized())
          header->playVideo();
        // The video of a page off screen waits until its page shows.
        updateHeaderVideo(page);
      }));
}

double FeedVC::headerHeight() {
  return UIUtil::shorterSide(view()->bounds()) * 9 / 16;
}

void FeedVC::reaskFailedHeaders() {
  for (std::size_t index = 0; index < headerFailed_.size(); ++index) {
    if (!headerFailed_[index])
      continue;
    headerFailed_[index] = false;
    // Its room back: the page's next reload hands out the header, which asks for its media.
    layouts_[index]->headerHeight = headerHeight();
    pages_[index]->reloadData();
  }
}

void FeedVC::willDisplaySupplementaryView(kit::CollectionView& collection,
                                          kit::CollectionReusableView&,
                                          const std::string&,
                                          const kit::IndexPath&) {
  updateHeaderVideo(pageNumber(collection));
}

void FeedVC::didEndDisplayingSupplementaryView(kit::CollectionView& collection,
                                               kit::CollectionReusableView&,
                                               const std::string&,
                                               const kit::IndexPath&) {
  updateHeaderVideo(pageNumber(collection));
}

void FeedVC::updateHeaderVideo(int page) {
  if (page != 0 && page != 1)
    return;
  const auto header = headerView(page);
  if (!header)
    return;
  const auto& collection = pages_[static_cast<std::size_t>(page)];
  switch (pager_.headerVideo(page, header->frame().height(), collection->contentOffset().y,
                             header->videoIsInitialized())) {
    case FeedPager::HeaderVideo::resume:
      header->resumeVideo();
      break;
    case FeedPager::HeaderVideo::pause:
      header->pauseVideo();
      break;
    case FeedPager::HeaderVideo::none:
      break;
  }
}

void FeedVC::imageSlideViewDidSelectItemAt(ImageSlideView& header, int index) {
  if (!header.featuredHeaderInfos || index < 0 ||
      static_cast<std::size_t>(index) >= header.featuredHeaderInfos->size())
    return;
  const auto slide = (*header.featuredHeaderInfos)[static_cast<std::size_t>(index)];
  const auto designerID = trimmedText(slide.designerID.value_or(""));
  if (!designerID.empty()) {
    const auto& designers = Factory::shared().designers();
    const auto cached = std::find_if(designers.begin(), designers.end(),
                                     [&](const auto& d) { return d && d->id == designerID; });
    if (cached != designers.end()) {
      UIUtil::showDesigner(*cached, sharedAs<FeedVC>());
      return;
    }
    UIUtil::showProgress(view());
    DesignerService::getDesignerProfileWith(designerID, std::nullopt,
                                            replies_.wrap([this](auto, auto, bool, auto designer) {
                                              UIUtil::hideProgress();
                                              if (designer)
                                                UIUtil::showDesigner(designer, sharedAs<FeedVC>());
                                            }));
    return;
  }
  // Only web addresses leave the app, and only once the person agreed.
  if (slide.infoURL)
    WebLink::confirmAndOpen(*slide.infoURL, *this);
}

}  // namespace tavlin
