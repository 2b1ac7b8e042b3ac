#pragma once
// Records every call of a service completion with its values, so a test can wait for a call,
// count the calls and read what each one carried. Used by the catalogue, post and item service
// tests. A completion that takes one result value (a struct with its `success` flag) is recorded
// as that result, read by its fields; any other as the tuple of its arguments.

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace support {

template <typename Completion>
class CompletionRecorder;

template <typename... Args>
struct RecordedValues {
  using type = std::tuple<std::decay_t<Args>...>;
};
template <typename Result>
requires requires(const Result& result) {
  result.success;
}
struct RecordedValues<Result> {
  using type = std::decay_t<Result>;
};

template <typename... Args>
class CompletionRecorder<std::function<void(Args...)>> {
 public:
  using Values = typename RecordedValues<Args...>::type;

  std::function<void(Args...)> callback() {
    return [this](Args... args) { calls_.push_back(Values{std::move(args)...}); };
  }

  std::size_t count() const { return calls_.size(); }
  const std::vector<Values>& calls() const { return calls_; }
  // The values of the only call so far; fails the test unless there was exactly one.
  const Values& only() const {
    EXPECT_EQ(calls_.size(), 1u);
    static const Values none{};
    return calls_.empty() ? none : calls_.front();
  }

 private:
  std::vector<Values> calls_;
};

}  // namespace support
