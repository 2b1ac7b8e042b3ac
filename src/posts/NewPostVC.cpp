/*
 * Builds the new-post screen: a close button, a heading, and rows of round buttons with labels for
 * photo, video, lookbook and going live, where tapping a label does what its button does. Photo
 * and video open a full-screen media picker set up for that type, and the picked items become a
 * draft Post whose editor is pushed onto the picker. Finishing in the picker again rebuilds the
 * post but carries over the caption, place and per-photo tags, matching photos by source path.
 * Cancelling the picker drops the draft at once unless it holds something typed, in which case the
 * person is asked to confirm first.
 */
#include "src/posts/NewPostVC.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/ImageResize.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/PostService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/EditTitleAlertView.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/FormHeading.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"

namespace tavlin {

namespace {

// Each row is placed 16 points below the one before it, so rows start 80 points apart.
constexpr double kRowHeight = 64;

// A row's label: demibold text at 18 points, tagged with the given identifier so it can be found
// by that identifier.
std::shared_ptr<kit::Label> entryLabel(const std::string& text, const char* identifier) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 18));
  label->accessibilityIdentifier = identifier;
  return label;
}

// A round button showing the route's picture in the button's tint.
std::shared_ptr<kit::Button> entryButton(const char* imageName, const char* identifier) {
  auto button = std::make_shared<kit::Button>();
  button->setImage(kit::Image::named(imageName), kit::ControlState::normal);
  // A radius of 24 on the 48-by-48 frame given in viewDidLoad makes the button a circle.
  button->layer().cornerRadius = 24;
  button->layer().borderWidth = 1.5;
  button->accessibilityIdentifier = identifier;
  return button;
}

}  // namespace

// Every picker starts on the library with photo filters off. Photos are capped at kMaxPhotos, and
// videos at kMaxVideos and kMaxVideoSeconds. A lookbook gets no configuration, so presentPicker
// returns without showing a picker.
std::optional<kit::MediaPickerConfiguration> NewPostVC::pickerConfiguration(PostType type) {
  kit::MediaPickerConfiguration configuration;
  configuration.startOnScreen = kit::MediaPickerConfiguration::Screen::library;
  configuration.showsPhotoFilters = false;
  configuration.filters.clear();
  switch (type) {
    case PostType::image:
      configuration.libraryMediaType = kit::MediaPickerConfiguration::Media::photos;
      configuration.maxNumberOfItems = kMaxPhotos;
      configuration.onlySquareImagesFromLibrary = false;
      configuration.maxNumberWarningText = kPhotoLimitText;
      return configuration;
    case PostType::video:
      configuration.libraryMediaType = kit::MediaPickerConfiguration::Media::videos;
      configuration.maxNumberOfItems = kMaxVideos;
      configuration.libraryVideoMaximumDuration = kMaxVideoSeconds;
      configuration.trimmerMaxDuration = kMaxVideoSeconds;
      configuration.maxNumberWarningText = kVideoLimitText;
      // A video the service would not take is refused where it is picked, before anything is
      // typed for it.
      configuration.libraryVideoMaximumBytes = PostService::kMaxVideoBytes;
      configuration.videoTooLargeWarningText = PostService::kVideoTooLargeText;
      return configuration;
    case PostType::folio:
      break;
  }
  return std::nullopt;
}

// Narrows an image to at most kMaxPhotoWidth, keeping its aspect; the factor is capped at 1, so
// narrower images are never enlarged. Example: an image twice the allowed width gets factor 0.5,
// halving both sides. A null image, a width of 1 or less, or a failed resize returns the input
// unchanged.
std::shared_ptr<kit::Image> NewPostVC::scaledForPost(const std::shared_ptr<kit::Image>& image) {
  if (!image)
    return image;
  const kit::Size size = image->size();
  if (size.width <= 1)
    return image;
  const double factor = std::min(kMaxPhotoWidth / size.width, 1.0);
  auto scaled = kelbrin::resize(*image, {size.width * factor, size.height * factor},
                                kit::ContentMode::scaleToFill);
  return scaled ? scaled : image;
}

