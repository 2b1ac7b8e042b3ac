#pragma once
// The signed-out root as the shell sees it: a page container that shows one of its pages. The
// app's signed-out root implements it; AppUtil::showIntroPage shows the page asked for once the
// root is in the window.

namespace tavlin {

class IntroPages {
 public:
  virtual ~IntroPages() = default;
  // Shows page `index` without animation; an index outside the pages shows the first.
  virtual void showPage(int index) = 0;
};

}  // namespace tavlin
