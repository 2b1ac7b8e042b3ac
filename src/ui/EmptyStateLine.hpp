#pragma once
// The one short line a list shows once its load has finished with nothing in it ("No blocked
// accounts"), or in place of the content when the load failed. It lies near the top of the list's
// view (a table, a grid, or the container of a tab), centred, in grey, its lines of even length
// when it wraps, and takes no touches; it keeps whole within the room the list really shows (a
// scrolling list's insets mark what a bar or a box covers), standing in the middle of a room too
// short for kTop above it and as much below. The
// screen tells it when a load is over and how many rows came, or that it failed; it stays hidden
// while loading, whenever there are rows, and after a failure that shows its own message (hide()).
// Every list screen uses this one helper.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class EmptyStateLine {
 public:
  // How far below the top of its view's shown room the line sits, room allowing.
  static constexpr double kTop = 48;
  static constexpr double kSideMargin = 24;

  EmptyStateLine();
  ~EmptyStateLine();
  EmptyStateLine(const EmptyStateLine&) = delete;
  EmptyStateLine& operator=(const EmptyStateLine&) = delete;

  // Puts the (hidden) line into `host` with `text`, what an empty list says; `identifier` finds
  // it in tests. Again on a new host (a tab's view built anew) moves it there.
  void attach(kit::View& host, std::string text, std::string identifier);
  // What an empty list says from now on.
  void setText(std::string text);

  // A load has finished with `rows` rows in the list: the line shows when there are none.
  void loaded(std::size_t rows);
  // The rows changed after the load (an edit, a notification): the line follows them, and stays
  // hidden when no load has finished yet.
  void rowsChanged(std::size_t rows);
  // The load failed: the line says `text` in place of the list until a load ends again, and goes
  // when rows come meanwhile (from elsewhere than the failed load).
  void failed(std::string text);
  // Loading again, or a failure said so itself: the line goes until the next loaded() or failed().
  void hide();
  // The host changed size (a page that grows as a header rises): the line keeps whole within the
  // room the host now shows. A scrolling host's insets are followed without this.
  void hostResized();

  bool isShowing() const;
  // The height the line takes, with what it says now, in a host `hostWidth` wide.
  double height(double hostWidth) const;
  // Whether the last load failed (and no load has begun or ended since): a screen asks again on
  // its next appearance.
  bool hasFailed() const { return failed_; }
  const std::shared_ptr<kit::Label>& label() const { return label_; }

 private:
  class InsetFollower;

  void show(bool visible);
  void place();
  // The line's width in a host `hostWidth` wide: the room between the side margins, or less
  // where that evens out the lines of a line that wraps.
  double lineWidth(double hostWidth) const;

  std::shared_ptr<kit::Label> label_;
  // Places the line again when a scrolling host's insets change (a box over its foot grows).
  std::shared_ptr<InsetFollower> follower_;
  std::string emptyText_;
  bool loaded_ = false;
  bool failed_ = false;
};

}  // namespace tavlin
