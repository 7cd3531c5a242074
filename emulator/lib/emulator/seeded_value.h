#pragma once

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "emulator/state.h"

namespace emulator {

/// Data of a route group that the state document may seed under one top-level member and
/// that requests then change in memory. Whenever that member of the seed differs from the
/// one last loaded (the state was replaced), the value starts over from the new seed.
class SeededValue {
 public:
  /// `fallback` is the value when the document has no such member.
  SeededValue(const State& state, std::string member, nlohmann::json fallback)
      : state_(state), member_(std::move(member)), fallback_(std::move(fallback)) {}

  /// Runs `use` on the current value under the lock and returns its result; changes made
  /// through the reference stay.
  template <class F>
  auto with(F&& use) {
    std::lock_guard lock(mutex_);
    reloadIfReseeded();
    return use(value_);
  }

 private:
  void reloadIfReseeded();

  const State& state_;
  const std::string member_;
  const nlohmann::json fallback_;
  std::mutex mutex_;
  bool loaded_ = false;
  std::uint64_t generation_ = 0;
  nlohmann::json seeded_;
  nlohmann::json value_;
};

}  // namespace emulator