// Makes a new post with a fresh UUID from the picked items, with author fields only when someone
// is signed in. A video post needs a video URL and an image post needs at least one readable
// image; otherwise, or for any other type, it returns null, and didFinishPicking then dismisses
// the picker.
std::shared_ptr<Post> NewPostVC::draft(const std::vector<kit::MediaPickerItem>& items,
                                       PostType type) {
  std::optional<std::string> videoURL;
  std::vector<std::shared_ptr<kit::Image>> images;
  for (const auto& item : items) {
    // Each video item overwrites videoURL, so the last one picked is used. Items that are not
    // videos but have no image are skipped.
    if (item.kind == kit::MediaPickerItem::Kind::video)
      videoURL = item.videoURL;
    else if (item.image)
      images.push_back(item.image);
  }
  auto post = std::make_shared<Post>(kit::UUID().uuidString());
  if (currentUser) {
    post->byUserID = currentUser->id;
    post->byUsername = currentUser->username;
    post->byUserImageURL = currentUser->profileImageURL;
  }
  if (type == PostType::video) {
    if (!videoURL)
      return nullptr;
    post->postType = PostType::video;
    post->videoURL = videoURL;
    return post;
  }
  if (type == PostType::image) {
    if (images.empty())
      return nullptr;
    post->postType = PostType::image;
    for (const auto& image : images) {
      auto info = std::make_shared<PostImageInfo>();
      info->image = scaledForPost(image);
      post->imagesInfo.push_back(info);
    }
    return post;
  }
  return nullptr;
}

// Because it filters exactly as draft() does, sources[i] belongs to post.imagesInfo[i], and
// keepTyped relies on that pairing.
std::vector<std::string> NewPostVC::photoSources(const std::vector<kit::MediaPickerItem>& items) {
  // As draft() takes them: the picked photos that could be read.
  std::vector<std::string> sources;
  for (const auto& item : items)
    if (item.kind != kit::MediaPickerItem::Kind::video && item.image)
      sources.push_back(item.path);
  return sources;
}

// Tags are matched by source path, not position, so they stay with their photo when photos are
// reordered or dropped. Example: earlier sources [a, b] and new sources [b] give the new image 0
// the tags of earlier image 1. Empty paths are skipped because they cannot identify a photo, and a
// match beyond earlier's images is ignored.
void NewPostVC::keepTyped(Post& post,
                          const std::vector<std::string>& sources,
                          const Post& earlier,
                          const std::vector<std::string>& earlierSources) {
  post.caption = earlier.caption;
  post.location = earlier.location;
  post.longitude = earlier.longitude;
  post.latitude = earlier.latitude;
  for (std::size_t i = 0; i < post.imagesInfo.size() && i < sources.size(); ++i) {
    if (sources[i].empty())
      continue;
    const auto found = std::find(earlierSources.begin(), earlierSources.end(), sources[i]);
    const auto at = static_cast<std::size_t>(found - earlierSources.begin());
    if (found != earlierSources.end() && at < earlier.imagesInfo.size())
      post.imagesInfo[i]->tags = earlier.imagesInfo[at]->tags;
  }
}

