// The HTML view's sample: a short article with headings, styled runs, a link, lists, a table and
// a picture handed in by the delegate; its script and its remote picture show nothing.

#include "platform/render/BitmapContext.hpp"
#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/HtmlView.hpp"

namespace kit {

namespace {

// Builds the HTML view's snapshot sample from an article kept as one raw string, a delegate that
// hands out pictures, and a screen that joins them. When the screen's view loads, it makes an HTML
// view that starts 44 points down, gives it the delegate and then the markup, and adds it to the
// root. The delegate answers only the page's local picture name, with a striped swatch drawn in
// code. Every other address, the remote one included, gets null.
constexpr const char* kPage = R"html(<!DOCTYPE html>
<html><head><title>Linen season</title>
<style>
  body { font-size: 15px; margin: 16px; }
  h1 { color: #8e44ad; margin-top: 0; }
  .note { background-color: #f4eefa; padding: 8px 12px; border-radius: 8px; }
  td, th { padding: 2px 12px 2px 0; text-align: left; }
</style>
<script>document.body.innerHTML = "script ran";</script>
</head><body>
<h1>Linen season</h1>
<p>Our <b>editors</b> picked <i>twelve</i> looks for warm days. Read the
<a href="https://example.com/care">care guide</a> before the first wash.</p>
<p><img src="look.png" width="160" height="100"><img src="http://203.0.113.9/remote.jpg"></p>
<h2>What to pack</h2>
<ul><li>A loose shirt in sand</li><li>Wide trousers<ul><li>olive</li><li>chalk</li></ul></li></ul>
<ol><li>Wash cold</li><li>Dry flat</li><li>Iron damp</li></ol>
<blockquote>Linen gets softer with every wash.</blockquote>
<table><tr><th>Size</th><th>Chest</th></tr><tr><td>S</td><td>92 cm</td></tr>
<tr><td>M</td><td>100 cm</td></tr></table>
<p class="note"><small>Was <s>89</s>, now <strong>69</strong> until Sunday.</small></p>
<hr>
<p style="text-align: center">&copy; Atelier</p>
</body></html>)html";

// A striped swatch of fabric.
std::shared_ptr<Image> swatch(double w, double h) {
  BitmapContext bitmap({w, h}, true, 2);
  GraphicsContext& g = bitmap.context();
  g.setFillColor({0.86, 0.80, 0.70, 1});
  g.fillRect(Rect(0, 0, w, h));
  g.setFillColor({0.55, 0.36, 0.62, 1});
  // Stripes 6 points wide start every 16 points; for the 160-point swatch that gives ten stripes,
  // at x = 0, 16, ..., 144.
  for (double x = 0; x < w; x += 16)
    g.fillRect(Rect(x, 0, 6, h));
  return bitmap.image();
}

class Pictures : public HtmlViewDelegate {
 public:
  std::shared_ptr<const Image> htmlViewImageForAddress(HtmlView&,
                                                       const std::string& address) override {
    // Only the exact name in the page's first img gets a picture; the null answer leaves the
    // remote img empty, as the sample's description says.
    return address == "look.png" ? swatch(160, 100) : nullptr;
  }
};

class HtmlSampleScreen : public ViewController {
 public:
  void viewDidLoad() override {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    auto page = std::make_shared<HtmlView>(Rect(0, 44, 375, 768));
    page->setDelegate(pictures_);
    page->setHTML(kPage);
    view()->addSubview(page);
  }

 private:
  // The screen owns the delegate, so it lasts as long as the screen and the page it builds.
  std::shared_ptr<Pictures> pictures_ = std::make_shared<Pictures>();
};

}  // namespace

void registerHtmlViewSample() {
  SnapshotCatalog::add({"html",
                        "An HTML page: headings, styled runs, a link, lists, a table, a handed-in "
                        "picture; its script and remote picture show nothing",
                        [] { return std::make_shared<HtmlSampleScreen>(); },
                        {}});
}

}  // namespace kit
