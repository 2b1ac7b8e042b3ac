#pragma once
// What a comment box shows while its comment is on its way. The text stays in the box, dimmed and
// locked, until the service has stored it, so nothing typed is lost and nothing is sent twice;
// when the answer takes longer than a moment, a line at the top of the box says that the comment
// is being sent. The post's comment thread and the item screen own one each, beside their box,
// and make room for the line when they lay the box out.

#include <functional>
#include <memory>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class CommentSending {
 public:
  static constexpr char kIdentifier[] = "CommentSending";
  static constexpr char kText[] = "Sending your comment…";
  // How long a comment goes before the line shows, as for a post's banner; a quick one shows none.
  static constexpr double kNoticeDelay = 2.0;
  static constexpr double kLineHeight = 28;
  // The box's look while it holds a comment on its way.
  static constexpr double kSendingBoxAlpha = 0.5;

  CommentSending() = default;
  CommentSending(const CommentSending&) = delete;
  CommentSending& operator=(const CommentSending&) = delete;
  ~CommentSending();

  // Builds the line, hidden, at the top of `box`'s container; `changed` runs when it shows or
  // goes, for the screen to lay the container out again.
  void attach(kit::View& container, std::function<void()> changed);
  // The comment in `box` went: the box keeps it, locked, until ended().
  void began(kit::TextView& box);
  // Its answer came, whatever it was: the box is the person's again.
  void ended(kit::TextView& box);
  bool isSending() const { return sending_; }
  // The room the line takes at the top of the container: kLineHeight while it shows, else 0.
  double lineHeight() const;
  // Places the line across the top of its container, `width` wide.
  void layout(double width);
  const std::shared_ptr<kit::View>& line() const { return line_; }

 private:
  void showLine(bool shown);

  std::shared_ptr<kit::View> line_;
  std::shared_ptr<kit::ActivityIndicatorView> spinner_;
  std::shared_ptr<kit::Label> label_;
  std::function<void()> changed_;
  kit::TaskHandle notice_;
  bool sending_ = false;
};

}  // namespace tavlin