void NewPostVC::loadView() {
  // The root fills the main screen's bounds.
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void NewPostVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  closeButton_ = std::make_shared<kit::Button>(BarControls::formControlFrame(false));
  BarControls::showClose(*closeButton_);
  closeButton_->accessibilityIdentifier = kCloseIdentifier;
  newPostLabel_ = entryLabel("NEW POST", kTitleIdentifier);
  FormHeading::apply(*newPostLabel_, false, 0, 375);
  postPhotoButton_ = entryButton(kPhotoIconName, kPhotoButtonIdentifier);
  postPhotoLabel_ = entryLabel("Photo", kPhotoLabelIdentifier);
  postVideoButton_ = entryButton(kVideoIconName, kVideoButtonIdentifier);
  postVideoLabel_ = entryLabel("Video", kVideoLabelIdentifier);
  goLiveButton_ = entryButton(kVideoIconName, kGoLiveIdentifier);
  goLiveLabel_ = entryLabel("Go Live", "NewPostVC.goLiveLabel");
  postFolioButton_ = entryButton(kFolioIconName, kFolioButtonIdentifier);
  postFolioLabel_ = entryLabel("Lookbook", kFolioLabelIdentifier);
  root.addSubview(closeButton_);
  root.addSubview(newPostLabel_);
  // Rows begin 140 points below the status bar and step by 80: photo at +140, video at +220,
  // lookbook at +300 and go live at +380. Each 48-point button sits at x 80, with its label 16
  // points to its right at x 144.
  double y = statusBarHeight + 140;
  for (const auto& [button, label] :
       std::vector<std::pair<std::shared_ptr<kit::Button>, std::shared_ptr<kit::Label>>>{
           {postPhotoButton_, postPhotoLabel_},
           {postVideoButton_, postVideoLabel_},
           {postFolioButton_, postFolioLabel_},
           {goLiveButton_, goLiveLabel_}}) {
    button->setFrame({80, y, 48, 48});
    label->setFrame({144, y, 160, 48});
    root.addSubview(button);
    root.addSubview(label);
    y += kRowHeight + 16;
  }

  // The go-live row is left out of the accent tint; it stays hidden.
  for (const auto& label : {newPostLabel_, postPhotoLabel_, postVideoLabel_, postFolioLabel_})
    label->setTextColor(accentColor);
  for (const auto& button : {postPhotoButton_, postVideoButton_, postFolioButton_}) {
    button->setTintColor(accentColor);
    button->layer().borderColor = accentColor;
  }
  auto self = sharedAs<NewPostVC>();
  const auto touch = kit::ControlEvent::touchUpInside;
  postPhotoButton_->addTarget(self, &NewPostVC::postPhotoButtonTapped, touch);
  postVideoButton_->addTarget(self, &NewPostVC::postVideoButtonTapped, touch);
  postFolioButton_->addTarget(self, &NewPostVC::postFolioButtonTapped, touch);
  closeButton_->addTarget(self, &NewPostVC::closeButtonTapped, touch);
  // Label taps call the same handlers, passing the row's button as sender.
  addLabelTap(postFolioLabel_, &NewPostVC::postFolioButtonTapped, postFolioButton_);
  addLabelTap(postPhotoLabel_, &NewPostVC::postPhotoButtonTapped, postPhotoButton_);
  addLabelTap(postVideoLabel_, &NewPostVC::postVideoButtonTapped, postVideoButton_);
  goLiveButton_->addTarget(self, &NewPostVC::goLiveButtonTapped, touch);
  addLabelTap(goLiveLabel_, &NewPostVC::goLiveButtonTapped, goLiveButton_);
  // Going live is not offered: its controls stay hidden, also after new app settings.
  goLiveLabel_->setHidden(true);
  goLiveButton_->setHidden(true);
  settingsObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateAppSettings, nullptr, [this](const kit::Notification&) {
        goLiveLabel_->setHidden(true);
        goLiveButton_->setHidden(true);
      });
}

// Holds only weak references, so the recognizer keeps neither the controller nor the button alive.
// It acts only when the tap has ended, and does nothing if either is gone.
void NewPostVC::addLabelTap(const std::shared_ptr<kit::Label>& label,
                            void (NewPostVC::*action)(kit::Button&),
                            const std::shared_ptr<kit::Button>& button) {
  std::weak_ptr<NewPostVC> weak = sharedAs<NewPostVC>();
  std::weak_ptr<kit::Button> weakButton = button;
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget([weak, weakButton, action](kit::GestureRecognizer& recognizer) {
    if (recognizer.state() != kit::GestureRecognizer::State::ended)
      return;
    auto self = weak.lock();
    auto sender = weakButton.lock();
    if (self && sender)
      ((*self).*action)(*sender);
  });
  label->setUserInteractionEnabled(true);
  label->addGestureRecognizer(tap);
}

void NewPostVC::postPhotoButtonTapped(kit::Button&) {
  presentPicker(PostType::image);
}

void NewPostVC::postVideoButtonTapped(kit::Button&) {
  presentPicker(PostType::video);
}

void NewPostVC::postFolioButtonTapped(kit::Button&) {
  showLookbookList();
}

void NewPostVC::goLiveButtonTapped(kit::Button&) {
  showLiveTitlePrompt();
}

void NewPostVC::showLiveTitlePrompt() {
  auto prompt = EditTitleAlertView::fromNib(kLiveTitlePromptTitle, kLiveTitlePromptCancel,
                                            kLiveTitlePromptSave);
  std::weak_ptr<NewPostVC> weak = sharedAs<NewPostVC>();
  // An empty title brings up the title-required alert on this screen; a non-empty title is not
  // acted on here.
  prompt->saveCompletion = [weak](const std::string& title) {
    auto self = weak.lock();
    if (self && title.empty())
      kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kTitleRequiredText, self.get());
  };
  prompt->show();
}

void NewPostVC::closeButtonTapped(kit::Button&) {
  goBack(*this, true);
}

