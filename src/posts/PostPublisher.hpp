#pragma once
// Sends a new post from the editor and puts the stored post into the lists that are alive (the
// home screen's posts, the feed of the tab and the contest's). The editor closes as soon as the
// post is on its way, so the outcome is told here: a post the service did not store is offered
// again, with its photos, tags, caption and place, until it is sent or the person lets it go. A
// post whose video file was refused (too large, or no longer a file that can be read) is not
// offered again: the person is told why it was not sent.
// The author is the person signed in when the post was first sent. Each post carries a key made
// at its first send and kept for every send of it, so that one sent again after its reply was
// lost is stored once. While a post takes longer than a moment, a banner says it is on its way;
// one whose answer never came is told as not confirmed, since the service may have it.

#include <memory>
#include <optional>
#include <string>

#include "src/model/FolioItem.hpp"
#include "src/model/Post.hpp"
#include "src/model/User.hpp"

namespace tavlin {

class PostPublisher {
 public:
  static constexpr char kNotSentTitle[] = "Post not sent";
  static constexpr char kNotSentMessage[] = "Your post could not be sent. Send it again?";
  // A post whose answer never came (a transfer that failed or stalled, or a time-out) may have
  // been stored all the same.
  static constexpr char kNotConfirmedTitle[] = "Post not confirmed";
  static constexpr char kNotConfirmedMessage[] =
      "The service has not confirmed your post, so it may still appear in the feed. Send Again "
      "stores it only once.";
  static constexpr char kSendAgainTitle[] = "Send Again";
  static constexpr char kSendingTitle[] = "Sending your post";
  static constexpr char kSendingMessage[] = "It is on its way and shows in the feed once stored.";
  // How long a send goes before the banner says the post is on its way; a quick send shows none.
  static constexpr double kSendingNoticeDelay = 2.0;

  struct Submission {
    std::shared_ptr<Post> draft;       // photos (with tags), a video, or nothing for a lookbook
    std::shared_ptr<FolioItem> folio;  // the lookbook of a lookbook post
    std::string caption;               // trimmed, not empty
    std::shared_ptr<User> author;      // who sends it
    std::string clientKey;             // the service's name for this post, made at its first send
  };

  // The outgoing post: identifier "foo", the caption, the draft's place and the time now.
  static std::shared_ptr<Post> outgoingPost(const Submission& submission);
  // Sends the submission; false, with nothing sent, when it has no photos, video or lookbook.
  static bool send(Submission submission);
  // Puts a post into the lists that are alive, each once.
  static void insert(const std::shared_ptr<Post>& post);
  // The video address of a draft: its file, else its address as WebLink::openableURL gives it.
  static std::optional<std::string> videoAddress(const Post& draft);

 private:
  // What became of a post that was not stored.
  enum class NotStored {
    refused,      // the service said no, or it failed before it was sent
    fileRefused,  // its file could not be sent: not offered again
    unanswered,   // no answer came: the service may have stored it
  };
  // `refusal`: why the post's file was refused, for a post not sent because of it.
  static void didCreate(const Submission& submission,
                        std::shared_ptr<Post> post,
                        NotStored why,
                        std::optional<std::string> refusal);
  // A send began or ended: the banner shows, after kSendingNoticeDelay, while any is on its way.
  static void sendBegan();
  static void sendEnded();
  // How many times the offer waits for screens in transition before it gives up.
  static constexpr int kOfferAttempts = 20;
  // The longest the banner stays: the longest an upload may take.
  static constexpr double kSendingBannerLimit = 15 * 60;
  // Tells that the post was not stored, or may not have been: offers it again, or with a file
  // refusal, says why.
  static void tellNotSent(const Submission& submission,
                          NotStored why,
                          std::optional<std::string> refusal,
                          int attempt = 0);
};

}  // namespace tavlin
