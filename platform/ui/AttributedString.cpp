/*
 * Keeps the text with a sorted list of runs, each a range in UTF-16 units with its attributes.
 * Together the runs cover the whole text, none is empty and neighbours differ. Every edit splits
 * runs at both ends of its range, changes the runs in between and then merges equal neighbours
 * back, which restores those rules.
 */
#include "platform/ui/AttributedString.hpp"

namespace kit {

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)), length_(Utf16::length(text_)) {
  // Empty text has no runs.
  if (length_ > 0)
    runs_.push_back(Run{{0, length_}, std::move(attributes)});
}

// Returns the index of the run that starts at `index`, splitting a run if needed: runs [0,10)
// split at 4 become [0,4) and [4,10), and the result is 1. At the text's end it returns
// runs_.size().
std::size_t AttributedString::splitAt(std::size_t index) {
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    Run& run = runs_[i];
    if (run.range.location == index)
      return i;
    if (run.range.contains(index)) {
      Run tail{{index, run.range.end() - index}, run.attributes};
      run.range.length = index - run.range.location;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
  }
  return runs_.size();
}

void AttributedString::mergeRuns() {
  std::vector<Run> merged;
  for (auto& run : runs_) {
    if (run.range.length == 0)
      continue;
    if (!merged.empty() && merged.back().attributes == run.attributes) {
      merged.back().range.length += run.range.length;
    } else {
      merged.push_back(std::move(run));
    }
  }
  runs_ = std::move(merged);
}

template <class Edit>
bool AttributedString::edit(TextRange range, Edit&& change) {
  if (range.end() > length_)
    return false;
  // A zero-length range inside the text succeeds without changing anything.
  if (range.length == 0)
    return true;
  // Splitting at the start before the end is required: splitting at the end only inserts after
  // `first`, so `first` stays valid.
  const std::size_t first = splitAt(range.location);
  const std::size_t end = splitAt(range.end());
  for (std::size_t i = first; i < end; ++i)
    change(runs_[i].attributes);
  // Merges runs that became equal, such as an attribute added to a range that already had it.
  mergeRuns();
  return true;
}

bool AttributedString::addAttribute(TextAttribute key, TextAttributeValue value, TextRange range) {
  return edit(range, [&](TextAttributes& a) { a[key] = value; });
}

bool AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
  return edit(range, [&](TextAttributes& a) {
    for (const auto& [key, value] : attributes)
      a[key] = value;
  });
}

bool AttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
  return edit(range, [&](TextAttributes& a) { a = attributes; });
}

bool AttributedString::removeAttribute(TextAttribute key, TextRange range) {
  return edit(range, [&](TextAttributes& a) { a.erase(key); });
}

void AttributedString::append(const AttributedString& other) {
  for (Run run : other.runs_) {
    // Runs are shifted by the old length before length_ grows.
    run.range.location += length_;
    runs_.push_back(std::move(run));
  }
  text_ += other.text_;
  length_ += other.length_;
  mergeRuns();
}

TextAttributes AttributedString::attributes(std::size_t index, TextRange* effectiveRange) const {
  for (const Run& run : runs_) {
    if (run.range.contains(index)) {
      if (effectiveRange)
        *effectiveRange = run.range;
      return run.attributes;
    }
  }
  // Outside every run, including an index past the end, the result is no attributes and a
  // zero-length range at `index`.
  if (effectiveRange)
    *effectiveRange = {index, 0};
  return {};
}

}  // namespace kit
