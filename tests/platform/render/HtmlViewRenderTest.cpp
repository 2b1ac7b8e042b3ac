#include "platform/render/Renderer.hpp"
#include "platform/ui/HtmlView.hpp"
#include "tests/platform/render/RenderTestEnvironment.hpp"

namespace {

class HtmlViewRenderTest : public rendertest::RenderTestEnvironment {};

// The sample page (its picture compared with its golden with every other sample) shows its text;
// the page's script leaves no trace.
TEST_F(HtmlViewRenderTest, SamplePageShowsItsTextAndNotWhatItsScriptWrites) {
  const auto* sample = kit::SnapshotCatalog::find("html");
  ASSERT_NE(sample, nullptr);
  std::shared_ptr<kit::Window> window;
  kit::SnapshotCatalog::snapshot(*sample, 2, &window);

  auto page = std::dynamic_pointer_cast<kit::HtmlView>(
      window->rootViewController()->view()->subviews().front());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->visibleText().find("script ran"), std::string::npos);
  EXPECT_NE(page->visibleText().find("Linen season"), std::string::npos);
}

// Laid out with the renderer's measure, the page's height at a width is what the view paints:
// nothing painted lies below it.
TEST_F(HtmlViewRenderTest, ContentHeightHoldsThePaintedPage) {
  auto view = std::make_shared<kit::HtmlView>();
  view->setHTML(
      "<body style=\"margin: 0\"><div style=\"background-color: #000; padding: 1px 0\">"
      "<h2>Care</h2><p>Wash cold, dry flat and iron while damp.</p></div></body>");
  const double height = view->contentHeight(200);
  ASSERT_GT(height, 40);
  view->setFrame(kit::Rect(0, 0, 200, height + 20));
  view->setBackgroundColor(kit::Color::white());
  const kit::Surface surface = kit::Renderer(1).render(*view);
  // The block's black background covers the content height and stops there.
  EXPECT_LT(surface.pixel(100, static_cast<int>(height) - 2).red, 0.1);
  EXPECT_GT(surface.pixel(100, static_cast<int>(height) + 5).red, 0.9);
}

}  // namespace
