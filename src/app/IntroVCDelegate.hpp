#pragma once
// What a page of the introduction asks of the page container that holds it: to skip the rest of
// the introduction. The signed-out root implements it.

namespace tavlin {

class IntroVCDelegate {
 public:
  virtual ~IntroVCDelegate() = default;
  virtual void skipIntro() = 0;
};

}  // namespace tavlin
