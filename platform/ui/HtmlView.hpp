#pragma once
// Shows HTML from a server (terms, articles, item descriptions, profile rows), laid out by the
// HTML engine over the default style sheet and painted like every other view: text in the app's
// face through the installed text measure, boxes, borders, bullets and images through the
// graphics context. It runs nothing and fetches nothing: script elements are dropped before
// layout, linked style sheets are ignored, and an image shows only when the delegate answers its
// address with a picture or the caller hands one in with setImage. A tap on a link is reported to
// the delegate; the view never follows it. The page's height follows the view's width:
// contentHeight(width) and sizeThatFits serve automatic row heights, and a new width lays the page
// out again.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.hpp"

namespace kit {

class HtmlView;
class Image;
class TapGestureRecognizer;

class HtmlViewDelegate {
 public:
  virtual ~HtmlViewDelegate() = default;
  // A link was tapped; `address` is its href as the page wrote it (trimmed).
  virtual void htmlViewDidTapLink(HtmlView&, const std::string& /*address*/) {}
  // The picture for an image's address, asked at most once per address and page; null shows
  // nothing in its place.
  virtual std::shared_ptr<const Image> htmlViewImageForAddress(HtmlView&,
                                                               const std::string& /*address*/) {
    return nullptr;
  }
};

class HtmlView : public View {
 public:
  HtmlView();
  explicit HtmlView(const Rect& frame);
  ~HtmlView() override;

  void setHTML(std::string html);
  const std::string& html() const { return html_; }

  void setDelegate(std::weak_ptr<HtmlViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<HtmlViewDelegate> delegate() const { return delegate_.lock(); }

  // Hands in the picture for `address` (an image cache's late answer, say); it wins over the
  // delegate's, and the page is laid out again with it.
  void setImage(const std::string& address, std::shared_ptr<const Image> image);

  // The height of the page laid out `width` points wide.
  double contentHeight(double width) const;
  // The given width (the current one when it is 0) and the page's height at it.
  Size sizeThatFits(Size size) const override;
  // The address of the link at `point` (this view's coordinates), if any.
  std::optional<std::string> linkAt(Point point) const;

  void layoutSubviews() override;
  void draw(GraphicsContext& context, const Rect& rect) override;
  // The page paints from its markup and the pictures it was made with. A page that runs past
  // the view's bounds gives none, so that it is painted every time rather than cut.
  bool addDrawnState(DrawingFingerprint& fingerprint) const override;
  // The link tap begins only on a link, so taps elsewhere reach the views below (a cell).
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  std::string kindName() const override { return "HtmlView"; }
  // The words a reader sees, in order, single spaces between them.
  std::string visibleText() const override;

 private:
  struct Page;
  // The page for the current HTML and images, laid out `width` points wide.
  Page& page(double width) const;
  std::unique_ptr<Page> makePage(const std::string& markup) const;
  void linkTapped(GestureRecognizer& recognizer);

  std::string html_;
  std::weak_ptr<HtmlViewDelegate> delegate_;
  std::map<std::string, std::shared_ptr<const Image>> handedIn_;
  std::shared_ptr<TapGestureRecognizer> tap_;
  mutable std::unique_ptr<Page> page_;
  mutable std::string prepared_;  // the markup the page is made from
  mutable bool stale_ = true;     // the page must be made again before use
  // Counts the pages asked for: a page made again asks the delegate for its pictures again,
  // and may get others.
  std::uint64_t pageGeneration_ = 0;
};

}  // namespace kit
