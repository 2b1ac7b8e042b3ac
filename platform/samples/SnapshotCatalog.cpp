/*
 * Implements the catalog on two function-local statics, the sample list and the reset list, which
 * exist on first use whatever order registration runs in. Names are unique: add drops any earlier
 * sample with the same name before appending. snapshot builds a window around a sample's root,
 * settles the main queue, runs prepare, settles again and renders.
 */
#include "platform/samples/SnapshotCatalog.hpp"

#include <algorithm>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/render/Renderer.hpp"

namespace kit {

namespace {

std::vector<SnapshotCatalog::Sample>& samples() {
  static std::vector<SnapshotCatalog::Sample> list;
  return list;
}

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

void SnapshotCatalog::add(Sample sample) {
  auto& list = samples();
  // Adding a name again replaces the old entry and moves it to the end of the list; it does not
  // keep its old place.
  std::erase_if(list, [&](const Sample& s) { return s.name == sample.name; });
  list.push_back(std::move(sample));
}

const SnapshotCatalog::Sample* SnapshotCatalog::find(const std::string& name) {
  const auto& list = samples();
  auto it = std::find_if(list.begin(), list.end(), [&](const Sample& s) { return s.name == name; });
  // The pointer is into the list, so it stays valid only until the next add changes the vector.
  return it == list.end() ? nullptr : &*it;
}

const std::vector<SnapshotCatalog::Sample>& SnapshotCatalog::all() {
  return samples();
}

void SnapshotCatalog::addReset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
}

void SnapshotCatalog::startAfresh() {
  for (const auto& reset : resets())
    reset();
  // Resets run first, in the order they were added; then a new main queue on a new virtual clock
  // replaces the installed one.
  MainQueue::install(std::make_shared<MainQueue>(std::make_shared<VirtualClock>()));
}

Surface SnapshotCatalog::snapshot(const Sample& sample,
                                  double scale,
                                  std::shared_ptr<Window>* out,
                                  Renderer::Mode mode) {
  auto window = std::make_shared<Window>(Window::kDefaultFrame);
  window->setBackgroundColor(Color::black());
  window->setRootViewController(sample.make());
  window->makeKeyAndVisible();
  MainQueue& queue = MainQueue::main();
  // View loading and queued work finish, and layout runs, before prepare, so prepare sees the
  // built view tree.
  queue.runUntilIdle();
  window->layoutIfNeeded();
  if (sample.prepare)
    sample.prepare(*window);
  // Animated presentations and pushes finish on the clock; a virtual one moves at once.
  if (queue.clock().isVirtual())
    queue.runFor(1.0);
  queue.runUntilIdle();
  window->layoutIfNeeded();
  Surface surface = Renderer(scale, mode).render(*window);
  // A window handed back keeps its focus and editing as they were, for callers that look at the
  // tree.
  if (out) {
    *out = window;
  } else {
    // The window goes: focus leaves it, so the keyboard goes down for whatever is shown next.
    window->endEditing(true);
  }
  return surface;
}

}  // namespace kit
