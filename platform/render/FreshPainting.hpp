#pragma once
// Marks painting the reference way: while one lives, text is laid out anew for each paint (no
// kept layout, no layout measured without a width stood in) and pictures are resampled anew (no
// kept surface, rendition, shrunk copy or piece prepared ahead), so that every cache the normal
// way keeps is checked against what it would make afresh. Nests. Main thread only.

namespace kit {

class FreshPainting {
 public:
  FreshPainting();
  ~FreshPainting();
  FreshPainting(const FreshPainting&) = delete;
  FreshPainting& operator=(const FreshPainting&) = delete;

  static bool active();
};

}  // namespace kit
