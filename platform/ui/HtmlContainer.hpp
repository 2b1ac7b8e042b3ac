#pragma once
// What the HTML layout engine asks of its host, answered by the toolkit: fonts are the app's face
// at the page's weights and sizes, measured by the installed TextMeasure; text, boxes, borders,
// list bullets and images are painted through the GraphicsContext the view draws with. It loads
// nothing: style sheets linked or imported from elsewhere are ignored, and an image is whatever
// the `ImageSource` answers for its address (nothing when it answers null). One per page, used by
// HtmlView only; engine units are points.

#include <litehtml/litehtml.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/Font.hpp"
#include "platform/ui/Size.hpp"
#include "platform/ui/TextMeasure.hpp"

namespace kit {

class GraphicsContext;
class Image;

class HtmlContainer final : public litehtml::document_container {
 public:
  using ImageSource = std::function<std::shared_ptr<const Image>(const std::string& address)>;

  explicit HtmlContainer(ImageSource images);
  ~HtmlContainer();

  // The size of the area the page is laid out in (its width is the layout width).
  void setViewport(Size size) { viewport_ = size; }
  // Layout passes one layout of a page may take (each box is laid out once or a few times; a
  // page of ten thousand boxes stays well inside it).
  static constexpr int kMaxLayoutPasses = 200000;
  // Starts the budget of a layout; spendLayoutPass takes one pass from it, or answers false once
  // it is spent, and layoutExhausted tells whether that happened.
  void beginLayout() {
    layoutPasses_ = 0;
    layoutExhausted_ = false;
  }
  bool spendLayoutPass();
  bool layoutExhausted() const { return layoutExhausted_; }
  // The style sheet every page starts from, parsed once.
  static litehtml::context& context();

  // Painting: the page's draw call takes the context as its `hdc`.
  static litehtml::uint_ptr handle(GraphicsContext& context) {
    return reinterpret_cast<litehtml::uint_ptr>(&context);
  }
  // Brackets one paint of the page into `context`: clips are set in it, and those the paint left
  // open are closed at its end (the engine pairs them; this is a safety net).
  void beginPaint(GraphicsContext& context) { painting_ = &context; }
  void endPaint();

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName,
                                 int size,
                                 int weight,
                                 litehtml::font_style italic,
                                 unsigned int decoration,
                                 litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc,
                 const litehtml::tchar_t* text,
                 litehtml::uint_ptr hFont,
                 litehtml::web_color color,
                 const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src,
                  const litehtml::tchar_t* baseurl,
                  bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src,
                      const litehtml::tchar_t* baseurl,
                      litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc,
                    const litehtml::borders& borders,
                    const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text,
                  const litehtml::tstring& url,
                  litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos,
                const litehtml::border_radiuses& bdr_radius,
                bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(
      const litehtml::tchar_t* tag_name,
      const litehtml::string_map& attributes,
      const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
  struct FontEntry {
    Font font;
    unsigned decoration = 0;
    TextMeasure::FontMetrics metrics;
    int descent = 0;  // as told to the engine, which places the text box by it
  };
  const FontEntry* font(litehtml::uint_ptr handle) const;
  std::shared_ptr<const Image> image(const std::string& address);

  ImageSource source_;
  Size viewport_;
  std::vector<std::unique_ptr<FontEntry>> fonts_;  // a handle is its index + 1
  std::unordered_map<std::string, int> widths_;    // by font handle and text
  std::unordered_map<std::string, std::shared_ptr<const Image>> images_;
  GraphicsContext* painting_ = nullptr;
  int openClips_ = 0;
  int layoutPasses_ = 0;
  bool layoutExhausted_ = false;
};

}  // namespace kit
