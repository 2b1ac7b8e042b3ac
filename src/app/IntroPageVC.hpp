#pragma once
// The signed-out root: a page container whose only page is the sign-in drawer (the landing
// sign-in screen with the menu at its side). Made by AppUtil::showIntroPage; the user cannot
// swipe between pages, and any page index outside the pages shows the first.

#include <memory>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/PageViewController.hpp"
#include "platform/ui/PageViewControllerDataSource.hpp"
#include "src/app/IntroVCDelegate.hpp"
#include "src/shell/IntroPages.hpp"

namespace tavlin {

class IntroPageVC : public kit::PageViewController,
                    public kit::PageViewControllerDataSource,
                    public IntroPages,
                    public IntroVCDelegate,
                    private kelbrin::DisposeLog<IntroPageVC> {
 public:
  IntroPageVC();

  // Shows page `index` without animation; an index outside the pages shows the first.
  void showPage(int index) override;
  // Shows the second page when there is one, else the first.
  void skipIntro() override;
  // Lets the user turn pages by dragging, or not.
  void setPagingEnabled(bool enabled);
  // The pages, made on first use: the sign-in drawer alone.
  const std::vector<std::shared_ptr<kit::ViewController>>& orderedViewControllers();

  void viewDidLoad() override;
  bool prefersStatusBarHidden() const override { return true; }
  kit::StatusBarStyle preferredStatusBarStyle() const override {
    return kit::StatusBarStyle::lightContent;
  }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  std::shared_ptr<kit::ViewController> viewControllerBefore(kit::PageViewController&,
                                                            kit::ViewController& page) override;
  std::shared_ptr<kit::ViewController> viewControllerAfter(kit::PageViewController&,
                                                           kit::ViewController& page) override;

 private:
  // The position of `page` among the pages, or -1.
  int indexOf(const kit::ViewController& page);

  std::vector<std::shared_ptr<kit::ViewController>> pages_;
  kit::ObserverToken menuOpened_;
  kit::ObserverToken menuClosed_;
};

}  // namespace tavlin
