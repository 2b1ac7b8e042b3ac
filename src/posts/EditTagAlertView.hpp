#pragma once
// The content of the prompt that shows one shop tag of a post's photo, inside the custom alert:
// `view` shows the title, address and price and can open the address, and offers no change;
// `edit` (only the editor of one's own new post asks for it) changes them or deletes the tag; `new`
// is the same form titled "NEW TAG" without delete and go. The tag is the photo's own object, so a
// save changes what the post editor sends. Callers (the photo carousel) set the completions, then
// show().

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/posts/CustomAlertWidth.hpp"
#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomAlertView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/View.hpp"
#include "src/ui/WebLink.hpp"
#include "src/model/PostImageTag.hpp"

namespace tavlin {

class EditTagAlertView : public kit::View,
                         public kit::TextFieldDelegate,
                         private kelbrin::DisposeLog<EditTagAlertView> {
 public:
  enum class AlertStyle { new_, edit, view };

  static constexpr char kTitleFieldIdentifier[] = "EditTagAlertView.title";
  static constexpr char kURLFieldIdentifier[] = "EditTagAlertView.url";
  static constexpr char kPriceFieldIdentifier[] = "EditTagAlertView.price";
  static constexpr char kSaveIdentifier[] = "EditTagAlertView.save";
  static constexpr char kDeleteIdentifier[] = "EditTagAlertView.delete";
  static constexpr char kGoIdentifier[] = "EditTagAlertView.go";
  // The app's one confirmation before an address leaves it for the browser.
  static constexpr const auto& kOpenLinkTitle = WebLink::kLeaveAppTitle;
  static constexpr const auto& kOpenLinkMessage = WebLink::kLeaveAppMessage;
  static constexpr double kEditHeight = 330;
  static constexpr double kViewHeight = 260;

  static std::shared_ptr<EditTagAlertView> fromNib(std::shared_ptr<PostImageTag> imageTag,
                                                   AlertStyle style);
  EditTagAlertView();

  std::function<void()> saveCompletion;
  std::function<void()> deleteCompletion;

  void show();
  void saveButtonTapped(kit::Button& sender);
  void deleteButtonTapped(kit::Button& sender);
  // Opens the tag's address after the question, or says "This link can't be opened." when the
  // app will not open it; the tag closes either way.
  void goButtonTapped(kit::Button& sender);
  bool textFieldShouldReturn(kit::TextField& field) override;

  // The address the go button opens for `url`, as every link of the app is read
  // (WebLink::openableURL): "https://" in front unless it names its scheme, the scheme and host
  // lower-cased, the path and query kept as typed. None when it is not a web address the app
  // opens.
  static std::optional<std::string> openableAddress(const std::string& url);

  const std::shared_ptr<PostImageTag>& imageTag() const { return imageTag_; }
  std::optional<AlertStyle> style() const { return style_; }
  const std::shared_ptr<kit::Label>& alertTitleLabel() const { return alertTitleLabel_; }
  const std::shared_ptr<kit::TextField>& titleTextField() const { return titleTextField_; }
  const std::shared_ptr<kit::TextField>& urlTextField() const { return urlTextField_; }
  const std::shared_ptr<kit::TextField>& priceTextField() const { return priceTextField_; }
  const std::shared_ptr<kit::Button>& saveButton() const { return saveButton_; }
  const std::shared_ptr<kit::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<kit::Button>& goButton() const { return goButton_; }
  const std::vector<std::shared_ptr<kit::View>>& separaters() const { return separaters_; }
  bool isShown() const { return alertViewResponder_ != nullptr; }

  void layoutSubviews() override;
  std::string kindName() const override { return "EditTagAlertView"; }

 private:
  void configureOnce();
  void closeAlert();

  std::shared_ptr<kit::Label> alertTitleLabel_;
  std::shared_ptr<kit::TextField> titleTextField_;
  std::shared_ptr<kit::TextField> urlTextField_;
  std::shared_ptr<kit::TextField> priceTextField_;
  std::shared_ptr<kit::Button> saveButton_;
  std::shared_ptr<kit::Button> deleteButton_;
  std::shared_ptr<kit::Button> goButton_;
  std::vector<std::shared_ptr<kit::View>> separaters_;
  double saveButtonHorizontalCenter_ = 0;
  std::shared_ptr<kit::CustomAlertResponder> alertViewResponder_;
  std::shared_ptr<PostImageTag> imageTag_;
  std::optional<AlertStyle> style_;
  bool isInitialized_ = false;
  bool wired_ = false;
};

}  // namespace tavlin