void NewPostVC::presentPicker(PostType type) {
  postCreationType_ = type;
  // A new picker starts a new post.
  draft_.reset();
  draftSources_.clear();
  // Any type with no configuration returns here, after the earlier draft has already been cleared.
  auto configuration = pickerConfiguration(type);
  if (!configuration)
    return;
  auto picker = kit::MediaPicker::make(std::move(*configuration));
  picker->delegate = std::static_pointer_cast<kit::MediaPickerDelegate>(sharedAs<NewPostVC>());
  std::weak_ptr<NewPostVC> weak = sharedAs<NewPostVC>();
  std::weak_ptr<kit::MediaPicker> weakPicker = picker;
  // The reply holds weak references, so it is dropped if the controller or picker has gone.
  // Otherwise a cancel goes to pickerCancelled and a finish goes to didFinishPicking with the type
  // captured when the picker was shown.
  picker->didFinishPicking(
      [weak, weakPicker, type](std::vector<kit::MediaPickerItem> items, bool cancelled) {
        auto self = weak.lock();
        auto shown = weakPicker.lock();
        if (self && shown && cancelled)
          self->pickerCancelled(shown);
        else if (self && shown)
          self->didFinishPicking(std::move(items), type, shown);
      });
  // The picker's own bar buttons, and the editor's bar pushed onto it, in the app's accent.
  picker->navigationBar()->setTintColor(accentColor);
  picker->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(picker, true);
}

void NewPostVC::didFinishPicking(std::vector<kit::MediaPickerItem> items,
                                 PostType type,
                                 const std::shared_ptr<kit::MediaPicker>& picker) {
  // Only photo and video posts go on to the editor.
  if (type != PostType::image && type != PostType::video)
    return;
  auto post = draft(items, type);
  // No usable media: the picker closes and draft_ is left as it was.
  if (!post) {
    picker->dismiss(true);
    return;
  }
  // Back in the picker and done again: what was typed stays with the post.
  auto sources = photoSources(items);
  // Typed content carries over only for the same post type. Since presentPicker resets draft_,
  // this happens only when the person returns to the same picker and finishes again.
  if (draft_ && draft_->postType == post->postType)
    keepTyped(*post, sources, *draft_, draftSources_);
  draft_ = post;
  draftSources_ = std::move(sources);
  auto editor = std::make_shared<EditPostVC>(post, false);
  // The editor reports back to this controller, and it is pushed inside the picker so that going
  // back returns to picking.
  editor->delegate = sharedAs<kit::ViewController>();
  picker->pushViewController(editor, true);
}

// A draft counts as typed if its caption has any non-whitespace text, its location is non-empty,
// or any photo has tags. Coordinates alone do not count.
bool NewPostVC::holdsTyped(const Post& draft) {
  if (!kit::Text::trimmingWhitespacesAndNewlines(draft.caption.value_or("")).empty())
    return true;
  if (draft.location && !draft.location->empty())
    return true;
  return std::any_of(draft.imagesInfo.begin(), draft.imagesInfo.end(),
                     [](const auto& info) { return info && !info->tags.empty(); });
}

void NewPostVC::pickerCancelled(const std::shared_ptr<kit::MediaPicker>& picker) {
  // The discard step re-checks both weak references, because it can run later from the alert's
  // action.
  std::weak_ptr<NewPostVC> weak = sharedAs<NewPostVC>();
  std::weak_ptr<kit::MediaPicker> weakPicker = picker;
  auto discard = [weak, weakPicker] {
    auto self = weak.lock();
    auto shown = weakPicker.lock();
    if (!self || !shown)
      return;
    self->draft_.reset();
    self->draftSources_.clear();
    shown->dismiss(true);
  };
  // With no draft, or nothing typed in it, the picker closes without asking.
  if (!draft_ || !holdsTyped(*draft_)) {
    discard();
    return;
  }
  // Kept editing: the picker stays, and picking again leads back to the draft.
  kelbrin::AlertStore::showConfirmationAlertWithTitle(
      kDiscardDraftTitle, kDiscardDraftMessage, kKeepDraftTitle, kit::AlertActionStyle::cancel,
      kDiscardDraftAction, picker.get(), {}, discard);
}

void NewPostVC::showLookbookList() {
  // If the factory is unset or returns nothing, the tap does nothing.
  const auto& make = Screens::shared().makeMyFoliosVCForPost;
  auto list = make ? make() : nullptr;
  if (!list)
    return;
  // The list is pushed onto a navigation stack when there is one; otherwise it is presented full
  // screen.
  if (auto stack = navigationController()) {
    stack->pushViewController(list, true);
  } else {
    list->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
    present(list, true);
  }
}

}  // namespace tavlin
